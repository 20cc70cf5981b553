// The calculate page's segment and PEQ grids at work: a committed row, a selection, ADD and
// REMOVE change the row tables and the filters below the grids, mark the preset as edited and
// reach the engine at once; the plots' PEQ cursors edit the same rows.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/audio/ZazEngine.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/numeric/NumberText.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridEdits.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

namespace zaz {

namespace {

namespace S = state;
namespace Hook = ModZAZHook;

// Passed as the formatter to the state functions that build or compare cell texts, so that typed,
// dragged and computed values end up in one number format.
std::string shownNumber(double value) { return platform::Locale::numberText(value).toStdString(); }

QString q(const std::string& text) { return QString::fromStdString(text); }

// 0 gives the target's rows, another value the post EQ's. Row n here and entry n of peqFilters are
// the same filter: the handlers index both with one number.
S::ZazGridTable& peqTable(int16_t peq) {
    return peq == 0 ? S::gridTables().TabEQTarget : S::gridTables().TabEQpostTarget;
}

// The list lies inside ZazSetup, so a change made through this reference is what the next
// SetTarget or SetPostTarget hands to the engine.
std::vector<platform::roomeq::PeqFilter>& peqFilters(int16_t peq) {
    auto& set = S::correctionState().ZazSetup;
    return peq == 0 ? set.target.filters : set.postEq.filters;
}

// This bounds the filter list alone. The table has its own length, so code that indexes its rows
// directly checks that as well.
bool validFilter(int16_t peq, int16_t n) { return n >= 0 && size_t(n) < peqFilters(peq).size(); }

// The three calculate plots, each told the same in turn.
using CalcPlots = std::array<plots::UCPlotCalcolate*, 3>;
// A plot that is null is skipped, so the helpers built on this can pass their plots on without
// checking them.
template <class Call>
void onPlots(const CalcPlots& all, Call&& call) {
    for (plots::UCPlotCalcolate* plot : all)
        if (plot) call(*plot);
}

// Row -1, the value SelRow takes when no row is selected, gives null, as does a row past the end.
// Callers can therefore pass SelRow as it is.
const S::ZazGridRow* rowOf(const S::ZazGridTable& table, int16_t row) {
    return row >= 0 && size_t(row) < table.Rows.size() ? &table.Rows[size_t(row)] : nullptr;
}
// A row that does not exist counts as not enabled, which makes this usable as the one test before
// a point or marker is filled.
bool rowEnabled(const S::ZazGridTable& table, int16_t row) {
    const S::ZazGridRow* r = rowOf(table, row);
    return r && r->RowEnabled;
}

// The segment markers stand for the one selected, complete segment.
void setSegCursorOnPlots(const CalcPlots& all, int16_t row) {
    // A row that fails the test leaves the plots as they are; taking markers away is the task of
    // hideSegCursors.
    const S::ZazGridRow* r = rowOf(S::gridTables().TabTargetSeg, row);
    if (!r || !r->RowAdded || !r->RowEnabled || !r->RowSelected) return;
    onPlots(all, [row](plots::UCPlotCalcolate& p) { p.SetCursorSeg(row); });
}
void hideSegCursors(const CalcPlots& all) {
    onPlots(all, [](plots::UCPlotCalcolate& p) { p.HideCursorSeg(); });
}

void lostFocusPeq(const CalcPlots& all, int16_t peq) {
    onPlots(all, [peq](plots::UCPlotCalcolate& p) { peq == 0 ? p.LostFocusPEQ() : p.LostFocusPEQPost(); });
}

void setFocusSmooth(const CalcPlots& all, int16_t kind, int16_t row) {
    onPlots(all, [kind, row](plots::UCPlotCalcolate& p) {
        kind == 0 ? p.SetFocusSmoothMagn(row) : p.SetFocusSmoothPhase(row);
    });
}
void lostFocusSmooth(const CalcPlots& all, int16_t kind) {
    onPlots(all, [kind](plots::UCPlotCalcolate& p) { kind == 0 ? p.LostFocusSmoothMagn() : p.LostFocusSmoothPhase(); });
}

void setFocusPoints(const CalcPlots& all, int16_t kind, int16_t row) {
    onPlots(all, [kind, row](plots::UCPlotCalcolate& p) {
        kind == 0 ? p.SetFocusZazCorrCur(row) : p.SetFocusZazCorrCurPhase(row);
    });
}
// Every point unfilled, then placed again from the table the mode shows.
void refreshPoints(const CalcPlots& all, int16_t kind) {
    onPlots(all, [kind](plots::UCPlotCalcolate& p) {
        if (kind == 0) p.LostFocusZazCorrCur(), p.ShowCursorZazCorrCur();
        else p.LostFocusZazCorrCurPhase(), p.ShowCursorZazCorrCurPhase();
    });
}
// Point `row` at the row's frequency and percent; a row whose texts are no numbers moves nothing.
void placePoint(const CalcPlots& all, int16_t kind, int16_t row, const S::ZazGridRow& r) {
    // Both numbers are parsed before a plot is touched, so a point is not moved by half a row.
    // Col2 plays no part in its position.
    const std::optional<double> hz = platform::numeric::ParseDecimal(r.Col1);
    const std::optional<double> percent = platform::numeric::ParseDecimal(r.Col3);
    if (!hz || !percent) return;
    onPlots(all, [&](plots::UCPlotCalcolate& p) {
        kind == 0 ? p.SetCursorZazCorrCur(row, *hz, *percent) : p.SetCursorZazCorrCurPhase(row, *hz, *percent);
    });
}

// Both removals ask first; No leaves everything as it was.
bool removalConfirmed(bool all) {
    // The flag picks the question, one for the whole list and one for a single row. An answer
    // other than Yes counts as No.
    return platform::showMessage(QString::fromStdString(GetLangString(all ? "StrMsgBox_4" : "StrMsgBox_5")),
                                 QString::fromStdString(GetLangString("StrRemoveuc")), platform::Buttons::YesNo,
                                 platform::Icon::Question) == platform::Answer::Yes;
}

}  // namespace

// Rebuilds the grid from its table: emptied first, then the rows in use added, each under its
// table index, so that a row number raised by the grid later means the same row in the table. With
// LastRow -1 nothing is added.
void FrmWizZunfeld::ShowGridRows(GridTab* grid, const S::ZazGridTable& table) {
    grid->RemoveRow(true, 0);
    // LastRow bounds the rows worth looking at, the size guards the indexing.
    for (int16_t i = 0; i <= table.LastRow && i < int16_t(table.Rows.size()); ++i) {
        const S::ZazGridRow& row = table.Rows[size_t(i)];
        if (!row.RowAdded) continue;
        grid->AddRow(i, q(row.Col1), q(row.Col2), q(row.Col3), true, row.RowEnabled != 0, row.RowSelected != 0);
    }
    grid->setSelection(-1);
    grid->refreshGrid();
}

// Runs after the grids are created, as their pointers are used directly, and once: a second call
// would connect the signals again and run each edit's handler twice.
void FrmWizZunfeld::wireCalculateGrids() {
    GridTab* seg = calculateGrids[Hook::GridTargetSeg];
    connect(seg, &GridTab::CurveChanged, this, &FrmWizZunfeld::GridTargetSeg_CurveChanged);
    connect(seg, &GridTab::SendItemSelect, this, &FrmWizZunfeld::GridTargetSeg_SendItemSelect);
    connect(seg, &GridTab::LostFocus, this, &FrmWizZunfeld::GridTargetSeg_LostFocus);
    connect(seg, &GridTab::SendAddRow, this, &FrmWizZunfeld::GridTargetSeg_SendAddRow);
    connect(seg, &GridTab::SendRemoveRow, this, &FrmWizZunfeld::GridTargetSeg_SendRemoveRow);
    // The twin grids' handlers take the twin's index first.
    using Curve = void (FrmWizZunfeld::*)(int16_t, int16_t, const QString&, const QString&, const QString&);
    using Select = void (FrmWizZunfeld::*)(int16_t, int16_t);
    using Plain = void (FrmWizZunfeld::*)(int16_t);
    // Six grids share three sets of handlers, so the handlers come in as member pointers. The
    // lambdas copy the pointers and the twin index, because they live on after this function
    // returns.
    const auto wire = [this](Hook::Grid g, int16_t twin, Curve curve, Select select, Plain lost, Plain add,
                             Plain remove) {
        GridTab* grid = calculateGrids[size_t(g)];
        connect(grid, &GridTab::CurveChanged, this,
                [this, twin, curve](int16_t row, const QString& c1, const QString& c2, const QString& c3) {
                    (this->*curve)(twin, row, c1, c2, c3);
                });
        connect(grid, &GridTab::SendItemSelect, this, [this, twin, select](int16_t row) { (this->*select)(twin, row); });
        connect(grid, &GridTab::LostFocus, this, [this, twin, lost] { (this->*lost)(twin); });
        connect(grid, &GridTab::SendAddRow, this, [this, twin, add] { (this->*add)(twin); });
        connect(grid, &GridTab::SendRemoveRow, this, [this, twin, remove] { (this->*remove)(twin); });
    };
    for (int16_t twin : {int16_t(0), int16_t(1)}) {
        wire(twin == 0 ? Hook::GridTarget : Hook::GridPostTarget, twin, &FrmWizZunfeld::GridPeq_CurveChanged,
             &FrmWizZunfeld::GridPeq_SendItemSelect, &FrmWizZunfeld::GridPeq_LostFocus,
             &FrmWizZunfeld::GridPeq_SendAddRow, &FrmWizZunfeld::GridPeq_SendRemoveRow);
        wire(twin == 0 ? Hook::GridSmoothMagn : Hook::GridSmoothPhase, twin, &FrmWizZunfeld::GridSmooth_CurveChanged,
             &FrmWizZunfeld::GridSmooth_SendItemSelect, &FrmWizZunfeld::GridSmooth_LostFocus,
             &FrmWizZunfeld::GridSmooth_SendAddRow, &FrmWizZunfeld::GridSmooth_SendRemoveRow);
        wire(twin == 0 ? Hook::GridMagn : Hook::GridPhase, twin, &FrmWizZunfeld::GridZAZ_CurveChanged,
             &FrmWizZunfeld::GridZAZ_SendItemSelect, &FrmWizZunfeld::GridZAZ_LostFocus,
             &FrmWizZunfeld::GridZAZ_SendAddRow, &FrmWizZunfeld::GridZAZ_SendRemoveRow);
        // AUTO belongs to the correction bands alone, so it is connected here and not in the
        // shared helper.
        connect(calculateGrids[twin == 0 ? Hook::GridMagn : Hook::GridPhase], &GridTab::SendAutoCorr, this,
                [this, twin] { GridZAZ_SendAutoCorr(twin); });
    }
}

// Flag and caption change together, so the caption shown is drawn after the flag is set. -1 is the
// on value, as in the row flags.
void FrmWizZunfeld::markPresetModified(int16_t peq) {
    auto& c = S::correctionState();
    if (peq == 0) {
        c.TargetPresetModified = -1;
        ShowTargetPresetCaption();
    } else {
        c.PostPresetModified = -1;
        ShowPostPresetCaption();
    }
}

// ---- the target's segments ----

void FrmWizZunfeld::GridTargetSeg_CurveChanged(int16_t row, const QString& c1, const QString& c2, const QString& c3) {
    S::ZazGridTable& table = S::gridTables().TabTargetSeg;
    // A row outside the table is dropped before the preset is marked or the engine is called.
    if (row < 0 || size_t(row) >= table.Rows.size()) return;
    S::commitRow(table, row, c1.toStdString(), c2.toStdString(), c3.toStdString());
    markPresetModified(0);
    // The grid shows whole hertz and 0.1 dB; the table and the engine keep what was typed.
    const auto shown = S::segmentShownTexts(table.Rows[size_t(row)], shownNumber);
    calculateGrids[Hook::GridTargetSeg]->RefreshRow(row, q(shown[0]), q(shown[1]), q(shown[2]));
    // The plots get just the row's index, and the row's flags are tested in the table, so the
    // commit above has to come first.
    setSegCursorOnPlots(UCPlot1, row);
    SendTargetPoint();
}

// A dragged marker commits its segment like a typed row, with two differences: the grid shows the
// texts as the plot sent them, and the raising plot is left out of the marker update. Index and
// texts come from the plot, so the row is checked against the table here.
void FrmWizZunfeld::UCPlot1_CursorSegChanged(int16_t plot, int16_t indexSeg, const QString& start, const QString& stop,
                                             const QString& slope) {
    S::ZazGridTable& table = S::gridTables().TabTargetSeg;
    if (indexSeg < 0 || size_t(indexSeg) >= table.Rows.size()) return;
    S::commitRow(table, indexSeg, start.toStdString(), stop.toStdString(), slope.toStdString());
    markPresetModified(0);
    calculateGrids[Hook::GridTargetSeg]->RefreshRow(indexSeg, start, stop, slope);
    // The plot that raised it shows the dragged markers already.
    for (size_t p = 0; p < UCPlot1.size(); ++p)
        if (int16_t(p) != plot && UCPlot1[p]) UCPlot1[p]->SetCursorSeg(indexSeg);
    SendTargetPoint();
}

// The table is marked first because the marker helper tests RowSelected. Selecting a row that is
// not yet enabled therefore moves no marker.
void FrmWizZunfeld::GridTargetSeg_SendItemSelect(int16_t row) {
    S::selectRow(S::gridTables().TabTargetSeg, row);
    setSegCursorOnPlots(UCPlot1, row);
}

// A press on a marker may take the focus from the grid: the markers about to be dragged stay.
void FrmWizZunfeld::GridTargetSeg_LostFocus() {
    if (plots::cursorDragFlags().SegmentDragActive) return;
    hideSegCursors(UCPlot1);
    S::ClearRowFlags(S::gridTables().TabTargetSeg);
    calculateGrids[Hook::GridTargetSeg]->setSelection(-1);
}

// A new row is no segment until its cells are committed: nothing is handed over, no mark.
void FrmWizZunfeld::GridTargetSeg_SendAddRow() {
    S::ZazGridTable& table = S::gridTables().TabTargetSeg;
    GridTab* grid = calculateGrids[Hook::GridTargetSeg];
    // A negative result means the table took no further row. The grid then gets none either, but
    // selection and markers are dropped all the same.
    const int16_t row = S::addRowBelowShown(table);
    // The three flags say in use, not enabled, not selected, so the row can be typed into but does
    // not count as a segment yet.
    if (row >= 0) grid->AddRow(row, QString(), QString(), QString(), true, false, false);
    grid->setSelection(-1);
    hideSegCursors(UCPlot1);
}

// With a row selected REMOVE takes that row, with none it takes the whole list. The order after
// the answer is table, grid, engine, mark, so each step finds the one before it finished.
void FrmWizZunfeld::GridTargetSeg_SendRemoveRow() {
    S::ZazGridTable& table = S::gridTables().TabTargetSeg;
    GridTab* grid = calculateGrids[Hook::GridTargetSeg];
    // The row is kept in a local before the question is asked, so the answer applies to the row
    // the question was about even if the selection changes while the box is open.
    const int16_t selected = S::findSelectedRow(table);
    table.SelRow = selected;
    // Selected -1 asks about the whole list, row 2 about a single row. After No neither rows nor
    // preset nor engine are touched.
    if (!removalConfirmed(selected < 0)) return;
    if (selected < 0) {
        S::clearRows(table);
        grid->RemoveRow(true, 0);
    } else {
        S::removeRow(table, selected, S::EmptiedRow::None, {});
        // The grid is rebuilt as a whole because a removal can change which table index a segment
        // has.
        ShowGridRows(grid, table);
    }
    hideSegCursors(UCPlot1);
    // Sent after an emptied list too; without it the engine would go on using segments the grid no
    // longer shows.
    SendTargetPoint();
    grid->setSelection(-1);
    markPresetModified(0);
}

// ---- the target PEQ and the post EQ ----

void FrmWizZunfeld::GridPeq_CurveChanged(int16_t peq, int16_t row, const QString& c1, const QString& c2,
                                         const QString& c3) {
    S::ZazGridTable& table = peqTable(peq);
    // The row must exist as a filter and as a table row, since both are written under this index.
    if (!validFilter(peq, row) || size_t(row) >= table.Rows.size()) return;
    S::commitRow(table, row, c1.toStdString(), c2.toStdString(), c3.toStdString());
    auto& c = S::correctionState();
    (peq == 0 ? c.CurTargetPeq : c.CurPostPeq) = row;
    // The filter is read from the row as committed, and the filter is what the engine receives:
    // taken before the commit, it would send the previous values.
    S::takePeqRow(table.Rows[size_t(row)], peqFilters(peq)[size_t(row)]);
    calculateGrids[peq == 0 ? Hook::GridTarget : Hook::GridPostTarget]->RefreshRow(row, c1, c2, c3);
    // A typed value moves the filter on every plot, the first one included.
    LoadPEQChange(peq, -1, row);
    markPresetModified(peq);
}

// Brings a changed filter to the plots and the engine. The plot argument names the one that
// already shows the change; -1 matches no index, so the three of them are updated.
void FrmWizZunfeld::LoadPEQChange(int16_t peq, int16_t plot, int16_t n) {
    // A filter that is switched off reaches neither the plots nor the engine from here.
    if (!validFilter(peq, n) || !peqFilters(peq)[size_t(n)].on) return;
    auto* engine = m_audio->gZaz();
    const auto& set = S::correctionState().ZazSetup;
    const auto others = [this, plot, peq] {
        for (size_t i = 0; i < UCPlot1.size(); ++i) {
            if (int16_t(i) == plot) continue;
            if (peq == 0) UCPlot1[i]->set_ucShowCursor(true);
            else UCPlot1[i]->set_ucShowCursorPost(true);
        }
    };
    // The target re-places the other plots' cursors before the hand-over, the post EQ after it.
    if (peq == 0) {
        others();
        // The engine takes the target as a whole, not the one filter that changed. Without an
        // engine the plots still follow the edit.
        if (engine) engine->SetTarget(set.target);
    } else {
        if (engine) engine->SetPostTarget(set.postEq);
        others();
    }
}

// The markers show while a row is selected, the selected one filled.
void FrmWizZunfeld::GridPeq_SendItemSelect(int16_t peq, int16_t row) {
    S::selectRow(peqTable(peq), row);
    // The markers are unfilled before the row is tested, so selecting a blank row leaves none
    // filled.
    lostFocusPeq(UCPlot1, peq);
    if (!rowEnabled(peqTable(peq), row)) return;
    onPlots(UCPlot1, [peq, row](plots::UCPlotCalcolate& p) { peq == 0 ? p.SetFocusPEQ(row) : p.SetFocusPEQPost(row); });
}

// No drag flag is tested here, unlike in the segment and smoothing grids: the selection goes at
// once. A PEQ drag does not depend on it, because each step selects its row again when it ends.
void FrmWizZunfeld::GridPeq_LostFocus(int16_t peq) {
    S::ClearRowFlags(peqTable(peq));
    calculateGrids[peq == 0 ? Hook::GridTarget : Hook::GridPostTarget]->setSelection(-1);
    lostFocusPeq(UCPlot1, peq);
}

void FrmWizZunfeld::GridPeq_SendAddRow(int16_t peq) {
    GridTab* grid = calculateGrids[peq == 0 ? Hook::GridTarget : Hook::GridPostTarget];
    // The filter list is not touched and nothing is sent. The row first counts when
    // GridPeq_CurveChanged commits it.
    const int16_t row = S::addRowBelowShown(peqTable(peq));
    if (row >= 0) grid->AddRow(row, QString(), QString(), QString(), true, false, false);
    grid->setSelection(-1);
    lostFocusPeq(UCPlot1, peq);
}

// A removed filter is never switched off: it stays on at 0 dB.
void FrmWizZunfeld::GridPeq_SendRemoveRow(int16_t peq) {
    S::ZazGridTable& table = peqTable(peq);
    auto& filters = peqFilters(peq);
    GridTab* grid = calculateGrids[peq == 0 ? Hook::GridTarget : Hook::GridPostTarget];
    const int16_t selected = S::findSelectedRow(table);
    table.SelRow = selected;
    if (!removalConfirmed(selected < 0)) return;
    if (selected < 0) {
        // Rows and filters are handed over together, because they are paired by index and must not
        // drift apart.
        S::removeAllPeqRows(table, filters);
        grid->RemoveRow(true, 0);
    } else {
        // The gain is set while the index still means this filter, before removeRow gets the list.
        // The size is tested because the table may have more rows than there are filters.
        if (size_t(selected) < filters.size()) filters[size_t(selected)].gain = 0.0;
        S::removeRow(table, selected, S::EmptiedRow::None, {}, &filters);
        ShowGridRows(grid, table);
    }
    // The hand-over comes after rows and filters have reached their final state, for a single row
    // as for the whole list.
    if (peq == 0) LoadPEQRemove();
    else LoadPEQPostRemove();
    grid->setSelection(-1);
    markPresetModified(peq);
}

// Makes n the current filter without touching rows, grid or engine. UCPlot1_SendPEQ relies on it:
// a step that changes nothing selects this row in the grid.
void FrmWizZunfeld::UCPlot1_SendPEQSelected(int16_t peq, int16_t plot, int16_t n) {
    auto& c = S::correctionState();
    (peq == 0 ? c.CurTargetPeq : c.CurPostPeq) = n;
    for (size_t i = 0; i < UCPlot1.size(); ++i) {
        if (int16_t(i) == plot) continue;
        if (peq == 0) UCPlot1[i]->set_ucShowCursor(true);
        else UCPlot1[i]->set_ucShowCursorPost(true);
    }
}

// A step that changes neither the whole hertz nor the 0.1 dB the row shows only selects the row:
// the engine is not asked to compute again for nothing it could show.
void FrmWizZunfeld::UCPlot1_SendPEQ(int16_t peq, int16_t plot, int16_t n, double frequency, double gain) {
    if (!validFilter(peq, n)) return;
    S::ZazGridTable& table = peqTable(peq);
    auto& c = S::correctionState();
    // A reference, not a copy: after a step that counts, it holds n, and the selection at the end
    // reads it.
    int16_t& current = peq == 0 ? c.CurTargetPeq : c.CurPostPeq;
    GridTab* grid = calculateGrids[peq == 0 ? Hook::GridTarget : Hook::GridPostTarget];
    platform::roomeq::PeqFilter& filter = peqFilters(peq)[size_t(n)];
    if (S::peqDragStep(table, n, filter, frequency, gain, shownNumber)) {
        current = n;
        // The cell texts are built from the filter as the step left it, so the grid shows the
        // values the engine is about to get.
        const S::PeqRowTexts shown = S::peqRowTexts(filter, shownNumber);
        grid->RefreshRow(n, q(shown.frequency), q(shown.gain), q(shown.q));
        // The raising plot is named here so that its own cursor is not placed again under the
        // mouse.
        LoadPEQChange(peq, plot, n);
        markPresetModified(peq);
    }
    // Done for each step, counted or not, so the row stays selected through the whole drag.
    grid->setSelection(current);
}

// ---- the smoothing ranges ----

namespace {

S::ZazGridTable& smoothTable(int16_t kind) {
    return kind == 0 ? S::gridTables().TabSmoothMagn : S::gridTables().TabSmoothPhase;
}

}  // namespace

// With no complete range left the grid falls back to the one range 0..24000 Hz, OFF.
void FrmWizZunfeld::ApplySmoothing(int16_t kind) {
    // The single path from smoothing rows to the engine: typing, removing and dragging end here.
    // It may rewrite the table, so callers must not rely on what the rows held before the call.
    S::ZazGridTable& table = smoothTable(kind);
    GridTab* grid = calculateGrids[kind == 0 ? Hook::GridSmoothMagn : Hook::GridSmoothPhase];
    const auto& names = ModZAZPlotCalcolate::SmoothingFractionNames;
    const auto& octaves = ModZAZPlotCalcolate::SmoothingFractions;
    std::vector<platform::roomeq::SmoothingRow> ranges = S::smoothingFromRows(table, names, octaves);
    if (ranges.empty()) {
        const QString off = m_captions.OffOnTexts.value(0);
        grid->RemoveRow(true, 0);
        // Table and grid get the same default row, otherwise the grid would show a range the state
        // does not have.
        S::setDefaultSmoothingRow(table, off.toStdString());
        grid->AddRow(0, QStringLiteral("0"), QStringLiteral("24000"), off, true, true, true);
        // Read again from the default row, because the first reading was empty and would otherwise
        // be what the engine gets.
        ranges = S::smoothingFromRows(table, names, octaves);
    }
    auto& set = S::correctionState().ZazSetup;
    auto& params = kind == 0 ? set.smoothingMagn : set.smoothingPhase;
    // The ranges are stored before the engine is looked up, so they are kept in the setup even
    // when there is none.
    params.rows = std::move(ranges);
    if (auto* engine = m_audio->gZaz()) {
        if (kind == 0) engine->SetSmoothingMagn(params);
        else engine->SetSmoothingPhase(params);
    }
    // The lines are shown again after the hand-over on the three plots, the one being dragged
    // included, from the table as it now stands.
    for (plots::UCPlotCalcolate* plot : UCPlot1) plot->set_ucShowCursorSmooth(true);
}

void FrmWizZunfeld::GridSmooth_CurveChanged(int16_t kind, int16_t row, const QString& c1, const QString& c2,
                                            const QString& c3) {
    S::ZazGridTable& table = smoothTable(kind);
    if (row < 0 || size_t(row) >= table.Rows.size()) return;
    S::commitRow(table, row, c1.toStdString(), c2.toStdString(), c3.toStdString());
    calculateGrids[kind == 0 ? Hook::GridSmoothMagn : Hook::GridSmoothPhase]->RefreshRow(row, c1, c2, c3);
    // This runs before the focus test below because it can replace the rows with the default one;
    // the test then sees the table as it is now.
    ApplySmoothing(kind);
    // With no row selected (after ADD or REMOVE) there is nothing to focus.
    if (rowEnabled(table, table.SelRow)) setFocusSmooth(UCPlot1, kind, row);
}

void FrmWizZunfeld::GridSmooth_SendItemSelect(int16_t kind, int16_t row) {
    S::selectRow(smoothTable(kind), row);
    // A blank row becomes the selected one, but the plots' lines are not focused on it.
    if (rowEnabled(smoothTable(kind), row)) setFocusSmooth(UCPlot1, kind, row);
}

// A press on a line takes the focus from the grid: the lines about to be dragged stay.
void FrmWizZunfeld::GridSmooth_LostFocus(int16_t kind) {
    const plots::CursorDragFlags& flags = plots::cursorDragFlags();
    if (kind == 0 ? flags.SmoothMagnDragActive : flags.SmoothPhaseDragActive) return;
    S::ZazGridTable& table = smoothTable(kind);
    S::ClearRowFlags(table);
    calculateGrids[kind == 0 ? Hook::GridSmoothMagn : Hook::GridSmoothPhase]->setSelection(-1);
    // Drag steps act on the row in SelRow, so it is reset along with the flags; a number left
    // behind would let a later drag move a row that no longer looks selected.
    table.SelRow = -1;
    lostFocusSmooth(UCPlot1, kind);
}

// A blank row is no range: nothing is handed over.
void FrmWizZunfeld::GridSmooth_SendAddRow(int16_t kind) {
    S::ZazGridTable& table = smoothTable(kind);
    GridTab* grid = calculateGrids[kind == 0 ? Hook::GridSmoothMagn : Hook::GridSmoothPhase];
    const int16_t row = S::addRowBelowShown(table);
    if (row >= 0) grid->AddRow(row, QString(), QString(), QString(), true, false, false);
    grid->setSelection(-1);
    // After ADD no row is selected, the new one included, so a line dragged now does not act on
    // the earlier selection.
    table.SelRow = -1;
    lostFocusSmooth(UCPlot1, kind);
}

void FrmWizZunfeld::GridSmooth_SendRemoveRow(int16_t kind) {
    S::ZazGridTable& table = smoothTable(kind);
    GridTab* grid = calculateGrids[kind == 0 ? Hook::GridSmoothMagn : Hook::GridSmoothPhase];
    const QString off = m_captions.OffOnTexts.value(0);
    const int16_t selected = S::findSelectedRow(table);
    table.SelRow = selected;
    if (!removalConfirmed(selected < 0)) return;
    if (selected < 0) {
        S::clearRows(table);
        grid->RemoveRow(true, 0);
        // The list is given its default range right here, so that an emptied table already holds a
        // complete row when ApplySmoothing reads it.
        S::setDefaultSmoothingRow(table, off.toStdString());
        grid->AddRow(0, QStringLiteral("0"), QStringLiteral("24000"), off, true, true, true);
    } else {
        S::removeRow(table, selected, S::EmptiedRow::Smoothing, off.toStdString());
        ShowGridRows(grid, table);
    }
    // Follows both branches, as the table has changed in either, and comes before the selection is
    // dropped because it may add a selected default row.
    ApplySmoothing(kind);
    grid->setSelection(-1);
    table.SelRow = -1;
}

// The lines move the selected row only; a step within the same whole hertz hands nothing over.
void FrmWizZunfeld::UCPlot1_SendSmoothVal(int16_t kind, int16_t, double start, double stop) {
    S::ZazGridTable& table = smoothTable(kind);
    GridTab* grid = calculateGrids[kind == 0 ? Hook::GridSmoothMagn : Hook::GridSmoothPhase];
    // Taken before the step and used up to the end, so the grid's selection stays on the row the
    // drag began with. The plot's index is unnamed because ApplySmoothing updates the plots alike.
    const int16_t selected = table.SelRow;
    // The row is indexed below without a test of its own, so a true result has to mean that SelRow
    // names an existing row.
    if (S::smoothingDragStep(table, start, stop, shownNumber)) {
        const S::ZazGridRow& row = table.Rows[size_t(selected)];
        grid->RefreshRow(selected, q(row.Col1), q(row.Col2), q(row.Col3));
        ApplySmoothing(kind);
    }
    grid->setSelection(selected);
}

// ---- the correction bands ----

namespace {

// Each kind has two tables, the user's and the automatic one, but one grid. The range's autoBands
// flag tells which of them the grid shows.
S::ZazGridTable& userBands(int16_t kind) { return kind == 0 ? S::gridTables().TabZAZMagn : S::gridTables().TabZAZPhase; }
S::ZazGridTable& autoBands(int16_t kind) {
    return kind == 0 ? S::gridTables().TabAutoZAZMagn : S::gridTables().TabAutoZAZPhase;
}
// Holds the mode flag and the band objects the engine gets. The rows are their text form,
// converted by handOverBands in one direction and FillUserCorrGrid in the other.
platform::audio::CorrRangeParams& bandRange(int16_t kind) {
    auto& set = S::correctionState().ZazSetup;
    return kind == 0 ? set.corrRangeMagn : set.corrRangePhase;
}
Hook::Grid bandGrid(int16_t kind) { return kind == 0 ? Hook::GridMagn : Hook::GridPhase; }

// The engine takes a kind's range with all its bands, whatever of it changed.
void sendBandRange(ZazAudio& audio, int16_t kind) {
    platform::audio::ZazEngine* engine = audio.gZaz();
    // Without an engine the change stays in the state and nothing is sent.
    if (!engine) return;
    if (kind == 0) engine->SetCorrRangeMagn(bandRange(kind));
    else engine->SetCorrRangePhase(bandRange(kind));
}

// Neither the user's nor the automatic bands keep a selected row.
void unselectBands(GridTab& grid, int16_t kind) {
    grid.setSelection(-1);
    // Both tables are reset because the grid can switch between them; a number left in the hidden
    // one would come back with the next mode change.
    userBands(kind).SelRow = autoBands(kind).SelRow = -1;
}

}  // namespace

// Turns the engine's latest bands into the rows of the automatic table and shows them. The user's
// table and band objects stay untouched, so the user's bands are still there when AUTO is switched
// off.
void FrmWizZunfeld::FillAutoCorrGrid(int16_t kind) {
    if (kind < 0 || kind > 1) return;
    const S::CalcResultArrays& results = S::calcResults();
    S::ZazGridTable& table = kind == 0 ? S::gridTables().TabAutoZAZMagn : S::gridTables().TabAutoZAZPhase;
    const std::array<std::string_view, 4>& names = ModZAZPlotCalcolate::CorrectionBandwidthNames;
    if (kind == 0)
        S::fillAutoBandRows(table, results.AutoBandFreqMagn, results.AutoBandCorrMagn, results.AutoBandWidthMagn, names,
                            ModZAZPlotCalcolate::CorrectionBandwidths, shownNumber);
    else
        S::fillAutoBandRows(table, results.AutoBandFreqPhase, results.AutoBandCorrPhase, results.AutoBandWidthPhase,
                            names, ModZAZPlotCalcolate::CorrectionBandwidths, shownNumber);
    GridTab* grid = calculateGrids[bandGrid(kind)];
    // The rows not in use are passed too, with their flag off, so the grid also learns of rows
    // that held a band in a longer earlier list. None is passed as selected.
    for (size_t j = 0; j < table.Rows.size(); ++j) {
        const S::ZazGridRow& row = table.Rows[j];
        grid->AddRow(int16_t(j), q(row.Col1), q(row.Col2), q(row.Col3), row.RowAdded != 0, row.RowEnabled != 0, false);
    }
    grid->refreshGrid();
}

// Makes the engine's bands the user's: an edit then starts from what the grid showed, and the
// user's earlier rows are overwritten. It changes flag, button and rows but sends nothing, so the
// caller makes its edit and then calls handOverBands.
void FrmWizZunfeld::leaveAutomaticBands(int16_t kind) {
    bandRange(kind).autoBands = false;
    calculateGrids[bandGrid(kind)]->BtnAutoCorr(false);
    // The table is copied whole, with its flags, LastRow and SelRow, so a row index found in the
    // automatic table means the same band afterwards.
    userBands(kind) = autoBands(kind);
}

// Rebuilds the band objects from the user's rows and sends them with the range. Call it after the
// last cell is written, and after leaveAutomaticBands, because the automatic table is not read
// here.
void FrmWizZunfeld::handOverBands(int16_t kind) {
    auto& range = bandRange(kind);
    S::bandsFromRows(userBands(kind), range.bands, ModZAZPlotCalcolate::CorrectionBandwidthNames,
                     ModZAZPlotCalcolate::CorrectionBandwidths);
    sendBandRange(*m_audio, kind);
}

// A new row is a blank band: the engine gets it at amount 1.0 until its cells are committed.
void FrmWizZunfeld::GridZAZ_SendAddRow(int16_t kind) {
    if (kind < 0 || kind > 1) return;
    // Left before the row is appended, so the new row goes below the copied bands; the other way
    // round the copy would overwrite it.
    if (bandRange(kind).autoBands) leaveAutomaticBands(kind);
    S::ZazGridTable& table = userBands(kind);
    GridTab* grid = calculateGrids[bandGrid(kind)];
    const int16_t row = S::appendRow(table);
    // A negative row means the table took no more; the grid stays as it is while the remaining
    // steps run unchanged.
    if (row >= 0) grid->AddRow(row, QString(), QString(), QString(), true, false, false);
    handOverBands(kind);
    ArrangeZazPanel();
    unselectBands(*grid, kind);
}

void FrmWizZunfeld::GridZAZ_SendRemoveRow(int16_t kind) {
    if (kind < 0 || kind > 1) return;
    const bool automatic = bandRange(kind).autoBands;
    S::ZazGridTable& shown = automatic ? autoBands(kind) : userBands(kind);
    // The selected row is looked up in the table the grid shows, as the other one may have a
    // different selection or none.
    const int16_t selected = S::findSelectedRow(shown);
    shown.SelRow = selected;
    if (!removalConfirmed(selected < 0)) return;
    // Left after the answer, so that No keeps the automatic mode. The copy keeps the row numbers:
    // automatic row 3, if selected, is user row 3 when it is removed below.
    if (automatic) leaveAutomaticBands(kind);
    S::ZazGridTable& table = userBands(kind);
    GridTab* grid = calculateGrids[bandGrid(kind)];
    if (selected < 0) S::resetBandRows(table);
    else S::removeRow(table, selected, S::EmptiedRow::Band, {});
    ShowGridRows(grid, table);
    handOverBands(kind);
    ArrangeZazPanel();
    unselectBands(*grid, kind);
    // Placed again from the table as the last step, since a removal can change which band a point
    // number stands for.
    refreshPoints(UCPlot1, kind);
}

// AUTO twice shows the user bands again as their band objects hold them: nothing writes those
// while the automatic bands are shown.
void FrmWizZunfeld::GridZAZ_SendAutoCorr(int16_t kind) {
    if (kind < 0 || kind > 1) return;
    auto& range = bandRange(kind);
    // The flag is switched before anything else because the button, the choice of list and the
    // range sent to the engine all depend on it.
    range.autoBands = !range.autoBands;
    GridTab* grid = calculateGrids[bandGrid(kind)];
    grid->BtnAutoCorr(range.autoBands);
    if (range.autoBands) FillAutoCorrGrid(kind);
    else FillUserCorrGrid(kind);
    sendBandRange(*m_audio, kind);
    // Cleared after the list is filled: FillUserCorrGrid passes the rows' selected flags to the
    // grid, and the deselection that follows drops them there as well.
    S::ClearRowFlags(userBands(kind));
    S::ClearRowFlags(autoBands(kind));
    unselectBands(*grid, kind);
    refreshPoints(UCPlot1, kind);
}

void FrmWizZunfeld::GridZAZ_CurveChanged(int16_t kind, int16_t row, const QString& c1, const QString& c2,
                                         const QString& c3) {
    if (kind < 0 || kind > 1) return;
    // This names the user's table in both modes. In automatic mode its rows are replaced just
    // below, before one of them is written.
    S::ZazGridTable& table = userBands(kind);
    if (row < 0 || size_t(row) >= table.Rows.size()) return;
    auto& range = bandRange(kind);
    // Leaving the automatic mode exchanges the whole list, so its bands are all converted and sent
    // and the points placed anew. In the user's mode one row, one band object and one point are
    // enough.
    if (range.autoBands) {
        leaveAutomaticBands(kind);
        S::ZazGridRow& r = table.Rows[size_t(row)];
        // Typed over the row just copied from the automatic table, so the edit wins over the
        // engine's value; the flags stay as copied.
        r.Col1 = c1.toStdString(), r.Col2 = c2.toStdString(), r.Col3 = c3.toStdString();
        handOverBands(kind);
        for (int16_t i = 0; i < int16_t(table.Rows.size()) && i < 10; ++i) {
            const S::ZazGridRow& band = table.Rows[size_t(i)];
            if (band.RowAdded && band.RowEnabled) placePoint(UCPlot1, kind, i, band);
        }
    } else {
        S::commitRow(table, row, c1.toStdString(), c2.toStdString(), c3.toStdString());
        table.Rows[size_t(row)].RowSelected = 0;
        // The list grows when a row lies beyond it and does not shrink: with 3 bands, row 4
        // resizes it to 5, entry 3 gets the default values and entry 4 is filled next.
        if (range.bands.size() <= size_t(row)) range.bands.resize(size_t(row) + 1);
        S::bandFromRow(table.Rows[size_t(row)], range.bands[size_t(row)], ModZAZPlotCalcolate::CorrectionBandwidthNames,
                       ModZAZPlotCalcolate::CorrectionBandwidths);
        placePoint(UCPlot1, kind, row, table.Rows[size_t(row)]);
        sendBandRange(*m_audio, kind);
    }
    ArrangeZazPanel();
    // Set after both branches, because the copy made on leaving the automatic mode also brings the
    // automatic table's SelRow.
    table.SelRow = row;
    if (rowEnabled(table, row)) setFocusPoints(UCPlot1, kind, row);
}

// The point of a row not yet complete is filled too: it shows once the row is.
void FrmWizZunfeld::GridZAZ_SendItemSelect(int16_t kind, int16_t row) {
    if (kind < 0 || kind > 1) return;
    // The mark goes to the table shown, the same one GridZAZ_SendRemoveRow searches, so REMOVE
    // finds the row picked here.
    S::selectRow(bandRange(kind).autoBands ? autoBands(kind) : userBands(kind), row);
    setFocusPoints(UCPlot1, kind, row);
}

// A press on a point takes the focus from the grid: the selection stays for the drag.
void FrmWizZunfeld::GridZAZ_LostFocus(int16_t kind) {
    if (kind < 0 || kind > 1) return;
    const plots::CursorDragFlags& flags = plots::cursorDragFlags();
    if (kind == 0 ? flags.ZazCorrCurDragActive : flags.ZazCorrCurPhaseDragActive) return;
    // Both tables are cleared, since a point selected on a plot marks its row in the two of them.
    S::ClearRowFlags(userBands(kind));
    S::ClearRowFlags(autoBands(kind));
    unselectBands(*calculateGrids[bandGrid(kind)], kind);
    onPlots(UCPlot1, [kind](plots::UCPlotCalcolate& p) {
        kind == 0 ? p.LostFocusZazCorrCur() : p.LostFocusZazCorrCurPhase();
    });
}

// The way back from the band objects to the rows, used when AUTO is switched off. The texts are
// made anew from the numbers in the setup, so the cells show them in the common format and not as
// they were once typed.
void FrmWizZunfeld::FillUserCorrGrid(int16_t kind) {
    if (kind < 0 || kind > 1) return;
    S::ZazGridTable& table = userBands(kind);
    S::bandTextsFromBands(table, bandRange(kind).bands, ModZAZPlotCalcolate::CorrectionBandwidthNames,
                          ModZAZPlotCalcolate::CorrectionBandwidths, shownNumber);
    GridTab* grid = calculateGrids[bandGrid(kind)];
    for (size_t i = 0; i < table.Rows.size(); ++i) {
        const S::ZazGridRow& row = table.Rows[i];
        grid->AddRow(int16_t(i), q(row.Col1), q(row.Col2), q(row.Col3), row.RowAdded != 0, row.RowEnabled != 0,
                     row.RowSelected != 0);
    }
    grid->refreshGrid();
}

// Filter n and grid row n share one number, so the index from the plot goes to the grid unchanged.
void FrmWizZunfeld::UCPlot1_SendFocusToTargetPEQ(int16_t peq, int16_t n) {
    calculateGrids[peq == 0 ? Hook::GridTarget : Hook::GridPostTarget]->SettaFocus(n);
}

}  // namespace zaz
