/*
 * Builds the wizard's frequency and time graphs with their controls, and keeps them in step with a
 * UCWizardModel that holds the state. A click, key or drag goes to a handler that calls the model;
 * sync() then copies m_model.shown into the widgets and asks both plots to repaint. WizardPlot
 * reads the model when it paints and hands its mouse events back as signals. build() has to run
 * before the first sync(), which uses the widgets unguarded. Coordinates change units between
 * widget and model: toModel() converts the mouse position, paintEvent() converts the drawing the
 * other way.
 */
#include "editor/firwizard/UCWizard.h"

#include "editor/firwizard/WizardPictures.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

namespace editor::firwizard {

namespace {

// The packed colours hold red in the lowest byte: 0x0080FF is red FF, green 80, blue 00. With the
// bytes the other way round the orange would come out blue.
constexpr uint32_t kBack = 0x202020;        // RGB(32,32,32)
constexpr uint32_t kCaption = 0xC0C0C0;     // RGB(192,192,192)
constexpr uint32_t kOrange = 0x0080FF;      // RGB(255,128,0)

QColor qcolour(Rgb c) { return QColor(c.r, c.g, c.b); }

QLabel* caption(QWidget* parent, const char* name, const QString& text, QRect twips, uint32_t colour = kCaption) {
    return makeCaption(parent, QString::fromLatin1(name), text, twips, colour);
}

platform::ClickableLabel* clickable(QWidget* parent, const QString& name, const QString& text, QRect twips,
                                    uint32_t colour = kCaption) {
    return makeLink(parent, name, text, twips, colour);
}

QWidget* frame(QWidget* parent, const char* name, QRect twips) {
    auto* f = new QWidget(parent);
    f->setObjectName(QString::fromLatin1(name));
    // The rectangle comes from twipsRect(), which has already turned the twips into pixels, so it
    // is used as it is.
    f->setGeometry(twips);
    return f;
}

// isVisibleTo() tells whether the widget would show if its parent did. isVisible() would be false
// for everything inside a hidden frame, so the comparison would then say nothing about the
// widget's own flag.
void setVisibleIfChanged(QWidget* w, bool visible) {
    if (w->isVisibleTo(w->parentWidget()) != visible) w->setVisible(visible);
}

void setCaption(QLabel* label, const std::string& text) {
    const QString q = QString::fromStdString(text);
    // sync() runs on every mouse move of a drag, so a label whose text is unchanged is not set
    // again.
    if (label->text() != q) label->setText(q);
}

}  // namespace

using platform::twipsRect;

// The order matters: the separator and the callback are in the model before anything uses it,
// build() makes the widgets, and only then can sync() fill them. The timer is only created here;
// pressing a threshold arrow starts it.
UCWizard::UCWizard(double screenScale, QWidget* parent) : QWidget(parent), m_model(screenScale) {
    m_model.DecimalSeparator = platform::Locale::decimalSeparator().toLatin1();
    m_model.SendZeroAdjust = [this](double dB) { emit SendZeroAdjust(dB); };
    build();
    m_timerVal = platform::tickSource().makeTimer([this] { TimerVal_Timer(); });
    sync();
}

// The widgets and menus made in build() have a parent, and Qt deletes children with their parent,
// so none is deleted by hand.
UCWizard::~UCWizard() = default;

// Creates the widgets once and connects them. Most handlers have the same two steps, a call into
// the model and then sync(), so a new control needs both or its effect stays unseen. Creation
// order counts too: among siblings the one made later lies on top and gets the click where they
// overlap.
void UCWizard::build() {
    setObjectName(QStringLiteral("UCWizard"));
    setFixedSize(twipsRect(0, 0, 8775, 6555).size());
    platform::setBackColor(this, kBack);

    // ---- frequency graph
    FrameF = frame(this, "FrameF", twipsRect(0, 0, 8745, 6555));
    platform::setBackColor(FrameF, kBack);
    PictureF = new WizardPlot(m_model, true, FrameF);
    PictureF->setObjectName(QStringLiteral("PictureF"));
    PictureF->setGeometry(twipsRect(600, 990, 7500, 5070));

    FrameZeroAdjust = frame(FrameF, "FrameZeroAdjust", twipsRect(6860, 0, 1245, 585));
    TextZeroOffset = new QLineEdit(QStringLiteral("10"), FrameZeroAdjust);
    TextZeroOffset->setObjectName(QStringLiteral("TextZeroOffset"));
    // The entry is 195 + 60 = 255 twips high and ends at 75 + 255 = 330, which leaves 30 before
    // the caption that starts at 360.
    TextZeroOffset->setGeometry(twipsRect(300, 75, 615, 195 + 60));
    TextZeroOffset->setStyleSheet(QStringLiteral("color: white; background: black; border: none;"));
    // The filter sees each key before the line edit does; eventFilter() decides there what may be
    // typed.
    TextZeroOffset->installEventFilter(this);
    // Within its frame's 585 twips (designed 255 high, 30 past its foot).
    caption(FrameZeroAdjust, "Label8(5)", QStringLiteral("Zero Adjust [dB]"), twipsRect(0, 360, 1245, 225));

    // The options end with the graph's frame, and the threshold box with its caption within them.
    FrameModPhase = frame(FrameF, "FrameModPhase", twipsRect(3960, 60, 8745 - 3960, 555));
    const char* phaseNames[2] = {"Wrapped", "Unwrapped"};
    for (int i = 0; i < 2; ++i) {
        ImgOptionPhase[size_t(i)] = makeImage(FrameModPhase, indexedName("ImgOptionPhase", i), twipsRect(60, 90 + 240 * i, 180, 180));
        LblOptionPhase[size_t(i)] = clickable(FrameModPhase, indexedName("LblOptionPhase", i),
                                              QString::fromLatin1(phaseNames[i]), twipsRect(300, 60 + 240 * i, 1110, 255));
        // The index is captured by value, because the handler runs long after the loop variable is
        // gone.
        connect(ImgOptionPhase[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ClickPhaseOption(int16_t(i)); sync(); });
        connect(LblOptionPhase[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ClickPhaseOption(int16_t(i)); sync(); });
    }
    caption(FrameModPhase, "Lbl1(1)", QStringLiteral("ScaleX Freq:"), twipsRect(1440, 60, 1230, 255));
    ImgOptionScale[0] = makeImage(FrameModPhase, indexedName("ImgOptionScale", 0), twipsRect(1440, 300, 180, 180));
    LblOptionScale[0] = clickable(FrameModPhase, indexedName("LblOptionScale", 0), QStringLiteral("Lin"), twipsRect(1620, 270, 315, 255));
    ImgOptionScale[1] = makeImage(FrameModPhase, indexedName("ImgOptionScale", 1), twipsRect(2040, 300, 180, 180));
    LblOptionScale[1] = clickable(FrameModPhase, indexedName("LblOptionScale", 1), QStringLiteral("Log"), twipsRect(2220, 270, 375, 255));
    for (int i = 0; i < 2; ++i) {
        connect(ImgOptionScale[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ClickScaleOption(int16_t(i)); sync(); });
        connect(LblOptionScale[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ClickScaleOption(int16_t(i)); sync(); });
    }
    FrameThrPhase = frame(FrameModPhase, "FrameThrPhase", twipsRect(2760, 0, 1635, 555));
    // The value and the two press areas lie on the spin-box picture, which draws the arrows.
    const QRect spinBox = twipsRect(0, 0, 1365, 345);
    ImgComboPrecision = new QLabel(FrameThrPhase);
    ImgComboPrecision->setObjectName(QStringLiteral("ImgComboPrecision"));
    ImgComboPrecision->setGeometry(spinBox);
    ImgComboPrecision->setPixmap(platform::spinBoxPicture(spinBox.size(), twipsRect(0, 0, 300, 0).width()));
    // Index 1 is the left press area, 0 to 300, and index 0 the right one, 1065 to 1365. The index
    // goes to the model as it is, so swapping the places would swap the meaning of the arrows.
    // Both are made after the picture and so lie above it.
    LblUpdownPrecision[1] = clickable(FrameThrPhase, indexedName("LblUpdownPrecision", 1), QString(), twipsRect(0, 0, 300, 345));
    LblThrPhase = caption(FrameThrPhase, "LblThrPhase", QStringLiteral("10"), twipsRect(360, 60, 615, 255), 0xFFFFFF);
    LblThrPhase->setAlignment(Qt::AlignCenter);
    LblUpdownPrecision[0] = clickable(FrameThrPhase, indexedName("LblUpdownPrecision", 0), QString(), twipsRect(1065, 0, 300, 345));
    caption(FrameThrPhase, "Label1", QStringLiteral("Thr [dBfs]"), twipsRect(300, 330, 915, 225));
    for (int i = 0; i < 2; ++i) {
        // Pressed and released are used instead of clicked, since the value has to go on stepping
        // for as long as the button is held.
        connect(LblUpdownPrecision[size_t(i)], &platform::ClickableLabel::pressed, this,
                [this, i](Qt::MouseButton, QPoint) { LblUpdownPrecision_MouseDown(int16_t(i)); });
        connect(LblUpdownPrecision[size_t(i)], &platform::ClickableLabel::released, this,
                [this](Qt::MouseButton, QPoint) { LblUpdownPrecision_MouseUp(); });
    }

    // Its caption reads whole up to the first trace check box: the frame starts a little left
    // of its designed place, where the view captions end.
    FrameLatency = frame(FrameF, "FrameLatency", twipsRect(2100, 540, 1920, 375));
    ImgCheckLatancy = makeImage(FrameLatency, QStringLiteral("ImgCheckLatancy"), twipsRect(0, 120, 240, 240));
    LblCheckLatancy = clickable(FrameLatency, QStringLiteral("LblCheckLatancy"), QStringLiteral("Remove Latency "), twipsRect(300, 120, 1620, 255));
    connect(ImgCheckLatancy, &platform::ClickableLabel::clicked, this, [this] { m_model.ClickLatencyCheck(); sync(); });
    connect(LblCheckLatancy, &platform::ClickableLabel::clicked, this, [this] { m_model.ClickLatencyCheck(); sync(); });

    const char* viewNames[3] = {"Magnitude [dB]", "Group delay [ms]", "Phase [deg]"};
    // These captions are made after FrameLatency and would cover it. The third ends at 960 + 1140
    // = 2100, exactly the frame's left edge; with the width of 1600 it would reach 2560 and take
    // the clicks meant for the latency box.
    for (int i = 0; i < 3; ++i) {
        ImgView[size_t(i)] = makeImage(FrameF, indexedName("ImgView", i), twipsRect(600, 60 + 300 * i, 240, 240));
        // The phase caption ends where the latency box begins, so a click there reaches the box.
        LblImgView[size_t(i)] = clickable(FrameF, indexedName("LblImgView", i), QString::fromLatin1(viewNames[i]),
                                          twipsRect(960, 60 + 300 * i, i == 2 ? 1140 : 1600, 255));
        connect(ImgView[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.SetView(int16_t(i)); sync(); });
        connect(LblImgView[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.SetView(int16_t(i)); sync(); });
    }
    // Left edges in twips. The first three, with their colours, also place the time graph's check
    // boxes, so a change here moves both rows. The fourth starts where FrameLatency ends, 2100 +
    // 1920 = 4020.
    const int checkBox[4] = {5280, 6180, 7200, 4020};
    // The traces' colours; the IR's pure red is lightened a little, to read on the dark ground.
    const uint32_t checkColour[4] = {0x5050FF, 0x00FF00, 0x00FFFF, 0xFF8080};
    // A caption is 900 wide and can run under the next box: caption 0 spans 5520 to 6420 while box
    // 1 starts at 6180. Box 1 is made later, lies on top and still gets its click.
    for (int i = 0; i < 4; ++i) {
        ImgFCheck[size_t(i)] = makeImage(FrameF, indexedName("ImgFCheck", i), twipsRect(checkBox[i], 660, 240, 240));
        LblFCheck[size_t(i)] = clickable(FrameF, indexedName("LblFCheck", i), QString(), twipsRect(checkBox[i] + 240, 660, 900, 255), checkColour[i]);
        connect(ImgFCheck[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ToggleFreqTrace(int16_t(i)); sync(); });
        connect(LblFCheck[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ToggleFreqTrace(int16_t(i)); sync(); });
    }
    // The left edge of 345 is only a start; sync() moves each label to the place the model gives
    // it. The pointer from qPrintable() lasts until the end of the statement, which is enough
    // because caption() copies the name into a QString.
    for (int i = 0; i < 5; ++i) Lbl_XF[size_t(i)] = caption(FrameF, qPrintable(indexedName("Lbl_XF", i)), QString(), twipsRect(345, 6150, 900, 255));
    // Seven labels serve the six divisions that paintEvent() draws. Their step of 840 is close to
    // the plot's 5070 / 6 = 845.
    const int yfTop[7] = {900, 1740, 2580, 3420, 4260, 5100, 5940};
    for (int i = 0; i < 7; ++i)
        Lbl_YF[size_t(i)] = caption(FrameF, qPrintable(indexedName("Lbl_YF", i)), QString(), twipsRect(0, yfTop[i], 580, 255));

    // As children of the plot, the shift and zoom frames are placed relative to it and lie over
    // the drawing, so a click on them is not a click on the plot.
    FrameFShift = frame(PictureF, "FrameFShift", twipsRect(60, 60, 255, 735));
    ImgFShift[0] = clickable(FrameFShift, indexedName("ImgFShift", 0), QStringLiteral("\u25B2"), twipsRect(0, 0, 255, 255));
    ImgFShiftReset = clickable(FrameFShift, QStringLiteral("ImgFShiftReset"), QStringLiteral("\u25CF"), twipsRect(0, 240, 255, 255));
    ImgFShift[1] = clickable(FrameFShift, indexedName("ImgFShift", 1), QStringLiteral("\u25BC"), twipsRect(0, 480, 255, 255));
    FrameFZoom = frame(PictureF, "FrameFZoom", twipsRect(6720, 45, 735, 735));
    // The places run up, down, right, left, and the arrows below follow the same order. The index
    // is what the model's zoom and shift handlers receive, so the two arrays have to be changed
    // together. The frequency zoom, the time zoom and the time shift share them; the reset dot
    // takes the free centre at 240, 240.
    const QRect cross[4] = {twipsRect(240, 0, 255, 255), twipsRect(240, 480, 255, 255), twipsRect(480, 240, 255, 255),
                            twipsRect(0, 240, 255, 255)};
    const char* arrows[4] = {"\u25B2", "\u25BC", "\u25B6", "\u25C0"};
    for (int i = 0; i < 4; ++i) {
        ImgFZoom[size_t(i)] = clickable(FrameFZoom, indexedName("ImgFZoom", i), QString::fromUtf8(arrows[i]), cross[i]);
        connect(ImgFZoom[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ImgFZoom_Click(int16_t(i)); sync(); });
    }
    ImgFZoomReset = clickable(FrameFZoom, QStringLiteral("ImgFZoomReset"), QStringLiteral("\u25CF"), twipsRect(240, 240, 255, 255));
    // The frequency graph shifts along Y only, hence two arrows here against the four of the time
    // graph.
    for (int i = 0; i < 2; ++i)
        connect(ImgFShift[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ImgFShift_Click(int16_t(i)); sync(); });
    connect(ImgFShiftReset, &platform::ClickableLabel::clicked, this, [this] { m_model.ImgFShiftReset_Click(); sync(); });
    connect(ImgFZoomReset, &platform::ClickableLabel::clicked, this, [this] { m_model.ImgFZoomReset_Click(); sync(); });

    ImageDrag = makeImage(PictureF, QStringLiteral("ImageDrag"), twipsRect(375, 2400, 120, 240));
    {
        QPixmap handle(8, 16);
        handle.fill(platform::bgrColor(kOrange));
        ImageDrag->setPicture(handle);
    }
    // The model works in pixels multiplied by ScreenScale, so the handle's y is scaled on the way
    // in and sync() divides HandleTop by the same factor on the way out. With a scale of 2, a y of
    // 10 is passed as 20. Press and release skip sync(); the moves between them redraw.
    connect(ImageDrag, &platform::ClickableLabel::pressed, this, [this](Qt::MouseButton, QPoint pos) {
        m_model.DragPressed(float(pos.y() * m_model.ScreenScale));
    });
    connect(ImageDrag, &platform::ClickableLabel::moved, this, [this](Qt::MouseButtons, QPoint pos) {
        m_model.DragMoved(float(pos.y() * m_model.ScreenScale));
        sync();
    });
    connect(ImageDrag, &platform::ClickableLabel::released, this, [this](Qt::MouseButton, QPoint) { m_model.DragReleased(); });
    LblFreqGain = caption(PictureF, "LblFreqGain", QString(), twipsRect(120, 4740, 1875, 255), kOrange);

    // ---- time graph
    FrameT = frame(this, "FrameT", twipsRect(0, 0, 8775, 6555));
    platform::setBackColor(FrameT, kBack);
    PictureT = new WizardPlot(m_model, false, FrameT);
    PictureT->setObjectName(QStringLiteral("PictureT"));
    PictureT->setGeometry(twipsRect(600, 990, 7500, 5070));
    caption(FrameT, "Label6(3)", QStringLiteral("Impulse response (normalized pressure signal)"), twipsRect(405, 660, 4215, 255));
    for (int i = 0; i < 3; ++i) {
        ImgCheck[size_t(i)] = makeImage(FrameT, indexedName("ImgCheck", i), twipsRect(checkBox[i], 660, 240, 240));
        LblCheck[size_t(i)] = clickable(FrameT, indexedName("LblCheck", i), QString(), twipsRect(checkBox[i] + 240, 660, 900, 255), checkColour[i]);
        connect(ImgCheck[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ToggleTimeTrace(int16_t(i)); sync(); });
        connect(LblCheck[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ToggleTimeTrace(int16_t(i)); sync(); });
    }
    // The sixth place is replaced just below. With 7725 + 900 = 8625 that label would pass the
    // plot's right edge at 600 + 7500 = 8100; ending at 8040 it stays 60 inside.
    const int xLeft[6] = {240, 1665, 3180, 4725, 6225, 7725};
    for (int i = 0; i < 6; ++i) Lbl_X[size_t(i)] = caption(FrameT, qPrintable(indexedName("Lbl_X", i)), QString(), twipsRect(xLeft[i], 6150, 900, 255));
    // The last label ends inside the plot's right edge (a graph beside this one may start there):
    // right-aligned, it reads whole, "10 ms" not "10 r".
    Lbl_X[5]->setGeometry(twipsRect(8040 - 900, 6150, 900, 255));
    Lbl_X[5]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int yTop[5] = {870, 2145, 3390, 4665, 5910};
    for (int i = 0; i < 5; ++i) Lbl_Y[size_t(i)] = caption(FrameT, qPrintable(indexedName("Lbl_Y", i)), QString(), twipsRect(0, yTop[i], 580, 255));
    FrameTZoom = frame(PictureT, "FrameTZoom", twipsRect(6720, 10, 735, 735));
    FrameTShift = frame(PictureT, "FrameTShift", twipsRect(40, 10, 735, 735));
    for (int i = 0; i < 4; ++i) {
        ImgTZoom[size_t(i)] = clickable(FrameTZoom, indexedName("ImgTZoom", i), QString::fromUtf8(arrows[i]), cross[i]);
        connect(ImgTZoom[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ImgTZoom_Click(int16_t(i)); sync(); });
        ImgTShift[size_t(i)] = clickable(FrameTShift, indexedName("ImgTShift", i), QString::fromUtf8(arrows[i]), cross[i]);
        connect(ImgTShift[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { m_model.ImgTShift_Click(int16_t(i)); sync(); });
    }
    ImgTZoomReset = clickable(FrameTZoom, QStringLiteral("ImgTZoomReset"), QStringLiteral("\u25CF"), twipsRect(240, 240, 255, 255));
    ImgTShiftReset = clickable(FrameTShift, QStringLiteral("ImgTShiftReset"), QStringLiteral("\u25CF"), twipsRect(240, 240, 255, 255));
    connect(ImgTZoomReset, &platform::ClickableLabel::clicked, this, [this] { m_model.ImgTZoomReset_Click(); sync(); });
    connect(ImgTShiftReset, &platform::ClickableLabel::clicked, this, [this] { m_model.ImgTShiftReset_Click(); sync(); });
    LblmsIR = caption(PictureT, "LblmsIR", QString(), twipsRect(6120, 4680, 1320, 195), kOrange);

    // ---- popup menus
    ZoomXYF = new QMenu(this);
    ZoomXYF->setObjectName(QStringLiteral("ZoomXYF"));
    ZoomXYAxisF = ZoomXYF->addAction(QStringLiteral("View Zoom X-Y Axis"));
    ShiftXYAxisF = ZoomXYF->addAction(QStringLiteral("View Shift Y Axis"));
    ZoomtoOriginalF = ZoomXYF->addAction(QStringLiteral("Zoom to Original"));
    ZoomXY = new QMenu(this);
    ZoomXY->setObjectName(QStringLiteral("ZoomXY"));
    ZoomXYAxisT = ZoomXY->addAction(QStringLiteral("View Zoom X-Y Axis"));
    ShiftXYAxisT = ZoomXY->addAction(QStringLiteral("View Shift X Y Axis"));
    ZoomtoOriginal = ZoomXY->addAction(QStringLiteral("Zoom to Original"));
    for (QAction* a : {ZoomXYAxisF, ShiftXYAxisF, ZoomXYAxisT, ShiftXYAxisT}) a->setCheckable(true);
    // The handlers hang on triggered, which setChecked() does not emit. sync() can therefore set
    // the check marks without starting these handlers again. Choosing a checkable entry flips its
    // mark by itself, and the sync() that follows sets it to what the model says.
    connect(ZoomXYAxisF, &QAction::triggered, this, [this] { m_model.ZoomXYAxisF_Click(); sync(); });
    connect(ShiftXYAxisF, &QAction::triggered, this, [this] { m_model.ShiftXYAxisF_Click(); sync(); });
    connect(ZoomtoOriginalF, &QAction::triggered, this, [this] { m_model.ZoomtoOriginalF_Click(); sync(); });
    connect(ZoomXYAxisT, &QAction::triggered, this, [this] { m_model.ZoomXYAxisT_Click(); sync(); });
    connect(ShiftXYAxisT, &QAction::triggered, this, [this] { m_model.ShiftXYAxisT_Click(); sync(); });
    connect(ZoomtoOriginal, &QAction::triggered, this, [this] { m_model.ZoomtoOriginal_Click(); sync(); });

    // Both plots share the same three handlers; the flag tells them which graph the event came
    // from, true for the frequency graph.
    connect(PictureF, &WizardPlot::pressed, this, [this](Qt::MouseButton b, QPointF p) { plotPressed(true, b, p); });
    connect(PictureF, &WizardPlot::moved, this, [this](QPointF p) { plotMoved(true, p); });
    connect(PictureF, &WizardPlot::released, this, [this](Qt::MouseButton b) { plotReleased(true, b); });
    connect(PictureT, &WizardPlot::pressed, this, [this](Qt::MouseButton b, QPointF p) { plotPressed(false, b, p); });
    connect(PictureT, &WizardPlot::moved, this, [this](QPointF p) { plotMoved(false, p); });
    connect(PictureT, &WizardPlot::released, this, [this](Qt::MouseButton b) { plotReleased(false, b); });
}

// ---------------------------------------------------------------- public methods

void UCWizard::wzZeroAdjust(int16_t tVisible, double dB) { m_model.wzZeroAdjust(tVisible, dB); sync(); }
// These public calls pass their arguments to the model and refresh at once, so a caller needs no
// separate redraw.
void UCWizard::ShowPhaseOption(int16_t a, int16_t b) { m_model.ShowPhaseOption(a, b); sync(); }
void UCWizard::ShowCheckBox(int16_t i, int16_t f) { m_model.ShowCheckBox(i, f); sync(); }
void UCWizard::SetCheckBox(int16_t i, int16_t f) { m_model.SetCheckBox(i, f); sync(); }
void UCWizard::PlotAllGraph() { m_model.PlotAllGraph(); sync(); }
void UCWizard::ResetFlags(int16_t i, int16_t f) { m_model.ResetFlags(i, f); sync(); }
// This call and the next do not run sync(). Whatever they change in the model's shown state
// reaches the labels and frames only with a later call that does.
void UCWizard::SarnixWzGraph_SetDotFreq(double f) { m_model.SarnixWzGraph_SetDotFreq(f); }
bool UCWizard::SarnixWzGraph_SetWinLen(double ms) { return m_model.SarnixWzGraph_SetWinLen(ms); }
void UCWizard::SarnixWzGraph_SetNameCheck(const QString& ir, const QString& fir, const QString& irFir,
                                          const QString& target) {
    m_model.SarnixWzGraph_SetNameCheck(ir.toStdString(), fir.toStdString(), irFir.toStdString(), target.toStdString());
    sync();
}
void UCWizard::SarnixWzGraphInitOcx(int32_t tType, double dotFreq, int32_t pointFFT) {
    // An open popup is closed before the model is set up anew, so that no entry is chosen from a
    // menu that belongs to the earlier state. Both menus are made together in build(), so one test
    // covers the two.
    if (ZoomXYF) {
        ZoomXYF->hide();
        ZoomXY->hide();
    }
    m_model.SarnixWzGraphInitOcx(tType, dotFreq, pointFFT);
    sync();
}

// ---------------------------------------------------------------- threshold auto-repeat

void UCWizard::LblUpdownPrecision_MouseDown(int16_t index) {
    // The model takes the press first, and the label then shows its text. Starting with 500 on
    // each press restores the long first wait, which the timer's own handler shortens to 50 after
    // the first tick; a short press therefore ends before any repeat.
    m_model.ThresholdPressed(index);
    LblThrPhase->setText(QString::fromStdString(m_model.shown.LblThrPhase));
    m_timerVal->start(500);
}

void UCWizard::TimerVal_Timer() {
    // The direction comes from the model's UpDownIndex, as a tick carries no index of its own.
    // Only the label is refreshed while the button is held; the full sync() with its repaint waits
    // for the release.
    m_model.StepThreshold(m_model.UpDownIndex);
    LblThrPhase->setText(QString::fromStdString(m_model.shown.LblThrPhase));
    m_timerVal->setInterval(50);
}

// The timer stops before the model is told of the release, so no further step follows. The sync()
// then brings the rest of the page up to date with the value reached.
void UCWizard::LblUpdownPrecision_MouseUp() {
    m_timerVal->stop();
    m_model.ThresholdReleased();
    sync();
}

// ---------------------------------------------------------------- zero-adjust entry

bool UCWizard::TextZeroOffset_KeyPress(int16_t& keyAscii) {
    // Drops what was typed: the entry goes back to the model's full text, and m_lastZeroText is
    // set to the same text to record what the box now holds.
    auto refuse = [this] {
        platform::showMessage(QStringLiteral("Wrong value"), QStringLiteral("Warning"), platform::Buttons::Ok);
        m_lastZeroText = m_model.zeroOffsetFullText();
        TextZeroOffset->setText(QString::fromStdString(m_lastZeroText));
    };
    // True lets the key through to the entry. Only the character is checked here, not its place,
    // so a minus in the middle of a number is accepted now and judged at Enter. Code 8 is the
    // backspace.
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8 || keyAscii == '-') return true;
    if (keyAscii == ',' || keyAscii == '.') {
        // Comma and point both become the locale's separator, so either key works: where the
        // separator is a comma, typing 2.5 gives 2,5. The changed code goes back through the
        // reference.
        keyAscii = int16_t(platform::Locale::decimalSeparator().unicode());
        return true;
    }
    if (keyAscii == 13) {
        QString text = TextZeroOffset->text().trimmed();
        // Only a text that reads as a number is limited: 45 becomes 30 in the box and is read back
        // from there. Any other text goes on unchanged, for the model to accept or refuse.
        if (const auto value = platform::Locale::numberOf(text)) {
            // A number beyond the limits is shown as the limit before it is applied.
            if (*value > 30) TextZeroOffset->setText(QStringLiteral("30"));
            else if (*value < -30) TextZeroOffset->setText(QStringLiteral("-30"));
            text = TextZeroOffset->text();
        }
        // The model is given the number with a point whatever the locale, so 2,5 is passed as 2.5.
        text.replace(platform::Locale::decimalSeparator(), QLatin1Char('.'));
        const bool applied = m_model.ZeroOffsetEnter(text.toStdString()).has_value();
        if (!applied) platform::showMessage(QStringLiteral("Wrong value"), QStringLiteral("Warning"), platform::Buttons::Ok);
        // The box is written here and not left to sync(), which skips a text equal to
        // m_lastZeroText. After a refused entry the model's text may be unchanged, and what was
        // typed would then stay in the box.
        m_lastZeroText = m_model.shown.TextZeroOffset;
        TextZeroOffset->setText(QString::fromStdString(m_lastZeroText));
        sync();
        keyAscii = 0;
        return false;
    }
    refuse();
    keyAscii = 0;
    return false;
}

bool UCWizard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TextZeroOffset && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int16_t code = platform::Locale::keyAsciiOf(*key);
        // A negative code stands for a key without a character here; it is left to the line edit.
        if (code < 0) return false;
        // True ends the event: the key was refused, or it was Enter and has been dealt with.
        if (!TextZeroOffset_KeyPress(code)) return true;
        // The backspace goes on to the line edit, which does the deleting.
        if (code == 8) return false;
        // The character is inserted from the code because the check may have replaced it.
        // Returning true then keeps the line edit from adding the original key a second time.
        TextZeroOffset->insert(QString(QChar(code)));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- mouse on the plots

QPointF UCWizard::toModel(bool frequency, QPointF pos) const {
    // Magnitude and group delay work in the drawing area's pixels (its width is 500 x scale);
    // the phase view and the time graph in twips.
    if (frequency && m_model.ViewMode != 2) return pos * m_model.ScreenScale;
    // This has to stay the inverse of the factor paintEvent() picks from drawing.units, or the
    // mouse and the traces drift apart. With 15 twips to the pixel, for example, x = 100 becomes
    // 1500 here.
    return pos * double(platform::kTwipsPerPixel);
}

void UCWizard::plotPressed(bool frequency, Qt::MouseButton button, QPointF pos) {
    const QPointF p = toModel(frequency, pos);
    const bool left = button == Qt::LeftButton;
    const bool popup = frequency ? m_model.FreqMousePressed(left, float(p.x()), float(p.y()))
                                 : m_model.TimeMousePressed(left, float(p.x()), float(p.y()));
    // The menu is placed with the untouched widget position, since mapToGlobal() knows nothing of
    // the model's units. popup() returns at once, so the sync() below runs while the menu is open.
    if (popup) (frequency ? ZoomXYF : ZoomXY)->popup((frequency ? PictureF : PictureT)->mapToGlobal(pos.toPoint()));
    // fReadout is read after the press has been handled, so it reflects this press. plotReleased()
    // takes the cross cursor away again.
    if (left && m_model.fReadout) (frequency ? PictureF : PictureT)->setCursor(Qt::CrossCursor);
    sync();
}

// No button is passed, because WizardPlot sends moves only while the left one is held.
void UCWizard::plotMoved(bool frequency, QPointF pos) {
    const QPointF p = toModel(frequency, pos);
    if (frequency) m_model.FreqMouseMoved(float(p.x()), float(p.y()));
    else m_model.TimeMouseMoved(float(p.x()), float(p.y()));
    sync();
}

void UCWizard::plotReleased(bool frequency, Qt::MouseButton button) {
    // Releasing another button leaves the model's drag and the cursor as they are.
    if (button != Qt::LeftButton) return;
    if (frequency) m_model.FreqMouseReleased();
    else m_model.TimeMouseReleased();
    (frequency ? PictureF : PictureT)->unsetCursor();
    sync();
}

// ---------------------------------------------------------------- showing the model

void UCWizard::sync() {
    // Data flows one way here, from the model's shown state to the widgets, and nothing is written
    // back. That makes it harmless to call after any change, even one that altered nothing.
    const UCWizardModel::Shown& s = m_model.shown;
    setVisibleIfChanged(FrameF, s.FrameF);
    FrameF->setEnabled(s.FrameF);
    setVisibleIfChanged(FrameT, s.FrameT);
    FrameT->setEnabled(s.FrameT);
    // The two frames cover the same area, so the visible one is brought to the front. Were both
    // set, the time graph would win, being raised last.
    if (s.FrameF) FrameF->raise();
    if (s.FrameT) FrameT->raise();

    setVisibleIfChanged(FrameZeroAdjust, s.FrameZeroAdjust);
    setVisibleIfChanged(ImageDrag, s.DragHandle);
    if (s.DragHandle) {
        // From the model's scaled pixels back to widget pixels: HandleTop 300 at a scale of 2 puts
        // the handle at 150. Only y changes; x stays as built.
        const double top = s.HandleTop / m_model.ScreenScale;
        ImageDrag->move(ImageDrag->x(), int(std::lround(top)));
    }
    // The entry follows the model only when the model's text changes, so typing is not undone.
    if (s.TextZeroOffset != m_lastZeroText) {
        m_lastZeroText = s.TextZeroOffset;
        TextZeroOffset->setText(QString::fromStdString(s.TextZeroOffset));
    }
    setVisibleIfChanged(FrameModPhase, s.FrameModPhase);
    setVisibleIfChanged(FrameLatency, s.FrameLatency);
    setVisibleIfChanged(FrameThrPhase, s.FrameThrPhase);
    ImgCheckLatancy->setPicture(checkPicture(s.LatencyChecked));
    for (size_t i = 0; i < 2; ++i) {
        ImgOptionPhase[i]->setPicture(optionPicture(s.PhaseOptionOn[i]));
        ImgOptionScale[i]->setPicture(optionPicture(s.ScaleOptionOn[i]));
    }
    setCaption(LblThrPhase, s.LblThrPhase);
    for (size_t i = 0; i < 3; ++i) ImgView[i]->setPicture(optionPicture(s.ViewOn[i]));
    for (size_t i = 0; i < 4; ++i) {
        setVisibleIfChanged(ImgFCheck[i], s.FCheckVisible[i]);
        setVisibleIfChanged(LblFCheck[i], s.FCheckVisible[i]);
        ImgFCheck[i]->setPicture(checkPicture(s.FCheckOn[i]));
        setCaption(LblFCheck[i], s.FCheckCaption[i]);
    }
    for (size_t i = 0; i < 3; ++i) {
        setVisibleIfChanged(ImgCheck[i], s.TCheckVisible[i]);
        setVisibleIfChanged(LblCheck[i], s.TCheckVisible[i]);
        ImgCheck[i]->setPicture(checkPicture(s.TCheckOn[i]));
        setCaption(LblCheck[i], s.TCheckCaption[i]);
    }
    for (size_t i = 0; i < 5; ++i) {
        setCaption(Lbl_XF[i], s.Lbl_XF[i].text);
        platform::setTwipsLeft(Lbl_XF[i], s.Lbl_XF[i].left);
    }
    for (size_t i = 0; i < 7; ++i) setCaption(Lbl_YF[i], s.Lbl_YF[i]);
    for (size_t i = 0; i < 6; ++i) setCaption(Lbl_X[i], s.Lbl_X[i]);
    for (size_t i = 0; i < 5; ++i) setCaption(Lbl_Y[i], s.Lbl_Y[i]);
    for (size_t i = 0; i < 4; ++i) {
        ImgFZoom[i]->setEnabled(s.FZoomEnabled[i]);
        setVisibleIfChanged(ImgFZoom[i], s.FZoomVisible[i]);
        ImgTZoom[i]->setEnabled(s.TZoomEnabled[i]);
        ImgTShift[i]->setEnabled(s.TShiftEnabled[i]);
    }
    for (size_t i = 0; i < 2; ++i) {
        ImgFShift[i]->setEnabled(s.FShiftEnabled[i]);
        setVisibleIfChanged(ImgFShift[i], s.FShiftVisible[i]);
    }
    setVisibleIfChanged(ImgFShiftReset, s.FShiftResetVisible);
    setVisibleIfChanged(FrameFZoom, s.FrameFZoom);
    setVisibleIfChanged(FrameFShift, s.FrameFShift);
    setVisibleIfChanged(FrameTZoom, s.FrameTZoom);
    setVisibleIfChanged(FrameTShift, s.FrameTShift);
    ZoomXYAxisF->setChecked(s.ZoomXYAxisFChecked);
    ShiftXYAxisF->setChecked(s.ShiftXYAxisFChecked);
    ZoomXYAxisT->setChecked(s.ZoomXYAxisTChecked);
    ShiftXYAxisT->setChecked(s.ShiftXYAxisTChecked);
    setVisibleIfChanged(LblFreqGain, s.LblFreqGain);
    setCaption(LblFreqGain, s.FreqGainText);
    // The handle's column, 375 to 495, crosses this label's width of 120 to 1995, so the label is
    // kept in front when the handle is low.
    if (s.LblFreqGain) LblFreqGain->raise();
    setVisibleIfChanged(LblmsIR, s.LblmsIR);
    setCaption(LblmsIR, s.MsIRText);
    LblmsIR->move(platform::pixelsOf(s.MsIRLeft), platform::pixelsOf(s.MsIRTop));
    PictureF->setToolTip(QString::fromStdString(s.PictureFToolTip));
    PictureT->setToolTip(QString::fromStdString(s.PictureTToolTip));
    // update() only queues a repaint and Qt merges several into one, so frequent calls to sync()
    // during a drag do not each cost a full drawing.
    PictureF->update();
    PictureT->update();
}

// ---------------------------------------------------------------- the drawing area

void paintDrawing(QPainter& painter, const Drawing& drawing, double toWidget) {
    painter.save();
    // The segments are in the model's units; toWidget is the factor that brings them to widget
    // pixels.
    painter.scale(toWidget, toWidget);
    QPen pen;
    // A cosmetic pen keeps its width in pixels whatever the painter's scale. Otherwise the small
    // twips factor would shrink the line widths as well.
    pen.setCosmetic(true);
    auto draw = [&](const Segment& s) {
        pen.setColor(qcolour(s.colour));
        pen.setWidth(s.width);
        pen.setStyle(s.dotted ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
    };
    // The grid goes first so that the traces lie over it.
    for (const Segment& s : drawing.grid) draw(s);
    for (const Segment& s : drawing.traces) draw(s);
    painter.restore();
}

WizardPlot::WizardPlot(const UCWizardModel& model, bool frequency, QWidget* parent)
    : QWidget(parent), m_model(model), m_frequency(frequency) {
    // Without tracking, Qt sends move events only while a button is down.
    setMouseTracking(false);
    // Holds only until the first sync(), which sets the tool tip from the model.
    setToolTip(QStringLiteral("Click to zoom"));
}

// Paints in layers, each over the one before: background, fixed grid, the model's drawing, and
// last the line at the drag handle.
void WizardPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(32, 32, 32));
    const double w = width(), h = height();
    QPen gridPen(QColor(96, 96, 96));
    gridPen.setCosmetic(true);
    painter.setPen(gridPen);
    auto hLines = [&](int divisions) {
        // Starts at 1 and stops before the last division, so the plot's edges get no line: 10
        // divisions give 9 lines.
        for (int k = 1; k < divisions; ++k) painter.drawLine(QPointF(0, h * k / divisions), QPointF(w, h * k / divisions));
    };
    if (!m_frequency) {
        hLines(10);
        for (int k = 1; k < 20; ++k) painter.drawLine(QPointF(w * k / 20, 0), QPointF(w * k / 20, h));
    } else if (m_model.shown.BackgroundF != 2) {
        // Reached for every BackgroundF but 2, which gets no fixed lines here and shows just what
        // the model's drawing contains.
        hLines(6);
        std::vector<double> lines;
        // The logarithmic axis starts at left and covers span decades: 20 to 20000, as log10(20000
        // / 20) = 3.
        double left = 20, span = 3;
        if (m_model.shown.BackgroundF == 0) {
            for (double f : {30.0, 40.0, 50.0}) lines.push_back(f);
            for (int k = 1; k <= 10; ++k) lines.push_back(100.0 * k);
            for (int k = 2; k <= 10; ++k) lines.push_back(1000.0 * k);
        } else {
            left = 1;
            // This axis runs from 1 to 20 over log10(20), about 1.301 decades, so the line for 10
            // falls at about 0.77 of the width.
            span = std::log10(20.0);
            for (int k = 2; k <= 10; ++k) lines.push_back(k);
        }
        for (double f : lines) {
            // A value equal to left lands on x = 0, and one that is span decades higher on x = w.
            // On the axis from 20, the line for 200 is one decade in, at a third of the width.
            const double x = w * std::log10(f / left) / span;
            painter.drawLine(QPointF(x, 0), QPointF(x, h));
        }
    }
    // Both plots read the same drawing, so the factor follows the units stored with it and not the
    // kind of plot.
    const double toWidget = m_model.drawing.units == DrawUnits::Twips ? 1.0 / platform::kTwipsPerPixel : 1.0 / m_model.ScreenScale;
    paintDrawing(painter, m_model.drawing, toWidget);
    if (m_frequency && m_model.shown.DragHandle) {
        // Half the handle's height is added to its top, so the line runs through its middle. With
        // HandleTop 300, a height of 32 and a scale of 2 that is (300 + 16) / 2 = 158.
        const double y = (m_model.shown.HandleTop + m_model.handleHeightPx() / 2) / m_model.ScreenScale;
        QPen pen(QColor(255, 128, 0));
        painter.setPen(pen);
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    }
}

// Presses of every button are passed on with widget coordinates; plotPressed() converts them and
// tells left from the others.
void WizardPlot::mousePressEvent(QMouseEvent* event) { emit pressed(event->button(), event->position()); }
void WizardPlot::mouseMoveEvent(QMouseEvent* event) {
    // A move with only another button held is dropped, so a right-button drag never reaches the
    // model.
    if (event->buttons() & Qt::LeftButton) emit moved(event->position());
}
void WizardPlot::mouseReleaseEvent(QMouseEvent* event) { emit released(event->button()); }

}  // namespace editor::firwizard
