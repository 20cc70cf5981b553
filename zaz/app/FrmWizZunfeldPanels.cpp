// The calculate page's six panels: their controls, the eight grids and the ZAZ panel's four
// frames built and placed, and the arrangements that move what follows a grid whose rows change
// and store each panel's open height.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/LampSwitch.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "platform/ui/UCUpDown.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/CalculateGrids.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/ParamColumns.h"
#include "zaz/widgets/frmImages.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <cmath>

namespace zaz {

namespace {

namespace Hook = ModZAZHook;
using platform::twipsGeometry;
using platform::setVisibleIfChanged;

constexpr float kClosedHeight = 240;  // the title bar
constexpr double kFrameWidth = 3675;  // the ZAZ panel's option frames

double bottomOf(const QWidget* w) { return twipsGeometry(w).bottom(); }

// A layout writes a place only where it differs, compared as the Singles the places are.
void setTop(QWidget* w, double top) {
    if (float(twipsGeometry(w).top()) != float(top)) platform::setTwipsTop(w, top);
}
void setLeft(QWidget* w, double left) {
    if (float(twipsGeometry(w).left()) != float(left)) platform::setTwipsLeft(w, left);
}
void setHeight(QWidget* w, double height) {
    if (float(twipsGeometry(w).height()) != float(height)) platform::setTwipsHeight(w, height);
}

// Moves a control into its panel or frame at its designed place, keeping whether it was hidden.
void put(QWidget* w, QWidget* parent, double left, double top) {
    if (!w) return;
    if (w->parentWidget() != parent) {
        const bool hidden = w->isHidden();
        w->setParent(parent);
        w->setVisible(!hidden);
    }
    platform::setTwipsLeft(w, left);
    platform::setTwipsTop(w, top);
}

// A caption and the controls that follow it on one row, each 90 to the right of the last; the
// caption takes the room up to the first control.
void putRow(QWidget* parent, double top, QLabel* caption, std::initializer_list<QWidget*> controls,
            double firstLeft = 2010) {
    put(caption, parent, 240, top);
    platform::setTwipsWidth(caption, firstLeft - 90 - 240);
    double left = firstLeft;
    for (QWidget* w : controls) {
        put(w, parent, left, top);
        left += twipsGeometry(w).width() + 90;
    }
}

QLineEdit* numberBox(QWidget* parent, const QString& name, double width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    box->setFrame(false);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #101010; color: #C0C0C0; }"));
    platform::setTwipsGeometry(box, QRectF(0, 0, width, 285));
    return box;
}

QWidget* frame(QWidget* parent, const QString& name, double height) {
    auto* f = new QWidget(parent);
    f->setObjectName(name);
    platform::setBackColor(f, 0x202020);
    platform::setTwipsGeometry(f, QRectF(30, 0, kFrameWidth, height));
    return f;
}

}  // namespace

void FrmWizZunfeld::buildCalculatePanels() {
    QWidget* calculate = FramePages[2];
    FrameMagn = frame(calculate, QStringLiteral("FrameMagn"), 2400);
    FramePhase = frame(calculate, QStringLiteral("FramePhase"), 1980);
    FrameFir = frame(calculate, QStringLiteral("FrameFir"), 3165);
    FrameFirCaption = new QLabel(QStringLiteral("----------------------- FIR -----------------------"), FrameFir);
    FrameFirCaption->setObjectName(QStringLiteral("FrameFirCaption"));
    FrameFirCaption->setStyleSheet(QStringLiteral("color: #C0C0C0;"));
    FrameFirCaption->setAlignment(Qt::AlignCenter);
    platform::setTwipsGeometry(FrameFirCaption, QRectF(0, 30, kFrameWidth, 240));
    FrameIir = frame(calculate, QStringLiteral("FrameIir"), 2400);

    const std::array<const char*, Hook::kCalculateGrids> names{"GridZAZMagn",   "GridZAZPhase",  "GridIIRZaz",
                                                               "GridEQpostTarget", "GridEQTarget", "GridTargetSeg",
                                                               "GridSmoothMagn", "GridSmoothPhase"};
    for (size_t g = 0; g < names.size(); ++g) {
        auto* grid = new GridTab(calculate);
        grid->setObjectName(QLatin1String(names[g]));
        platform::setTwipsGeometry(grid, QRectF(0, 0, 3225, 1395));
        calculateGrids[g] = grid;
    }
    InitCalculateGrids(calculateGridSet());
    // A grid that changed its rows has its panel laid out again.
    const std::array<void (FrmWizZunfeld::*)(), Hook::kCalculateGrids> arrangements{
        &FrmWizZunfeld::ArrangeZazPanel,    &FrmWizZunfeld::ArrangeZazPanel,    &FrmWizZunfeld::ArrangeZazPanel,
        &FrmWizZunfeld::ArrangePostEqPanel, &FrmWizZunfeld::ArrangeTargetPanel, &FrmWizZunfeld::ArrangeTargetPanel,
        &FrmWizZunfeld::ArrangeSmoothingPanel, &FrmWizZunfeld::ArrangeSmoothingPanel};
    for (size_t g = 0; g < arrangements.size(); ++g) {
        const auto arrange = arrangements[g];
        connect(calculateGrids[g], &GridTab::AutoSizeGrid, this, [this, arrange] {
            if (!m_columns) return;  // the panels are not built yet
            if (arrange == &FrmWizZunfeld::ArrangeTargetPanel) windowHooks().ArrangeTargetPanel(*this);
            else (this->*arrange)();
        });
    }

    TextTargetLevel = numberBox(calculate, QStringLiteral("TextTargetLevel"), 720);
}

CalculateGridSet FrmWizZunfeld::calculateGridSet() const {
    const auto grid = [this](Hook::Grid g) -> GridTab& { return *calculateGrids[size_t(g)]; };
    return {grid(Hook::GridTargetSeg), grid(Hook::GridTarget), grid(Hook::GridPostTarget), grid(Hook::GridSmoothMagn),
            grid(Hook::GridSmoothPhase), grid(Hook::GridMagn), grid(Hook::GridPhase), grid(Hook::GridIir)};
}

// The designed places; the arrangements move only what follows a grid.
void FrmWizZunfeld::placeCalculatePanels() {
    const std::vector<QWidget*>& panels = m_columns->calculate.frames().FrameParam;
    const auto grid = [this](Hook::Grid g) { return calculateGrids[size_t(g)]; };

    // The DEVICE panel's read-outs are wider than the other panels' boxes: they start further left,
    // so that they end inside the column.
    QWidget* device = panels[0];
    constexpr double kReadOutLeft = 1500;
    putRow(device, 390, Label5[6], {UCComboLabelChannel}, kReadOutLeft);
    putRow(device, 960, Label5[4], {UCComboLabelIIRMax}, kReadOutLeft);
    putRow(device, 1500, Label5[9], {UCComboLabelFIRMax}, kReadOutLeft);

    QWidget* irWindow = panels[1];
    putRow(irWindow, 480, Label5[17], {TextIrCutWin[0]});
    putRow(irWindow, 870, Label5[16], {TextIrCutWin[1]});
    putRow(irWindow, 1260, Label5[15], {LabelIrCutWin});
    putRow(irWindow, 1650, Label5[14], {TextTaper, UCUpDownTaper});
    putRow(irWindow, 2160, Label5[12], {UCLabelAutotIrCutWin});

    // The headings the rules stack grids under.
    for (const auto& [label, width] : {std::pair<QLabel*, double>{Label1, 1725}, {Label3, 1605}, {Label6[12], 1695},
                                       {Label6[13], 1695}, {Label6[18], 1695}}) {
        platform::setTwipsWidth(label, width);
        platform::setTwipsHeight(label, 255);
    }
    QWidget* smoothing = panels[2];
    put(Label1, smoothing, 270, 330);
    put(grid(Hook::GridSmoothMagn), smoothing, 270, 0);
    put(Label3, smoothing, 270, 0);
    put(grid(Hook::GridSmoothPhase), smoothing, 270, 0);

    QWidget* target = panels[3];
    putRow(target, 390, Label6[1], {TextTargetLevel, UCUpDownTargetLevel});
    put(Label6[14], target, 270, 755);  // 40 above the preset combo
    platform::setTwipsHeight(Label6[14], 255);
    put(UCLabelFileList, target, 270, 1050);
    put(Label6[12], target, 270, 0);
    put(grid(Hook::GridTargetSeg), target, 270, 0);
    put(Label6[13], target, 270, 0);
    put(grid(Hook::GridTarget), target, 270, 0);
    put(UCLabelSaveTarget, target, 2355, 0);

    QWidget* zaz = panels[4];
    for (int i = 0; i < 3; ++i) put(LabelSelCorr[size_t(i)], zaz, 240 + 1140.0 * i, 465);
    put(LabelOptionCorr[0], zaz, 240, 1020);
    platform::setTwipsGeometry(LabelOptionCorr[0], QRectF(240, 1020, 795, 195));
    put(ImgOptionCorr[0], zaz, 1080, 1020);
    put(LabelOptionCorr[1], zaz, 1920, 1020);
    platform::setTwipsGeometry(LabelOptionCorr[1], QRectF(1920, 1020, 795, 195));
    put(ImgOptionCorr[1], zaz, 2760, 1020);
    for (QWidget* f : {FrameMagn, FramePhase, FrameFir, FrameIir}) put(f, zaz, 30, 0);
    putRow(FrameMagn, 150, Label6[6], {TextBoost, UCUpDownBoost});
    putRow(FrameMagn, 570, Label6[4], {TextFreqMinMax[0]});
    putRow(FrameMagn, 990, Label6[5], {TextFreqMinMax[1]});
    putRow(FrameMagn, 1410, Label6[7], {UCLabelAutoFreq[0]});
    put(grid(Hook::GridMagn), FrameMagn, 240, 1830);
    put(UCLabelShow[0], FrameMagn, 2355, 0);
    putRow(FramePhase, 150, Label6[11], {TextFreqMinMax[2]});
    putRow(FramePhase, 570, Label6[10], {TextFreqMinMax[3]});
    putRow(FramePhase, 990, Label6[9], {UCLabelAutoFreq[1]});
    put(grid(Hook::GridPhase), FramePhase, 240, 1410);
    put(UCLabelShow[1], FramePhase, 2355, 0);
    // The rows start under the frame's heading.
    putRow(FrameFir, 300, Label6[0], {TextTaps});
    const std::array<std::pair<QWidget*, QLabel*>, 4> checks{{{ImgCheckMinPhase, LabelCheckMinPhase},
                                                              {ImgCheckLinearPhase, LabelCheckLinearPhase},
                                                              {ImgCheckMinLatency, LabelCheckMinLatency},
                                                              {ImgCheckMinError, LabelCheckMinError}}};
    const std::array<double, 4> checkTops{720, 1140, 2400, 2820};
    for (size_t i = 0; i < checks.size(); ++i) {
        put(checks[i].first, FrameFir, 240, checkTops[i] + 30);
        put(checks[i].second, FrameFir, 540, checkTops[i]);
    }
    putRow(FrameFir, 1560, Label6[2], {TextLatency});
    putRow(FrameFir, 1980, Label6[3], {AutoLatencySwitch});
    putRow(FrameIir, 390, Label6[8], {TextnFilterIIR, UCUpDownnFilterIIR});
    put(LabelOptionIIR, FrameIir, 240, 810);
    platform::setTwipsGeometry(LabelOptionIIR, QRectF(240, 810, 2985, 255));
    put(ImgOptionIIR, FrameIir, 3240, 840);
    put(grid(Hook::GridIir), FrameIir, 240, 0);

    QWidget* postEq = panels[5];
    put(Label6[17], postEq, 270, 300);
    put(UCLabelFileListPPeq, postEq, 270, 570);
    put(Label6[18], postEq, 270, 0);
    put(grid(Hook::GridPostTarget), postEq, 270, 0);
    put(UCLabelSavePost, postEq, 2370, 0);
}

// A choice cell opens the window's bandwidth or smoothing menu; the choice goes to the grid of
// the pair whose cell opened it.
void FrmWizZunfeld::wireGridMenus() {
    installGridMenuPopup([this](GridMenu menu, QPoint at) {
        (menu == GridMenu::Bandwidth ? BWCorrMenu : SmothingOctMenu)->popup(at);
    });
    connect(BWCorrMenu, &QMenu::triggered, this, [this](QAction* item) {
        GridTab* grid = calculateGrids[PopupGridType() == 0 ? Hook::GridMagn : Hook::GridPhase];
        grid->BWCorrMenuItemSelected(int16_t(BWCorrMenu->actions().indexOf(item)));
    });
    connect(SmothingOctMenu, &QMenu::triggered, this, [this](QAction* item) {
        GridTab* grid = calculateGrids[PopupGridType() == 0 ? Hook::GridSmoothMagn : Hook::GridSmoothPhase];
        grid->SmothingOctMenuItemSelected(int16_t(SmothingOctMenu->actions().indexOf(item)));
    });
}

void FrmWizZunfeld::storeCalculatePanel(int16_t n, float openHeight, const QString& title) {
    ParamColumn& column = m_columns->calculate;
    const ParamPanel& panel = column.ParamPanels[size_t(n)];
    column.SetParamPanel(n, panel.PanelState, true, panel.PanelWidth, kClosedHeight, openHeight, 0, title);
    RefreshParamColumn();
}

// The open height is the next whole title bar below the contents, never flush with them.
void FrmWizZunfeld::ArrangeSmoothingPanel() {
    const auto grid = [this](Hook::Grid g) { return calculateGrids[size_t(g)]; };
    setTop(Label1, 330);
    setTop(grid(Hook::GridSmoothMagn), bottomOf(Label1) + 20);
    setTop(Label3, bottomOf(grid(Hook::GridSmoothMagn)) + 150);
    setTop(grid(Hook::GridSmoothPhase), bottomOf(Label3) + 20);
    const double h = bottomOf(grid(Hook::GridSmoothPhase)) + 100;
    storeCalculatePanel(2, float(240 * (std::floor(h / 240) + 1)), m_captions.PanelTitles.value(6));
}

void FrmWizZunfeld::ArrangeTargetPanel() {
    const auto grid = [this](Hook::Grid g) { return calculateGrids[size_t(g)]; };
    setTop(Label6[12], bottomOf(UCLabelFileList) + 100);
    setTop(grid(Hook::GridTargetSeg), bottomOf(Label6[12]) + 40);
    setTop(Label6[13], bottomOf(grid(Hook::GridTargetSeg)) + 100);
    setTop(grid(Hook::GridTarget), bottomOf(Label6[13]) + 40);
    setTop(UCLabelSaveTarget, bottomOf(grid(Hook::GridTarget)) + 100);
    storeCalculatePanel(3, float(bottomOf(UCLabelSaveTarget) + 100), m_captions.PanelTitles.value(7));
}

void FrmWizZunfeld::ArrangePostEqPanel() {
    GridTab* grid = calculateGrids[Hook::GridPostTarget];
    setTop(Label6[18], bottomOf(UCLabelFileListPPeq) + 60);
    setTop(grid, bottomOf(Label6[18]) + 40);
    setTop(UCLabelSavePost, bottomOf(grid) + 100);
    storeCalculatePanel(5, float(bottomOf(UCLabelSavePost) + 100), m_captions.PanelTitles.value(9));
}

// The frames the type and the switches call for, one under the other from the switch row: MAGN
// with the magnitude switch, PHASE with the phase switch unless IIR alone, FIR unless IIR alone,
// IIR unless FIR alone.
void FrmWizZunfeld::ArrangeZazPanel() {
    const auto& set = state::correctionState().ZazSetup;
    const int32_t type = set.correctionType;
    double y = bottomOf(LabelOptionCorr[0]);
    const auto place = [&y](QWidget* f, bool shown) {
        setVisibleIfChanged(f, shown);
        if (!shown) return false;
        setLeft(f, 30);
        setTop(f, y + 100);
        return true;
    };
    if (place(FrameMagn, set.corrRangeMagn.on)) {
        setTop(UCLabelShow[0], bottomOf(calculateGrids[Hook::GridMagn]));
        setHeight(FrameMagn, bottomOf(UCLabelShow[0]));
        y = bottomOf(FrameMagn) + 100;
    }
    if (place(FramePhase, set.corrRangePhase.on && type != 1)) {
        setTop(UCLabelShow[1], bottomOf(calculateGrids[Hook::GridPhase]));
        setHeight(FramePhase, bottomOf(UCLabelShow[1]) + 20);
        y = bottomOf(FramePhase) + 100;
    }
    if (place(FrameFir, type != 1)) y = bottomOf(FrameFir);
    if (place(FrameIir, type != 0)) {
        // Only the channel's band limit is wanted here: the set keeps its stored options, which
        // the IIR hand-over brings within the unit's limits.
        platform::audio::IirOptionParams limits = set.iirOptions;
        const int16_t most = ModZAZDevice::SetIirEngineLimits(limits);
        const bool all = set.iirOptions.count == most;
        setVisibleIfChanged(LabelOptionIIR, !all);
        setVisibleIfChanged(ImgOptionIIR, !all);
        GridTab* grid = calculateGrids[Hook::GridIir];
        setTop(grid, (all ? bottomOf(Label6[8]) : bottomOf(LabelOptionIIR)) + 200);
        setHeight(FrameIir, bottomOf(grid) - 450);
        y = bottomOf(FrameIir);
    }
    storeCalculatePanel(4, float(y + 200), m_captions.PanelTitles.value(8));
}

}  // namespace zaz
