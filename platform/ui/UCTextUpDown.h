#pragma once
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace platform {

class Shape;
class UCUpDown;

class UCTextUpDown;

// The text box of the control: hands every key press to the control's key filter first.
class UCTextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit UCTextBox(UCTextUpDown* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    UCTextUpDown* m_owner;
};

// A numeric text box with up/down arrows inside a rounded frame. The host sets a caption text
// and a value in a range; the user types a number and presses Enter, or clicks the arrows.
// What the number means is the host's business.
class UCTextUpDown : public QWidget {
    Q_OBJECT
public:
    explicit UCTextUpDown(QWidget* parent = nullptr);

    UCTextBox* Text1 = nullptr;
    UCUpDown* UpDown1 = nullptr;  // the arrows, in the stepper's vertical look
    Shape* Shape1 = nullptr;

    QString MyText;     // the text last set by SetValues
    int16_t MyVal = 0;  // the arrows' value last set or reported
    int16_t eEnable = 0;

    // Colours are &H00BBGGRR values, flags -1/0, sizes in twips.
    void Initialize(const QString& tcaption, uint32_t tBackColor, uint32_t tForeColor, int16_t tfDecimal,
                    int16_t tEnable, int16_t tUpDownMin, int16_t tUpDownMax, int16_t tUpDownVal,
                    int tHeight, int tWidth);
    void SetValues(const QString& tcaption, int16_t value);
    void eEnabled(int16_t tEnable);

    // Key press of Text1 with its character code; the code comes back 0 when the key is dropped.
    void Text1_KeyPress(int16_t& keyAscii);
    void UpDown1_UpDownClick();

    static constexpr uint32_t kDisabledTextColor = 0x808080;
    static constexpr uint32_t kFrameColor = 0x848182;

signals:
    void KeyUpDown(int16_t value);
    void KeyPress(const QString& text);
    void KeyPressError(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();
    void setTextColor(uint32_t bgr);
    int16_t m_decimal = 0;
    uint32_t m_foreColor = 0xFFFFFF;
};

}  // namespace platform
