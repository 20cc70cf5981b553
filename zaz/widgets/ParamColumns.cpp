/*
 * Lays out columns of stacked panels that open and close, inside a fixed window that scrolls when
 * the panels are taller than it. buildParamColumn creates a column's widgets, a ParamColumn takes
 * them as its frames, SetParamPanel records a panel's state and heights, and RefreshParamColumn
 * then stacks the panels and shows or hides the scroll bar and the strip of tabs. SetParamPanel
 * alone changes no height, so a new state shows only once the panels are arranged again.
 * ParamColumns holds three such columns and passes each call to one of them.
 */
#include "zaz/widgets/ParamColumns.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "zaz/widgets/UCVerticalPic.h"
#include "zaz/widgets/UCvScroll.h"

#include <QLabel>
#include <QWidget>
#include <cmath>

namespace zaz {

using platform::setTwipsGeometry;
using platform::setVisibleIfChanged;
using platform::setTwipsHeight;
using platform::setTwipsLeft;
using platform::setTwipsTop;
using platform::setTwipsWidth;
using platform::twipsGeometry;

namespace {

constexpr uint32_t kColumnBack = 0x202020;
constexpr uint32_t kColumnBorder = 0x808080;

// SetParamPanel has parameters called left and width, which hide these helpers inside it.
double left(const QWidget* w) { return twipsGeometry(w).left(); }
double top(const QWidget* w) { return twipsGeometry(w).top(); }
double width(const QWidget* w) { return twipsGeometry(w).width(); }
double height(const QWidget* w) { return twipsGeometry(w).height(); }

}  // namespace

ParamColumn::ParamColumn(size_t panelCount, ParamColumnFrames frames)
    : ParamPanels(panelCount), m_frames(std::move(frames)) {}

// The index must lie within the panels and all four widget lists. The sizes are compared, not the
// pointers, so an index that passes also vouches for every lower one.
bool ParamColumn::valid(int16_t index) const {
    const auto i = size_t(index);
    return index >= 0 && i < ParamPanels.size() && i < m_frames.FrameParam.size() && i < m_frames.ShapeParam.size() &&
           i < m_frames.LabelParamTiltle.size() && i < m_frames.ImageWinOpen.size();
}

// The state is stored unchecked; ArrangeParamPanels refuses one that is no index of PanelHeights,
// where 0 is closed and 1 open.
bool ParamColumn::SetParamPanel(int16_t index, int16_t state, bool visible, float width, float closedHeight,
                                float openHeight, float left, const QString& title) {
    if (!valid(index)) return false;
    ParamPanel& panel = ParamPanels[size_t(index)];
    panel.PanelHeights[0] = closedHeight;
    panel.PanelHeights[1] = openHeight;
    panel.PanelWidth = width;
    panel.PanelState = state;
    panel.PanelVisible = visible;
    panel.PanelLeft = left;
    panel.PanelTitle = title;
    QWidget* frame = m_frames.FrameParam[size_t(index)];
    setTwipsLeft(frame, left);
    setTwipsLeft(m_frames.ShapeParam[size_t(index)], 0);
    setTwipsTop(m_frames.ShapeParam[size_t(index)], 0);
    QLabel* titleBar = m_frames.LabelParamTiltle[size_t(index)];
    if (titleBar->text() != title) titleBar->setText(title);
    setVisibleIfChanged(frame, visible);
    return true;
}

// Stacks panel n under panel n - 1 by reading that panel's present top and height, so panels must
// be arranged in ascending order. With heights 240 and 1500 for the first two, panel 1 starts at
// 270 and panel 2 at 1800. PanelVisible is not consulted: a hidden panel still takes up its room.
bool ParamColumn::ArrangeParamPanels(int16_t index) {
    if (!valid(index)) return false;
    const ParamPanel& panel = ParamPanels[size_t(index)];
    if (panel.PanelState < 0 || size_t(panel.PanelState) >= panel.PanelHeights.size()) return false;
    QWidget* frame = m_frames.FrameParam[size_t(index)];
    QWidget* shape = m_frames.ShapeParam[size_t(index)];
    QLabel* titleBar = m_frames.LabelParamTiltle[size_t(index)];
    QWidget* picture = m_frames.ImageWinOpen[size_t(index)];

    setTwipsWidth(frame, width(m_frames.FrameParamMobile));
    const double panelWidth = width(frame);
    setTwipsTop(titleBar, 15);
    setTwipsLeft(titleBar, 15);
    setTwipsWidth(titleBar, panelWidth - 60);
    setTwipsTop(picture, 30);
    // Lines up the right edges of picture and title bar. In a panel 3735 wide the title is 3675
    // wide and ends at 3690; a picture 180 wide starts at 3510 and ends there too.
    setTwipsLeft(picture, width(titleBar) - width(picture) + 15);
    setTwipsWidth(shape, panelWidth);
    const double panelHeight = panel.PanelHeights[size_t(panel.PanelState)];
    setTwipsHeight(frame, panelHeight);
    setTwipsHeight(shape, panelHeight);
    setTwipsTop(shape, 0);
    if (index == 0) {
        setTwipsTop(frame, 0);
    } else {
        const QWidget* above = m_frames.FrameParam[size_t(index - 1)];
        setTwipsTop(frame, top(above) + height(above) + 30);
    }
    return true;
}

void ParamColumn::RefreshParamColumn() {
    const auto count = int16_t(ParamPanels.size());
    for (int16_t n = 0; n < count; ++n) ArrangeParamPanels(n);
    // When the last index is valid all the lower ones are, so the loop at the end can index the
    // lists directly.
    if (count == 0 || !valid(int16_t(count - 1))) return;
    const ParamColumnFrames& f = m_frames;
    const QWidget* last = f.FrameParam[size_t(count - 1)];
    setTwipsHeight(f.FrameParamMobile, top(last) + height(last) + 30);

    // Set only when the bar appears or disappears, so that plotResize is not called on every
    // refresh.
    bool barChanged = false;
    const double overflow = height(f.FrameParamMobile) - height(f.FrameParamFix);
    if (overflow > 0) {
        if (!ParamScrollOn) {
            ParamScrollOn = true;
            setVisibleIfChanged(f.bar, true);
            barChanged = true;
        }
        // A position moves the content 135 twips, so the range is counted in 135-twip steps,
        // rounded up so that the last position brings the end of the content into view.
        const auto maximum = int32_t(std::ceil(overflow / kScrollStep));
        // An overflow of 300 gives 300 / 135 = 2.2, rounded up to 3. If the bar still stood at 8
        // from a taller content, it is then pulled back to 3.
        f.bar->setUcmMax(maximum);
        if (maximum < f.bar->ucmValue()) f.bar->setUcmValue(maximum);
        // With the sizes from buildParamColumn the outline is 165 + 3765 + 100 = 4030 wide. It
        // starts at 225, right of the tabs, the window at 255 and the bar at 4050, which ends at
        // 4215, inside the outline's right edge at 4255.
        setTwipsWidth(f.ShapeExternal, width(f.bar) + width(f.FrameParamFix) + 100);
        f.bar->raise();
        setVisibleIfChanged(f.FrameVertical, true);
        f.FrameVertical->raise();
        placeContent();
        setTwipsLeft(f.ShapeExternal, width(f.FrameVertical) + 30);
        setTwipsLeft(f.FrameParamFix, width(f.FrameVertical) + 60);
        // Reads the window's left edge, so it has to follow the line that moves it.
        setTwipsLeft(f.bar, width(f.FrameParamFix) + left(f.FrameParamFix) + 30);
        setTwipsHeight(f.ShapeExternal, height(f.FramePages));
        setTwipsWidth(f.FramePages, width(f.ShapeExternal) + 240);
    } else {
        if (ParamScrollOn) {
            ParamScrollOn = false;
            // Back to the start before the content's top is worked out from the bar's value below;
            // otherwise the content would stay shifted with no bar to bring it back.
            f.bar->setUcmValue(0);
            setVisibleIfChanged(f.bar, false);
            barChanged = true;
        }
        setVisibleIfChanged(f.FrameVertical, false);
        // Without tabs and bar the outline is 3765 + 60 = 3825 wide and starts at 90, so the page,
        // 90 wider than the outline, ends exactly at its right edge, 3915.
        setTwipsWidth(f.ShapeExternal, width(f.FrameParamFix) + 60);
        setTwipsTop(f.FrameParamMobile, -double(kScrollStep) * f.bar->ucmValue());
        setTwipsLeft(f.ShapeExternal, 90);
        setTwipsLeft(f.FrameParamFix, 120);
        setTwipsLeft(f.bar, width(f.FrameParamFix) + left(f.FrameParamFix) + 30);
        setTwipsHeight(f.ShapeExternal, height(f.FramePages));
        setTwipsWidth(f.FramePages, width(f.ShapeExternal) + 90);
    }
    // Comes after the page has its new width, so that the callback can measure the final layout.
    if (barChanged && f.plotResize) f.plotResize();

    // Picks the first open panel whose top is not scrolled above the window, and calls back for
    // that one only. With the content at -300, panels at 0 and 270 are passed over and an open one
    // at 1800 is taken. If none fits there is no call, and without scrolling the tabs are hidden
    // and need no picture.
    if (!ParamScrollOn || !f.loadPictureVertical) return;
    const double contentTop = top(f.FrameParamMobile);
    for (int16_t n = 0; n < count; ++n) {
        if (top(f.FrameParam[size_t(n)]) + contentTop >= 0 && ParamPanels[size_t(n)].PanelState == 1) {
            f.loadPictureVertical(n);
            return;
        }
    }
}

// For an overflow of 300, position 2 moves the content up by 270 and position 3 by 300 instead of
// 405. The inner maximum keeps a content shorter than the window at 0 rather than pushing it down.
void ParamColumn::placeContent() {
    const ParamColumnFrames& f = m_frames;
    const double overflow = height(f.FrameParamMobile) - height(f.FrameParamFix);
    // The last position stops at the end of the content, not up to 134 twips past it.
    setTwipsTop(f.FrameParamMobile, -std::min(double(kScrollStep) * f.bar->ucmValue(), std::max(overflow, 0.0)));
}

// The page owns the widgets through Qt's parent chain; the result only points to them and must not
// be used after the page is gone. The page needs its height beforehand: window and bar take theirs
// from it here, and RefreshParamColumn later renews only the outline's.
ParamColumnWidgets buildParamColumn(QWidget* page, const QString& suffix, int panelCount) {
    const auto named = [&suffix](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name) + suffix);
        return w;
    };
    const auto element = [&suffix](QWidget* w, const char* name, int n) {
        // For suffix "X" and n = 2 the name FrameParam becomes "FrameParamX(2)".
        w->setObjectName(QStringLiteral("%1%2(%3)").arg(QLatin1String(name), suffix).arg(n));
    };
    ParamColumnWidgets c;
    ParamColumnFrames& f = c.frames;
    f.FramePages = page;
    auto* outline = new platform::Shape(page, platform::Shape::Kind::Rectangle);
    outline->setBorderColor(kColumnBorder);
    outline->setFillColor(kColumnBack);
    f.ShapeExternal = named(outline, "ShapeExternal");
    setTwipsGeometry(outline, QRectF(210, 0, 4035, height(page)));
    f.FrameVertical = named(new QWidget(page), "FrameVertical");
    platform::setBackColor(f.FrameVertical, 0x000000);
    setTwipsGeometry(f.FrameVertical, QRectF(0, 30, 195, 1455.0 * panelCount));
    f.FrameParamFix = named(new QWidget(page), "FrameParamFix");
    platform::setBackColor(f.FrameParamFix, kColumnBack);
    setTwipsGeometry(f.FrameParamFix, QRectF(240, 30, 3765, height(page) - 75));
    f.FrameParamMobile = named(new QWidget(f.FrameParamFix), "FrameParamMobile");
    platform::setBackColor(f.FrameParamMobile, kColumnBack);
    setTwipsGeometry(f.FrameParamMobile, QRectF(15, 0, 3735, height(page) - 75));
    // The four frame lists grow together, which is what valid relies on. Qt puts later siblings on
    // top, so the border comes first and the picture after the title bar it overlaps; otherwise
    // the title would cover it and take its clicks.
    for (int n = 0; n < panelCount; ++n) {
        auto* panel = new QWidget(f.FrameParamMobile);
        element(panel, "FrameParam", n);
        platform::setBackColor(panel, kColumnBack);
        auto* border = new platform::Shape(panel, platform::Shape::Kind::Rectangle);
        element(border, "ShapeParam", n);
        border->setBorderColor(kColumnBorder);
        border->setTransparentFill();
        auto* title = new platform::ClickableLabel(panel);
        element(title, "LabelParamTiltle", n);
        title->setStyleSheet(QStringLiteral("background: #404040; color: #C0C0C0; padding-left: 4px;"));
        setTwipsGeometry(title, QRectF(15, 15, 3675, 210));
        auto* picture = new platform::ClickableLabel(panel);
        element(picture, "ImageWinOpen", n);
        picture->setScaledContents(true);
        picture->setHandCursor(true);
        setTwipsGeometry(picture, QRectF(3510, 30, 180, 180));
        f.FrameParam.push_back(panel);
        f.ShapeParam.push_back(border);
        f.LabelParamTiltle.push_back(title);
        f.ImageWinOpen.push_back(picture);
        c.titles.push_back(title);
        c.openPictures.push_back(picture);
        auto* tab = new UCVerticalPic(f.FrameVertical);
        element(tab, "UCPictureVertical", n);
        setTwipsGeometry(tab, QRectF(0, 1455.0 * n, 195, 1455));
        c.tabs.push_back(tab);
    }
    // An explicit hide keeps the strip hidden when the page is shown, until RefreshParamColumn
    // finds an overflow; the same holds for the bar below.
    f.FrameVertical->hide();
    auto* bar = new UCvScroll(page);
    bar->setObjectName(suffix.isEmpty() ? QStringLiteral("UCvScroll1") : QStringLiteral("UCvScroll") + suffix);
    setTwipsGeometry(bar, QRectF(4020, 30, 165, height(page) - 60));
    bar->InitUCvScroll(100, 0, 0, true, 50);
    bar->hide();
    f.bar = bar;
    return c;
}

// The counts limit the indexes: 0 to 5 for SetParamPanel, 0 to 2 for SetParamPanelMis, 0 to 1 for
// SetParamPanelListen. Frames with shorter lists make valid refuse the last index, and
// RefreshParamColumn then stops before any scrolling layout.
ParamColumns::ParamColumns(ParamColumnFrames calculateFrames, ParamColumnFrames measureFrames,
                           ParamColumnFrames listenFrames)
    : calculate(6, std::move(calculateFrames)), measure(3, std::move(measureFrames)), listen(2, std::move(listenFrames)) {}

bool ParamColumns::SetParamPanel(int16_t index, int16_t state, bool visible, float width, float closedHeight,
                                 float openHeight, float left, const QString& title) {
    return calculate.SetParamPanel(index, state, visible, width, closedHeight, openHeight, left, title);
}

bool ParamColumns::SetParamPanelMis(int16_t index, int16_t state, bool visible, float width, float closedHeight,
                                    float openHeight, float left, const QString& title) {
    return measure.SetParamPanel(index, state, visible, width, closedHeight, openHeight, left, title);
}

bool ParamColumns::SetParamPanelListen(int16_t index, int16_t state, bool visible, float width, float closedHeight,
                                       float openHeight, float left, const QString& title) {
    return listen.SetParamPanel(index, state, visible, width, closedHeight, openHeight, left, title);
}

// Zero, negative numbers and NaN give -33 instead of an infinity or NaN; the negated test is what
// catches NaN. It is no lower limit: a positive x below 2 to the power -33 gives less.
double Log2(double x) {
    if (!(x > 0)) return -33;
    return std::log(x) / std::log(2.0);
}

// The bound is the last index, so 9 means ten elements and -1 an empty array; anything lower
// leaves the array alone. An array already of that size keeps its values, while any other is
// refilled with zeros, old values included, even when it grows. The signed 64-bit size lets an
// empty array compare as -1.
void EnsureArraySize(std::vector<double>& array, int32_t upperBound) {
    if (upperBound < -1) return;
    if (int64_t(array.size()) - 1 == upperBound) return;
    array.assign(size_t(upperBound + 1), 0.0);
}

}  // namespace zaz
