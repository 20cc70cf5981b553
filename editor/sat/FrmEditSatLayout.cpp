// Creation and placement of the SAT edit window's controls, in twips.
#include "editor/sat/FrmEditSat.h"

#include "editor/editwindow/FamilyControls.h"

#include "editor/graphs/SatGraph.h"
#include "editor/editwindow/Meters.h"
#include "editor/sat/EditSatCaptions.h"
#include "editor/sat/ModEditSatPeq.h"
#include "editor/editwindow/PeqStrip.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/LampSwitch.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCTextUpDown.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

namespace editor {
namespace {

using FamilyControls::buttonPicture;
using FamilyControls::identifyPicture;
using platform::indexed;
using platform::makeClickLabel;
using platform::makeEntry;
using platform::makeFrame;
using platform::makeImage;
using platform::makeLabel;
using platform::makeShape;
using platform::twipsRect;

// The index is the page number, not the order on screen. By the lefts below, the tabs read INPUT,
// ROOM EQ, PRE X-OVER, LOW, HIGH, at steps of 1320: a width of 1260 and a gap of 60. Both arrays
// must keep the same index order.
const std::array<const char*, 5> kTabCaptions{"INPUT", "LOW", "HIGH", "ROOM EQ", "PRE X-OVER"};
// Tab places of a two-output device with an administrator logged in; the user level moves them.
constexpr std::array<int, 5> kTabLeft{60, 4020, 5340, 1380, 2700};

}  // namespace

// The order matters, because later steps use widgets of earlier ones as parents or arguments. The
// band strips made in createPages need Picture1 from createGraph, createHiddenHolder puts a frame
// into FrameParam[7] from createGraphView, and createInputSourceControls fills frames from
// createInputFrames and createPages.
void FrmEditSat::createControls() {
    createTitleBar();
    createButtonBar();
    createInputFrames();
    createGraph();
    createGraphView();
    createStatus();
    createTabs();
    createHiddenHolder();
    createPages();
    createInputSourceControls();
    createDynamicsControls();
    // Qt refuses a connection whose sender is null, so the button must already exist at this
    // point.
    connect(UCBtnEditMode, &platform::UCButton::Click, this, &FrmEditSat::UCBtnEditMode_ButtonClick);
    createHardLimiterControls();
    createDelayControls();
    createGainControls();
    createPeqControls();
    // The timer is only prepared here, with a period of one second; it isn't started. The form is
    // its parent and deletes it.
    TimerMenuFir = new QTimer(this);
    TimerMenuFir->setObjectName("TimerMenuFir");
    TimerMenuFir->setInterval(1000);
    createButtonBarHandlers();
}

// Builds the title bar from back to front, since Qt stacks later siblings above earlier ones. The
// outline comes first, then the background, then the wide click label, and the text and icons over
// it.
void FrmEditSat::createTitleBar() {
    Shape3 = new platform::Shape(this, platform::Shape::Kind::Rectangle);
    Shape3->setObjectName("Shape3");
    Shape3->setGeometry(twipsRect(0, 0, 19680, 10320));
    Shape3->setBorderColor(0x836352);
    // The outline spans the whole window, so a solid fill would paint over the form's background.
    Shape3->setTransparentFill();
    ImageTitlebar = makeLabel(this, "ImageTitlebar", QString(), 0, 0, 19680, 420);
    ImageTitlebar->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(70,70,70), stop:1 rgb(30,30,30));"));
    // Ends at 17280, short of the Identify picture at 17340, so the buttons on the right keep
    // their own clicks.
    LabelMoveFrm = makeClickLabel(this, "LabelMoveFrm", QString(), 0, 0, 17280, 420);
    LabelMoveFrm->setHandCursor(false);
    ImageIcon[4] = makeLabel(this, indexed("ImageIcon", 4), QString(), 90, 75, 270, 270);
    ImageIcon[4]->setStyleSheet(QStringLiteral("background: rgb(250,160,28); border-radius: 4px;"));
    LabelTitleBar = makeLabel(this, "LabelTitleBar", QString(), 480, 45, 11400, 330);
    // The title and the two status icons after it lie on top of LabelMoveFrm. Letting the mouse
    // through makes presses on them reach that label instead of stopping here.
    LabelTitleBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelTitleBar->setStyleSheet(QStringLiteral("color: rgb(230,230,230); font-weight: bold;"));
    ImageWIcon = makeLabel(this, "ImageWIcon", QString(), 12000, 75, 270, 270);
    ImageWIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageStandBy = makeLabel(this, "ImageStandBy", QString(), 12360, 75, 270, 270);
    ImageStandBy->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageButtonIdentify = makeImage(this, "ImageButtonIdentify", identifyPicture(false), 17340, 45,
                                    1080, 330);
    ImageButtonIdentify->setToolTip(QStringLiteral("Identify"));
    ImageBtn[6] = makeImage(this, indexed("ImageBtn", 6), buttonPicture("?", 330, 330), 18540, 45, 330, 330);
    ImageBtn[6]->setToolTip(QStringLiteral("About"));
    ImgWinClose = makeImage(this, "ImgWinClose", buttonPicture(QStringLiteral("X"), 330, 330, QColor(150, 40, 40)),
                            19230, 45, 330, 330);
    ImgWinClose->setToolTip(QStringLiteral("Close"));
}

// The ImageBtn array is shared with other places: createTitleBar sets entry 6, and createPages
// sets entries 7 and 8 for import and export.
void FrmEditSat::createButtonBar() { FrameBtnIcon = FamilyControls::makeButtonBar(this, ImageBtn, LblBtn); }

// Lays out the top row from left to right at 480 with gaps of 60: 9600 + 2460 + 60 gives 12120,
// then 14280 and 15120, and the last frame ends at 17040, before the meters at 17100. When one
// width changes, the frames to its right must move too. The source and noise frames get just their
// titles here; createInputSourceControls adds the rest.
void FrmEditSat::createInputFrames() {
    FrameParam[9] = makeFrame(this, indexed("FrameParam", 9), 9600, 480, 2460, 900);
    makeLabel(FrameParam[9], "LabelInputSourceTitle", QStringLiteral("INPUT SOURCE"), 60, 30, 1350, 240);
    FrameParam[14] = makeFrame(this, indexed("FrameParam", 14), 12120, 480, 2100, 900);
    makeLabel(FrameParam[14], "LabelNoiseTitle", QStringLiteral("NOISE GENERATOR"), 60, 30, 1980, 240);
    FrameParam[4] = makeFrame(this, indexed("FrameParam", 4), 14280, 480, 780, 900);
    makeLabel(FrameParam[4], "LabelMuteTitle", QStringLiteral("MUTE"), 0, 30, 780, 240, Qt::AlignCenter);
    // A 450 wide button in a 780 wide frame leaves 165 on either side.
    ImgMuteG = makeImage(FrameParam[4], "ImgMuteG", buttonPicture(QStringLiteral("M"), 450, 450), 165, 330, 450, 450);
    FrameHpLp[4] = makeFrame(this, indexed("FrameHpLp", 4), 15120, 480, 1920, 900);
    // The caption wraps beside its entry: on one line the two do not fit the frame.
    makeLabel(FrameHpLp[4], "LabelMirTitle", QStringLiteral("MIR LOW PASS"), 60, 30, 1020, 420)->setWordWrap(true);
    TextMirFreq = makeEntry(FrameHpLp[4], "TextMirFreq", 1140, 105, 720, 270, QStringLiteral("20000"));
    // Nothing reads what this box would take: it shows its frequency and takes no typing.
    TextMirFreq->setEnabled(false);
    for (int i = 0; i < 2; ++i) {
        // The two fields stand side by side at 60 and 975, under the frequency box, which ends at
        // 375.
        UCTextHardman[size_t(i)] = new platform::UCTextUpDown(FrameHpLp[4]);
        UCTextHardman[size_t(i)]->setObjectName(indexed("UCTextHardman", i));
        UCTextHardman[size_t(i)]->move(platform::twips(60 + i * 915), platform::twips(480));
    }
    // Stands below the top row, between the graph view, which ends at 16080, and the meters at
    // 17100.
    FrameInput[0] = makeFrame(this, indexed("FrameInput", 0), 16140, 1440, 900, 3810);
    makeLabel(FrameInput[0], "LabelInputGainTitle", QStringLiteral("GAIN"), 0, 30, 900, 240, Qt::AlignCenter);
}

// Creates the graph and keeps a direct pointer to its plot area, Picture1. The form's event filter
// sees the plot's mouse events, and the cursor line and its read-out are children of the plot, so
// their coordinates are relative to it.
void FrmEditSat::createGraph() {
    Graph = new graphs::SatGraph(this);
    Graph->setObjectName("Frame10(0)");
    Graph->move(platform::twips(60), platform::twips(1440));
    Picture1 = Graph->Picture1;
    // Without tracking, Qt reports mouse moves over the plot only while a button is held down.
    Picture1->setMouseTracking(false);
    Picture1->installEventFilter(this);

    LinePlot = new QFrame(Picture1);
    LinePlot->setObjectName("LinePlot");
    // These are pixels, unlike the twips used around it: a line one pixel wide, as tall as the
    // plot is at this moment.
    LinePlot->setGeometry(0, 0, 1, Picture1->height());
    // The line would otherwise take the mouse events under it, and the filter on Picture1 would
    // miss them. The read-out below is made transparent for the same reason.
    LinePlot->setAttribute(Qt::WA_TransparentForMouseEvents);
    LinePlot->hide();
    LblFreqGain = new QLabel(Picture1);
    LblFreqGain->setObjectName("LblFreqGain");
    LblFreqGain->setGeometry(twipsRect(120, 60, 3000, 270));
    LblFreqGain->setStyleSheet(QStringLiteral("color: rgb(230,230,230); background: transparent;"));
    LblFreqGain->setAttribute(Qt::WA_TransparentForMouseEvents);
    LblFreqGain->hide();


    // Curve buttons over the top of the plot; the input-side ones take the output ones' places
    // at load.
    const std::array<const char*, 7> captions{"LOW", "HIGH", "GAINS", "GROUP", "INPUT", "ROOM EQ", "PRE X-OVER"};
    // The step is 1140, a width of 1080 and a gap of 60. Entries 4 to 6 repeat the lefts of 0 to
    // 2, so the two sets can't be visible together: the later buttons would cover the earlier
    // ones.
    const std::array<int, 7> lefts{7800, 8940, 10080, 11220, 7800, 8940, 10080};
    for (int i = 0; i < 7; ++i) {
        auto* button = new platform::LampSwitch(Graph);
        button->setObjectName(indexed("CurveButton", i));
        button->setGeometry(twipsRect(lefts[size_t(i)], 240, 1080, 255));
        button->setCaption(QString::fromLatin1(captions[size_t(i)]));
        // The inner label and lamp get names of their own, and the form keeps pointers to them as
        // well as to the whole button.
        button->Label->setObjectName(indexed("LabelView", i));
        button->Lamp->setObjectName(indexed("ShapeView", i));
        // The font is copied, changed and set back, because a widget's own font can't be edited in
        // place.
        QFont small = button->Label->font();
        small.setPointSize(7);
        button->Label->setFont(small);
        CurveButtons[size_t(i)] = button;
        LabelView[size_t(i)] = button->Label;
        ShapeView[size_t(i)] = button->Lamp;
    }
}

// Builds the column right of the plot from top to bottom: view choice, zoom and shift, cursor
// switch, external response. The last frame ends at 2580 + 1140 = 3720, inside the column's 3810.
void FrmEditSat::createGraphView() {
    QFrame* view = FrameParam[7] = makeFrame(this, indexed("FrameParam", 7), 14100, 1440, 1980, 3810);
    for (int i = 0; i < 2; ++i) {
        // Both buttons have the same parent, and Qt makes radio buttons with a common parent
        // exclusive, so no button group is needed.
        OptionGraph[size_t(i)] = new QRadioButton(i == 0 ? QStringLiteral("Magn") : QStringLiteral("Phase"), view);
        OptionGraph[size_t(i)]->setObjectName(indexed("OptionGraph", i));
        OptionGraph[size_t(i)]->setGeometry(twipsRect(90 + i * 930, 90, 900, 285));
    }
    Frame19[2] = makeFrame(view, indexed("Frame19", 2), 60, 480, 1860, 1500);
    LabelShiftY[3] = makeLabel(Frame19[2], indexed("LabelShiftY", 3), QStringLiteral("ZOOM"), 60, 30, 1740, 240,
                               Qt::AlignCenter);
    // The index runs against the factor: entry 0 is x4 and entry 3 is x1, so the factor is 4 minus
    // the index.
    const std::array<const char*, 4> zoom{"x4", "x3", "x2", "x1"};
    for (int i = 0; i < 4; ++i) {
        // The shape is made before the label of the same size, so the label lies on top and gets
        // the click. addCaption then ties the two together. The other switches built from a shape
        // and a label follow the same order.
        ShapeZoomY[size_t(i)] = makeShape(Frame19[2], indexed("ShapeZoomY", i), 75 + i * 435, 300, 405, 285);
        LabelZoomY[size_t(i)] = makeClickLabel(Frame19[2], indexed("LabelZoomY", i), QString::fromLatin1(zoom[size_t(i)]),
                                               75 + i * 435, 300, 405, 285);
        ShapeZoomY[size_t(i)]->addCaption(LabelZoomY[size_t(i)]);
    }
    LabelShiftY[2] = makeLabel(Frame19[2], indexed("LabelShiftY", 2), QStringLiteral("SHIFT"), 60, 660, 1740, 240,
                               Qt::AlignCenter);
    // The two arrows leave 390 free on both sides of the 1860 wide frame: the second ends at 1020
    // + 450 = 1470.
    ImageShift[0] = makeImage(Frame19[2], indexed("ImageShift", 0), FamilyControls::arrowPicture(true, false), 390, 960, 450, 330);
    ImageShift[0]->setToolTip(QStringLiteral("Higher levels"));
    ImageShift[1] = makeImage(Frame19[2], indexed("ImageShift", 1), FamilyControls::arrowPicture(false, false), 1020, 960, 450, 330);
    ImageShift[1]->setToolTip(QStringLiteral("Lower levels"));

    // Centred in the 1980 wide column: (1980 - 1050) / 2 = 465.
    ShapeCursor = makeShape(view, "ShapeCursor", 465, 2100, 1050, 285);
    LabelCursor = makeClickLabel(view, "LabelCursor", QStringLiteral("CURSOR"), 465, 2100, 1050, 285);
    ShapeCursor->addCaption(LabelCursor);

    FrameParam[124] = makeFrame(view, indexed("FrameParam", 124), 60, 2580, 1860, 1140);
    LabelExtIrFix = makeLabel(FrameParam[124], "LabelExtIrFix", QStringLiteral("External IR"), 60, 60, 1740, 240,
                              Qt::AlignCenter);
    ShapeExtIR[0] = makeShape(FrameParam[124], indexed("ShapeExtIR", 0), 510, 390, 840, 285);
    LabelExtIr[0] = makeClickLabel(FrameParam[124], indexed("LabelExtIr", 0), QStringLiteral("OFF"), 510, 390, 840, 285);
    ShapeExtIR[0]->addCaption(LabelExtIr[0]);
    // Entry 1 is the wide box with the measurement's name, and entry 0 above it is the small OFF
    // switch. Code using these arrays must not treat the two as equal options.
    ShapeExtIR[1] = makeShape(FrameParam[124], indexed("ShapeExtIR", 1), 60, 750, 1740, 285);
    ShapeExtIR[1]->setFillColor(0x000000);
    LabelExtIr[1] = makeClickLabel(FrameParam[124], indexed("LabelExtIr", 1), QStringLiteral("Flat"), 60, 750, 1740, 285);
    LabelExtIr[1]->setStyleSheet(QStringLiteral("color: white;"));
    // A QLabel otherwise guesses the format itself and could render a file name containing markup
    // as rich text.
    LabelExtIr[1]->setTextFormat(Qt::PlainText);  // it shows an imported file's name
    LabelExtIr[1]->setToolTip(QStringLiteral("Import a measurement"));
}

// Builds the meter strip and, to its right, a column of status frames. The column keeps gaps of 60
// from 480 down: frames start at 1440, 2160 and 2640, and the last ends at 5250, level with the
// bottom of the meter strip and 60 above the tabs.
void FrmEditSat::createStatus() {
    Frame2 = makeFrame(this, "Frame2", 17100, 480, 1500, 4770);
    Image1 = makeLabel(Frame2, "Image1", QString(), 0, 180, 1455, 3705);
    // The scale picture must be made before the bars, which are its siblings and have to lie above
    // it.
    Image1->setPixmap(Meters::MeterScalePicture(Meters::StripLayout::TwoOutputs));
    for (int n = 0; n < 7; ++n) {
        const int left = Meters::kSatMeterLeft[size_t(n)];
        // The black bar starts at its full height of 3510, from 240 to 3750, so it covers its
        // column of the scale picture at first.
        LabelMeter[size_t(n)] = makeLabel(Frame2, indexed("LabelMeter", n), QString(), left, 240, 45, 3510);
        LabelMeter[size_t(n)]->setStyleSheet(QStringLiteral("background: black;"));
        ImageLedUp[size_t(n)] = makeLabel(Frame2, indexed("ImageLedUp", n), QString(), left - 35, 60, 90, 90);
        // Scaling fits the lamp picture to the small label whatever the picture's own size is;
        // otherwise it would be cropped.
        ImageLedUp[size_t(n)]->setScaledContents(true);
        ImageLedUp[size_t(n)]->setPixmap(Meters::LedPicture(0));
    }
    Label8[0] = makeLabel(Frame2, indexed("Label8", 0), QStringLiteral("IN"), 225, 3960, 405, 240, Qt::AlignCenter);
    Label8[1] = makeLabel(Frame2, indexed("Label8", 1), QStringLiteral("L"), 690, 3960, 270, 240, Qt::AlignCenter);
    Label8[2] = makeLabel(Frame2, indexed("Label8", 2), QStringLiteral("H"), 990, 3960, 270, 240, Qt::AlignCenter);

    FrameParam[3] = makeFrame(this, indexed("FrameParam", 3), 18660, 480, 960, 900);
    LabelTemp = makeLabel(FrameParam[3], "LabelTemp", QStringLiteral("PROTECT"), 0, 60, 960, 270, Qt::AlignCenter);
    // Puts the label into its "no protection" look from the start, before a device has reported
    // anything.
    Meters::ShowProtect(LabelTemp, false);
    LabelTempC = makeLabel(FrameParam[3], "LabelTempC", QStringLiteral("--"), 0, 420, 960, 330, Qt::AlignCenter);
    FrameParam[5] = makeFrame(this, indexed("FrameParam", 5), 18660, 1440, 960, 660);
    LabelAutoSleep = makeLabel(FrameParam[5], "LabelAutoSleep", QStringLiteral("AUTO SLEEP"), 0, 60, 960, 240,
                               Qt::AlignCenter);
    LabelAutoStandby = makeLabel(FrameParam[5], "LabelAutoStandby", QStringLiteral("STANDBY"), 0, 360, 960, 240,
                                 Qt::AlignCenter);
    FrameParam[12] = makeFrame(this, indexed("FrameParam", 12), 18660, 2160, 960, 420);
    LabelStatusEdit = makeLabel(FrameParam[12], "LabelStatusEdit", QStringLiteral("ON-LINE"), 0, 60, 960, 300,
                                Qt::AlignCenter);
    FrameParam[6] = makeFrame(this, indexed("FrameParam", 6), 18660, 2640, 960, 2610);
    Label7[1] = makeLabel(FrameParam[6], indexed("Label7", 1), QStringLiteral("POWERED BY VELDOR DSP"), 30, 120, 900, 900,
                          Qt::AlignCenter);
    Label7[1]->setWordWrap(true);
    Label7[2] = makeLabel(FrameParam[6], indexed("Label7", 2), QString(), 30, 1200, 900, 1200, Qt::AlignCenter);
    QFont bold = Label7[2]->font();
    bold.setBold(true);
    Label7[2]->setFont(bold);
    Label7[2]->setStyleSheet(QStringLiteral("color: rgb(250,160,28);"));
}

// Builds the tab row and, right of it, the frame with the auto EQ button and the page's name. The
// tabs end at 5340 + 1260 = 6600 within their 6720 wide frame, and the second frame starts at
// 6900.
void FrmEditSat::createTabs() {
    FrameParam[25] = makeFrame(this, indexed("FrameParam", 25), 60, 5310, 6720, 360, false);
    for (int i = 0; i < 5; ++i) {
        const int left = kTabLeft[size_t(i)];
        Shape_nPage[size_t(i)] = makeShape(FrameParam[25], indexed("Shape_nPage", i), left, 0, 1260, 360);
        // The caption is inset by 60 on both sides of the 1260 wide tab, which leaves 1140.
        Label_nPagefix[size_t(i)] = makeLabel(FrameParam[25], indexed("Label_nPagefix", i),
                                              QString::fromLatin1(kTabCaptions[size_t(i)]), left + 60, 0, 1140, 360,
                                              Qt::AlignCenter);
        Shape_nPage[size_t(i)]->addCaption(Label_nPagefix[size_t(i)]);
        // An empty click label over the whole tab, made last so that it lies above shape and
        // caption. It catches clicks at the edges too, where the inset caption doesn't reach.
        Label_nPage[size_t(i)] = makeClickLabel(FrameParam[25], indexed("Label_nPage", i), QString(), left, 0, 1260, 360);
    }
    FrameParam[11] = makeFrame(this, indexed("FrameParam", 11), 6900, 5310, 6000, 360, false);
    UCBtnZAZ = new platform::UCButton(FrameParam[11]);
    UCBtnZAZ->setObjectName("UCBtnZAZ");
    UCBtnZAZ->move(0, platform::twips(8));
    UCBtnZAZ->Shape1->addCaption(UCBtnZAZ->Label1Fix);
    Label10[22] = makeLabel(FrameParam[11], indexed("Label10", 22), QStringLiteral("AUTO EQ"), 990, 0, 1200, 360);
    Label10[0] = makeLabel(FrameParam[11], indexed("Label10", 0), QStringLiteral("INPUT"), 2400, 0, 3600, 360);
    Label10[0]->setStyleSheet(QStringLiteral("color: rgb(250,160,28); font-weight: bold;"));
}

// Creates controls the user doesn't see at first. Children of FrameParam[24] stay invisible as
// long as that frame is hidden, even if they are shown themselves.
void FrmEditSat::createHiddenHolder() {
    FrameParam[24] = makeFrame(this, indexed("FrameParam", 24), 0, 0, 1200, 600, false);
    FrameParam[24]->hide();
    TextFocus[0] = makeEntry(FrameParam[24], indexed("TextFocus", 0), 0, 0, 120, 120, QString());
    FrameAutoCompRelAtk = makeFrame(FrameParam[24], "FrameAutoCompRelAtk", 0, 150, 600, 300);
    // The phase threshold is shown in the phase view where the zoom frame stands.
    FrameThrPhase = makeFrame(FrameParam[7], "FrameThrPhase", 60, 480, 1860, 1500);
    makeLabel(FrameThrPhase, "LabelThrPhase", QStringLiteral("Thr [dBfs]"), 60, 300, 1740, 240, Qt::AlignCenter);
    TextThrPhase = makeEntry(FrameThrPhase, "TextThrPhase", 480, 660, 900, 285, QStringLiteral("-60"));
    FrameThrPhase->hide();
}

// Builds one equaliser band and files its widgets under the band index b in the per-band arrays.
// The index runs through all four sections, 0 to 58, so the same b finds the fader, fields and
// bypass of one band everywhere.
void FrmEditSat::createBandStrip(QWidget* parent, int b, int left) {
    // PRE X-OVER has wider bands. The comparison works only if FrameEq[2] is stored before its
    // strips are made, which createPages does.
    const int width = parent == FrameEq[2] ? 720 : 600;
    // The strip holds the shape caption and the fader; the fields stand in the section under it,
    // their rows spaced for the heads.
    QFrame* strip = Frame280[size_t(b)] = makeFrame(parent, indexed("Frame280", b), left, 0, width, 2100, false);
    // Turns the running index into a number that starts at 1 in each section: 9 gives 10, 10 gives
    // 1, 40 gives 31, 41 gives 1 and 58 gives 8. The limits 10, 41 and 51 must match the first
    // bands in the table of createPages.
    const int number = b < 10 ? b + 1 : b < 41 ? b - 9 : b < 51 ? b - 40 : b - 50;
    const EditSatCaptions::BandRows& rows = EditSatCaptions::kBandRows;
    // Both the strip and the section are passed because the fields are placed in the section, not
    // in the strip; that is why left is needed here again.
    const PeqStrips::PeqStrip s = PeqStrips::makePeqStrip(strip, parent, Picture1, b, left, width, number,
                                                          {rows.type, rows.gain, rows.frequency, rows.q, true});
    const size_t i = size_t(b);
    LblEQType[i] = s.type;
    FaderEq[i] = s.fader;
    // Slider and knob belong to the fader, so these entries and FaderEq refer to parts of one
    // widget.
    Slider2[i] = s.fader->Slider;
    ImgEQGain[i] = s.fader->Knob;
    TxtEqGain[i] = s.gain;
    TxtEqFreq[i] = s.frequency;
    TxtEqQ[i] = s.q;
    UDEqQ[i] = s.qArrows;
    ShapeEQSByps[i] = s.bypassShape;
    LblEQsByp[i] = s.bypass;
    Label5[i] = s.handle;
}

// Makes four page frames that lie over each other below the tabs, then fills them. Sections come
// first, then the frames beside them, and the captions and FIR buttons last because they are
// placed into frames made before. The pages end at 5730 + 4560 = 10290, inside the window's 10320.
void FrmEditSat::createPages() {
    constexpr int kPageTop = 5730, kPageHeight = 4560, kPageWidth = 19560;
    FrameInp = makeFrame(this, "FrameInp", 60, kPageTop, kPageWidth, kPageHeight, false);
    // The ROOM EQ bands run from edge to edge of the window.
    FrameInpGeq = makeFrame(this, "FrameInpGeq", 0, kPageTop, 19680, kPageHeight, false);
    FramePreXover = makeFrame(this, "FramePreXover", 60, kPageTop, kPageWidth, kPageHeight, false);
    FrameOut = makeFrame(this, "FrameOut", 60, kPageTop, kPageWidth, kPageHeight, false);

    // EQ sections: band columns from 120 at the section's step; bypass, then the title, ON and
    // FLAT below them.
    struct Section { QFrame* page; int first, last, step, width; };
    // The position in this table is the section index for FrameEq and for the ON and FLAT arrays.
    // Band ranges must follow on without gaps. Each width has to hold its last band: for ROOM EQ,
    // 120 + 30 * 630 + 600 = 19620 of 19635.
    const std::array<Section, 4> sections{{{FrameInp, 0, 9, 660, 6720},
                                           {FrameInpGeq, 10, 40, 630, 19635},
                                           {FramePreXover, 41, 50, 780, 7860},
                                           {FrameOut, 51, 58, 660, 5460}}};
    for (int s = 0; s < 4; ++s) {
        const Section& sec = sections[size_t(s)];
        // FrameEq is set before the band loop because createBandStrip compares its parent with
        // FrameEq[2] to pick the width.
        QFrame* eq = FrameEq[size_t(s)] = makeFrame(sec.page, indexed("FrameEq", s), 0, 0, sec.width, 4500);
        for (int b = sec.first; b <= sec.last; ++b) createBandStrip(eq, b, 120 + (b - sec.first) * sec.step);
        // ROOM EQ has its own left edge, since the foot of that section from 120 to 8220 is taken
        // by the correction, import, export and FIR controls.
        const int switchLeft = s == 1 ? EditSatCaptions::kRoomEqSwitchesLeft : EditSatCaptions::kSectionSwitchesLeft;
        const int foot = EditSatCaptions::kSectionFootTop;
        ShapeEqByp[size_t(s)] = makeShape(eq, indexed("ShapeEqByp", s), switchLeft, foot, 900, 285, true);
        LabelEqByp[size_t(s)] = makeClickLabel(eq, indexed("LabelEqByp", s), QStringLiteral("ON"), switchLeft, foot, 900, 285);
        ShapeEqByp[size_t(s)]->addCaption(LabelEqByp[size_t(s)]);
        // FLAT stands 1020 right of ON: the switch's width of 900 and a gap of 120.
        ShapeEqFlat[size_t(s)] = makeShape(eq, indexed("ShapeEqFlat", s), switchLeft + 1020, foot, 900, 285);
        LabelEqFlat[size_t(s)] = makeClickLabel(eq, indexed("LabelEqFlat", s), QStringLiteral("FLAT"), switchLeft + 1020,
                                                foot, 900, 285);
        ShapeEqFlat[size_t(s)]->addCaption(LabelEqFlat[size_t(s)]);
    }

    // Page 0 INPUT.
    FrameCmp[0] = makeFrame(FrameInp, indexed("FrameCmp", 0), 6780, 0, 4500, 3700);
    FrameNG = makeFrame(FrameInp, "FrameNG", 11340, 0, 2040, 3700);
    Frame4 = makeFrame(FrameInp, "Frame4", 13440, 0, 1800, 3700);
    FrameDly[0] = makeFrame(FrameInp, indexed("FrameDly", 0), 15300, 0, 2000, 1800);
    // Shares a column with the delay frame, 60 below its end at 1800.
    FrameParam[21] = makeFrame(FrameInp, indexed("FrameParam", 21), 15300, 1860, 2000, 1000);
    // Wide enough for its type box, which keeps the 2055 twips it is given at load.
    FrameHpLp[2] = makeFrame(FrameInp, indexed("FrameHpLp", 2), 17360, 0, 2200, 3700);

    // Page 3 ROOM EQ: room correction, GEQ import and export, input FIR 0 under the bands, in the
    // bands' frame's foot beside its ON and FLAT switches, so none of them hangs past its edge.
    Frame1 = makeFrame(FrameInpGeq, "Frame1", 120, 4110, 4200, 390);
    makeLabel(Frame1, "LabelRoomCorrectionTitle", QStringLiteral("ROOM CORRECTION %"), 60, 45, 2040, 300);
    ImageBtn[7] = makeImage(FrameInpGeq, indexed("ImageBtn", 7), buttonPicture(QStringLiteral("Imp"), 600, 330), 4440,
                            4170, 600, 330);
    ImageBtn[7]->setToolTip(QStringLiteral("Import GEQ"));
    ImageBtn[8] = makeImage(FrameInpGeq, indexed("ImageBtn", 8), buttonPicture(QStringLiteral("Exp"), 600, 330), 5100,
                            4170, 600, 330);
    ImageBtn[8]->setToolTip(QStringLiteral("Export GEQ"));
    FrameParam[61] = makeFrame(FrameInpGeq, indexed("FrameParam", 61), 5820, 4110, 2400, 390);
    // The section covers nearly the whole page, including the foot where the correction, import,
    // export and FIR controls stand. They are its siblings, so it must stay at the bottom of the
    // stack or it would hide them and take their clicks.
    FrameEq[1]->lower();

    // Page 4 PRE X-OVER.
    FrameParam[1] = makeFrame(FramePreXover, indexed("FrameParam", 1), 7980, 0, 2400, 390);

    // Must run before the two steps below. The captions need FrameCmp[1], FrameLim and
    // FrameParam[2], and the FIR array copies the frame pointers as they are at that moment.
    createOutputFrames();
    createSectionCaptions();

    // FIR switches and menus, one pair per FIR frame.
    const std::array<QFrame*, 3> firFrames{FrameParam[61], FrameParam[1], FrameParam[0]};
    for (int i = 0; i < 3; ++i) {
        UCBtnFirEn[size_t(i)] = new platform::UCButton(firFrames[size_t(i)]);
        UCBtnFirEn[size_t(i)]->setObjectName(indexed("UCBtnFirEn", i));
        UCBtnFirEn[size_t(i)]->move(platform::twips(60), platform::twips(60));
        UCBtnFirMenu[size_t(i)] = new platform::UCButton(firFrames[size_t(i)]);
        UCBtnFirMenu[size_t(i)]->setObjectName(indexed("UCBtnFirMenu", i));
        UCBtnFirMenu[size_t(i)]->move(platform::twips(700), platform::twips(60));
        for (platform::UCButton* b : {UCBtnFirEn[size_t(i)], UCBtnFirMenu[size_t(i)]}) b->Shape1->addCaption(b->Label1Fix);
    }
    // The input FIR captions; their tool tips carry the FIR's name and tap count.
    for (int i = 0; i < 2; ++i)
        Label1NameFir[size_t(i)] = makeLabel(firFrames[size_t(i)], indexed("Label1NameFir", i), QStringLiteral("FIR"),
                                             1440, 75, 900, 255);
}

// Creates the fixed captions from a table, so a text or position is changed there and not here. It
// must run after all frames named in the switch exist, because each label takes its frame as
// parent.
void FrmEditSat::createSectionCaptions() {
    using EditSatCaptions::Frame;
    const auto frameOf = [this](Frame f) -> QWidget* {
        // There is no default branch, so a compiler that warns about unhandled enum values points
        // here when a new Frame is added. The return after the switch covers a value outside the
        // enum.
        switch (f) {
        case Frame::InputEq: return FrameEq[0];
        case Frame::RoomEq: return FrameEq[1];
        case Frame::PreXoverEq: return FrameEq[2];
        case Frame::OutputEq: return FrameEq[3];
        case Frame::InputCompressor: return FrameCmp[0];
        case Frame::Gate: return FrameNG;
        case Frame::Loudness: return Frame4;
        case Frame::InputPolarity: return FrameParam[21];
        case Frame::InputHighPass: return FrameHpLp[2];
        case Frame::OutputCompressor: return FrameCmp[1];
        case Frame::PeakLimiter: return FrameLim;
        case Frame::OutputPolarity: return FrameParam[2];
        }
        return nullptr;
    };
    for (const EditSatCaptions::Caption& c : EditSatCaptions::kCaptions) {
        // Names are plain Latin-1 identifiers, while the texts are read as UTF-8 and may hold
        // other characters.
        QLabel* label = makeLabel(frameOf(c.frame), QString::fromLatin1(c.name), QString::fromUtf8(c.text), c.left, c.top,
                                  c.width, c.height);
        if (c.small) {
            QFont small = label->font();
            small.setPointSize(7);
            label->setFont(small);
        }
    }
}

// Fills the output page right of its 5460 wide section. The upper row starts at 5520 and runs with
// gaps of 60 to 14550; the lower row stands at 3760, 60 under the 3700 high frames, and ends at
// 4500 like the sections.
void FrmEditSat::createOutputFrames() {
    FrameCmp[1] = makeFrame(FrameOut, indexed("FrameCmp", 1), 5520, 0, 4500, 3700);
    FrameLim = makeFrame(FrameOut, "FrameLim", 10080, 0, 2400, 3700);
    FrameParamCover[0] = makeFrame(FrameOut, indexed("FrameParamCover", 0), 12540, 0, 975, 3700);
    Label2[15] = makeLabel(FrameParamCover[0], indexed("Label2", 15), QStringLiteral("HARD\nLIMITER"), 0, 0, 975, 585,
                           Qt::AlignCenter);
    // Centred in the 975 wide cover frame, (975 - 615) / 2 = 180, and ending at 3300, above the
    // unit label at 3360.
    FrameCmpPar[15] = makeFrame(FrameParamCover[0], indexed("FrameCmpPar", 15), 180, 600, 615, 2700, false);
    LabelCmpPar[15] = makeLabel(FrameParamCover[0], indexed("LabelCmpPar", 15), QStringLiteral("dB"), 180, 3360, 615, 240);
    FrameParamCover[1] = makeFrame(FrameOut, indexed("FrameParamCover", 1), 13575, 0, 975, 3700);
    makeLabel(FrameParamCover[1], "LabelMakeupTitle", QStringLiteral("MAKEUP"), 0, 0, 975, 585, Qt::AlignCenter);
    // The box carries no text of its own; the word beside it is a separate label.
    CheckLHLink = new QCheckBox(FrameParamCover[1]);
    CheckLHLink->setObjectName("CheckLHLink");
    CheckLHLink->setGeometry(twipsRect(120, 3330, 255, 255));
    LabelLHLink = makeLabel(FrameParamCover[1], "LabelLHLink", QStringLiteral("Link"), 420, 3330, 500, 255);

    createXoverColumn();  // FrmEditSatXover.cpp
    FrameDly[1] = makeFrame(FrameOut, indexed("FrameDly", 1), 5520, 3760, 3000, 740);
    FrameParam[2] = makeFrame(FrameOut, indexed("FrameParam", 2), 8580, 3760, 1500, 740);

    // Gain reduction: a bar growing down from 1500 in its frame, a read-out and a lamp each.
    const std::array<QFrame*, 3> grFrames{FrameCmp[0], FrameCmp[1], FrameLim};
    for (int i = 0; i < 3; ++i) {
        QFrame* f = grFrames[size_t(i)];
        // The width comes back in pixels and is turned into twips, so one set of offsets from the
        // right edge fits frames of different widths. At 4500 the read-out runs from 3780 to 4440,
        // and lamp and bar are centred on one another near 4110.
        const int right = f->width() * platform::kTwipsPerPixel;
        LabelActivity[size_t(i)] = makeLabel(f, indexed("LabelActivity", i), QStringLiteral("0"), right - 720, 1110, 660,
                                             240, Qt::AlignCenter);
        LabelActivity[size_t(i)]->setStyleSheet(QStringLiteral("color: yellow;"));
        ImageLedLim[size_t(i)] = makeLabel(f, indexed("ImageLedLim", i), QString(), right - 435, 870, 90, 90);
        ImageLedLim[size_t(i)]->setScaledContents(true);
        ImageLedLim[size_t(i)]->setPixmap(Meters::LedPicture(0));
        // Starts hidden and with no height, which stands for no reduction. The top stays at 1500,
        // so the height alone shows the amount.
        LabelCmpMeter[size_t(i)] = makeLabel(f, indexed("LabelCmpMeter", i), QString(), right - 412, 1500, 45, 0);
        LabelCmpMeter[size_t(i)]->setStyleSheet(QStringLiteral("background: yellow;"));
        LabelCmpMeter[size_t(i)]->hide();
    }
    // The hard limiter has a lamp but no bar or read-out, so just this array has an entry 3. The
    // lamp overlaps FrameCmpPar[15] and is visible because it's made later and lies above it.
    ImageLedLim[3] = makeLabel(FrameParamCover[0], indexed("ImageLedLim", 3), QString(), 460, 3120, 90, 90);
    ImageLedLim[3]->setScaledContents(true);
    ImageLedLim[3]->setPixmap(Meters::LedPicture(0));
}

}  // namespace editor
