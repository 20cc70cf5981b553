/*
 * Runs a scroll bar whose state is m_value, with the thumb's place derived from it. Arrow presses
 * and timer ticks go through stepBy, a drag computes a new value from the thumb's place, and both
 * call refreshThumb before their signal goes out. layoutElements fits the parts to the control's
 * size and measures the track between the arrow boxes, on which refreshThumb and the drag rely.
 * Property writes emit nothing, so an owner can set the bar without being called back.
 */
#include "zaz/widgets/UCvScroll.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"

#include <QImage>
#include <QLabel>
#include <cmath>

namespace zaz {

using platform::setTwipsGeometry;
using platform::twipsGeometry;

namespace {

constexpr uint32_t kBackColor = 0x202020;
constexpr uint32_t kBorderColor = 0x808080;
constexpr float kArrowBoxHeight = 255;
constexpr float kPressAreaHeight = 225;
constexpr float kArrowWidth = 105, kArrowHeight = 75, kArrowTop = 90;

// A 7 x 5 pixel triangle on a transparent ground, point up or down; edges dark, inside `fill`.
QPixmap arrowPicture(bool up, QColor fill) {
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QColor edge(88, 88, 88);
    for (int row = 0; row < 5; ++row) {
        // Rows are 1, 3, 5, 7 and 7 pixels wide: the half width stops at 3 so the last row stays
        // inside the 7-pixel image.
        const int half = std::min(row, 3);
        const int y = up ? row : 4 - row;
        for (int x = 3 - half; x <= 3 + half; ++x)
            image.setPixelColor(x, y, (x == 3 - half || x == 3 + half) ? edge : fill);
    }
    return QPixmap::fromImage(image);
}

}  // namespace

UCvScroll::UCvScroll(QWidget* parent) : QWidget(parent) {
    platform::setBackColor(this, kBackColor);
    const QColor normal(128, 128, 128), pressed(255, 128, 0);
    ImageUp = {arrowPicture(true, normal), arrowPicture(true, pressed)};
    ImageDown = {arrowPicture(false, normal), arrowPicture(false, pressed)};

    Shape1 = new platform::Shape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setBorderColor(kBorderColor);
    for (int i : {1, 0}) {
        auto* box = new platform::Shape(this);
        box->setObjectName(QStringLiteral("Shape2(%1)").arg(i));
        box->setBorderColor(kBorderColor);
        Shape2[size_t(i)] = box;
        auto* arrow = new QLabel(this);
        arrow->setObjectName(QStringLiteral("ImageShift(%1)").arg(i));
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        arrow->setPixmap(i == 1 ? ImageUp[0] : ImageDown[0]);
        ImageShift[size_t(i)] = arrow;
    }
    for (int i : {1, 0}) {
        auto* area = new platform::ClickableLabel(this);
        area->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        area->setTransparent(true);
        area->setHandCursor(true);
        connect(area, &platform::ClickableLabel::pressed, this, [this, i] { Label2_MouseDown(int16_t(i)); });
        connect(area, &platform::ClickableLabel::released, this, [this, i] { Label2_MouseUp(int16_t(i)); });
        Label2[size_t(i)] = area;
    }
    LabelVal = new platform::ClickableLabel(this);
    LabelVal->setObjectName(QStringLiteral("LabelVal"));
    LabelVal->setHandCursor(true);
    setThumbColor(kThumbColor);
    connect(LabelVal, &platform::ClickableLabel::pressed, this,
            [this](Qt::MouseButton, QPoint pos) { LabelVal_MouseDown(float(platform::toTwips(pos.y()))); });
    connect(LabelVal, &platform::ClickableLabel::moved, this,
            [this](Qt::MouseButtons, QPoint pos) { LabelVal_MouseMove(float(platform::toTwips(pos.y()))); });
    connect(LabelVal, &platform::ClickableLabel::released, this, [this] { LabelVal_MouseUp(); });

    Timer1 = platform::tickSource().makeTimer([this] { Timer1_Timer(); });

    // Design places of a bar 165 twips wide; the first layout follows at once.
    const float width = 165, height = 11400;
    setTwipsGeometry(this, QRectF(0, 0, width, height));
    setTwipsGeometry(Shape1, QRectF(0, 0, width, height));
    setTwipsGeometry(Shape2[1], QRectF(0, 0, width, kArrowBoxHeight));
    setTwipsGeometry(Shape2[0], QRectF(0, height - kArrowBoxHeight, width, kArrowBoxHeight));
    setTwipsGeometry(ImageShift[1], QRectF(30, kArrowTop, kArrowWidth, kArrowHeight));
    setTwipsGeometry(ImageShift[0], QRectF(30, height - kArrowBoxHeight + kArrowTop, kArrowWidth, kArrowHeight));
    setTwipsGeometry(Label2[1], QRectF(30, 0, width, kPressAreaHeight));
    setTwipsGeometry(Label2[0], QRectF(0, height - kArrowBoxHeight, width, kPressAreaHeight));
    setTwipsGeometry(LabelVal, QRectF(30, kArrowBoxHeight, width - 60, 0));
    // A hidden widget gets its resize event only when it is shown, so the layout is called here;
    // it also gives the thumb its first height.
    layoutElements();
}

// Defined here because the header only declares RepeatTimer, and unique_ptr needs the complete
// type to delete it.
UCvScroll::~UCvScroll() = default;

void UCvScroll::setUcmMax(int32_t max) {
    m_max = max;
    refreshThumb();
}

// The minimum limits the arrow steps alone: refreshThumb and the drag count slots from 0.
void UCvScroll::setUcmMin(int32_t min) {
    m_min = min;
    refreshThumb();
}

void UCvScroll::setUcmValue(int32_t value) {
    m_value = value;
    refreshThumb();
}

void UCvScroll::setUcmEnabled(bool enabled) { m_enabled = enabled; }

void UCvScroll::InitUCvScroll(int32_t max, int32_t min, int32_t value, bool enabled, int32_t repeatIntervalMs) {
    m_max = max;
    m_min = min;
    m_value = value;
    m_enabled = enabled;
    m_repeatInterval = repeatIntervalMs;
    m_trackTop = float(twipsGeometry(Shape2[1]).bottom());
    m_trackBottom = float(twipsGeometry(Shape2[0]).top());
    refreshThumb();
}

void UCvScroll::resizeEvent(QResizeEvent*) { layoutElements(); }

void UCvScroll::layoutElements() {
    const QRectF own = twipsGeometry(this);
    if (twipsGeometry(Label2[1]).top() != twipsGeometry(Shape2[1]).top()) {
        platform::setTwipsTop(Label2[1], twipsGeometry(Shape2[1]).top());
        Label2[1]->raise();
    }
    // The bottom box's top is worked out from the outline, which therefore gets its new height
    // first. For a bar 3000 high it is 3000 - 255 = 2745.
    platform::setTwipsHeight(Shape1, own.height());
    const float bottomBoxTop = float(twipsGeometry(Shape1).height() - twipsGeometry(Shape2[0]).height());
    platform::setTwipsTop(Shape2[0], bottomBoxTop);
    platform::setTwipsTop(ImageShift[0], bottomBoxTop + kArrowTop);
    if (twipsGeometry(Label2[0]).top() != bottomBoxTop) {
        platform::setTwipsTop(Label2[0], bottomBoxTop);
        Label2[0]->raise();
    }
    platform::setTwipsWidth(Shape1, own.width());
    for (size_t i = 0; i < 2; ++i) {
        platform::setTwipsWidth(Shape2[i], twipsGeometry(Shape1).width());
        platform::setTwipsWidth(Label2[i], twipsGeometry(Shape2[i]).width());
    }
    const QRectF outline = twipsGeometry(Shape1);
    platform::setTwipsWidth(LabelVal, outline.width() - 60);
    const double arrowLeft = outline.left() + twipsGeometry(Shape2[0]).width() / 2 - twipsGeometry(ImageShift[0]).width() / 2;
    platform::setTwipsLeft(ImageShift[0], arrowLeft);
    platform::setTwipsLeft(ImageShift[1], arrowLeft);
    platform::setTwipsLeft(LabelVal, outline.left() + 30);
    m_trackTop = float(twipsGeometry(Shape2[1]).bottom());
    m_trackBottom = float(twipsGeometry(Shape2[0]).top());
    refreshThumb();
}

void UCvScroll::refreshThumb() {
    // A maximum of 0 leaves the thumb at its last place and size.
    if (m_max == 0) return;
    // The track is cut into m_max + 1 slots of the thumb's height. A track from 255 to 2745 with a
    // maximum of 3 gives slots of 622.5, and value 2 puts the top at 1500.
    const float height = (m_trackBottom - m_trackTop) / float(m_max + 1);
    float top = height * float(m_value) + m_trackTop;
    // The two limits hold only the picture inside the track; m_value keeps a value beyond the
    // range.
    if (top < m_trackTop) top = m_trackTop;
    if (top > m_trackBottom - height) top = m_trackBottom - height;
    QRectF thumb = twipsGeometry(LabelVal);
    thumb.setTop(top);
    // setTop leaves the bottom edge in place and so alters the height, which is why the height is
    // set after it.
    thumb.setHeight(height);
    setTwipsGeometry(LabelVal, thumb);
}

void UCvScroll::setThumbColor(uint32_t bgr) { platform::setBackColor(LabelVal, bgr); }

// Has no range check of its own: each caller compares with m_min or m_max first. The thumb is up
// to date before receivers run.
void UCvScroll::stepBy(int32_t delta) {
    m_value += delta;
    refreshThumb();
    emit ValueChanged(m_value);
}

void UCvScroll::Label2_MouseDown(int16_t index) {
    if (!m_enabled) return;
    if (index == 1) {
        ImageShift[1]->setPixmap(ImageUp[1]);
        if (m_value > m_min) stepBy(-1);
        // A press that reaches the limit, or starts there, needs no repeat: from 1 with a minimum
        // of 0 it steps to 0 and leaves the timer stopped.
        if (m_value <= m_min) {
            Timer1->stop();
            return;
        }
        m_repeatDown = false;
    } else {
        ImageShift[0]->setPixmap(ImageDown[1]);
        if (m_value < m_max) stepBy(+1);
        if (m_value >= m_max) {
            Timer1->stop();
            return;
        }
        m_repeatDown = true;
    }
    Timer1->start(kFirstRepeatMs);
}

void UCvScroll::Label2_MouseUp(int16_t index) {
    // Does not depend on m_enabled, so a bar disabled during a press still stops its timer and
    // gets its normal arrow back.
    Timer1->stop();
    if (index == 1) ImageShift[1]->setPixmap(ImageUp[0]);
    else ImageShift[0]->setPixmap(ImageDown[0]);
}

void UCvScroll::Timer1_Timer() {
    // Disabled during a press, the bar skips the steps but leaves the timer running, so stepping
    // resumes if it is enabled again before the release.
    if (!m_enabled) return;
    if (m_repeatDown) {
        if (m_value < m_max) {
            stepBy(+1);
            if (m_value >= m_max) Timer1->stop();
        }
    } else if (m_value > m_min) {
        stepBy(-1);
        if (m_value <= m_min) Timer1->stop();
    }
    Timer1->setInterval(m_repeatInterval);
}

void UCvScroll::LabelVal_MouseDown(float y) {
    if (!m_enabled) return;
    m_dragging = true;
    m_grabY = y;
    setThumbColor(kThumbColor);
}

void UCvScroll::LabelVal_MouseMove(float y) {
    if (!m_dragging) return;
    const QRectF thumb = twipsGeometry(LabelVal);
    // y is measured from the thumb's current top, so y - m_grabY is how far the thumb lags behind
    // the pointer, also after it has jumped to a slot.
    float top = float(thumb.top()) + (y - m_grabY);
    const float height = float(thumb.height());
    if (top < m_trackTop) top = m_trackTop;
    if (top > m_trackBottom - height) top = m_trackBottom - height;
    // Halves go to the even neighbour, as the conversion of a single to an integer does.
    const float slot = (top - m_trackTop) / (m_trackBottom - m_trackTop) * float(m_max + 1);
    const auto position = int32_t(std::nearbyint(slot));
    // On a track from 255 to 2745 with a maximum of 3, a thumb pulled 300 down from value 0 gives
    // slot 0.48 and just follows the pointer; pulled 330 it gives 0.53, becomes value 1 and snaps
    // to 877.5.
    if (position != m_value) {
        m_value = position;
        refreshThumb();
        emit ValueScrollChanged();
        return;
    }
    platform::setTwipsTop(LabelVal, top);
}

void UCvScroll::LabelVal_MouseUp() {
    m_dragging = false;
    setThumbColor(kThumbReleasedColor);
}

}  // namespace zaz
