#include "tests/zaz/WidgetHost.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"
#include "zaz/widgets/ModZAZWheelMouse.h"
#include "zaz/widgets/UCVerticalPic.h"
#include "zaz/widgets/UCvScroll.h"

#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>

namespace zaztest {

using platform::setTwipsGeometry;
using platform::twipsGeometry;

namespace {

constexpr float kClosedHeight = 240;
constexpr float kPageHeight = 11220;  // the visible window 11145 high, as at the main window's start

QWidget* colouredFrame(QWidget* parent, uint32_t bgr) {
    auto* frame = new QWidget(parent);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, platform::bgrColor(bgr));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    return frame;
}

QPixmap openPicture(bool open) {
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(192, 192, 192));
    const QPolygon down{{1, 3}, {11, 3}, {6, 9}};
    const QPolygon right{{3, 1}, {9, 6}, {3, 11}};
    painter.drawPolygon(open ? down : right);
    painter.end();
    return QPixmap::fromImage(image);
}

struct PanelStart {
    const char* title;
    float openHeight;
};

}  // namespace

WidgetHost::WidgetHost() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setTwipsGeometry(this, QRectF(0, 0, 13200, kPageHeight));
    buildColumn(Measure, 0, 3);
    buildColumn(Calculate, 4400, 6);
    buildColumn(Listen, 8800, 2);
    m_tables = std::make_unique<zaz::ParamColumns>(column(Calculate).frames, column(Measure).frames,
                                                   column(Listen).frames);
}

WidgetHost::~WidgetHost() { zaz::ModZAZWheelMouse::UnhookMouseWheel(); }

zaz::ParamColumn& WidgetHost::table(Column c) {
    switch (c) {
    case Measure: return m_tables->measure;
    case Calculate: return m_tables->calculate;
    case Listen: break;
    }
    return m_tables->listen;
}

void WidgetHost::buildColumn(Column c, int pageLeftTwips, int panelCount) {
    HostColumn& col = m_columns[size_t(c)];
    col.page = colouredFrame(this, 0x000000);
    setTwipsGeometry(col.page, QRectF(pageLeftTwips, 0, 4400, kPageHeight));
    zaz::ParamColumnFrames& f = col.frames;
    f.FramePages = col.page;
    auto* outline = new platform::Shape(col.page, platform::Shape::Kind::Rectangle);
    outline->setBorderColor(0x808080);
    if (c != Calculate) outline->setFillColor(0x202020);
    setTwipsGeometry(outline, QRectF(90, 0, 3825, kPageHeight));
    f.ShapeExternal = outline;
    f.FrameVertical = colouredFrame(col.page, 0x000000);
    setTwipsGeometry(f.FrameVertical, QRectF(15, 30, 195, 11145));
    f.FrameParamFix = colouredFrame(col.page, 0x202020);
    setTwipsGeometry(f.FrameParamFix, QRectF(240, 30, 3765, 11145));
    f.FrameParamMobile = colouredFrame(f.FrameParamFix, 0x202020);
    setTwipsGeometry(f.FrameParamMobile, QRectF(15, 0, 3735, 11145));
    for (int n = 0; n < panelCount; ++n) {
        QWidget* panel = colouredFrame(f.FrameParamMobile, 0x202020);
        auto* border = new platform::Shape(panel, platform::Shape::Kind::Rectangle);
        border->setBorderColor(0x808080);
        auto* title = new QLabel(panel);
        title->setAutoFillBackground(true);
        title->setStyleSheet(QStringLiteral("background: #404040; color: #C0C0C0; padding-left: 4px;"));
        setTwipsGeometry(title, QRectF(15, 15, 3675, 210));
        auto* picture = new platform::ClickableLabel(panel);
        picture->setScaledContents(true);
        picture->setHandCursor(true);
        setTwipsGeometry(picture, QRectF(3510, 30, 180, 180));
        QObject::connect(picture, &platform::ClickableLabel::clicked, this, [this, c, n] { togglePanel(c, int16_t(n)); });
        f.FrameParam.push_back(panel);
        f.ShapeParam.push_back(border);
        f.LabelParamTiltle.push_back(title);
        f.ImageWinOpen.push_back(picture);
        col.openPictures.push_back(picture);
        auto* tab = new zaz::UCVerticalPic(f.FrameVertical);
        setTwipsGeometry(tab, QRectF(0, 1455.0 * n, 195, 1455));
        QObject::connect(tab, &zaz::UCVerticalPic::PicClick, this, [this, c, n] { column(c).frames.loadPictureVertical(int16_t(n)); });
        col.tabs.push_back(tab);
    }
    f.FrameVertical->hide();
    auto* bar = new zaz::UCvScroll(col.page);
    setTwipsGeometry(bar, QRectF(4050, 30, 165, 11160));
    bar->InitUCvScroll(100, 0, 0, true, 50);
    bar->hide();
    QObject::connect(bar, &zaz::UCvScroll::ValueChanged, this, [this, c, bar](int32_t value) {
        bar->setUcmValue(value);
        refresh(c);
    });
    QObject::connect(bar, &zaz::UCvScroll::ValueScrollChanged, this, [this, c] { refresh(c); });
    f.bar = bar;
    f.plotResize = [this, c] {
        ++column(c).plotResizeCalls;
        plotResize(c);
    };
    f.loadPictureVertical = [this, c](int16_t index) {
        HostColumn& hc = column(c);
        hc.selectedTab = index;
        for (size_t t = 0; t < hc.tabs.size(); ++t) hc.tabs[t]->SelectPic(int(t) == index);
    };
}

void WidgetHost::registerPanels() {
    static const PanelStart measure[] = {{"ASIO CARD SETTINGS", 3030}, {"MEASURE", 1080}, {"IMPORT/EXPORT IR", 1170}};
    static const PanelStart calculate[] = {{"DEVICE", 2040}, {"IR WINDOW", 2640}, {"SMOOTHING", 3520},
                                           {"TARGET", 4845}, {"ZAZ", 9705},       {"Post EQ", 2745}};
    static const PanelStart listen[] = {{"ASIO CARD SETTINGS", 3030}, {"LISTEN", 1620}};
    const auto registerColumn = [this](Column c, const PanelStart* panels, int count, int16_t state) {
        zaz::ParamColumn& t = table(c);
        const auto width = float(twipsGeometry(column(c).frames.FrameParamFix).width());
        for (int n = 0; n < count; ++n) {
            t.SetParamPanel(int16_t(n), state, true, width, kClosedHeight, panels[n].openHeight, 0,
                            QString::fromLatin1(panels[n].title));
            column(c).openPictures[size_t(n)]->setPixmap(openPicture(state == 1));
            column(c).tabs[size_t(n)]->InitPic(QString::fromLatin1(panels[n].title), false);
        }
    };
    registerColumn(Measure, measure, 3, 1);
    refresh(Measure);
    table(Calculate).ParamScrollOn = true;  // the first fitting layout hides the bar and lays the page out
    registerColumn(Calculate, calculate, 6, 0);
    column(Calculate).frames.loadPictureVertical(255);
    refresh(Calculate);
    registerColumn(Listen, listen, 2, 1);
    refresh(Listen);
}

void WidgetHost::plotResize(Column c) {
    const zaz::ParamColumnFrames& f = column(c).frames;
    const double pageHeight = twipsGeometry(f.FramePages).height();
    platform::setTwipsTop(f.FrameParamFix, 30);
    platform::setTwipsHeight(f.FrameParamFix, pageHeight - 75);
    platform::setTwipsHeight(f.bar, twipsGeometry(f.FrameParamFix).height() + 15);
    refresh(c);
}

void WidgetHost::refresh(Column c) { table(c).RefreshParamColumn(); }

void WidgetHost::togglePanel(Column c, int16_t n) {
    zaz::ParamPanel& panel = table(c).ParamPanels[size_t(n)];
    panel.PanelState = int16_t(1 - panel.PanelState);
    column(c).openPictures[size_t(n)]->setPixmap(openPicture(panel.PanelState == 1));
    refresh(c);
}

void WidgetHost::MouseWheel(int32_t keys, int32_t delta, int32_t x, int32_t y) {
    wheelCalls.push_back({keys, delta, x, y});
    for (Column c : {Measure, Calculate, Listen}) {
        const zaz::ParamColumnFrames& f = column(c).frames;
        if (f.bar->isHidden() || !f.FramePages->rect().contains(f.FramePages->mapFromGlobal(QPoint(x, y)))) continue;
        const int32_t value = f.bar->ucmValue();
        if (delta >= 0 && value > 0) f.bar->setUcmValue(std::max(value - 2, 0));
        if (delta < 0 && value < f.bar->ucmMax()) f.bar->setUcmValue(std::min(value + 2, f.bar->ucmMax()));
        refresh(c);
    }
}

void WidgetHost::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        zaz::ModZAZWheelMouse::UnhookMouseWheel();
        if (isActiveWindow()) {
            zaz::ModZAZWheelMouse::HookMouseWheel(
                this, [this](int32_t keys, int32_t delta, int32_t x, int32_t y) { MouseWheel(keys, delta, x, y); });
        }
    }
    QWidget::changeEvent(event);
}

void WidgetHost::closeEvent(QCloseEvent* event) {
    zaz::ModZAZWheelMouse::UnhookMouseWheel();
    QWidget::closeEvent(event);
}

}  // namespace zaztest
