// Creation and placement of the SUB edit window's frames, in twips.
#include "editor/sub/FrmEditSub.h"

#include "editor/graphs/SatGraph.h"
#include "editor/editwindow/FamilyControls.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace editor {
namespace {

using FamilyControls::buttonPicture;
using platform::indexed;
using platform::makeClickLabel;
using platform::makeEntry;
using platform::makeFrame;
using platform::makeImage;
using platform::makeLabel;
using platform::makeShape;

// Builds the window's skeleton: title bar, status lamps, the frames common to both pages, the two
// page frames and the tabs that choose between them. createControls runs all the builders, and the
// frames made here are the parents that the later ones fill. The page frames share one rectangle,
// so only one of them may be visible at a time. Positions are relative to the parent frame, and
// neighbouring frames are mostly kept 60 twips apart.
const std::array<const char*, 2> kTabCaptions{"INPUT", "OUTPUT"};
// A tab is 1260 wide, so the first ends at 1320 and the second starts 60 further on.
constexpr std::array<int, 2> kTabLeft{60, 1380};

}  // namespace

// The order matters. createPages has to come before the builders that hang controls into its
// frames, such as createInputControls, createFilterControls and createGraphView; moved ahead of it
// they would use parents that do not exist yet. Among overlapping siblings the one made later lies
// on top.
void FrmEditSub::createControls() {
    createTitleBar();
    createButtonBar();
    createStatus();
    createPages();
    createTabs();
    createHiddenHolder();
    createLevelControls();
    createInputControls();
    createDynamicsControls();
    createGainReductionDisplays();
    createFilterControls();
    createPeqControls();
    createGraphView();
}

void FrmEditSub::createTitleBar() {
    auto* bar = makeLabel(this, "ImageTitlebar", QString(), 0, 0, 19680, 420);
    bar->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(70,70,70), stop:1 rgb(30,30,30));"));
    // An empty label over the bar that takes the mouse for dragging the window. It ends at 17280,
    // well before the close button at 19230.
    LabelMoveFrm = makeClickLabel(this, "LabelMoveFrm", QString(), 0, 0, 17280, 420);
    LabelMoveFrm->setHandCursor(false);
    LabelTitleBar = makeLabel(this, "LabelTitleBar", QString(), 480, 45, 11400, 330);
    // The title is made after the drag label and lies above it; letting the mouse through keeps
    // the window draggable by its title.
    LabelTitleBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelTitleBar->setStyleSheet(QStringLiteral("color: rgb(230,230,230); font-weight: bold;"));
    ImgWinClose = makeImage(this, "ImgWinClose", buttonPicture(QStringLiteral("X"), 330, 330, QColor(150, 40, 40)),
                            19230, 45, 330, 330);
    ImgWinClose->setToolTip(QStringLiteral("Close"));
    connect(ImgWinClose, &platform::ClickableLabel::clicked, this, [this] { ImgWinClose_Click(); });
    // The drag works in screen coordinates. A position inside the label would be measured from
    // something that moves along with the window.
    connect(LabelMoveFrm, &platform::ClickableLabel::pressed, this,
            [this](Qt::MouseButton, QPoint p) { LabelMoveFrm_MouseDown(LabelMoveFrm->mapToGlobal(p)); });
    connect(LabelMoveFrm, &platform::ClickableLabel::moved, this,
            [this](Qt::MouseButtons, QPoint p) { LabelMoveFrm_MouseMove(LabelMoveFrm->mapToGlobal(p)); });
    connect(LabelMoveFrm, &platform::ClickableLabel::released, this, [this](Qt::MouseButton, QPoint) { LabelMoveFrm_MouseUp(); });

    // Status lamps beside the meters.
    FrameParam[5] = makeFrame(this, indexed("FrameParam", 5), 17160, 1440, kStatusWidth, 660);
    LabelAutoStandby = makeLabel(FrameParam[5], "LabelAutoStandby", QStringLiteral("AUTOSTANDBY"), 0, 60, kStatusWidth,
                                 240, Qt::AlignCenter);
    LabelAutoSleep = makeLabel(FrameParam[5], "LabelAutoSleep", QStringLiteral("AUTOSLEEP "), 0, 360, kStatusWidth, 240,
                               Qt::AlignCenter);
}

// What has the window itself as parent stays visible on both pages; what has FrameInp or FrameOut
// as parent comes and goes with its page. The builders called later add their own frames and
// controls to these.
void FrmEditSub::createPages() {
    // Outside the pages: mute, input source, noise generator, the gain fader, the graph.
    FrameParam[4] = makeFrame(this, indexed("FrameParam", 4), 60, 1500, 1200, 1020);
    makeLabel(FrameParam[4], "LabelMute", QStringLiteral("MUTE"), 60, 60, 1080, 240, Qt::AlignCenter);
    // The left column is stacked with gaps of 60: mute ends at 2520, this frame runs from 2580 to
    // 3900, and the noise generator from 3960 to 5040.
    FrameParam[9] = makeFrame(this, indexed("FrameParam", 9), 60, 2580, 3180, 1320);
    makeLabel(FrameParam[9], "LabelInputSourceTitle", QStringLiteral("INPUT SOURCE"), 60, 30, 3060, 240);
    FrameParam[14] = makeFrame(this, indexed("FrameParam", 14), 60, 3960, 3180, 1080);
    makeLabel(FrameParam[14], "LabelNoiseGenTitle", QStringLiteral("NOISE GENERATOR"), 60, 30, 3060, 240);
    // Starts at 1440 and is 3600 high, so it ends at 5040, level with the noise generator frame.
    FrameInput[0] = makeFrame(this, indexed("FrameInput", 0), 3300, 1440, 1080, 3600);
    makeLabel(FrameInput[0], "LabelGainTitle", QStringLiteral("GAIN"), 60, 30, 960, 240, Qt::AlignCenter);
    // The graph ends before the meter column: the window keeps its width, so that it still fits a
    // small laptop's screen, and the plot is narrower than the SAT's instead.
    // The frame holds the graph down to its frequency labels, a little lower than its neighbours.
    Frame10[0] = makeFrame(this, indexed("Frame10", 0), 4440, 1440, kGraphFrameWidth, 3660);
    // The SUB window uses the SAT's graph class and adapts it through the plot width alone.
    Graph = new graphs::SatGraph(Frame10[0]);
    Graph->setPlotWidth(kGraphPlotWidth);
    Graph->move(0, 0);
    // Below its frequency labels the graph draws nothing: it ends with its frame.
    Graph->resize(Graph->width(), Frame10[0]->height());
    FrameParam[7] = makeFrame(this, indexed("FrameParam", 7), 18480, 1440, 1140, 3600);

    // Both pages start at 5460, exactly where the tabs end (5100 + 360). A change to one rectangle
    // has to be made to the other too.
    FrameInp = makeFrame(this, "FrameInp", 0, 5460, 19635, 4215, false);
    FrameOut = makeFrame(this, "FrameOut", 0, 5460, 19635, 4215, false);
    // The window opens on the INPUT page.
    FrameOut->hide();
    // Left column of the INPUT page: delay to 1860, polarity from 1920 to 2820, then the high-pass
    // frame that createFilterControls places at 2880. That one ends at 3900, level with the tall
    // frames beside it.
    FrameDly[0] = makeFrame(FrameInp, indexed("FrameDly", 0), 60, 60, 2280, 1800);
    FrameParam[21] = makeFrame(FrameInp, indexed("FrameParam", 21), 60, 1920, 2280, 900);
    makeLabel(FrameParam[21], "LabelPolarity", QStringLiteral("POLARITY"), 60, 60, 2160, 240);
    // The tall frames follow each other from left to right: gate to 4500, loudness from 4560 to
    // 6240, compressor from 6300 to 10800. Widening one means moving those after it.
    FrameNG = makeFrame(FrameInp, "FrameNG", 2400, 60, 2100, 3840);
    makeLabel(FrameNG, "LabelGateTitle", QStringLiteral("GATE"), 780, 30, 1200, 240);
    Frame4 = makeFrame(FrameInp, "Frame4", 4560, 60, 1680, 3840);
    makeLabel(Frame4, "LabelLoudnessTitle", QStringLiteral("LOUDNESS FILTER"), 60, 30, 1560, 240);
    // The compressors and the peak limiter keep a column of their own right of their faders for
    // the gain-reduction read-out and bar.
    FrameCmp[0] = makeFrame(FrameInp, indexed("FrameCmp", 0), 6300, 60, 4500, 3840);
    makeLabel(FrameCmp[0], "LabelCmpTitle(0)", QStringLiteral("RMS COMPRESSOR"), 60, 30, 2400, 240);
    // Below this delay frame createFilterControls sets two filters, at 1920 and 3000. They need
    // the room down to 4020, so this column reaches lower than the others.
    FrameDly[1] = makeFrame(FrameOut, indexed("FrameDly", 1), 60, 60, 2280, 1800);
    // The OUTPUT page has its own column widths: compressor to 6900, peak limiter from 6960 to
    // 9780, hard limiter from 9840 to 12120.
    FrameCmp[1] = makeFrame(FrameOut, indexed("FrameCmp", 1), 2400, 60, 4500, 3840);
    makeLabel(FrameCmp[1], "LabelCmpTitle(1)", QStringLiteral("RMS COMPRESSOR"), 60, 30, 2400, 240);
    FrameLim = makeFrame(FrameOut, "FrameLim", 6960, 60, 2820, 3840);
    makeLabel(FrameLim, "LabelLimTitle", QStringLiteral("PEAK LIMITER"), 780, 30, 1320, 240);
    // Each title over its own fader.
    FrameHLim = makeFrame(FrameOut, "FrameHLim", 9840, 60, 2280, 3840);
    makeLabel(FrameHLim, "LabelHLimTitle", QStringLiteral(" HARD LIMITER"), 60, 30, 1320, 240, Qt::AlignCenter);
    makeLabel(FrameHLim, "LabelMakeupTitle", QStringLiteral("MAKEUP"), 1440, 30, 780, 240, Qt::AlignCenter);
}

// Each tab is three layers made from back to front: the shape, its caption and an empty click
// label.
void FrmEditSub::createTabs() {
    for (int i = 0; i < 2; ++i) {
        const int left = kTabLeft[size_t(i)];
        Shape_nPage[size_t(i)] = makeShape(this, indexed("Shape_nPage", i), left, 5100, 1260, 360);
        // Inset by 60 on both sides, which leaves 1140 of the shape's 1260 for the text.
        Label_nPagefix[size_t(i)] = makeLabel(this, indexed("Label_nPagefix", i),
                                              QString::fromLatin1(kTabCaptions[size_t(i)]), left + 60, 5100, 1140, 360,
                                              Qt::AlignCenter);
        Shape_nPage[size_t(i)]->addCaption(Label_nPagefix[size_t(i)]);
        // Covers the full tab and is made last, so it lies above the caption and takes clicks
        // anywhere on the tab.
        Label_nPage[size_t(i)] = makeClickLabel(this, indexed("Label_nPage", i), QString(), left, 5100, 1260, 360);
        connect(Label_nPage[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { Label_nPage_Click(int16_t(i)); });
    }
}

// The frame starts at 20820 while the pages end at 19635. Widening the window beyond that would
// bring it into view.
void FrmEditSub::createHiddenHolder() {
    // Beyond the right edge: nothing in it is ever seen.
    FrameParam[24] = makeFrame(this, indexed("FrameParam", 24), 20820, 1560, 1200, 600, false);
    TextFocus[0] = makeEntry(FrameParam[24], indexed("TextFocus", 0), 0, 0, 120, 120, QString());
}

// Hands out plain pointers to widgets the window keeps, so call it only once createControls has
// run. The title bar, the tabs and the status lamps are not in the list.
std::vector<QWidget*> FrmEditSub::lockedSections() const {
    std::vector<QWidget*> locked{Frame10[0], FrameInput[0], FrameParam[9], FrameParam[14],
                                 FrameParam[7], FrameParam[4], FrameOut,      FrameInp};
    // Buttons 4 to 11 and 16 are left out of the list; a new button joins it only if its number is
    // added here.
    for (int n : {0, 1, 2, 3, 12, 13, 14, 15, 17, 18}) locked.push_back(ImageBtn[size_t(n)]);
    return locked;
}

}  // namespace editor
