/*
 * Registers fallback faces for the named Windows fonts and builds the caption font. Qt turns to a
 * substitute only when the named family is missing, and tries the list in order.
 */
#include "platform/ui/Fonts.h"

#include <QFont>
#include <QStringList>

namespace platform {

void installFontSubstitutes() {
    // Arimo, Tinos and Cousine are the same designs under other names on some systems.
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")};
    // Names already in the list are not added twice, so a second call changes nothing.
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Microsoft Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")});
}

QFont sansSerifFont(double points, bool bold) {
    // Resolves through the substitutes registered above where the face is missing. Fractional
    // sizes such as 8.25 are kept.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace platform
