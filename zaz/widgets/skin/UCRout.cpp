/*
 * Runs one routing cell: a gain box and an on/off picture, backed by ucValue and ucStatus. ucValue
 * counts whole steps up from the lowest gain, so the box shows ucValue - kSteps. Enter or a
 * vertical drag over the box changes the gain, and a click on the picture flips the status. These
 * user actions emit signals; SetValues only stores and shows.
 */
#include "zaz/widgets/skin/UCRout.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/frmImages.h"
#include "zaz/widgets/skin/NumberTextBox.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace zaz {

UCRout::UCRout(QWidget* parent) : QWidget(parent) {
    ShapeMixIn[0] = new platform::Shape(this, platform::Shape::Kind::RoundedRectangle);
    ShapeMixIn[0]->setObjectName(QStringLiteral("ShapeMixIn(0)"));
    ShapeMixIn[0]->setBorderColor(0x848182);
    ShapeMixIn[0]->setFillColor(0x141414);
    Text1 = new NumberTextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGroundColor(0x141414);
    Text1->decimal = true;  // the separator is always accepted here
    Text1->setText(QStringLiteral("-30"));
    platform::setPointerCode(Text1, 99);
    // Lets eventFilter see the box's mouse events before the box does, which the drag depends on.
    Text1->installEventFilter(this);
    connect(Text1, &NumberTextBox::entered, this, [this] { Text1_Enter(); });
    connect(Text1, &NumberTextBox::refused, this, [this] { warn(); });
    Image1 = new platform::ClickableImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setHandCursor(true);
    connect(Image1, &platform::ClickableLabel::clicked, this, [this] { Image1_Click(); });
    platform::setTwipsGeometry(this, QRectF(0, 0, 780, 360));
    platform::setTwipsGeometry(ShapeMixIn[0], QRectF(0, 0, 780, 360));
    platform::setTwipsGeometry(Text1, QRectF(45, 75, 435, 210));
    platform::setTwipsGeometry(Image1, QRectF(510, 60, 240, 240));
    // Has to follow the creation of Text1 and Image1, since it writes to both; it also replaces
    // the text set above.
    Inizialize(0, 0);
}

void UCRout::Inizialize(int16_t tucValue, int16_t tucStatus) {
    SetValues(tucValue, tucStatus);
    platform::setBackColor(this, 0x141414);
}

void UCRout::SetValues(int16_t tucValue, int16_t tucStatus) {
    ucValue = tucValue;
    ucStatus = tucStatus;
    showValue();
    Image1->setPicture(pictureStore().Picture(frmImages::Skin::ImgRoutOnOff, ucStatus));
}

void UCRout::showValue() { Text1->setText(QString::number(ucValue - kSteps)); }

void UCRout::Image1_Click() {
    // Flips correctly only between 0 and 1, so SetValues must be given one of these.
    ucStatus = int16_t(1 - ucStatus);
    Image1->setPicture(pictureStore().Picture(frmImages::Skin::ImgRoutOnOff, ucStatus));
    emit RoutStatusChanged(ucStatus);
}

void UCRout::warn() {
    platform::showMessage(QString::fromStdString(GetLangString("StrWrongValue")),
                          QString::fromStdString(GetLangString("StrGAIN")), platform::Buttons::Ok,
                          platform::Icon::Warning);
}

void UCRout::Text1_Enter() {
    const std::optional<double> typed = platform::Locale::numberOf(Text1->text());
    if (!typed) {
        warn();
        showValue();  // what the box shows is what the cell holds
        return;
    }
    // A number out of range is not refused but pulled to the nearest end: 5 becomes 0, without a
    // warning.
    const double gain = std::clamp(*typed, double(-kSteps), 0.0);
    // Rounds to the nearest whole step, halves upward. If kSteps is 30, -7.4 becomes -7 and is
    // stored as 23.
    ucValue = int16_t(std::floor(gain + 0.5) + kSteps);
    showValue();
    // Emitted on each accepted Enter, even when the value is unchanged; a drag reports only real
    // changes.
    emit RoutValueChanged(ucValue);
}

void UCRout::Text1_MouseMove(int y) {
    if (!m_dragging) return;
    const int16_t before = ucValue;
    // y grows downward, so moving up raises the gain. Each move event counts for one step whatever
    // its distance: from y = 10 to y = 4 adds 1, not 6.
    if (y < m_lastY && ucValue < kSteps) ++ucValue;
    else if (y > m_lastY && ucValue > 0) --ucValue;
    // Followed even at the ends of the range, so turning back takes effect at once.
    m_lastY = y;
    if (ucValue == before) return;
    showValue();
    emit RoutValueChanged(ucValue);
}

bool UCRout::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Text1) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        m_lastY = int(static_cast<QMouseEvent*>(event)->position().y());
        Text1->setCursor(Qt::SizeVerCursor);
        // Passed on, so the box still handles the press itself and can be typed into.
        return false;
    case QEvent::MouseMove:
        if (!m_dragging) return false;
        Text1_MouseMove(int(static_cast<QMouseEvent*>(event)->position().y()));
        return true;  // a drag changes the gain, it selects no text
    case QEvent::MouseButtonRelease:
        // Puts back the pointer set in the constructor, which the press replaced with the vertical
        // arrows.
        if (m_dragging) platform::setPointerCode(Text1, 99);
        m_dragging = false;
        return false;
    default:
        return false;
    }
}

}  // namespace zaz
