#include "zaz/widgets/skin/NumberTextBox.h"

#include "platform/ui/KeyFilter.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Units.h"

#include <QPalette>

#include <algorithm>

namespace zaz {

NumberTextBox::NumberTextBox(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setGroundColor(0x000000);
    setTextColor(0xC0C0C0);
    new platform::KeyFilter(
        this, [this](int16_t key) { return filterKey(key); }, [this] { emit entered(text().trimmed()); });
}

int16_t NumberTextBox::setFontSize(int16_t size) {
    size = std::max<int16_t>(size, 8);
    QFont shown = font();
    shown.setPointSize(size);
    setFont(shown);
    return size;
}

void NumberTextBox::setTextColor(uint32_t bgr) { setColour(QPalette::Text, bgr); }

void NumberTextBox::setGroundColor(uint32_t bgr) { setColour(QPalette::Base, bgr); }

void NumberTextBox::setColour(QPalette::ColorRole role, uint32_t bgr) {
    // The disabled group too, or a disabled box would show the style's grey instead.
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, role, platform::bgrColor(bgr));
    setPalette(colours);
}

int16_t NumberTextBox::filterKey(int16_t key) {
    if (!keysActive) return key < 32 && key != 13 ? key : 0;  // copying from a locked box still works
    if ((key >= '0' && key <= '9') || key == 8 || key == '-' || key == '+' || key == 3 || key == 22 || key == 24 ||
        key == 26)
        return key;
    if (decimal && (key == ',' || key == '.')) return int16_t(platform::Locale::decimalSeparator().unicode());
    if (key == 13) return 13;
    emit refused(QString(QChar(char16_t(key))));
    if (!restoreText || restoreText->isEmpty()) return 0;
    // The refused key types the first character in front of the rest, so the caret ends where
    // the user was typing: just after it.
    setText(restoreText->mid(1));
    setCursorPosition(0);
    return int16_t(restoreText->at(0).unicode());
}

}  // namespace zaz
