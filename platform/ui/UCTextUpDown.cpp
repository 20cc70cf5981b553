/*
 * Joins a text box and arrows into one number entry. Typed characters pass from UCTextBox to
 * Text1_KeyPress, which ends an entry with KeyPress or KeyPressError; arrow steps go out as
 * KeyUpDown. A typed number does not change MyVal or the arrows here, so the host sets them
 * through SetValues, which also stores the text a failed entry falls back to.
 */
#include "platform/ui/UCTextUpDown.h"

#include "platform/ui/Locale.h"
#include "platform/ui/Shape.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QKeyEvent>
#include <QLocale>

namespace platform {

namespace {
constexpr int kArrowsWidthTwips = 255;
}

UCTextBox::UCTextBox(UCTextUpDown* owner) : QLineEdit(owner), m_owner(owner) {}

void UCTextBox::keyPressEvent(QKeyEvent* event) {
    int16_t key = Locale::keyAsciiOf(*event);
    // A negative code bypasses the filter and gets the line edit's own handling.
    if (key < 0) { QLineEdit::keyPressEvent(event); return; }
    const int16_t original = key;
    m_owner->Text1_KeyPress(key);
    if (key == 0) { event->accept(); return; }
    // Enter ends here and does not reach QLineEdit, so returnPressed is not emitted for it.
    if (key == 13) { event->accept(); return; }
    // The event still carries the original character, so a replaced one is inserted by hand.
    if (key != original) { insert(QString(QChar(char16_t(key)))); event->accept(); return; }
    QLineEdit::keyPressEvent(event);
}

UCTextUpDown::UCTextUpDown(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    Shape1 = new Shape(this, Shape::Kind::RoundedRectangle);
    Shape1->setObjectName("Shape1");
    Shape1->setBorderColor(kFrameColor);
    Shape1->setFillColor(0);
    Text1 = new UCTextBox(this);
    Text1->setObjectName("Text1");
    Text1->setFrame(false);
    Text1->setAlignment(Qt::AlignCenter);
    UpDown1 = new UCUpDown(this, UCUpDown::Look::Vertical);
    UpDown1->setObjectName("UpDown1");
    connect(UpDown1, &UCUpDown::UpDownClick, this, &UCTextUpDown::UpDown1_UpDownClick);
}

void UCTextUpDown::Initialize(const QString& tcaption, uint32_t tBackColor, uint32_t tForeColor,
                              int16_t tfDecimal, int16_t tEnable, int16_t tUpDownMin, int16_t tUpDownMax,
                              int16_t tUpDownVal, int tHeight, int tWidth) {
    m_decimal = tfDecimal;
    // The new range must be in place before SetValues below fits the value to it.
    UpDown1->SetRange(tUpDownMin, tUpDownMax, UpDown1->UpDownVal);
    m_foreColor = tForeColor;
    resize(twips(tWidth), twips(tHeight));
    // Called directly because a hidden widget gets its resize event later, and an unchanged size
    // sends none.
    layoutChildren();
    setTextColor(tEnable != 0 ? tForeColor : kDisabledTextColor);
    Text1->raise();
    UpDown1->raise();
    SetValues(tcaption, tUpDownVal);
    eEnable = tEnable;
    setEnabled(tEnable != 0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, bgrColor(tBackColor));
    setPalette(palette);
}

void UCTextUpDown::SetValues(const QString& tcaption, int16_t value) {
    // The arrows raise nothing for a value set here: only the user's steps are reported.
    UpDown1->SetValueClamped(value);
    // Read back from the arrows, since they may hold a clamped value instead of the one passed.
    MyVal = UpDown1->UpDownVal;
    Text1->setText(tcaption);
    MyText = tcaption;
}

void UCTextUpDown::eEnabled(int16_t tEnable) {
    eEnable = tEnable;
    setEnabled(tEnable != 0);
    setTextColor(tEnable != 0 ? m_foreColor : kDisabledTextColor);
}

void UCTextUpDown::UpDown1_UpDownClick() {
    emit KeyUpDown(UpDown1->UpDownVal);
    // Updated after the signal, so a KeyUpDown handler still sees the previous MyVal. Reading the
    // arrows again also picks up a value the handler set.
    MyVal = UpDown1->UpDownVal;
}

void UCTextUpDown::Text1_KeyPress(int16_t& keyAscii) {
    // The minus sign is allowed at the start: the strict filter admits exactly that.
    if (Locale::ValidateNumericKey(*Text1, keyAscii, m_decimal, -1) != 1) return;
    QString text = Text1->text().trimmed();
    // The C locale parser needs a point: with a comma as separator, "2,5" is tested as "2.5".
    text.replace(Locale::decimalSeparator(), QChar('.'));
    bool number = false;
    if (!text.isEmpty()) QLocale::c().toDouble(text, &number);
    if (number) {
        // The text goes out with the local decimal separator, so the host must parse it
        // accordingly.
        emit KeyPress(Text1->text().trimmed());
        return;
    }
    // Kept before the code is zeroed, because KeyPressError reports this character and not the
    // rejected text.
    const QString key = QString(QChar(char16_t(keyAscii)));
    keyAscii = 0;
    Text1->setText(MyText);
    emit KeyPressError(key);
}

void UCTextUpDown::resizeEvent(QResizeEvent*) { layoutChildren(); }

void UCTextUpDown::layoutChildren() {
    const int w = toTwips(width()), h = toTwips(height());
    Shape1->setGeometry(twipsRect(0, 0, w, h));
    // At a width of 1500 twips the arrows start at 1215, and the text box spans 30 to 1215, right
    // up to them.
    const int arrowsLeft = w - kArrowsWidthTwips - 30;
    UpDown1->setGeometry(twipsRect(arrowsLeft, 30, kArrowsWidthTwips, h - 60));
    Text1->setGeometry(twipsRect(30, 30, arrowsLeft - 30, h - 60));
}

void UCTextUpDown::setTextColor(uint32_t bgr) {
    QPalette palette = Text1->palette();
    palette.setColor(QPalette::Text, bgrColor(bgr));
    palette.setColor(QPalette::Base, QColor(0, 0, 0));
    Text1->setPalette(palette);
}

}  // namespace platform
