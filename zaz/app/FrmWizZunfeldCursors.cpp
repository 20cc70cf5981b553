// The main window's side of the calculate plots' cursors: what a drag step on one plot changes in
// the grid rows, the engine's objects and the cursors of the two other plots, and where the focus
// goes when the mouse is released.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/ui/Locale.h"
#include "zaz/app/ModZAZHook.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"
#include "zaz/widgets/GridTab.h"

namespace zaz {

namespace {

namespace S = zaz::state;
namespace Hook = zaz::ModZAZHook;
using plots::UCPlotCalcolate;

// Row tables keep their cells as std::string, so a dragged value becomes text once here, and that
// same text is both compared with the cell and stored in it.
std::string rowText(double value) { return platform::Locale::doubleText(value).toStdString(); }
QString shown(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The cursor events of the three plots go to the page's handlers; `p` is the plot that raised one.
void FrmWizZunfeld::wireCursorEvents() {
    // The three plots must exist before this runs, since they are used without a null check. The
    // lambdas hold p by value, so it outlives the loop and lets a handler tell the plot that
    // raised a step from the two it still has to update.
    for (int16_t p = 0; p < 3; ++p) {
        UCPlotCalcolate* plot = UCPlot1[size_t(p)];
        connect(plot, &UCPlotCalcolate::UpdateIrCutWindow, this,
                [this, p](float a, float b) { UCPlot1_UpdateIrCutWindow(p, a, b); });
        // 0 stands for the target's filters and 1 for the post EQ's. Each pair of signals has one
        // signature, so the signal can be picked by a condition and one handler serves both lists.
        for (int16_t peq : {int16_t(0), int16_t(1)}) {
            connect(plot, peq == 0 ? &UCPlotCalcolate::SendPEQ : &UCPlotCalcolate::SendPEQPost, this,
                    [this, p, peq](int16_t i, double f, double g) { UCPlot1_SendPEQ(peq, p, i, f, g); });
            connect(plot, peq == 0 ? &UCPlotCalcolate::SendPEQSelected : &UCPlotCalcolate::SendPEQSelectedPost, this,
                    [this, p, peq](int16_t i) { UCPlot1_SendPEQSelected(peq, p, i); });
            // The release of a cursor concerns the grid alone, which the three plots share, so p
            // is not passed on.
            connect(plot, peq == 0 ? &UCPlotCalcolate::SendFocusToTargetPEQ : &UCPlotCalcolate::SendFocusToTargetPEQPost,
                    this, [this, peq](int16_t i) { UCPlot1_SendFocusToTargetPEQ(peq, i); });
        }
        connect(plot, &UCPlotCalcolate::SendCorrMagnVal, this,
                [this, p](int16_t k, double f, double g) { UCPlot1_SendCorrMagnVal(p, k, f, g); });
        connect(plot, &UCPlotCalcolate::SendCorrPhaseVal, this,
                [this, p](int16_t k, double f, double g) { UCPlot1_SendCorrPhaseVal(p, k, f, g); });
        // The plot's row number is dropped: the handler moves the row its table names in SelRow.
        // The leading 0 stands for magnitude, the 1 further down for phase.
        connect(plot, &UCPlotCalcolate::SendSmoothVal, this,
                [this, p](int16_t, double f, double g) { UCPlot1_SendSmoothVal(0, p, f, g); });
        connect(plot, &UCPlotCalcolate::SendSmoothPhaseVal, this,
                [this, p](int16_t, double f, double g) { UCPlot1_SendSmoothVal(1, p, f, g); });
        // No plot index goes along, because a selection is shown on the three plots alike, the
        // raising one included. A drag step, wired below, does pass p.
        connect(plot, &UCPlotCalcolate::SendZazCorrCurSelected, this,
                [this](int16_t i) { UCPlot1_SendZazCorrCurSelected(false, i); });
        connect(plot, &UCPlotCalcolate::SendZazCorrCurPhaseSelected, this,
                [this](int16_t i) { UCPlot1_SendZazCorrCurSelected(true, i); });
        connect(plot, &UCPlotCalcolate::SendZazCorrCurVal, this,
                [this, p](int16_t i, double f, double g) { UCPlot1_SendZazCorrCurVal(p, false, i, f, g); });
        connect(plot, &UCPlotCalcolate::SendZazCorrCurPhaseVal, this,
                [this, p](int16_t i, double f, double g) { UCPlot1_SendZazCorrCurVal(p, true, i, f, g); });
        connect(plot, &UCPlotCalcolate::CursorSegChanged, this,
                [this, p](int16_t item, const QString& a, const QString& b, const QString& c) {
                    UCPlot1_CursorSegChanged(p, item, a, b, c);
                });
        // The inner lambda copies the grid's number, so one generator makes the three focus
        // handlers and nothing in them refers to this loop pass.
        const auto focusTo = [this](Hook::Grid grid) { return [this, grid](int16_t item) { UCPlot1_SendFocusToGrid(grid, item); }; };
        connect(plot, &UCPlotCalcolate::SendFocusToGridSmoothMagn, this, focusTo(Hook::GridSmoothMagn));
        connect(plot, &UCPlotCalcolate::SendFocusToGridSmoothPhase, this, focusTo(Hook::GridSmoothPhase));
        connect(plot, &UCPlotCalcolate::SendFocusToGridSeg, this, focusTo(Hook::GridTargetSeg));
        connect(plot, &UCPlotCalcolate::ZazCorrCurLostFocus, this,
                [this](int16_t family, int16_t item) { UCPlot1_ZazCorrCurLostFocus(family, item); });
    }
}

// ---- Correction points ---------------------------------------------------------------------------

void FrmWizZunfeld::UCPlot1_SendZazCorrCurSelected(bool phase, int16_t nFiltro) {
    // Both tables of the kind get the same selected row, whichever mode is on. A later drag that
    // copies the automatic rows over the user's then carries the selection along.
    auto& tables = S::gridTables();
    S::ZazGridTable& user = phase ? tables.TabZAZPhase : tables.TabZAZMagn;
    S::ZazGridTable& automatic = phase ? tables.TabAutoZAZPhase : tables.TabAutoZAZMagn;
    // The row is written in both tables, so it has to exist in both; otherwise nothing is changed.
    if (nFiltro < 0 || size_t(nFiltro) >= user.Rows.size() || size_t(nFiltro) >= automatic.Rows.size()) return;
    for (S::ZazGridTable* table : {&user, &automatic}) {
        // The clearing comes before the new mark, so that it cannot undo it. Row flags are -1 for
        // on and 0 for off.
        S::ClearRowFlags(*table);
        table->Rows[size_t(nFiltro)].RowSelected = -1;
        table->SelRow = nFiltro;
    }
    if (GridTab* grid = calculateGrids[phase ? Hook::GridPhase : Hook::GridMagn]) grid->setSelection(nFiltro);
    const bool autoBands = phase ? S::correctionState().ZazSetup.corrRangePhase.autoBands
                                 : S::correctionState().ZazSetup.corrRangeMagn.autoBands;
    // The table in use decides whether a point is filled: a row that is not enabled there stays
    // selected in grid and tables, but the plots are left alone.
    if (!(autoBands ? automatic : user).Rows[size_t(nFiltro)].RowEnabled) return;
    for (UCPlotCalcolate* plot : UCPlot1) {
        if (phase) plot->SetFocusZazCorrCurPhase(nFiltro);
        else plot->SetFocusZazCorrCur(nFiltro);
    }
}

// A point dragged while the engine's own bands are in use makes them the user's first.
void FrmWizZunfeld::UCPlot1_SendZazCorrCurVal(int16_t index, bool phase, int16_t ntype, double myF, double myG) {
    const int16_t kind = phase ? 1 : 0;
    S::ZazGridTable& user = phase ? S::gridTables().TabZAZPhase : S::gridTables().TabZAZMagn;
    auto& range = phase ? S::correctionState().ZazSetup.corrRangePhase : S::correctionState().ZazSetup.corrRangeMagn;
    // The drag carries a frequency and a percent, which belong to Col1 and Col3; Col2 keeps the
    // text it has.
    if (ntype < 0 || size_t(ntype) >= user.Rows.size()) return;
    const std::string frequency = rowText(myF), percent = rowText(myG);
    // A step that gives the same two texts ends here, before the automatic bands are left or the
    // engine is asked to compute.
    if (user.Rows[size_t(ntype)].Col3 == percent && user.Rows[size_t(ntype)].Col1 == frequency) return;
    // This has to precede the cell writes: it replaces the whole user table with the automatic
    // one, and texts stored earlier would be lost.
    if (range.autoBands) leaveAutomaticBands(kind);
    S::ZazGridRow& row = user.Rows[size_t(ntype)];
    row.Col1 = frequency, row.Col3 = percent;
    // Dragging a point puts its row in use even if it was blank. LastRow grows just far enough:
    // with LastRow 2, row 4 raises it to 4, while row 1 leaves it at 2.
    row.RowAdded = row.RowEnabled = -1;
    user.LastRow = std::max(user.LastRow, ntype);
    if (GridTab* grid = calculateGrids[phase ? Hook::GridPhase : Hook::GridMagn])
        grid->RefreshRow(ntype, shown(row.Col1), shown(row.Col2), shown(row.Col3));
    // The band objects are rebuilt from the rows here, so the dragged texts must already be in the
    // table.
    handOverBands(kind);
    user.SelRow = ntype;
    for (int16_t p = 0; p < 3; ++p) {
        // The dragged plot is passed over; the others fill the same point and place their points
        // again, now that the row is written.
        if (p == index) continue;
        UCPlotCalcolate* plot = UCPlot1[size_t(p)];
        if (phase) plot->SetFocusZazCorrCurPhase(ntype), plot->ShowCursorZazCorrCurPhase();
        else plot->SetFocusZazCorrCur(ntype), plot->ShowCursorZazCorrCur();
    }
}

// ---- Releases and focus --------------------------------------------------------------------------

void FrmWizZunfeld::UCPlot1_SendFocusToGrid(int16_t grid, int16_t Item) {
    // The grid arrives as a plain number and indexes an array, so it is checked at both ends.
    if (grid < 0 || grid >= Hook::kCalculateGrids || Item < 0) return;
    if (GridTab* target = calculateGrids[size_t(grid)]) target->SettaFocus(Item);
}

// Family 0 is the magnitude grid; another value is taken as phase.
void FrmWizZunfeld::UCPlot1_ZazCorrCurLostFocus(int16_t family, int16_t Item) {
    if (GridTab* grid = calculateGrids[family == 0 ? Hook::GridMagn : Hook::GridPhase]) grid->setRemoveFocus(Item);
}

}  // namespace zaz
