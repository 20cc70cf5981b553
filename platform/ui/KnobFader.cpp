/*
 * Converts between the knob's place in twips and the position held by a hidden slider. Pointer
 * input goes through press and drag, which set the slider silently and report by knobDragged; keys
 * go through eventFilter to the slider, which sends its own signals. setTravel gives the scale
 * that both directions use. The picture follows the focus, and m_resting remembers what to go back
 * to.
 */
#include "platform/ui/KnobFader.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace platform {
namespace {

constexpr int kKnobWidthTwips = 330;
constexpr int kKnobHeightTwips = 180;

QPixmap drawKnob(KnobFader::Look look) {
    const bool normal = look != KnobFader::Look::Greyed;
    const bool selected = look == KnobFader::Look::Selected;
    {
        QPixmap p(twips(kKnobWidthTwips), twips(kKnobHeightTwips));
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so the one pixel outline is centred on pixels and not cut
        // off at the edge.
        const QRectF r = QRectF(p.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient face(r.topLeft(), r.bottomLeft());
        face.setColorAt(0, selected ? QColor(250, 200, 120) : normal ? QColor(200, 200, 200) : QColor(110, 110, 110));
        face.setColorAt(1, normal ? QColor(90, 90, 90) : QColor(60, 60, 60));
        painter.setPen(QColor(40, 40, 40));
        painter.setBrush(face);
        painter.drawRoundedRect(r, 2, 2);
        painter.setPen(normal ? QColor(250, 160, 28) : QColor(120, 120, 120));
        painter.drawLine(QPointF(r.left() + 2, r.center().y()), QPointF(r.right() - 2, r.center().y()));
        return p;
    }
}

// Drawn on the first call and not at program start, because a QPixmap needs the GUI application to
// exist. The array order must match enum Look, whose value is the index.
const QPixmap& knobPicture(KnobFader::Look look) {
    static const QPixmap pictures[3] = {drawKnob(KnobFader::Look::Normal), drawKnob(KnobFader::Look::Selected),
                                        drawKnob(KnobFader::Look::Greyed)};
    return pictures[int(look)];
}

}  // namespace

KnobFader::KnobFader(QWidget* parent) : QWidget(parent) {
    Slider = new QSlider(Qt::Vertical, this);
    // Two positions until setTravel gives the real count, so maximum - 1 is not zero.
    Slider->setRange(1, 2);
    Slider->hide();
    Knob = new ClickableImage(this);
    Knob->setPicture(knobPicture(Look::Normal));
    Knob->setHandCursor(true);
    Knob->resize(twips(kKnobWidthTwips), twips(kKnobHeightTwips));
    Knob->setFocusPolicy(Qt::ClickFocus);
    Knob->installEventFilter(this);
    connect(Knob, &ClickableLabel::pressed, this, [this](Qt::MouseButton, QPoint p) { press(toTwips(p.y())); });
    connect(Knob, &ClickableLabel::moved, this, [this](Qt::MouseButtons, QPoint p) { drag(toTwips(p.y())); });
    connect(Knob, &ClickableLabel::released, this, [this](Qt::MouseButton, QPoint) {
        *m_dragActive = 0;
        emit knobReleased();
    });
}

void KnobFader::setTravel(int topTwips, int spanTwips, int maximum) {
    // Top and span are stored before the range is set: setRange may pull the slider's value in and
    // signal it, and a slot that calls placeKnob then already finds the new travel.
    m_top = topTwips;
    m_span = std::max(1, spanTwips);
    Slider->setRange(1, std::max(2, maximum));
    placeKnob();
}

void KnobFader::setPictures(const std::array<QPixmap, 3>& pictures) {
    m_pictures = pictures;
    Knob->resize(pictures[0].size());
    // Set directly, since setLook returns early when the look stays the same and the old face
    // would remain.
    Knob->setPicture(picture(m_look));
    placeKnob();
}

void KnobFader::setGrooveVisible(bool visible) {
    m_groove = visible;
    update();
}

const QPixmap& KnobFader::picture(Look look) const { return m_pictures ? (*m_pictures)[size_t(look)] : knobPicture(look); }

void KnobFader::setKnobLook(bool normal) {
    m_resting = normal ? Look::Normal : Look::Greyed;
    setLook(m_resting);
}

void KnobFader::setLook(Look look) {
    if (look == m_look) return;
    m_look = look;
    Knob->setPicture(picture(look));
}

// Kept by address, so faders given the same pair see one drag, and a host that sets dragActive to
// 0 stops the moves until the next press.
void KnobFader::shareDrag(int16_t& dragActive, int& dragStartY) {
    m_dragActive = &dragActive;
    m_dragStartY = &dragStartY;
}

void KnobFader::press(int yTwips) {
    emit knobPressed();
    *m_dragActive = -1;
    *m_dragStartY = yTwips;
    Knob->setFocus();
}

void KnobFader::drag(int yTwips) {
    // Only while a press on a knob holds the drag: the buttons themselves are not looked at.
    if (*m_dragActive != -1) return;
    // The pointer's y is measured inside the knob, which itself moves, so the knob's present top
    // is added. With the top at 400, a press at y 60 and the pointer now at 160, the wanted top is
    // 400 + 160 - 60 = 500.
    const int position = positionAt(knobTopTwips() + yTwips - *m_dragStartY);
    {
        // knobDragged reports the change instead, once slider and knob agree.
        const QSignalBlocker quiet(Slider);
        Slider->setValue(position);
    }
    placeKnob();
    emit knobDragged(position);
}

bool KnobFader::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Knob) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        setLook(Look::Selected);
        break;
    case QEvent::FocusOut:
        // Without a callback the resting picture returns. With one, its look is shown, or the
        // picture is left alone when it returns no value.
        if (!m_focusOutLook) setLook(m_resting);
        else if (const std::optional<Look> look = m_focusOutLook()) setLook(*look);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
            key == Qt::Key_Home || key == Qt::Key_End) {
            // Unlike drag, this leaves the slider's signals on and does not call placeKnob, so the
            // knob follows only if a slot on the slider's change places it.
            QApplication::sendEvent(Slider, event);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

int KnobFader::maximum() const { return Slider->maximum(); }

int KnobFader::knobTop(int position, int maximum, int topTwips, int spanTwips) {
    if (maximum < 2) return topTwips;
    // With maximum 101, top 400 and span 1960, position 51 gives 50 / 100 x 1960 + 400 = 1380.
    return int(double(position - 1) / double(maximum - 1) * spanTwips) + topTwips;
}

int KnobFader::positionFromKnobTop(int top, int maximum, int topTwips, int spanTwips) {
    // Keeps the result within 1..maximum: with maximum 101, top 400 and span 1960, a knob pulled
    // to 3000 is held at 2360 and gives 101. std::clamp needs a span that is not negative.
    top = std::clamp(top, topTwips, topTwips + spanTwips);
    const float scaled = float(maximum - 1) * float(top - topTwips) / float(std::max(1, spanTwips));
    return int(scaled) + 1;
}

int KnobFader::knobTopTwips() const { return toTwips(Knob->y()); }

int KnobFader::positionAt(int top) const { return positionFromKnobTop(top, maximum(), m_top, m_span); }

void KnobFader::placeKnob() {
    const int top = knobTop(Slider->value(), Slider->maximum(), m_top, m_span);
    // Centred on the widget's width at the time of the call.
    const QPoint wanted((width() - Knob->width()) / 2, twips(top));
    if (Knob->pos() != wanted) Knob->move(wanted);
}

void KnobFader::paintEvent(QPaintEvent*) {
    // The groove the knob runs in, from the middle of the knob at the top to that at the bottom.
    if (!m_groove) return;
    QPainter painter(this);
    const int x = width() / 2;
    const int y1 = twips(m_top + kKnobHeightTwips / 2), y2 = twips(m_top + m_span + kKnobHeightTwips / 2);
    painter.fillRect(QRect(x - 2, y1, 4, y2 - y1), QColor(20, 20, 20));
    painter.setPen(QColor(90, 90, 90));
    painter.drawRect(QRect(x - 2, y1, 4, y2 - y1));
}

}  // namespace platform
