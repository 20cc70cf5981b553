#pragma once
#include "zaz/widgets/skin/SkinFace.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

namespace platform {
class ClickableLabel;
class UCUpDown;
}  // namespace platform

namespace zaz {

class NumberTextBox;

// A number box in a skinned frame with two painted arrow buttons below it that step an integer
// value: by one at the press, then every 200 ms while held, never past the bounds. The stepping
// is the programs' stepper's; this control only paints it and shows the owner's number.
class UCUpDownTextCtrl : public QWidget {
    Q_OBJECT
public:
    explicit UCUpDownTextCtrl(QWidget* parent = nullptr);
    ~UCUpDownTextCtrl() override;

    NumberTextBox* Text1 = nullptr;
    std::array<platform::ClickableLabel*, 2> Label1{};  // press areas: 0 the left arrow, 1 the right
    platform::UCUpDown* UpDown = nullptr;               // the stepper, never shown

    double valText = 0;  // the number shown while enabled
    int16_t UpDownVal() const;

    // Sizes in twips; a font size below 8 is taken as 8. A control initialised disabled shows
    // its number, locked.
    void Inizialize(int16_t tFontSize, double tText, bool tDecimal, float tHeight, float tWidth, int16_t tUpDownMin,
                    int16_t tUpDownMax, int16_t tUpDownVal, bool tEnabled);
    // Enabled: takes the number in the text (a text that holds none keeps the last one) and shows
    // the text; disabled: shows "--".
    void Text(const QString& tText);
    void Enabled(bool tEnabled);
    void SetValues(int16_t tUpDownVal, const QString& tText);

    void Label1_MouseDown(int16_t index);
    void Label1_MouseUp(int16_t index);

    const SkinFace& face() const { return m_face; }

signals:
    void TextEntered(const QString& text);
    // 0 the left arrow, 1 the right; the value after the step.
    void UpDownClick(int16_t DecrIncr, int16_t UpDownValue);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawFace(QSize inner);
    void setNumber(double value);
    void showBox();
    void setPointers();

    int16_t m_fontSize = 8;
    bool m_enabled = true;
    SkinFace m_face;
    FaceRedraw m_redraw;
};

}  // namespace zaz
