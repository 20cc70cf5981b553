#include "platform/ui/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

// Advance widths of Arial at 2048 units to the em, as its font tables give them: a face that
// stands in for Arial must lay text out to the same widths.
struct Advance { QChar glyph; int units; };

TEST(Fonts, TheNamedFacesResolveToFacesOfArialsWidths) {
    platform::installFontSubstitutes();
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
        GTEST_SKIP() << "fonts-liberation2 is not installed (scripts/setup.sh installs it)";
    for (const char* named : {"Arial", "MS Sans Serif"}) {
        SCOPED_TRACE(named);
        QFont font(QString::fromLatin1(named));
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
        font.setPixelSize(2048);
        font.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(font);
        const Advance advances[] = {{' ', 569}, {'0', 1139}, {'7', 1139}, {'A', 1366}, {'W', 1933}, {'i', 455}, {'m', 1706}};
        for (const Advance& a : advances)
            EXPECT_NEAR(metrics.horizontalAdvance(a.glyph), a.units, 1.0) << QString(a.glyph).toStdString();
    }
}

}  // namespace
