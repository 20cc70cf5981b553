/*
 * Draws the cursor handles laid over a plot and reports how the mouse drags them. CursorMouse
 * turns press, move and release into signals with button mask, key mask and a position in twips;
 * it does not move the widget itself, so whoever receives the signals has to. The vertical line,
 * the diamond cursor and the grip share that base, and its m_dragging flag ties moves and release
 * to an accepted press. CursorMark and SegmentLine just paint and let the mouse through.
 */
#include "zaz/plots/cursors/CursorWidgets.h"

#include "platform/ui/MousePointer.h"
#include "platform/ui/Units.h"

#include <QBitmap>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace zaz::plots {

namespace {

// Event positions are scaled by this, so pixel 10 is reported as 150.
constexpr double kTwipsPerPixel = 15;
constexpr uint32_t kLineColour = 0x0000FFFF;
constexpr uint32_t kPointColour = 0x001CA0FA;

// The grip: a horizontal double arrow, yellow body with a dark gold outline, 16 x 8.
const QPixmap& gripPicture() {
    // Drawn on the first call and shared afterwards; a QPixmap needs the application object, so it
    // must not be built during static initialisation.
    static const QPixmap picture = [] {
        QPixmap pixmap(16, 8);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        const QPolygon arrow({{0, 4}, {4, 0}, {4, 2}, {11, 2}, {11, 0}, {15, 4}, {11, 7}, {11, 5}, {4, 5}, {4, 7}});
        painter.setPen(QColor(198, 153, 0));
        painter.setBrush(QColor(255, 242, 0));
        painter.drawPolygon(arrow);
        return pixmap;
    }();
    return picture;
}

// The corners reach coordinate 8, so the shape needs the 9 x 9 pixels that FillColor sets.
QPolygon diamond() { return QPolygon({{4, 0}, {8, 4}, {4, 8}, {0, 4}}); }

}  // namespace

void setHandPointer(QWidget* widget) { platform::setPointerCode(widget, 99); }

// The bits add up: left and right held together give 3.
int16_t mouseButtonMask(Qt::MouseButtons buttons) {
    return int16_t((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                   (buttons & Qt::MiddleButton ? 4 : 0));
}
int16_t mouseShiftMask(Qt::KeyboardModifiers keys) {
    return int16_t((keys & Qt::ShiftModifier ? 1 : 0) | (keys & Qt::ControlModifier ? 2 : 0) |
                   (keys & Qt::AltModifier ? 4 : 0));
}

// ---- CursorMouse ---------------------------------------------------------------------------------

CursorMouse::CursorMouse(QWidget* parent) : QWidget(parent) {}

void CursorMouse::mousePressEvent(QMouseEvent* event) {
    if (!takesMouseAt(event->position())) {
        // An ignored event goes on to the parent widget, and a declined press starts no drag.
        event->ignore();
        return;
    }
    // Flag and picture change before the signal, so its receiver already finds the pressed state.
    m_dragging = true;
    pressed();
    const QPointF p = event->position() * kTwipsPerPixel;
    emit mMouseDown(mouseButtonMask(event->button()), mouseShiftMask(event->modifiers()), float(p.x()), float(p.y()));
    // Only after the press was told: its drag flag keeps the grid that loses the focus from hiding
    // what is about to be dragged. So the toolkit must not move the focus before the press.
    if (takesFocusOnPress()) setFocus(Qt::MouseFocusReason);
}

void CursorMouse::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        event->ignore();
        return;
    }
    const QPointF p = event->position() * kTwipsPerPixel;
    // A move reports the buttons being held, since button() is empty for moves; press and release
    // report the one that changed. Positions are relative to this widget, so they shift when a
    // receiver moves it during the drag.
    emit mMouseMove(mouseButtonMask(event->buttons()), mouseShiftMask(event->modifiers()), float(p.x()), float(p.y()));
}

void CursorMouse::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging) {
        event->ignore();
        return;
    }
    // The release of any button ends the drag, even while another is still held.
    m_dragging = false;
    const QPointF p = event->position() * kTwipsPerPixel;
    emit mMouseUp(mouseButtonMask(event->button()), mouseShiftMask(event->modifiers()), float(p.x()), float(p.y()));
}

// ---- UCverticalLine ------------------------------------------------------------------------------

UCverticalLine::UCverticalLine(QWidget* parent) : CursorMouse(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setHandPointer(this);
}

// The grip sits a tenth of the way down: at height 300 its top is row 30.
QRect UCverticalLine::gripRect() const { return QRect(0, int(float(height()) * 0.1f), width(), 8); }

void UCverticalLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(platform::bgrColor(kLineColour));
    const int x = width() / 2;
    painter.drawLine(x, 0, x, height());
    painter.drawPixmap(gripRect(), gripPicture());
}

// ---- UCCursor ------------------------------------------------------------------------------------

UCCursor::UCCursor(QWidget* parent) : CursorMouse(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setHandPointer(this);
    resize(11, 11);  // the designed size, until the first FillColor
}

// Index 1 selects the filled diamond and any other value the outline.
void UCCursor::FillColor(int16_t indexColor) {
    const int16_t picture = indexColor == 1 ? 1 : 0;
    if (m_picture != picture) {
        m_picture = picture;
        update();
    }
    if (height() != 9) resize(width(), 9);
    if (width() != 9) resize(9, height());
}

// Fills the diamond as soon as it is pressed; it stays filled until FillColor is called with
// another index.
void UCCursor::pressed() {
    if (m_picture != 1) {
        m_picture = 1;
        update();
    }
}

void UCCursor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor orange = platform::bgrColor(kPointColour);
    painter.setPen(orange);
    painter.setBrush(m_picture == 1 ? QBrush(orange) : QBrush(Qt::NoBrush));
    painter.drawPolygon(diamond());
}

void UCCursor::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    emit LostFocus();
}

// ---- Marker grip and mark ------------------------------------------------------------------------

CursorGrip::CursorGrip(QWidget* parent) : CursorMouse(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setHandPointer(this);
}

CursorMark::CursorMark(bool rounded, QWidget* parent) : QWidget(parent), m_rounded(rounded) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CursorMark::setColours(uint32_t fill, uint32_t border) {
    if (fill == m_fill && border == m_border) return;
    m_fill = fill, m_border = border;
    update();
}

void CursorMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(platform::bgrColor(m_border));
    painter.setBrush(platform::bgrColor(m_fill));
    // The half pixel inset keeps a one pixel border, which is centred on its path, inside the
    // widget: a width of 9 runs from 0.5 to 8.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_rounded) painter.drawRoundedRect(box, 2, 2);
    else painter.drawEllipse(box);
}

SegmentLine::SegmentLine(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

// The ends are in the parent's coordinates and may run in either direction. From (10.5, 40) to
// (30, 20) the box starts at (10, 20) and is 21 x 21, the extra pixel making room for the pen at
// right and bottom.
void SegmentLine::setEnds(QPointF from, QPointF to) {
    const QRect box = QRectF(from, to).normalized().toAlignedRect().adjusted(0, 0, 1, 1);
    if (from == m_from && to == m_to && geometry() == box) return;
    m_from = from, m_to = to;
    setGeometry(box);
    // Swapping to the other diagonal leaves the box unchanged, so setGeometry alone would not
    // repaint.
    update();
}

void SegmentLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(platform::bgrColor(kLineColour), 0, Qt::DotLine));
    // Subtracting pos() brings the ends from the parent's coordinates into the widget's own.
    painter.drawLine(m_from - QPointF(pos()), m_to - QPointF(pos()));
}

}  // namespace zaz::plots
