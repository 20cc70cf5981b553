#pragma once
#include <QString>
#include <QWidget>

#include <cstdint>

namespace platform {
class Shape;
}

namespace zaz {

class NumberTextBox;

// The number box of the skinned controls in an outline frame with rounded corners, placed in
// twips. Keys and reports as UCShapeTextCtrl's.
class UCShapeText : public QWidget {
    Q_OBJECT
public:
    explicit UCShapeText(QWidget* parent = nullptr);

    NumberTextBox* Text1 = nullptr;
    platform::Shape* Shape1 = nullptr;
    QString valText;

    // Sizes in twips, at least 150 each way; a font size below 8 is taken as 8.
    void Inizialize(int16_t tFontSize, const QString& tText, bool tDecimal, float tHeight, float tWidth);
    void Text(const QString& tText);
    // The whole control, and its text greyed while disabled.
    void Enabled(bool tEnable);

    static constexpr uint32_t kEnabledText = 0xC0C0C0;
    static constexpr uint32_t kDisabledText = 0x808080;

signals:
    void TextEntered(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    int16_t m_fontSize = 8;
};

}  // namespace zaz
