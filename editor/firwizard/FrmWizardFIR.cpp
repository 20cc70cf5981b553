/*
 * Builds the FIR wizard's window, resets the shared wizard state for a new session and leads the
 * user from the check list through geometry, wiring, impulse response and calculation to
 * verification. The constructor makes the controls before Form_Load runs, because loading writes
 * straight into them. After that a navigation click reaches NavigateWizard, which sets flags and
 * CurrentPage, and ShowWizardPage then dresses the page from that state. Yes and no in the state
 * are written as -1 and 0, whereas the ticks of the check list and the geometry page use 1 and 0.
 * Closing runs through closeEvent, which may ask about saving before it ends the modal loop.
 */
#include "editor/firwizard/FrmWizardFIR.h"

#include "editor/firwizard/MeasurementBypass.h"
#include "platform/dsp/ResponseCalculator.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardPictures.h"
#include "editor/firwizard/WizardState.h"
#include "platform/base/Rounding.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/CaptionCheck.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SetupPictures.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/Units.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

namespace editor::firwizard {

namespace WizardPages {
namespace {
// One set of replacements for the whole program. A hook that is set runs in place of the window's
// own method for opening, calculating or saving; an empty one leaves the method in charge.
Hooks g_hooks;
}
Hooks& hooks() { return g_hooks; }
// Assigning a fresh Hooks drops every replacement at once, so a hook set for one window does not
// reach the next.
void resetHooks() { g_hooks = Hooks{}; }
}  // namespace WizardPages

namespace {

using platform::twipsRect;
constexpr uint32_t kGrey = 0xC0C0C0;    // RGB(192,192,192)
// Red sits in the low byte: 0x277FFF splits into blue 0x27 (39), green 0x7F (127) and red 0xFF
// (255). Grey has three equal bytes and reads the same either way, so it gives no hint of the
// order.
constexpr uint32_t kOrange = 0x277FFF;  // RGB(255,127,39)

// The state outlives the window. Form_Load therefore resets what a new session needs, and a field
// it leaves alone still holds the value from the last opening.
WizardState& ws() { return WizardModule::state(); }
WizardGlobals& wg() { return WizardModule::globals(); }

// Despite the parameter's name, callers pass a rectangle that twipsRect has already converted. The
// same holds for link and picture below.
QLabel* text(QWidget* parent, const QString& name, const QString& caption, QRect twips, uint32_t colour = kGrey) {
    return makeCaption(parent, name, caption, twips, colour, true);
}

platform::ClickableLabel* link(QWidget* parent, const QString& name, const QString& caption, QRect twips,
                               uint32_t colour = kGrey) {
    return makeLink(parent, name, caption, twips, colour, true);
}

platform::ClickableImage* picture(QWidget* parent, const QString& name, QRect twips, const QPixmap& pixmap) {
    platform::ClickableImage* image = makeImage(parent, name, twips);
    image->setPicture(pixmap);
    return image;
}

}  // namespace

// ---------------------------------------------------------------- the window

FrmWizardFIR::FrmWizardFIR(QWidget* parent) : QDialog(parent) {
    // The order matters. buildWindow makes the page frames and both progress bars, buildPages
    // fills and places them, and Form_Load writes to controls of every group, including the card
    // lists that buildPages leaves to buildAsioChoosers.
    buildWindow();
    buildPages();
    buildAsioChoosers();
    buildMeasureControls();
    buildCalcControls();
    buildVerifyControls();
    Form_Load();
    // Captions laid out for a face this machine may lack are fitted to their places.
    platform::fitCaptions(this);
}

// Also covers a window destroyed without a close event. After a normal close endMeasurements has
// already run in closeEvent, so it has to bear a second call.
FrmWizardFIR::~FrmWizardFIR() { endMeasurements(); }

// The window lives on the stack for one session, and exec returns once closeEvent calls done. A
// standard exception from building or running it becomes false here; true says only that the
// session ended, not what the user did in it.
bool FrmWizardFIR::showModal(QWidget* parent) {
    try {
        FrmWizardFIR window(parent);
        window.exec();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void FrmWizardFIR::buildWindow() {
    setObjectName(QStringLiteral("FrmWizardFIR"));
    setWindowTitle(QStringLiteral("FIR Wizard"));
    // With CustomizeWindowHint the title bar gets just what is listed, a title and a close button.
    // The layout is in fixed places, which is why the size is fixed as well.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(twipsRect(0, 0, 17520, 9510).size());
    platform::setBackColor(this, 0x202020);

    LabelTitle = text(this, QStringLiteral("LabelTitle"), QString(), twipsRect(360, 360, 12000, 600), 0xFFFFFF);
    QFont titleFont = LabelTitle->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    LabelTitle->setFont(titleFont);

    // Page numbers double as array indexes, and there is no page 5, so that entry gets no frame.
    // Loops over PageFrame must allow for the gap. The frames share one place, and ShowWizardPage
    // shows one at a time.
    for (int page : {0, 1, 2, 3, 4, 6}) {
        auto* frame = new QWidget(this);
        frame->setObjectName(indexedName("PageFrame", page));
        frame->setGeometry(twipsRect(360, 1200, 16815, 7695));
        platform::setBackColor(frame, 0x202020);
        PageFrame[size_t(page)] = frame;
    }
    const int navLeft[3] = {360, 7860, 15360};
    for (int n = 0; n < 3; ++n) {
        const QRect place = twipsRect(navLeft[n], 9000, 1800, 420);
        // Picture and caption fill the same rectangle, and the caption is made second so that it
        // lies on top. Both lead to the same call, so a click counts whichever of the two receives
        // it.
        BtnNavigateImg[size_t(n)] = picture(this, indexedName("BtnNavigateImg", n), place, buttonPicture(place.width(), place.height()));
        BtnNavigateLbl[size_t(n)] = link(this, indexedName("BtnNavigateLbl", n), QString(), place, 0xFFFFFF);
        BtnNavigateLbl[size_t(n)]->setAlignment(Qt::AlignCenter);
        connect(BtnNavigateImg[size_t(n)], &platform::ClickableLabel::clicked, this, [this, n] { NavigateWizard(int16_t(n)); });
        connect(BtnNavigateLbl[size_t(n)], &platform::ClickableLabel::clicked, this, [this, n] { NavigateWizard(int16_t(n)); });
    }
    // The recall button has a picture but no caption, and it lies outside the row of three.
    // setButton and navigationEnabled use both arrays or the label, so they must not be called
    // with 4.
    BtnNavigateImg[4] = picture(this, indexedName("BtnNavigateImg", 4), twipsRect(16680, 360, 480, 480), glyphButtonPicture(32, Glyph::Open));
    BtnNavigateImg[4]->setToolTip(QStringLiteral("Recall from PC"));
    connect(BtnNavigateImg[4], &platform::ClickableLabel::clicked, this, [this] { NavigateWizard(4); });

    LblWait = text(this, QStringLiteral("LblWait"), QStringLiteral("Please wait...."), twipsRect(7000, 8500, 3000, 300));
    ProgressBar1 = new QProgressBar(PageFrame[2]);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Shared by the measure and the verify page: it sits on the window, above both.
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
}

void FrmWizardFIR::buildPages() {
    // ---- 0 welcome
    QWidget* p0 = PageFrame[0];
    text(p0, QStringLiteral("LblIntro"),
         QStringLiteral("This wizard corrects the transfer function of the loudspeaker with FIR filtering. Once the "
                        "HP/LP filters, PEQ and delays of the output channels are set, the impulse response is "
                        "measured through an ASIO card and the wizard generates the correcting coefficients. A saved "
                        "measurement can be used instead of measuring."),
         twipsRect(240, 240, 16000, 1200));
    text(p0, QStringLiteral("LblCheckHeading"),
         QStringLiteral("If you want to proceed with IR measurement please check the following:"),
         twipsRect(240, 1800, 16000, 300), 0xFFFFFF);
    const char* items[3] = {
        "An ASIO card, a measurement microphone and a (at least) 4m x 5m x 4m room are available",
        ("Hp/Lp filters, PEQ and delay are already set on the DSP output channels for a nearly flat  anechoic "
         "frequency response on axis"),
        "All dynamic processors in the DSP will be turned off"};
    for (int n = 0; n < 3; ++n) {
        // The rows are 600 twips apart, so the ticks lie at 2400, 3000 and 3600. The third row is
        // a notice more than a question: page 0 hides its tick, and the start button does not
        // depend on it.
        ImgCheckSetting[size_t(n)] = picture(p0, indexedName("ImgCheckSetting", n), twipsRect(480, 2400 + 600 * n, 240, 240), checkPicture(false));
        LblCheckSetting[size_t(n)] = link(p0, indexedName("LblCheckSetting", n), QString::fromLatin1(items[n]),
                                          twipsRect(840, 2370 + 600 * n, 15000, 500));
        connect(ImgCheckSetting[size_t(n)], &platform::ClickableLabel::clicked, this, [this, n] { ToggleCheckItem(int16_t(n)); });
        connect(LblCheckSetting[size_t(n)], &platform::ClickableLabel::clicked, this, [this, n] { ToggleCheckItem(int16_t(n)); });
    }

    // ---- 1 geometry
    namespace Pictures = platform::SetupPictures;
    QWidget* p1 = PageFrame[1];
    const char* setups[3] = {"P.A. suspended loudspeaker", "P.A. loudspeaker meas. on ground", "Ground monitor loudspeaker"};
    for (int n = 0; n < 3; ++n) {
        BtnImgPage1[size_t(n)] = picture(p1, indexedName("BtnImgPage1", n), twipsRect(240 + 5400 * n, 240, 480, 480), optionPicture(false));
        BtnLblPage1[size_t(n)] = link(p1, indexedName("BtnLblPage1", n), QString::fromLatin1(setups[n]), twipsRect(840 + 5400 * n, 300, 4400, 300));
        connect(BtnImgPage1[size_t(n)], &platform::ClickableLabel::clicked, this, [this, n] { SelectGeometry(int16_t(n)); });
        connect(BtnLblPage1[size_t(n)], &platform::ClickableLabel::clicked, this, [this, n] { SelectGeometry(int16_t(n)); });
        // The three pictures lie on top of each other, and ShowGeometry leaves just the chosen one
        // visible.
        ImgSpeaker[size_t(n)] = text(p1, indexedName("ImgSpeaker", n), QString(), twipsRect(240, 1000, 8000, 4800), 0xFFFFFF);
        ImgSpeaker[size_t(n)]->setAlignment(Qt::AlignCenter);
        // The frame has to be set before the picture is drawn. It narrows contentsRect, and the
        // picture is made to exactly that size.
        ImgSpeaker[size_t(n)]->setFrameShape(QFrame::Box);
        ImgSpeaker[size_t(n)]->setPixmap(
            Pictures::setupPicture(n, ImgSpeaker[size_t(n)]->contentsRect().size(), Pictures::setupCaption(n)));
        ImgSpeaker[size_t(n)]->setToolTip(Pictures::setupText(n));
    }
    // Two obstacle pictures serve three setups: the first goes with setups 0 and 1, the second
    // with setup 2, as ShowGeometry picks them.
    for (int n = 0; n < 2; ++n) {
        ImgSpeaker1[size_t(n)] = text(p1, indexedName("ImgSpeaker1", n), QString(), twipsRect(8500, 1000, 8000, 4800), 0xFFFFFF);
        ImgSpeaker1[size_t(n)]->setAlignment(Qt::AlignCenter);
        ImgSpeaker1[size_t(n)]->setFrameShape(QFrame::Box);
        ImgSpeaker1[size_t(n)]->setPixmap(
            Pictures::obstaclePicture(ImgSpeaker1[size_t(n)]->contentsRect().size(), Pictures::obstacleCaption(n)));
        ImgSpeaker1[size_t(n)]->setToolTip(Pictures::obstacleText(n));
    }
    text(p1, QStringLiteral("LblGeometryNote"),
         QStringLiteral("Cabinet-microphone distance should be the one indicated.                                     "
                        "Obstancles distance must be equal or greater than the values in the pictures"),
         twipsRect(240, 6000, 16000, 600));
    ImgCheckGeometry = picture(p1, QStringLiteral("ImgCheckGeometry"), twipsRect(240, 7000, 240, 240), checkPicture(false));
    LblGeometry = link(p1, QStringLiteral("LblGeometry"),
                       QStringLiteral("Ok, measurement geometry is already set up, following one of the three cases above"),
                       twipsRect(600, 6970, 15000, 300), 0xFFFFFF);
    connect(ImgCheckGeometry, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::ToggleGeometryConfirmed);
    connect(LblGeometry, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::ToggleGeometryConfirmed);

    // ---- 2 wiring (the choosers come with buildAsioChoosers)
    QWidget* p2 = PageFrame[2];
    BtnTestImg = picture(p2, QStringLiteral("BtnTestImg"), twipsRect(240, 3000, 1800, 420), buttonPicture(120, 28));
    BtnTestLbl = link(p2, QStringLiteral("BtnTestLbl"), QStringLiteral("Test"), twipsRect(240, 3000, 1800, 420), 0xFFFFFF);
    BtnTestLbl->setAlignment(Qt::AlignCenter);
    text(p2, QStringLiteral("LblTestHint"),
         QStringLiteral("Select an ASIO card, ASIO Input and Output to enable the \"Test\" button."),
         twipsRect(2400, 3060, 10000, 300));
    LblDemoNote = text(p2, QStringLiteral("LblDemoNote"), QStringLiteral("Press \"Next\" to continue in Demo mode"),
                       twipsRect(240, 7200, 10000, 300), kOrange);
    WiringText = link(p2, QStringLiteral("Label2(3)"),
                      QStringLiteral("Turn off the physical input gain knob. Press TEST and rotate gently the knob up. "
                                     "Make some trials adjusting the knob until: - DSP input and DSP output are not "
                                     "clipping not limiting or compressing.\n-The sine sweep sound is intense but not "
                                     "annoying.\nNow check Mic In signal. Make some trials adjusting audio card input "
                                     "gain knob until input signal is about -6dBFS"),
                      twipsRect(240, 4000, 16000, 900));
    // A click on the instructions closes any open card list, so the user need not choose an entry
    // to get rid of it.
    connect(WiringText, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::HideAsioLists);
    PeakValueLbl = text(p2, QStringLiteral("PeakValueLbl"), QString(), twipsRect(240, 5200, 3000, 300));
    {
        // The reading stays as bright as the bar beside it while the test holds the window.
        QPalette live = PeakValueLbl->palette();
        live.setColor(QPalette::Disabled, QPalette::WindowText, live.color(QPalette::Active, QPalette::WindowText));
        PeakValueLbl->setPalette(live);
    }
    MeasureStatusLbl = text(p2, QStringLiteral("MeasureStatusLbl"), QString(), twipsRect(3600, 5200, 6000, 300));
    // The bar was made in buildWindow as a child of this page and is only placed here, in twips of
    // the page.
    ProgressBar1->setGeometry(twipsRect(240, 5700, 8000, 300));

    // ---- 3 impulse response
    QWidget* p3 = PageFrame[3];
    BtnImgMeasure = picture(p3, QStringLiteral("BtnImgMeasure"), twipsRect(240, 120, 1800, 420), buttonPicture(120, 28));
    BtnLblMeasure = link(p3, QStringLiteral("BtnLblMeasure"), QStringLiteral("Measure IR"), twipsRect(240, 120, 1800, 420), 0xFFFFFF);
    BtnLblMeasure->setAlignment(Qt::AlignCenter);
    ImgSaveIR = picture(p3, QStringLiteral("ImgSaveIR"), twipsRect(2400, 120, 420, 420), glyphButtonPicture(28, Glyph::Save));
    LblSaveIR = link(p3, QStringLiteral("LblSaveIR"), QStringLiteral("Save IR"), twipsRect(2900, 180, 1200, 300));
    // A container of its own lets the window length display be shown and hidden as one when an
    // impulse response comes or goes.
    FrameWinLenght = new QWidget(p3);
    FrameWinLenght->setObjectName(QStringLiteral("FrameWinLenght"));
    FrameWinLenght->setGeometry(twipsRect(4800, 60, 6000, 600));
    LblWinLen = text(FrameWinLenght, QStringLiteral("LblWinLen"), QString(), twipsRect(0, 120, 6000, 300));
    LblPeakMis = text(p3, QStringLiteral("LblPeakMis"), QStringLiteral("Peak Level = -99 dB"), twipsRect(11400, 180, 3600, 300));

    // ---- 4 calculate
    QWidget* p4 = PageFrame[4];
    BtnImgCalc = picture(p4, QStringLiteral("BtnImgCalc"), twipsRect(240, 120, 1800, 420), buttonPicture(120, 28));
    BtnLblCalc = link(p4, QStringLiteral("BtnLblCalc"), QStringLiteral("Calculate FIR"), twipsRect(240, 120, 1800, 420), 0xFFFFFF);
    BtnLblCalc->setAlignment(Qt::AlignCenter);
    ImgSaveFIR = picture(p4, QStringLiteral("ImgSaveFIR"), twipsRect(2400, 120, 420, 420), glyphButtonPicture(28, Glyph::Save));
    ImgSaveFIR->setToolTip(QStringLiteral("Save FIR"));

    // ---- 6 verify
    QWidget* p6 = PageFrame[6];
    LabelMsg = text(p6, QStringLiteral("LabelMsg"), QString(), twipsRect(240, 700, 8000, 300));
    LabelPeakMis = text(p6, QStringLiteral("LabelPeakMis"), QString(), twipsRect(8400, 700, 4000, 300));
    // This bar's parent is the window, so its place counts from the window's corner. The page
    // frames start at 1200, which puts a top of 2200 at 1000 inside the page.
    ProgressBar2->setGeometry(twipsRect(600, 2200, 8000, 120));
    const char* sel[2] = {"Before Correction", "After Correction"};
    for (int n = 0; n < 2; ++n) {
        ImgCheckSel[size_t(n)] = picture(p6, indexedName("ImgCheckSel", n), twipsRect(12600 + 2100 * n, 700, 240, 240), checkPicture(true));
        LabelSel[size_t(n)] = text(p6, indexedName("LabelSel", n), QString::fromLatin1(sel[n]), twipsRect(12900 + 2100 * n, 700, 1800, 300));
    }
    ImageSaveIRVerify = picture(p6, QStringLiteral("ImageSaveIRVerify"), twipsRect(240, 60, 420, 420), glyphButtonPicture(28, Glyph::Save));
    LabelSaveIRVerify = link(p6, QStringLiteral("LabelSaveIRVerify"), QStringLiteral("Save IR Verify "), twipsRect(700, 120, 1800, 300));

    // ---- the six graphs
    const double scale = WizardObjects::hooks().screenScale ? WizardObjects::hooks().screenScale() : 1.0;
    auto graph = [&](QWidget* page, const char* name, int left) {
        auto* g = new UCWizard(scale, page);
        g->setObjectName(QString::fromLatin1(name));
        // Just the corner of the rectangle is used, hence the zero width and height; the graph's
        // size is not set here.
        g->move(twipsRect(left, 1140, 0, 0).topLeft());
        return g;
    };
    // The frequency graphs end with the page; the time graphs' last label ends before them.
    constexpr int kFreqGraphLeft = 8040;
    UC_GraphIRFIRTime = graph(p3, "UC_GraphIRFIRTime", 0);
    UC_GraphIRFIRFreq = graph(p3, "UC_GraphIRFIRFreq", kFreqGraphLeft);
    UC_GraphIRFIRTimeCalc = graph(p4, "UC_GraphIRFIRTimeCalc", 0);
    UC_GraphIRFIRFreqCalc = graph(p4, "UC_GraphIRFIRFreqCalc", kFreqGraphLeft);
    UC_GraphIRFIRTimeVerify = graph(p6, "UC_GraphIRFIRTimeVerify", 0);
    UC_GraphIRFIRFreqVerify = graph(p6, "UC_GraphIRFIRFreqVerify", kFreqGraphLeft);
    // Of the six graphs this one alone has its zero adjustment switched on in Form_Load, so it is
    // the one whose signal is connected.
    connect(UC_GraphIRFIRFreqCalc, &UCWizard::SendZeroAdjust, this, &FrmWizardFIR::UC_GraphIRFIRFreqCalc_SendZeroAdjust);
}

// ---------------------------------------------------------------- load

void FrmWizardFIR::Form_Load() {
    // Puts the shared state back to its starting values and brings the controls in line with it.
    // The steps build on each other: the tap count must be settled before the designer is made and
    // the latency limit is worked out, and the first page is shown last because it reads the
    // finished state.
    WizardState& s = ws();
    s.ConfigWorthSaving = 0;
    s.SampleRate = 48000;
    s.EqBandCount = 10;
    s.DesignerBandCount = 10;
    s.GeometryChoice = 0;

    // One row for each graph: type 0 for the time graphs and 1 for the frequency graphs, the four
    // curve names, and whether the zero adjustment is shown and at what level. The verify graphs
    // call their first two curves Before and After.
    struct GraphSetUp {
        UCWizard* graph;
        int32_t type;
        const char* names[4];
        bool zeroShown;
        double zeroLevel;
    };
    const GraphSetUp setUps[6] = {
        {UC_GraphIRFIRTime, 0, {"IR", "FIR", "IRxFIR", "Target"}, false, 0},
        {UC_GraphIRFIRFreq, 1, {"IR", "FIR", "IRxFIR", "Target"}, false, 0},
        {UC_GraphIRFIRTimeCalc, 0, {"IR", "FIR", "IRxFIR", "Target"}, false, 0},
        {UC_GraphIRFIRFreqCalc, 1, {"IR", "FIR", "IRxFIR", "Target"}, true, 2.0},
        {UC_GraphIRFIRTimeVerify, 0, {"Before", "After", "IRxFIR", "Target"}, false, 0},
        {UC_GraphIRFIRFreqVerify, 1, {"Before", "After", "IRxFIR", "Target"}, false, 0},
    };
    for (const GraphSetUp& g : setUps) {
        g.graph->SarnixWzGraphInitOcx(g.type, 200, 4096);
        g.graph->SarnixWzGraph_SetDotFreq(200);
        g.graph->SarnixWzGraph_SetWinLen(5);
        g.graph->SarnixWzGraph_SetNameCheck(g.names[0], g.names[1], g.names[2], g.names[3]);
        // The call takes its switch as -1 or 0, so the bool is translated. The 2.0 of the
        // calculate graph holds until page 4 is shown, which passes ZeroAdjustDb instead.
        g.graph->wzZeroAdjust(g.zeroShown ? -1 : 0, g.zeroLevel);
    }

    // The card lists of both pages, then the choice kept from the last opening.
    CardLister& cards = WizardObjects::cardLister();
    // Cleared and refilled from one list of names, so that a row number means the same card in all
    // three controls.
    DevListAsio->clear();
    DevListAsioVerify->clear();
    DevCombo->clear();
    const QStringList names = cards.cardNames();
    DevCombo->addItems(names);
    DevListAsio->addItems(names);
    DevListAsioVerify->addItems(names);
    FillAsioLists();
    HideAsioLists();

    s.IrAvailable = s.VerifyIrAvailable = 0;
    s.MeasureLenFactor = 1;
    for (QWidget* w : {static_cast<QWidget*>(PeakValueLbl), static_cast<QWidget*>(MeasureStatusLbl),
                       static_cast<QWidget*>(ProgressBar1), static_cast<QWidget*>(ProgressBar2),
                       static_cast<QWidget*>(LblWait), static_cast<QWidget*>(LabelPeakMis),
                       static_cast<QWidget*>(LblPeakMis)})
        w->hide();

    s.CalcAllowed = s.IrTaken = s.FirCalculated = 0;
    s.TimeChecksShown = s.FreqChecksShown = 0;  // this window's graphs have ticked nothing yet
    // Where a setting has a LastCalc twin, both start with the same value, so a comparison of the
    // two finds no difference until one is changed. A new default has to go into both.
    s.Precision = s.LastCalcPrecision = 10;
    s.MaxFreq = s.LastCalcMaxFreq = 10000;
    s.SmoothCode = s.LastCalcSmoothCode = 24;
    s.SmoothType = 0;
    s.SmoothWidthIndex = 1;
    s.SmoothThr = 8;
    s.LatencyMs = s.LastCalcLatencyMs = 4.0;
    s.MinFreq = s.LastCalcMinFreq = 250;
    s.WinLenStep = s.LastCalcWinLenStep = 30;
    s.MaxBoostCode = s.LastCalcMaxBoostCode = 38;
    s.ZeroAdjustDb = s.LastCalcZeroAdjustDb = 0.0;
    s.TapsChoice = s.LastCalcTapsChoice = 1;
    s.FirMode = s.LastCalcFirMode = 0;
    const int16_t device = EditState::state().CurrentDevice;
    // Slot 0 is not a device: valid numbers run from 1 to kDeviceSlots - 1. The test comes first
    // in the condition below so that no record is read with a number out of range.
    const bool deviceValid = device >= 1 && device < int16_t(kDeviceSlots);
    // Other kinds, and an invalid device, keep the tap count already in the state. The designer
    // and the latency limit both read this value further down.
    if (deviceValid && isSatKind(Devices::record(device).Kind)) s.FirTaps = 1024;
    s.VerifyDone = 0;

    ShowWinLen();

    s.VerifyLoaded = 0;
    s.Measurer = WizardObjects::makeIrMeasurer();
    s.Measurer->initialise(kIrMeasurerInitValue);
    makeDesigner();

    s.LatencyMinMs = 1.0;
    wg().MaxLatencyMs = WizardModule::maxLatencyFor(s.FirTaps);
    // The default of 4.0 ms may exceed what the tap count allows. With a limit of 2.5, for
    // instance, both the setting and its twin become 2.5, so the clamp itself leaves no difference
    // between them.
    if (s.LatencyMs > wg().MaxLatencyMs) s.LatencyMs = s.LastCalcLatencyMs = wg().MaxLatencyMs;
    ShowCalcParams();

    s.CurrentPage = 0;
    ShowWizardPage(0);
}

// Replaces the designer with a new one and gives it the current device's target. It is initialised
// first, since mode and bands are set on the initialised object. With no valid device it returns
// early, leaving a usable designer that has been told no bands.
void FrmWizardFIR::makeDesigner() {
    WizardState& s = ws();
    s.Designer = WizardObjects::makeFirDesigner();
    s.Designer->initialise(kFirDesignerInitValue, s.DesignerBandCount, s.FirTaps);
    s.Designer->setMode(s.FirMode);
    const int16_t device = EditState::state().CurrentDevice;
    if (device < 1 || device >= int16_t(kDeviceSlots)) return;
    const DeviceImages::FirEqTarget& target = DeviceImages::state().FirEqTargets[size_t(device)];
    // The fixed bound of 10 keeps the index within the ten bands of a target even if EqBandCount
    // were set higher.
    for (int32_t i = 0; i < s.EqBandCount && i < 10; ++i) {
        // A bypassed target keeps its bands' shapes at 0 dB.
        const double gain = target.EqBypass != 0 ? 0.0 : target.BandGain[size_t(i)];
        s.Designer->setWizardBand(i, target.BandType[size_t(i)], gain, target.BandFreq[size_t(i)], target.BandQ[size_t(i)]);
    }
}

// ---------------------------------------------------------------- pages

void FrmWizardFIR::setButton(int n, bool enabled) {
    BtnNavigateImg[size_t(n)]->setEnabled(enabled);
    BtnNavigateLbl[size_t(n)]->setEnabled(enabled);
}

bool FrmWizardFIR::navigationEnabled(int n) const {
    // isVisibleTo asks whether the button would show if the window did. Plain isVisible would be
    // false as long as the window itself is not on screen, and navigation called then would do
    // nothing.
    return BtnNavigateLbl[size_t(n)]->isEnabled() && BtnNavigateLbl[size_t(n)]->isVisibleTo(this);
}

// Sets captions and shows all three buttons, but leaves their enabled state as the last page had
// it; each page sets that afterwards. An empty caption does not hide a button, so page 6 goes on
// to call SetVerifyNavButtons.
void FrmWizardFIR::setNavigation(const char* b0, const char* b1, const char* b2) {
    const char* captions[3] = {b0, b1, b2};
    for (int n = 0; n < 3; ++n) {
        BtnNavigateLbl[size_t(n)]->setText(QString::fromLatin1(captions[n]));
        BtnNavigateImg[size_t(n)]->setVisible(true);
        BtnNavigateLbl[size_t(n)]->setVisible(true);
    }
}

// Draws a page from the state without recording it: CurrentPage is the caller's to set. A number
// outside 0 to 6, or the missing page 5, leaves the window as it is.
void FrmWizardFIR::ShowWizardPage(int16_t page) {
    if (page < 0 || page > 6 || page == 5) return;
    WizardState& s = ws();
    static constexpr const char* kTitles[7] = {"Welcome to FIR Wizard", "Measurement geometry", "Wiring and levels",
                                               nullptr, "Calculate FIR", nullptr, "Verify"};
    // Page 3 has no fixed title, since it depends on whether the response is being measured or
    // came from a file. Its table entry is null and is not used.
    const QString title = page == 3 ? QString::fromLatin1(s.MeasurePath ? "Measure Impulse Response" : "View Impulse Response")
                                    : QString::fromLatin1(kTitles[page]);
    LabelTitle->setText(title);
    BtnNavigateImg[4]->setVisible(page == 0);
    // The empty entry for page 5 is skipped. The other frames are hidden in the same pass that
    // shows the wanted one.
    for (QWidget* frame : PageFrame)
        if (frame) frame->setVisible(frame == PageFrame[size_t(page)]);
    PageFrame[size_t(page)]->raise();

    switch (page) {
    case 0:
        setNavigation("Measure IR", "Open existing IR", "Exit");
        ShowCheckItem(0);
        ShowCheckItem(1);
        ImgCheckSetting[2]->hide();
        UpdateStartButton();
        break;
    case 1:
        setNavigation("Back", "Exit", "Next");
        ShowGeometryCheck();
        ShowGeometry();
        UpdateGeometryNext();
        break;
    case 2:
        setNavigation("Back", "Exit", "Next");
        // Next stays enabled even without a card, because the wizard can go on in demo mode;
        // UpdateDemoNote tells the user so.
        for (int n = 0; n < 3; ++n) setButton(n, true);
        ShowWiringState();
        UpdateDemoNote();
        break;
    case 3:
        setNavigation("Back", "Exit", "Next");
        ShowWinLen();
        FrameWinLenght->setVisible(s.IrAvailable != 0);
        BtnImgMeasure->show();
        BtnLblMeasure->show();
        setMeasureEnabled(true);
        ImgSaveIR->setVisible(s.IrAvailable != 0);
        LblSaveIR->setVisible(s.IrAvailable != 0);
        for (int n = 0; n < 3; ++n) setButton(n, true);
        // Must follow the loop, which has just enabled all three. Without an impulse response
        // there is nothing to calculate from, so Next is switched off again.
        setButton(2, s.IrAvailable != 0);
        break;
    case 4: {
        setNavigation("Back", "Exit", "Verify");
        // From the first visit to this page on, closing the window asks whether to save. Going
        // back does not clear the flag; a new opening does.
        s.ConfigWorthSaving = -1;
        UC_GraphIRFIRFreqCalc->wzZeroAdjust(-1, s.ZeroAdjustDb);
        BtnImgCalc->setEnabled(s.CalcAllowed != 0);
        BtnLblCalc->setEnabled(s.CalcAllowed != 0);
        // The calculation runs on every entry to the page, also when coming back from
        // verification. It stands before the save and store buttons are set because they depend on
        // FirCalculated, which it may change.
        if (s.CalcAllowed != 0) {
            if (const auto& calculate = WizardPages::hooks().CalculateFir) calculate(*this);
            else CalculateFir();
        }
        ImgSaveFIR->setEnabled(s.FirCalculated != 0);
        ImgStoreFIR->setEnabled(s.FirCalculated != 0);
        LblStoreFIR->setEnabled(s.FirCalculated != 0);
        // Worked out again from the present tap count, since the limit found at loading holds only
        // for the count of that moment. The controls are filled after the clamp so that they show
        // the value in force.
        wg().MaxLatencyMs = WizardModule::maxLatencyFor(s.FirTaps);
        if (s.LatencyMs > wg().MaxLatencyMs) s.LatencyMs = s.LastCalcLatencyMs = wg().MaxLatencyMs;
        ShowCalcParams();
        for (int n = 0; n < 3; ++n) setButton(n, true);
        break;
    }
    case 6:
        setNavigation("Back", "Exit", "");
        ShowVerifyAsioState();
        LabelMsg->hide();
        LabelPeakMis->hide();
        ProgressBar2->hide();
        // Comes after setNavigation, which has just made all three buttons visible, so that what
        // it decides about them stands.
        SetVerifyNavButtons();
        ShowVerifyCurves();
        for (int n = 0; n < 2; ++n) {
            LabelSel[size_t(n)]->setVisible(s.VerifyDone != 0);
            ImgCheckSel[size_t(n)]->setVisible(s.VerifyDone != 0);
        }
        ImageSaveIRVerify->setVisible(s.VerifyIrAvailable != 0);
        LabelSaveIRVerify->setVisible(s.VerifyIrAvailable != 0);
        break;
    default:
        break;
    }
}

// Compares coefficient by coefficient with exact equality, so the slightest difference counts as
// not stored. A stored FIR shorter than the calculated one fails at the first missing entry;
// entries beyond the calculated length are not looked at.
bool FrmWizardFIR::storedFirMatches() const {
    const WizardState& s = ws();
    // With nothing calculated there is nothing the unit could hold: ask, as for a changed FIR.
    if (s.CalculatedFir.empty()) return false;
    for (size_t i = 0; i < s.CalculatedFir.size(); ++i)
        if (i >= s.StoredFir.size() || s.StoredFir[i] != s.CalculatedFir[i]) return false;
    return true;
}

// Turns a button into a step, depending on the current page: 0 to 2 are the bottom row and 4 is
// the recall button. Other numbers do nothing.
void FrmWizardFIR::NavigateWizard(int16_t button) {
    WizardState& s = ws();
    // The check is made here as well as on the controls, so a direct call cannot pass a button
    // that is disabled or hidden. The recall button is tested by page instead.
    if (button >= 0 && button < 3 && !navigationEnabled(button)) return;
    auto go = [&](int16_t page) {
        // CurrentPage is set before the page is drawn, so whatever runs while it is shown, such as
        // the calculation on page 4, already finds the new number.
        s.CurrentPage = page;
        ShowWizardPage(page);
    };
    const int16_t page = s.CurrentPage;
    switch (button) {
    case 0:
        if (page == 0) {
            s.IrFromStartPage = 0;
            go(1);
        } else if (page == 1) {
            go(0);
        } else if (page == 2) {
            HideAsioLists();
            go(1);
        } else if (page == 3) {
            // Back retraces the way the user came: to the wiring page after measuring, to the
            // start page when the response was opened from a file.
            go(s.MeasurePath ? 2 : 0);
        } else if (page == 4) {
            go(3);
        } else if (page == 6) {
            go(4);
        }
        break;
    case 1:
        if (page == 0) {
            const auto& open = WizardPages::hooks().OpenIrFile;
            // When opening fails or is cancelled, nothing changes and page 0 stays. On success the
            // flags are set before go(3), because page 3 takes its title from MeasurePath and its
            // Next button from IrAvailable.
            if (open ? open(*this) : OpenIrFile()) {
                s.IrFromStartPage = -1;
                s.IrAvailable = -1;
                s.MeasurePath = 0;
                FrameWinLenght->show();
                go(3);
            }
        } else {
            // Exit is the middle button on every page but the first, where that place opens a file
            // and the right-hand button exits instead.
            close();
        }
        break;
    case 2:
        if (page == 0) {
            close();
        } else if (page == 1) {
            go(2);
        } else if (page == 2) {
            // Without a measured response, results left from earlier work must not count. Clearing
            // CalcAllowed keeps page 4 from calculating on entry, and clearing FirCalculated keeps
            // its save and store buttons off.
            if (s.IrTaken == 0) {
                s.CalcAllowed = 0;
                s.FirCalculated = 0;
            }
            s.MeasurePath = -1;
            HideAsioLists();
            go(3);
        } else if (page == 3) {
            go(4);
        } else if (page == 4) {
            // Verification measures through the unit, so the user is warned when the FIR just
            // calculated is not the one stored. Any answer but Yes stays on page 4.
            s.FirStoredMatches = storedFirMatches() ? -1 : 0;
            if (s.FirStoredMatches == 0) {
                const platform::Answer answer = platform::showMessage(
                    QString::fromUtf8(tr2("The actual FIR has not been stored.\nDo you want to proceed anyway ?",
                                          "当前 FIR 尚未存储。\n是否仍要继续?")),
                    QString::fromUtf8(tr2("Verify FIR", "验证 FIR")), platform::Buttons::YesNo, platform::Icon::Question);
                if (answer != platform::Answer::Yes) break;
            }
            go(6);
        }
        break;
    case 4:
        // The page is tested first, so no file is opened from anywhere but the start page. A
        // recalled configuration then takes the same path as an opened impulse response.
        if (page == 0 && (WizardPages::hooks().OpenWizardFile ? WizardPages::hooks().OpenWizardFile(*this) : OpenWizardFile())) {
            s.IrAvailable = -1;
            s.IrFromStartPage = -1;
            s.MeasurePath = 0;
            FrameWinLenght->show();
            go(3);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- check list and geometry

void FrmWizardFIR::ToggleCheckItem(int16_t n) {
    if (n < 0 || n > 2) return;
    // The ticks live in the globals, which Form_Load does not clear, so they survive closing and
    // reopening the wizard. Any value other than 1 counts as unticked and turns into 1.
    auto& flag = wg().WizardCheckFlags[size_t(n)];
    flag = flag == 1 ? 0 : 1;
    ShowCheckItem(n);
    UpdateStartButton();
}

void FrmWizardFIR::ShowCheckItem(int16_t n) {
    ImgCheckSetting[size_t(n)]->setPicture(checkPicture(wg().WizardCheckFlags[size_t(n)] == 1));
}

void FrmWizardFIR::UpdateStartButton() {
    // Measuring needs both of the first two ticks. With flags 1 and 0 the left button is disabled
    // and the third line hidden; with 1 and 1 both appear for use. Opening a file and leaving are
    // possible either way.
    const bool ready = wg().WizardCheckFlags[0] == 1 && wg().WizardCheckFlags[1] == 1;
    setButton(0, ready);
    LblCheckSetting[2]->setVisible(ready);
    setButton(1, true);
    setButton(2, true);
}

void FrmWizardFIR::SelectGeometry(int16_t n) {
    // Choosing the present setup again is ignored, so one of the three is always chosen and a
    // click cannot clear it.
    if (n < 0 || n > 2 || n == ws().GeometryChoice) return;
    ws().GeometryChoice = n;
    ShowGeometry();
}

void FrmWizardFIR::ShowGeometry() {
    const int16_t chosen = ws().GeometryChoice;
    for (int n = 0; n < 3; ++n) {
        BtnLblPage1[size_t(n)]->setStyleSheet(colourSheet(n == chosen ? kOrange : kGrey));
        BtnImgPage1[size_t(n)]->setPicture(optionPicture(n == chosen));
        ImgSpeaker[size_t(n)]->setVisible(n == chosen);
    }
    // Setups 0 and 1 share the first obstacle picture, and setup 2 has the second.
    const int right = chosen < 2 ? 0 : 1;
    for (int n = 0; n < 2; ++n) ImgSpeaker1[size_t(n)]->setVisible(n == right);
}

void FrmWizardFIR::ToggleGeometryConfirmed() {
    auto& flag = wg().WizardGeometryConfirmed;
    flag = flag == 1 ? 0 : 1;
    ShowGeometryCheck();
    UpdateGeometryNext();
}

void FrmWizardFIR::ShowGeometryCheck() { ImgCheckGeometry->setPicture(checkPicture(wg().WizardGeometryConfirmed != 0)); }

void FrmWizardFIR::UpdateGeometryNext() {
    setButton(0, true);
    setButton(1, true);
    // Next waits for the confirmation. ToggleGeometryConfirmed therefore calls this after each
    // change, and page 1 calls it on entry because the tick may remain from an earlier opening.
    setButton(2, wg().WizardGeometryConfirmed == 1);
}

void FrmWizardFIR::UpdateDemoNote() {
    const auto& sel = wg().WizardAsioSelection;
    // An entry of -1 means nothing is chosen. One such entry among the three is enough for the
    // note, so it goes away only when all are set.
    LblDemoNote->setVisible(sel[0] == -1 || sel[1] == -1 || sel[2] == -1);
}

// ---------------------------------------------------------------- closing

bool FrmWizardFIR::Form_QueryUnload() {
    // Returns whether the window may close. Before page 4 has been shown there is nothing to ask
    // about. Afterwards Cancel keeps the window open, No closes it without saving, and Yes saves
    // first.
    if (ws().ConfigWorthSaving == 0) return true;
    const platform::Answer answer = platform::showMessage(
        QString::fromUtf8(tr2("Do you want to store all wizard configurations to PC?", "是否将所有向导配置保存到电脑?")),
        QString::fromUtf8(tr2("Wizard Exit", "退出向导")), platform::Buttons::YesNoCancel, platform::Icon::Question);
    if (answer == platform::Answer::Cancel) return false;
    if (answer == platform::Answer::Yes) {
        if (const auto& save = WizardPages::hooks().SaveWizardFile) save(*this);
        else SaveWizardFile();
    }
    return true;
}

void FrmWizardFIR::closeEvent(QCloseEvent* event) {
    if (!Form_QueryUnload()) {
        // An ignored event leaves the window and its modal loop running, with the measurements
        // untouched.
        event->ignore();
        return;
    }
    event->accept();
    endMeasurements();
    // Called on the base class to end the loop in which showModal waits. The default closeEvent
    // would go through reject, which here leads back to close.
    QDialog::done(QDialog::Rejected);
}

// Escape arrives here in a QDialog. Sending it through close makes it ask the same question as the
// title bar's button and the Exit button.
void FrmWizardFIR::reject() { close(); }

}  // namespace editor::firwizard
