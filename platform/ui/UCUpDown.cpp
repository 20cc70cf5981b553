/*
 * Runs a two-box stepper: it lays out the boxes, arrows and press areas, and turns a held mouse
 * button into bounded steps of a 16-bit value. A press is matched against the Label1 areas that
 * layoutBoxes keeps over the boxes; Label1_MouseDown then steps once and starts Timer1, whose
 * ticks step again until the release or a disabling stops it. Press and ticks share step(), which
 * checks the bound and raises the signal, while m_direction carries the chosen box from the press
 * to the ticks. spinBoxPicture paints a still image with the same arrows and has no part in the
 * stepping.
 */
#include "platform/ui/UCUpDown.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCTextUpDown.h"
#include "platform/ui/Units.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace platform {

namespace {

constexpr uint32_t kBackColor = 0x141414;
constexpr double kGap = 15;

// A black arrow of 3 x 5 pixels (5 x 3 in the vertical look) on the boxes' grey: box 0's points
// left or down, box 1's right or up, from a one-pixel tip to a five-pixel base.
QPixmap arrowPicture(int index, UCUpDown::Look look) {
    const bool vertical = look == UCUpDown::Look::Vertical;
    QImage image(vertical ? 5 : 3, vertical ? 3 : 5, QImage::Format_RGB32);
    image.fill(bgrColor(kSwitchOffFill));
    const bool tipFirst = vertical ? index == 1 : index == 0;  // the tip in the first row or column
    // along counts from the tip, so the rows cover across 2 to 2, 1 to 3 and 0 to 4: one, three
    // and five pixels.
    for (int along = 0; along < 3; ++along) {
        const int row = tipFirst ? along : 2 - along;
        for (int across = 2 - along; across <= 2 + along; ++across) {
            if (vertical) image.setPixelColor(across, row, Qt::black);
            else image.setPixelColor(row, across, Qt::black);
        }
    }
    return QPixmap::fromImage(image);
}

}  // namespace

UCUpDown::UCUpDown(QWidget* parent, Look look) : QWidget(parent), m_look(look) {
    setBackColor(this, kBackColor);
    for (int i = 0; i < 2; ++i) {
        auto* box = new Shape(this, Shape::Kind::Rectangle);
        box->setObjectName(QStringLiteral("Shape2(%1)").arg(i));
        showSwitchLook(box, false);
        Shape2[size_t(i)] = box;
        auto* arrow = new QLabel(this);
        arrow->setObjectName(QStringLiteral("Image1(%1)").arg(i));
        // The label takes no mouse events, so a press on the arrow is judged by the area beneath
        // it.
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        arrow->setPixmap(arrowPicture(i, look));
        const bool vertical = look == Look::Vertical;
        // 45 by 75 twips is the picture's 3 by 5 pixels at 15 twips to a pixel.
        setTwipsGeometry(arrow, QRectF(0, 0, vertical ? 75 : 45, vertical ? 45 : 75));
        Image1[size_t(i)] = arrow;
    }
    Timer1 = tickSource().makeTimer([this] { Timer1_Timer(); });
    setPointerCode(this, 99);
    // The design layout, which a stepper too narrow to lay out keeps.
    setTwipsGeometry(this, QRectF(0, 0, 660, 225));
    for (Shape* box : Shape2) setTwipsGeometry(box, QRectF(0, 0, 0, 225));
    layoutBoxes();
}

// Defined here because the header only declares RepeatTimer, and the unique_ptr needs the complete
// type to delete it.
UCUpDown::~UCUpDown() = default;

void UCUpDown::Inizialize(int16_t tUpDownMin, int16_t tUpDownMax, int16_t tUpDownVal, bool tEnabled, float tWidth,
                          float tHeight) {
    // The horizontal layout reuses the boxes' tops, and at 200 twips or less it leaves them alone
    // altogether, so top and height are set before it runs.
    for (Shape* box : Shape2) {
        setTwipsTop(box, 0);
        setTwipsHeight(box, tHeight);
    }
    m_min = tUpDownMin;
    m_max = tUpDownMax;
    UpDownVal = tUpDownVal;
    m_enabled = tEnabled;
    setPointerCode(this, tEnabled ? 99 : 0);
    setTwipsGeometry(this, QRectF(twipsGeometry(this).topLeft(), QSizeF(tWidth, tHeight)));
    // Called directly because Qt sends no resize event for an unchanged size, and delays it for a
    // hidden widget.
    layoutBoxes();
}

void UCUpDown::Enabled(bool tEnabled) {
    m_enabled = tEnabled;
    setPointerCode(this, tEnabled ? 99 : 0);
    // Raises EnabledChange, where changeEvent ends a press still held. Label1_MouseUp could not,
    // as it returns at once while m_enabled is false.
    setEnabled(tEnabled);
}

void UCUpDown::SetValues(int16_t tUpDownVal) { UpDownVal = tUpDownVal; }

void UCUpDown::SetRange(int16_t tUpDownMin, int16_t tUpDownMax, int16_t tUpDownVal) {
    m_min = tUpDownMin;
    m_max = tUpDownMax;
    UpDownVal = tUpDownVal;
}

void UCUpDown::SetValueClamped(int16_t tUpDownVal) {
    SetValues(tUpDownVal < m_min ? m_min : tUpDownVal > m_max ? m_max : tUpDownVal);
}

void UCUpDown::layoutBoxes() {
    const QRectF own = twipsGeometry(this);
    std::array<QRectF, 2> boxes;
    if (m_look == Look::Horizontal) {
        // Narrower than this the boxes keep the places they had.
        if (own.width() <= 200) return;
        // At a width of 660 the boxes are 330 - 15 = 315 wide, box 0 at 0 and box 1 at 330.
        const double width = own.width() / 2 - kGap;
        boxes[0] = QRectF(0, twipsGeometry(Shape2[0]).top(), width, own.height());
        boxes[1] = QRectF(width + kGap, twipsGeometry(Shape2[1]).top(), width, own.height());
    } else {
        // The lower box ends on the stepper's last pixel row: its top and height, each rounded to
        // pixels on its own, put it one row past the bottom.
        const double height = (own.height() - kGap) / 2;
        // A height of 225 gives boxes of 105 and a lower top of 120, which is exactly 8 pixels.
        const double lowerTop = toTwips(pixelsOf(height + kGap));
        boxes[1] = QRectF(0, 0, own.width(), height);
        boxes[0] = QRectF(0, lowerTop, own.width(), toTwips(pixelsOf(own.height())) - lowerTop);
    }
    for (size_t i = 0; i < 2; ++i) {
        setTwipsGeometry(Shape2[i], boxes[i]);
        const QRectF arrow = twipsGeometry(Image1[i]);
        if (m_look == Look::Horizontal) {
            // The corner sits one pixel left of and two above the box's middle. Both arrows take
            // their height from box 0, which keeps them level.
            setTwipsGeometry(Image1[i], QRectF(boxes[i].left() + boxes[i].width() / 2 - 15,
                                               boxes[0].top() + boxes[0].height() / 2 - 30, arrow.width(), arrow.height()));
        } else {
            setTwipsGeometry(Image1[i], QRectF(boxes[i].center().x() - arrow.width() / 2,
                                               boxes[i].center().y() - arrow.height() / 2, arrow.width(), arrow.height()));
        }
        Label1[i] = boxes[i];
    }
}

// Tests the bound before changing the value, so the 16-bit number cannot wrap even with a bound at
// the type's limit. With bounds 0 to 10 and a value of 12, box 0 steps to 11 and box 1 does
// nothing.
bool UCUpDown::step() {
    if (m_direction == 0) {
        if (m_min >= UpDownVal) return false;
        --UpDownVal;
    } else {
        if (UpDownVal >= m_max) return false;
        ++UpDownVal;
    }
    // Raised after the change, so a slot called directly already finds the new number in
    // UpDownVal.
    emit UpDownClick(m_direction, UpDownVal);
    return true;
}

void UCUpDown::Label1_MouseDown(int16_t index) {
    if (!m_enabled || index < 0 || index > 1) return;
    m_held = true;
    // At its bound a press counts as held but starts no timer and shows no pressed look.
    if (index == 0 ? UpDownVal <= m_min : UpDownVal >= m_max) return;
    m_direction = index;
    m_pressedLook = index;
    showSwitchLook(Shape2[size_t(index)], true);
    step();
    Timer1->start(kRepeatMs);
}

void UCUpDown::Label1_MouseUp(int16_t index) {
    if (!m_enabled || index < 0 || index > 1) return;
    Timer1->stop();
    m_held = false;
    m_direction = 0;
    m_pressedLook = -1;
    showSwitchLook(Shape2[size_t(index)], false);
}

void UCUpDown::Timer1_Timer() {
    if (!m_enabled || !m_held) return;
    // A tick at the bound leaves the timer running, so stepping resumes if the owner widens the
    // range during the hold.
    step();
}

void UCUpDown::resizeEvent(QResizeEvent*) { layoutBoxes(); }

QPixmap spinBoxPicture(QSize size, int endWidth) {
    // At least one pixel each way, since a painter cannot work on an empty pixmap.
    QPixmap picture(size.expandedTo(QSize(1, 1)));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(bgrColor(UCTextUpDown::kFrameColor));
    painter.setBrush(Qt::black);
    // The half-pixel inset centres the one-pixel pen on the outermost pixels, so the smoothed
    // frame is neither cut off nor blurred.
    const QRectF frame = QRectF(picture.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(frame.width(), frame.height()) / 4.0;
    painter.drawRoundedRect(frame, radius, radius);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The inner max keeps the upper limit from falling below 1, which std::clamp does not allow.
    const int width = std::clamp(endWidth, 1, std::max(1, picture.width() / 2));
    const std::array<QRect, 2> boxes{QRect(2, 2, width - 3, picture.height() - 4),
                                     QRect(picture.width() - width + 1, 2, width - 3, picture.height() - 4)};
    for (int i = 0; i < 2; ++i) {
        const QRect& box = boxes[size_t(i)];
        painter.setPen(bgrColor(kSwitchOffBorder));
        painter.setBrush(bgrColor(kSwitchOffFill));
        painter.drawRect(box);
        const QPixmap arrow = arrowPicture(i, UCUpDown::Look::Horizontal);
        // The integer halves, 1 and 2, put the arrow's middle pixel on the box's centre.
        painter.drawPixmap(box.center() - QPoint(arrow.width() / 2, arrow.height() / 2), arrow);
    }
    return picture;
}

void UCUpDown::changeEvent(QEvent* event) {
    // A stepper disabled while held never sees the release: let go of it now, or it would go
    // on stepping by itself once enabled again.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && m_held) {
        Timer1->stop();
        m_held = false;
        m_direction = 0;
        m_pressedLook = -1;
        for (Shape* box : Shape2) showSwitchLook(box, false);
    }
    QWidget::changeEvent(event);
}

void UCUpDown::mousePressEvent(QMouseEvent* event) {
    // Label1 is in twips, so the pixel is scaled first: x 25 becomes 375, inside a box 1 that
    // spans 330 to 645.
    const QPointF at(toTwips(int(event->position().x())), toTwips(int(event->position().y())));
    m_pressedBox = -1;
    for (int16_t i = 0; i < 2; ++i)
        if (Label1[size_t(i)].contains(at)) m_pressedBox = i;
    if (m_pressedBox >= 0) Label1_MouseDown(m_pressedBox);
}

void UCUpDown::mouseReleaseEvent(QMouseEvent*) {
    // Qt sends the release to the widget that took the press, so the box is let go even when the
    // pointer has left it.
    if (m_pressedBox >= 0) Label1_MouseUp(m_pressedBox);
    m_pressedBox = -1;
}

}  // namespace platform
