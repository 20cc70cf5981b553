#include "platform/ui/UCTextUpDown.h"

#include "platform/ui/Locale.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {
constexpr int kArrowsWidthTwips = 255;
}

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void UpDownArrows::setValue(int16_t value) {
    m_value = std::clamp(value, Min, Max);
    update();
}

void UpDownArrows::stepUp() {
    if (m_value >= Max) return;
    ++m_value;
    update();
    emit changed();
}

void UpDownArrows::stepDown() {
    if (m_value <= Min) return;
    --m_value;
    update();
    emit changed();
}

void UpDownArrows::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled()) return;
    if (event->position().y() < height() / 2.0) stepUp(); else stepDown();
}

void UpDownArrows::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(48, 48, 48));
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? QColor(224, 224, 224) : QColor(128, 128, 128));
    const qreal w = width(), h = height() / 2.0, m = 3;
    QPainterPath up;
    up.moveTo(w / 2, m);
    up.lineTo(w - m, h - m);
    up.lineTo(m, h - m);
    up.closeSubpath();
    QPainterPath down;
    down.moveTo(m, h + m);
    down.lineTo(w - m, h + m);
    down.lineTo(w / 2, 2 * h - m);
    down.closeSubpath();
    painter.drawPath(up);
    painter.drawPath(down);
}

UCTextBox::UCTextBox(UCTextUpDown* owner) : QLineEdit(owner), m_owner(owner) {}

void UCTextBox::keyPressEvent(QKeyEvent* event) {
    int16_t key = Locale::keyAsciiOf(*event);
    if (key < 0) { QLineEdit::keyPressEvent(event); return; }
    const int16_t original = key;
    m_owner->Text1_KeyPress(key);
    if (key == 0) { event->accept(); return; }
    if (key == 13) { event->accept(); return; }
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
    UpDown1 = new UpDownArrows(this);
    UpDown1->setObjectName("UpDown1");
    connect(UpDown1, &UpDownArrows::changed, this, &UCTextUpDown::UpDown1_Change);
}

void UCTextUpDown::Initialize(const QString& tcaption, uint32_t tBackColor, uint32_t tForeColor,
                              int16_t tfDecimal, int16_t tEnable, int16_t tUpDownMin, int16_t tUpDownMax,
                              int16_t tUpDownVal, int tHeight, int tWidth) {
    m_decimal = tfDecimal;
    m_setting = 0;
    UpDown1->Min = tUpDownMin;
    UpDown1->Max = tUpDownMax;
    m_foreColor = tForeColor;
    resize(twips(tWidth), twips(tHeight));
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
    const int16_t clamped = std::clamp(value, UpDown1->Min, UpDown1->Max);
    m_setting = -1;
    UpDown1->setValue(clamped);
    m_setting = 0;
    MyVal = UpDown1->value();
    Text1->setText(tcaption);
    MyText = tcaption;
}

void UCTextUpDown::eEnabled(int16_t tEnable) {
    eEnable = tEnable;
    setEnabled(tEnable != 0);
    setTextColor(tEnable != 0 ? m_foreColor : kDisabledTextColor);
}

void UCTextUpDown::UpDown1_Change() {
    if (m_setting == -1) return;
    emit KeyUpDown(UpDown1->value());
    MyVal = UpDown1->value();
}

void UCTextUpDown::Text1_KeyPress(int16_t& keyAscii) {
    // The minus sign is allowed at the start: the strict filter admits exactly that.
    if (Locale::ValidateNumericKey(*Text1, keyAscii, m_decimal, -1) != 1) return;
    QString text = Text1->text().trimmed();
    text.replace(Locale::decimalSeparator(), QChar('.'));
    bool number = false;
    if (!text.isEmpty()) QLocale::c().toDouble(text, &number);
    if (number) {
        emit KeyPress(Text1->text().trimmed());
        return;
    }
    const QString key = QString(QChar(char16_t(keyAscii)));
    keyAscii = 0;
    Text1->setText(MyText);
    emit KeyPressError(key);
}

void UCTextUpDown::resizeEvent(QResizeEvent*) { layoutChildren(); }

void UCTextUpDown::layoutChildren() {
    const int w = toTwips(width()), h = toTwips(height());
    Shape1->setGeometry(twipsRect(0, 0, w, h));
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
