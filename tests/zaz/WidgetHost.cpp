/*
 * Builds three panel columns and a strip of controls from real widgets and wires their signals
 * together. The constructor creates the elements and passes each column's frames to the tables;
 * registerPanels has to follow, since it gives the panels their states, heights and titles. From
 * then on a fold, a bar event or a wheel turn changes one value and calls refresh, which leaves
 * the arranging to the column's table. The frames also carry two callbacks, plotResize and
 * loadPictureVertical, that lead back into the host. Activation and closing decide whether the
 * wheel hook is in place.
 */
#include "tests/zaz/WidgetHost.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"
#include "zaz/widgets/ModZAZWheelMouse.h"
#include "zaz/widgets/UCVerticalPic.h"
#include "zaz/widgets/UCvScroll.h"

#include <QCloseEvent>
#include <QStringList>
#include <QImage>
#include <QLabel>
#include <QPainter>

namespace zaztest {

using platform::setTwipsGeometry;
using platform::twipsGeometry;

namespace {

constexpr float kClosedHeight = 240;
// plotResize takes 75 off the page height, 11220 - 75 = 11145, so the frame heights written out in
// buildColumn have to change together with this value.
constexpr float kPageHeight = 11220;  // the visible window 11145 high, as at the main window's start

QWidget* colouredFrame(QWidget* parent, uint32_t bgr) {
    auto* frame = new QWidget(parent);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, platform::bgrColor(bgr));
    frame->setPalette(palette);
    // A plain child widget does not paint its palette's window colour unless it fills its own
    // background.
    frame->setAutoFillBackground(true);
    return frame;
}

// Draws a grey triangle on a transparent ground, pointing down for an open panel and right for a
// closed one.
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

// A panel's place in its array is its panel number, so the order of the entries matters.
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
    setTwipsGeometry(this, QRectF(0, 0, 18750, kPageHeight));
    // The columns are 4400 twips wide and end at 8800 + 4400 = 13200. The controls begin at 13350
    // and take the remaining 5400 of the 18750.
    buildColumn(Measure, 0, 3);
    buildColumn(Calculate, 4400, 6);
    buildColumn(Listen, 8800, 2);
    buildControls(13350);
    // The frames must be filled before they are handed over, so this comes after the three
    // columns. Until then m_tables is null, and neither table() nor refresh() may be called. The
    // arguments run Calculate, Measure, Listen, which is not the order of the enum.
    m_tables = std::make_unique<zaz::ParamColumns>(column(Calculate).frames, column(Measure).frames,
                                                   column(Listen).frames);
}

// The hook's callback holds `this`, so it has to go before the host does, even if the window was
// never closed.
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
    // The columns live in a fixed array inside the host, so references and pointers to their
    // elements stay valid for the host's lifetime.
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
        // The column and panel number are captured by value, because the loop variable is gone by
        // the time a click arrives.
        QObject::connect(picture, &platform::ClickableLabel::clicked, this, [this, c, n] { togglePanel(c, int16_t(n)); });
        // These vectors grow together, so one panel number finds the frame, border, title, picture
        // and tab of the same panel.
        f.FrameParam.push_back(panel);
        f.ShapeParam.push_back(border);
        f.LabelParamTiltle.push_back(title);
        f.ImageWinOpen.push_back(picture);
        col.openPictures.push_back(picture);
        auto* tab = new zaz::UCVerticalPic(f.FrameVertical);
        // Tabs stand end to end, 1455 high: the sixth runs from 7275 to 8730 and still fits the
        // strip's 11145.
        setTwipsGeometry(tab, QRectF(0, 1455.0 * n, 195, 1455));
        QObject::connect(tab, &zaz::UCVerticalPic::PicClick, this, [this, c, n] { column(c).frames.loadPictureVertical(int16_t(n)); });
        col.tabs.push_back(tab);
    }
    f.FrameVertical->hide();
    auto* bar = new zaz::UCvScroll(col.page);
    setTwipsGeometry(bar, QRectF(4050, 30, 165, 11160));
    // The bar is set up before its signals are connected, since their handlers call refresh, which
    // needs the tables the constructor makes only later.
    bar->InitUCvScroll(100, 0, 0, true, 50);
    // MouseWheel passes over a column whose bar is hidden, so this state also switches wheel
    // scrolling off.
    bar->hide();
    QObject::connect(bar, &zaz::UCvScroll::ValueChanged, this, [this, c, bar](int32_t value) {
        // The reported value is written back to the bar before the column is arranged. The handler
        // for ValueScrollChanged below only refreshes.
        bar->setUcmValue(value);
        refresh(c);
    });
    QObject::connect(bar, &zaz::UCvScroll::ValueScrollChanged, this, [this, c] { refresh(c); });
    f.bar = bar;
    f.plotResize = [this, c] {
        // The count lets a test see how often a page layout was asked for through the frames.
        ++column(c).plotResizeCalls;
        plotResize(c);
    };
    f.loadPictureVertical = [this, c](int16_t index) {
        HostColumn& hc = column(c);
        hc.selectedTab = index;
        // Each tab is set, not just the chosen one, so the former choice is cleared. An index that
        // matches no tab, such as the 255 passed by registerPanels, leaves none selected.
        for (size_t t = 0; t < hc.tabs.size(); ++t) hc.tabs[t]->SelectPic(int(t) == index);
    };
}

void WidgetHost::buildControls(int leftTwips) {
    auto* area = colouredFrame(this, 0x181818);
    setTwipsGeometry(area, QRectF(leftTwips, 0, 18750 - leftTwips, kPageHeight));
    double top = 60;
    // Stacks widgets downwards, 45 twips apart, by moving the captured `top`: a button 465 high
    // placed at 60 puts the next at 60 + 465 + 45 = 570. It reads the widget's height, so the
    // widget has to be sized first.
    const auto place = [&top](QWidget* w, double left) {
        platform::setTwipsLeft(w, left);
        platform::setTwipsTop(w, top);
        top += platform::twipsGeometry(w).height() + 45;
    };
    struct ButtonSetUp {
        QString name, caption;
        int16_t fontSize;
        uint32_t back;
        float width, height;
        int16_t status;
        bool enabled;
    };
    std::vector<ButtonSetUp> buttonSetUps;
    const QStringList pages{"INTRO", "MEASURE", "ZAZ", "LISTEN"};
    // Button 0 alone starts with status 1, the value a click later gives to the chosen page's
    // button.
    for (int i = 0; i < 4; ++i)
        buttonSetUps.push_back({QStringLiteral("UCBtnSelPage(%1)").arg(i), pages[i], 10, 0x181818, 1185, 465, int16_t(i == 0), true});
    // The first two are wider than the others, and number 3 is the one button in this function
    // that starts disabled.
    for (int i = 0; i < 4; ++i)
        buttonSetUps.push_back({QStringLiteral("UCBtnAsio(%1)").arg(i), QStringLiteral("ASIO %1").arg(i), 10, 0x181818,
                                i < 2 ? 1455.f : 1065.f, 315, 0, i != 3});
    for (int i = 0; i < 2; ++i)
        buttonSetUps.push_back({QStringLiteral("UCBtnCtrlPnl(%1)").arg(i), QStringLiteral("PANEL"), 10, 0x181818, 945, 285, 0, true});
    for (int i = 0; i < 6; ++i)
        buttonSetUps.push_back({QStringLiteral("UCBtnSession(%1)").arg(i), QStringLiteral("SESSION %1").arg(i), 10, 0x181818,
                                1065, 315, 0, true});
    buttonSetUps.push_back({QStringLiteral("UCBtnByp(0)"), QStringLiteral("IIR"), 10, 0x181818, 1065, 315, 0, true});
    buttonSetUps.push_back({QStringLiteral("UCBtnByp(1)"), QStringLiteral("FIR"), 10, 0x181818, 1065, 315, 0, true});
    buttonSetUps.push_back({QStringLiteral("UCLabelAutotIrCutWin"), QStringLiteral("AUTO"), 8, 0x181818, 1095, 285, 0, true});
    for (const char* name : {"UCLabelSaveTarget", "UCLabelSavePost", "UCLabelShow(0)", "UCLabelShow(1)", "UCLabelAutoFreq(0)",
                             "UCLabelAutoFreq(1)"})
        buttonSetUps.push_back({QString::fromLatin1(name), QStringLiteral("OFF"), 8, 0x202020, 1095, 285, 0, true});
    for (const ButtonSetUp& b : buttonSetUps) {
        auto* button = new platform::UCButton(area);
        button->setObjectName(b.name);
        button->Initialize(b.caption, b.fontSize, QString(), b.status, b.back, 0x000000, b.enabled, b.height, b.width);
        // The map is for lookup by name; the button belongs to `area`, its parent widget.
        buttons[b.name] = button;
    }
    for (int i = 0; i < 4; ++i) {
        platform::UCButton* page = buttons[QStringLiteral("UCBtnSelPage(%1)").arg(i)];
        QObject::connect(page, &platform::UCButton::Click, this, [this, i] {
            // Writes all four buttons on each click, so exactly one ends with status 1 whichever
            // was chosen before. The caption is passed back unchanged because eStatus takes it
            // along with the status.
            for (int p = 0; p < 4; ++p) {
                platform::UCButton* b = buttons[QStringLiteral("UCBtnSelPage(%1)").arg(p)];
                b->eStatus(p == i ? 1 : 0, b->MyCaption);
            }
        });
    }

    struct ComboSetUp { QString name; bool label; int16_t fontSize; uint32_t back; float width, height; int16_t center; bool enabled; QString caption; };
    std::vector<ComboSetUp> comboSetUps{{QStringLiteral("UCComboZAZMode"), false, 11, 0x000000, 3735, 435, 0, true, QStringLiteral("FIR + IIR")}};
    for (int i = 0; i < 6; ++i)
        comboSetUps.push_back({QStringLiteral("UCComboAsio(%1)").arg(i), false, 10, 0x181818, 3285, 345, 1, i == 0 || i == 3, QStringLiteral("ASIO %1").arg(i)});
    comboSetUps.push_back({QStringLiteral("UCComboSession"), false, 10, 0x181818, 2265, 345, 1, true, QStringLiteral("Session")});
    comboSetUps.push_back({QStringLiteral("UCLabelFileList"), false, 10, 0x202020, 3210, 315, -1, true, QString()});
    comboSetUps.push_back({QStringLiteral("UCLabelFileListPPeq"), false, 10, 0x202020, 3210, 315, -1, true, QString()});
    comboSetUps.push_back({QStringLiteral("UCComboLabelSession"), true, 10, 0x181818, 2220, 315, -1, true, QStringLiteral("Living room")});
    comboSetUps.push_back({QStringLiteral("UCComboLabelChannel"), true, 10, 0x202020, 1920, 315, -1, false, QStringLiteral("IN.A")});
    comboSetUps.push_back({QStringLiteral("UCComboLabelIIRMax"), true, 10, 0x202020, 1920, 315, -1, false, QStringLiteral("30 PEQ")});
    comboSetUps.push_back({QStringLiteral("UCComboLabelFIRMax"), true, 10, 0x202020, 1920, 315, -1, false, QStringLiteral("512 Taps")});
    for (const ComboSetUp& c : comboSetUps) {
        platform::ComboFace* face = nullptr;
        if (c.label) {
            face = new platform::UCComboLabel(area);
        } else {
            face = new platform::UCCombo(area);
        }
        face->setObjectName(c.name);
        face->Initialize(c.caption, c.fontSize, QString(), c.back, 0xC0C0C0, c.enabled, c.height, c.width);
        // Center is called on UCCombo only, and the cast holds because `label` is false here. A
        // center of -1 in the table means that the call is left out.
        if (!c.label && c.center >= 0) static_cast<platform::UCCombo*>(face)->Center(c.center);
        // The name is copied into the handler, since `c` refers to a local table that ends with
        // this function.
        QObject::connect(face, &platform::ComboFace::Click, this, [this, name = c.name] { comboClicked = name; });
        combos[c.name] = face;
    }

    struct StepperSetUp { const char* name; int16_t min, max, value; };
    for (const StepperSetUp& s : {StepperSetUp{"UCUpDownBoost", 0, 30, 0}, StepperSetUp{"UCUpDownnFilterIIR", 1, 50, 1},
                                  StepperSetUp{"UCUpDownTargetLevel", 0, 200, 0}, StepperSetUp{"UCUpDownTaper", 0, 20, 0}}) {
        auto* stepper = new platform::UCUpDown(area);
        stepper->setObjectName(QString::fromLatin1(s.name));
        stepper->Inizialize(s.min, s.max, s.value, true, 285, 255);
        steppers[QString::fromLatin1(s.name)] = stepper;
    }

    // Two columns of controls: buttons, then the combos and steppers.
    for (const ButtonSetUp& b : buttonSetUps) place(buttons[b.name], 60);
    // `place` holds `top` by reference, so resetting it here starts the second column at the upper
    // edge again.
    top = 60;
    for (const ComboSetUp& c : comboSetUps) place(combos[c.name], 1600);
    // A std::map yields its keys sorted by character code: Boost, Taper, TargetLevel, then
    // nFilterIIR, as capitals come before small letters.
    for (auto& [name, stepper] : steppers) place(stepper, 1600);
}

void WidgetHost::registerPanels() {
    static const PanelStart measure[] = {{"ASIO CARD SETTINGS", 3030}, {"MEASURE", 1080}, {"IMPORT/EXPORT IR", 1170}};
    static const PanelStart calculate[] = {{"DEVICE", 2040}, {"IR WINDOW", 2640}, {"SMOOTHING", 3520},
                                           {"TARGET", 4845}, {"ZAZ", 9705},       {"Post EQ", 2745}};
    static const PanelStart listen[] = {{"ASIO CARD SETTINGS", 3030}, {"LISTEN", 1620}};
    // State 1 is open and 0 closed. The count must not exceed the number of panels buildColumn
    // made for the column, because pictures and tabs are indexed unchecked.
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
    // Open, these panels add up to 3030 + 1080 + 1170 = 5280 twips, and the two of Listen to 4650,
    // both below the visible 11145.
    registerColumn(Measure, measure, 3, 1);
    refresh(Measure);
    table(Calculate).ParamScrollOn = true;  // the first fitting layout hides the bar and lays the page out
    // Closed, the six panels come to 6 * 240 = 1440 twips.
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
    // The bar takes its height from the frame as just written, so the frame comes first: 11145 +
    // 15 = 11160.
    platform::setTwipsHeight(f.bar, twipsGeometry(f.FrameParamFix).height() + 15);
    refresh(c);
}

void WidgetHost::refresh(Column c) { table(c).RefreshParamColumn(); }

void WidgetHost::togglePanel(Column c, int16_t n) {
    zaz::ParamPanel& panel = table(c).ParamPanels[size_t(n)];
    // Turns 0 into 1 and 1 into 0, which holds only while the state is one of these two. The panel
    // must have been registered already.
    panel.PanelState = int16_t(1 - panel.PanelState);
    column(c).openPictures[size_t(n)]->setPixmap(openPicture(panel.PanelState == 1));
    refresh(c);
}

void WidgetHost::MouseWheel(int32_t keys, int32_t delta, int32_t x, int32_t y) {
    // Recorded before the columns are looked at, so a turn that scrolls nothing still shows up in
    // the calls.
    wheelCalls.push_back({keys, delta, x, y});
    for (Column c : {Measure, Calculate, Listen}) {
        const zaz::ParamColumnFrames& f = column(c).frames;
        // The point comes in global coordinates and is mapped into each page, so at most the
        // column under the pointer moves.
        if (f.bar->isHidden() || !f.FramePages->rect().contains(f.FramePages->mapFromGlobal(QPoint(x, y)))) continue;
        const int32_t value = f.bar->ucmValue();
        // A delta of 0 counts as forward. Steps are cut off at the ends: from 1 the value goes to
        // 0, and from one below the maximum to the maximum.
        if (delta >= 0 && value > 0) f.bar->setUcmValue(std::max(value - 2, 0));
        if (delta < 0 && value < f.bar->ucmMax()) f.bar->setUcmValue(std::min(value + 2, f.bar->ucmMax()));
        refresh(c);
    }
}

void WidgetHost::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        // Unhooks on either change. A window that lost activation stays unhooked, so turns in an
        // active dialog are not routed here, and one told twice that it is active still has a
        // single hook.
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
