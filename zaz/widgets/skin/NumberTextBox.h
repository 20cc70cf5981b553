#pragma once
#include <QLineEdit>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <optional>

namespace zaz {

// The number box of the skinned controls: borderless, centred, grey on black, with the numeric
// key rule. Digits, Backspace, "-", "+" and the edit keys (Ctrl+C, V, X, Z) pass; "," and "."
// type the user's separator when `decimal` is set and are refused otherwise; Enter reports the
// text without its outer blanks; any other key is refused. What the box holds is the owner's to
// judge: pasted text is reported by Enter as it stands.
class NumberTextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberTextBox(QWidget* parent);

    bool decimal = false;
    bool keysActive = true;  // a locked box takes no key at all
    // What a refused key puts back: the box then shows this text again, the caret after its first
    // character. Without it a refused key is only dropped.
    std::optional<QString> restoreText;

    // The font in points, at least 8; returns the size used.
    int16_t setFontSize(int16_t size);
    // Colours (&H00BBGGRR) in every state of the box.
    void setTextColor(uint32_t bgr);
    void setGroundColor(uint32_t bgr);

    // The rule on one typed character code: the code to type, 0 to drop it, 13 for Enter.
    int16_t filterKey(int16_t key);

signals:
    void entered(const QString& text);
    void refused(const QString& key);

private:
    void setColour(QPalette::ColorRole role, uint32_t bgr);
};

}  // namespace zaz
