/*
 * Runs the graph part of a dialog that plots the crossover response of two outputs. The view
 * options and the threshold handlers change a setting and end in RedrawXoverGraph, which lays out
 * the grid, recomputes the curves of the outputs whose view button is on and hands both to the
 * picture. The mapping stored by the grid step serves the curves and the mouse read-out alike, so
 * a read-out is only as current as the last grid. Three combos share one popup menu, and
 * PopupOwnerCode tells the selection handler which of them opened it.
 */
#include "editor/sat/FrmOutXoverMode.h"
#include "editor/editwindow/FamilyControls.h"

#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/XoverModeCurves.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/Units.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>

namespace editor {


namespace {
namespace SatParam = common::SatParam;

// Colours are packed with red in the low byte: 0x277FFF is blue 0x27 = 39, green 0x7F = 127, red
// 0xFF = 255. Read as plain RGB the orange would come out blue.
constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kOrange = 0x277FFF;  // RGB(255, 127, 39)

// The flag's on value is -1, not 1. While it is set the option and slider handlers return at once,
// so code can change those controls without starting a redraw.
bool suppressed() { return globals().SuppressControlEvents == -1; }

// Replaces the widget's whole style sheet, so any other style set on the widget itself is lost.
void setTextColour(QWidget* w, uint32_t bgr) {
    w->setStyleSheet(QStringLiteral("color: %1;").arg(platform::bgrColor(bgr).name()));
}

// The pointer shows the hourglass while the graph is recomputed.
struct BusyPointer {
    // Qt stacks override cursors, so every set needs its own restore. Tying the pair to a scope
    // keeps them balanced on each way out.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

// Needs the widgets to exist and must run once: a second call would add the connections again and
// run the handlers twice per action.
void FrmOutXoverMode::wireControls() {
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(UCBtnWay[size_t(i)], &platform::UCButton::Click, this, [this, i] { UCBtnWay_ButtonClick(int16_t(i)); });
        connect(UCBtnView[size_t(i)], &platform::UCButton::Click, this, [this, i] { UCBtnView_ButtonClick(int16_t(i)); });
    }
    for (int i = 0; i < 3; ++i)
        connect(OptionGraph[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptionGraph_Click(int16_t(i)); });
    // The clicked signal reports user clicks and not setChecked, so code may tick the box freely.
    // The slider's valueChanged below also fires on setValue, which is why code moves that slider
    // through setSliderQuietly.
    connect(CheckModeLatency, &QCheckBox::clicked, this, [this] { CheckModeLatency_Click(); });
    connect(SliderThrPhase, &QSlider::valueChanged, this, [this] { SliderThrPhase_Change(); });
    connect(Picture1, &XoverGraph::XoverGraphPicture::mouseDown, this, &FrmOutXoverMode::Picture1_MouseDown);
    connect(Picture1, &XoverGraph::XoverGraphPicture::mouseMove, this, &FrmOutXoverMode::Picture1_MouseMove);
    connect(Picture1, &XoverGraph::XoverGraphPicture::mouseUp, this, &FrmOutXoverMode::Picture1_MouseUp);
    // A line edit has no signals for raw mouse drags or key presses, so the threshold box is
    // watched through eventFilter.
    TextThrPhase->installEventFilter(this);
    connect(UCComboXoverMode, &platform::UCCombo::Click, this, &FrmOutXoverMode::UCComboXoverMode_Click);
    connect(UCComboZoomY, &platform::UCCombo::Click, this, &FrmOutXoverMode::UCComboZoomY_Click);
    connect(UCComboModePhase, &platform::UCCombo::Click, this, &FrmOutXoverMode::UCComboModePhase_Click);
    connect(UCComboScaleX, &platform::UCCombo::Click, this, &FrmOutXoverMode::UCComboScaleX_Click);
    wireParameterControls();
}

// The parameter controls get the first look, and an event they take goes no further. Mouse events
// on the threshold box start or continue a drag but return false, so the box still handles them
// itself.
bool FrmOutXoverMode::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (parameterEvent(watched, event)) return true;
    if (watched == TextThrPhase) {
        if (type == QEvent::MouseButtonPress) TextThrPhase_MouseDown(float(static_cast<QMouseEvent*>(event)->position().y()));
        else if (type == QEvent::MouseMove) TextThrPhase_MouseMove(float(static_cast<QMouseEvent*>(event)->position().y()));
        else if (type == QEvent::MouseButtonRelease) TextThrPhase_MouseUp();
        else if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int16_t typed = platform::Locale::keyAsciiOf(*key);
            // A negative code leaves the key to the box without passing it to the threshold check.
            if (typed < 0) return false;
            int16_t k = typed;
            TextThrPhase_KeyPress(k);
            if (k == 0) return true;
            // The key handler answers through k: 0 swallows the key, an unchanged value lets it
            // through, and another value is inserted in its place. With a comma as the locale's
            // separator, a point taken as the decimal mark is inserted as a comma, and the
            // original key must then be swallowed or both would appear.
            if (k != typed) {
                TextThrPhase->insert(QString(QChar(k)));
                return true;
            }
            return false;
        }
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- graph ----

void FrmOutXoverMode::DrawXoverGraphGrid() {
    using platform::toTwips;
    // The layout is calculated in twips, while Qt reports pixels. The first label of each kind
    // supplies the size for its whole row or column.
    XoverGraph::FrameSizes s;
    s.frameWidth = toTwips(Frame10->width());
    s.frameHeight = toTwips(Frame10->height());
    s.ampLabelLeft = toTwips(LblAmpGraph[0]->x());
    s.ampLabelWidth = toTwips(LblAmpGraph[0]->width());
    s.ampLabelHeight = toTwips(LblAmpGraph[0]->height());
    s.freqLabelWidth = toTwips(LblFreqGraph[0]->width());
    s.freqLabelHeight = toTwips(LblFreqGraph[0]->height());
    grid = XoverGraph::DrawXoverGraphGrid(view, s);

    using platform::twips;
    // Back from twips to pixels; the fraction of a twip is dropped first.
    const QRect plot(twips(int(grid.plotLeft)), twips(int(grid.plotTop)), twips(int(grid.plotWidth)),
                     twips(int(grid.plotHeight)));
    // Geometry, position and text are compared before being set, so a redraw that changes nothing
    // in the layout touches no widget here.
    if (Picture1->geometry() != plot) Picture1->setGeometry(plot);
    for (int k = 0; k < 7; ++k) {
        // Each level has a label on both sides of the plot, ten indices apart: level 3 uses labels
        // 3 and 13, with the same text and height but a different left edge.
        for (int column : {k, 10 + k}) {
            QLabel* l = LblAmpGraph[size_t(column)];
            const QPoint at(twips(int(column < 10 ? grid.leftColumnLeft : grid.rightColumnLeft)),
                            twips(int(grid.levelTop[size_t(k)])));
            if (l->pos() != at) l->move(at);
            if (l->text() != grid.levelCaptions[size_t(k)]) l->setText(grid.levelCaptions[size_t(k)]);
        }
    }
    for (int l = 0; l < 5; ++l) {
        const QPoint at(twips(int(grid.freqLabelLeft[size_t(l)])), twips(int(grid.freqLabelTop)));
        if (LblFreqGraph[size_t(l)]->pos() != at) LblFreqGraph[size_t(l)]->move(at);
    }
    // Shows the bare grid and drops any earlier curves; RedrawXoverGraph adds the new ones
    // afterwards.
    Picture1->setPlot(grid.lines, {});
}

// The grid comes first because it renews grid.mapping, which turns curve values into picture
// positions. With an invalid device the trace list stays empty, so old curves disappear.
void FrmOutXoverMode::RedrawXoverGraph() {
    DrawXoverGraphGrid();
    std::vector<XoverGraph::XoverGraphPicture::Trace> traces;
    if (ModEditSat::validDevice(m_device)) {
        auto& curves = XoverModeCurves::state();
        // The curve module keeps its own copy of the view settings, so they have to be handed over
        // before the computations below.
        curves.view.GraphView = view.GraphView;
        curves.view.PhaseUnwrapped = view.PhaseUnwrapped;
        curves.view.LatencyRemoved = LatencyRemoved;
        curves.PhaseThreshold = PhaseThreshold;
        const XoverGraph::Mapping& m = grid.mapping;
        // The phase offset applies to the unwrapped view alone; wrapped phase is drawn with 0.
        const int32_t offset = view.PhaseUnwrapped == 1 ? m.PhaseOffset : 0;
        for (int16_t n = 1; n <= 2; ++n) {
            // Outputs count from 1, buttons and curve sets from 0: output 2 uses button 1 and
            // curve set 1. An output whose button is not on is not computed either.
            if (UCBtnView[size_t(n - 1)]->myStatus != 1) continue;
            const uint8_t mode = DeviceImages::state().SatParams[size_t(m_device)][SatParam::XoverMode];
            // Has to stay a reference: it is bound before the computation runs, and a copy would
            // still hold the previous curves.
            const XoverModeCurves::OutputCurves& c = curves.outputs[size_t(n - 1)];
            XoverGraph::XoverGraphPicture::Trace t;
            t.bgr = uint32_t(ValueTables::SatCurveColours[size_t(n)]);
            // Modes 0 and 1 share one calculation and pass the magnitude and the threshold to the
            // group delay trace. Mode 2 has its own calculation, with separate wrapped and
            // unwrapped phase curves.
            if (mode == 0 || mode == 1) {
                XoverModeCurves::ComputeXoverResponse(m_device, n);
                if (view.GraphView == 0) t.runs = XoverGraph::magnitudeTrace(m, c.MagnitudeCurves);
                else if (view.GraphView == 1) t.runs = XoverGraph::phaseTrace(m, c.PhaseCurves, offset);
                else if (view.GraphView == 2)
                    t.runs = XoverGraph::groupDelayTrace(m, c.GroupDelayCurves, &c.MagnitudeCurves, float(PhaseThreshold));
            } else if (mode == 2) {
                XoverModeCurves::MIR_CalcolaFDT(m_device, n);
                if (view.GraphView == 0) t.runs = XoverGraph::magnitudeTrace(m, c.MagnitudeCurves);
                else if (view.GraphView == 1)
                    t.runs = XoverGraph::phaseTrace(m, view.PhaseUnwrapped != 0 ? c.MirPhaseUnwrapped : c.MirPhaseWrapped,
                                                    offset);
                else if (view.GraphView == 2) t.runs = XoverGraph::groupDelayTrace(m, c.GroupDelayCurves, nullptr, 0);
            } else {
                // Any other mode adds no trace for this output, leaving just the grid if neither
                // output has one.
                continue;
            }
            traces.push_back(std::move(t));
        }
    }
    Picture1->setPlot(grid.lines, std::move(traces));
}

// ---- read-out ----

void FrmOutXoverMode::Picture1_MouseDown(int x, int y) {
    // The label is raised above its sibling widgets so that the picture cannot cover it.
    LblFreqGain->setVisible(true);
    LblFreqGain->raise();
    LblFreqGain->setText(XoverGraph::XoverReadoutText(view, grid.mapping, x, y));
    LblFreqGain->adjustSize();
    // -1 marks the button as held. Moves are ignored without it, and the release sets it back to
    // 0.
    GraphMouseDown = -1;
    Picture1->setCursor(Qt::CrossCursor);
}

void FrmOutXoverMode::Picture1_MouseMove(int x, int y) {
    if (GraphMouseDown != -1) return;
    LblFreqGain->setText(XoverGraph::XoverReadoutText(view, grid.mapping, x, y));
    LblFreqGain->adjustSize();
}

void FrmOutXoverMode::Picture1_MouseUp() {
    GraphMouseDown = 0;
    LblFreqGain->setVisible(false);
    Picture1->unsetCursor();
}

// ---- view options ----

void FrmOutXoverMode::ShowThresholdControls(bool visible) {
    ShapeThrPhase->setVisible(visible);
    TextThrPhase->setVisible(visible);
    Label1[0]->setVisible(visible);
}
void FrmOutXoverMode::ShowScaleXCombo(bool visible) {
    UCComboScaleX->setVisible(visible);
    Label2[1]->setVisible(visible);
}
void FrmOutXoverMode::ShowScaleYCombo(bool visible) {
    UCComboZoomY->setVisible(visible);
    Label2[0]->setVisible(visible);
}
void FrmOutXoverMode::ShowPhaseViewCombo(bool visible) {
    UCComboModePhase->setVisible(visible);
    Label2[2]->setVisible(visible);
}
void FrmOutXoverMode::ShowLatencyCheck(bool visible) { CheckModeLatency->setVisible(visible); }

// Each unit label takes the colour of the radio button with the same index, so exactly one pair is
// orange while GraphView is 0, 1 or 2.
void FrmOutXoverMode::setViewOptionColours() {
    for (int i = 0; i < 3; ++i) {
        const uint32_t c = i == view.GraphView ? kOrange : kGrey;
        setTextColour(OptionGraph[size_t(i)], c);
        setTextColour(LabelUnit[size_t(i)], c);
    }
}

// Decides from the graph, the crossover mode and the phase view which options apply. Phase in mode
// 1 with wrapped phase shows the threshold, X scale, phase view and latency box but no Y scale; in
// mode 2 the threshold and latency box go as well.
void FrmOutXoverMode::showViewOptionsFor(int16_t graphView) {
    const bool mir = ModEditSat::validDevice(m_device) &&
                     DeviceImages::state().SatParams[size_t(m_device)][SatParam::XoverMode] == 2;
    const bool phase = graphView == 1;
    ShowThresholdControls((phase && !mir) || graphView == 2);
    ShowScaleXCombo(phase);
    ShowPhaseViewCombo(phase);
    ShowLatencyCheck(phase && !mir);
    ShowScaleYCombo(phase && view.PhaseUnwrapped == 1);
}

void FrmOutXoverMode::OptionGraph_Click(int16_t index) {
    if (suppressed() || index < 0 || index > 2) return;
    view.GraphView = index;
    setViewOptionColours();
    showViewOptionsFor(index);
    // Lives until the function returns, so the hourglass covers the whole redraw.
    BusyPointer busy;
    RedrawXoverGraph();
}

void FrmOutXoverMode::CheckModeLatency_Click() {
    if (suppressed()) return;
    LatencyRemoved = CheckModeLatency->isChecked() ? 1 : 0;
    BusyPointer busy;
    RedrawXoverGraph();
}

namespace {
// Shows items 0..captions - 1 of the menu with the captions, unchecked, checks `current` and
// hides the rest.
void fillViewMenu(std::vector<QAction*>& items, const char* const* captions, int count, int current) {
    // The menu keeps its state between combos, so each opening clears every check mark and hides
    // the items beyond its own captions. Captions are read only below count, since the array may
    // be shorter than the menu.
    for (int i = 0; i < int(items.size()); ++i) {
        QAction* a = items[size_t(i)];
        a->setVisible(i < count);
        a->setChecked(false);
        if (i < count) a->setText(QString::fromLatin1(captions[i]));
    }
    // A current value outside the captions leaves nothing checked.
    if (current >= 0 && current < count) items[size_t(current)]->setChecked(true);
}
}  // namespace

void FrmOutXoverMode::UCComboZoomY_Click() {
    fillViewMenu(FIRParMenuItem, XoverGraph::PhaseRangeNames.data(), 3, view.PhaseRangeIndex);
    // Set before the menu opens, because the selection handler has nothing else to tell the combos
    // apart.
    PopupOwnerCode = 31;
    // The combo's position is relative to its frame, so the frame's is added; the combo's height
    // puts the menu directly below it.
    popUp(FIRParMenu, platform::toTwips(UCComboZoomY->x() + FrameZoomY->x()),
          platform::toTwips(UCComboZoomY->y() + FrameZoomY->y() + UCComboZoomY->height()));
}

void FrmOutXoverMode::UCComboModePhase_Click() {
    fillViewMenu(FIRParMenuItem, XoverGraph::PhaseViewNames.data(), 2, view.PhaseUnwrapped);
    PopupOwnerCode = 32;
    popUp(FIRParMenu, platform::toTwips(UCComboModePhase->x() + FrameModePhase->x()),
          platform::toTwips(UCComboModePhase->y() + FrameModePhase->y() + UCComboModePhase->height()));
}

void FrmOutXoverMode::UCComboScaleX_Click() {
    fillViewMenu(FIRParMenuItem, XoverGraph::ScaleXNames.data(), 2, view.ScaleXLog);
    PopupOwnerCode = 33;
    popUp(FIRParMenu, platform::toTwips(UCComboScaleX->x() + FrameScaleX->x()),
          platform::toTwips(UCComboScaleX->y() + FrameScaleX->y() + UCComboScaleX->height()));
}

// Codes 31, 32 and 33 are set by the Y range, phase view and X scale combos above. Picking the
// value already in use returns before the redraw, as does an index outside the combo's own
// captions.
void FrmOutXoverMode::FIRParMenuItemSelected(int16_t index) {
    switch (PopupOwnerCode) {
    case 10:
    case 11:
        firParameterPicked(index);
        break;
    case 31:
        if (index < 0 || index > 2 || index == view.PhaseRangeIndex) return;
        view.PhaseRangeIndex = index;
        UCComboZoomY->cCaption(XoverGraph::PhaseRangeNames[size_t(index)]);
        RedrawXoverGraph();
        break;
    case 32:
        if (index < 0 || index > 1 || index == view.PhaseUnwrapped) return;
        view.PhaseUnwrapped = index;
        UCComboModePhase->cCaption(XoverGraph::PhaseViewNames[size_t(index)]);
        // The Y range combo belongs to unwrapped phase, so it comes and goes with this choice.
        ShowScaleYCombo(index != 0);
        RedrawXoverGraph();
        break;
    case 33:
        if (index < 0 || index > 1 || index == view.ScaleXLog) return;
        view.ScaleXLog = index;
        UCComboScaleX->cCaption(XoverGraph::ScaleXNames[size_t(index)]);
        RedrawXoverGraph();
        break;
    default:
        break;
    }
}

// ---- threshold ----

void FrmOutXoverMode::SyncThresholdFromSlider() {
    // The box and PhaseThreshold are both set from the slider position, which keeps all three in
    // agreement. Callers move the slider first and redraw afterwards.
    const int value = graphs::thresholdOfSlider(SliderThrPhase->value());
    TextThrPhase->setText(QString::number(value));
    // Paints the number at once; a normal update would wait until the redraw that follows gives
    // control back to the event loop.
    TextThrPhase->repaint();
    PhaseThreshold = value;
}

void FrmOutXoverMode::SliderThrPhase_Change() {
    if (suppressed()) return;
    SyncThresholdFromSlider();
    RedrawXoverGraph();
}

namespace {
// Moves the slider from code without its own change event: the caller redraws once.
using FamilyControls::setSliderQuietly;
}  // namespace

void FrmOutXoverMode::TextThrPhase_MouseDown(float y) {
    ThrMouseDown = -1;
    LastDragY = y;
}

// Dragging up or down in the box works the slider. Each move is measured from the previous one, so
// LastDragY advances even when the step leaves the slider where it was.
void FrmOutXoverMode::TextThrPhase_MouseMove(float y) {
    if (ThrMouseDown != -1) return;
    const int s = SliderThrPhase->value();
    const int next = graphs::thresholdDragStep(s, LastDragY, y);
    LastDragY = y;
    if (next == s) return;
    // Moved quietly, because the slider's own handler would otherwise redraw the graph a second
    // time.
    setSliderQuietly(SliderThrPhase, next);
    SyncThresholdFromSlider();
    RedrawXoverGraph();
}

void FrmOutXoverMode::TextThrPhase_MouseUp() { ThrMouseDown = 0; }

void FrmOutXoverMode::TextThrPhase_KeyPress(int16_t& keyAscii) {
    const auto refuse = [] {
        platform::showMessage(QStringLiteral("  Incorrect value"),
                              globals().LanguageFlag == 1 ? QStringLiteral("警告") : QStringLiteral("Warning"));
    };
    const graphs::ThresholdKey kind = graphs::classifyThresholdKey(keyAscii);
    if (kind == graphs::ThresholdKey::Pass) return;
    if (kind == graphs::ThresholdKey::DecimalMark) {
        // Whichever decimal mark was typed, the box receives the locale's own.
        keyAscii = int16_t(platform::Locale::decimalSeparator().unicode());
        return;
    }
    // From here on the key is swallowed, Enter included, so Enter takes over the value and does
    // not go on to the dialog's default button.
    keyAscii = 0;
    if (kind != graphs::ThresholdKey::Enter) {
        // The refused key goes nowhere: a "?" in the box would only make the next Enter fail too.
        refuse();
        return;
    }
    const std::optional<double> typed = ModEditSat::parseEntryNumber(TextThrPhase->text());
    // Text that is not a number leaves the slider, the threshold and the typed text as they were.
    if (!typed) {
        refuse();
        return;
    }
    // The typed number is turned into a slider position and read back from it, so the box ends up
    // showing the value the slider can hold.
    setSliderQuietly(SliderThrPhase, graphs::thresholdSliderOfTyped(*typed));
    SyncThresholdFromSlider();
    RedrawXoverGraph();
}

}  // namespace editor
