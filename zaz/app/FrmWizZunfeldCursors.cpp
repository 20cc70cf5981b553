// The main window's side of the calculate plots' cursors: what a drag step on one plot changes in
// the grid rows, the engine's objects and the cursors of the two other plots, and where the focus
// goes when the mouse is released.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/audio/ZazEngine.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Locale.h"
#include "zaz/app/ModZAZHook.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridHandOver.h"
#include "zaz/state/GridTables.h"
#include "zaz/widgets/GridTab.h"

namespace zaz {

namespace {

namespace S = zaz::state;
namespace Hook = zaz::ModZAZHook;
using plots::UCPlotCalcolate;

std::string rowText(double value) { return platform::Locale::doubleText(value).toStdString(); }
QString shown(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void FrmWizZunfeld::wireCursorEvents() {
    for (int16_t p = 0; p < 3; ++p) {
        UCPlotCalcolate* plot = UCPlot1[size_t(p)];
        connect(plot, &UCPlotCalcolate::UpdateIrCutWindow, this,
                [this, p](float a, float b) { UCPlot1_UpdateIrCutWindow(p, a, b); });
        connect(plot, &UCPlotCalcolate::SendPEQ, this,
                [this, p](int16_t i, double f, double g) { UCPlot1_SendPEQ(p, i, f, g); });
        connect(plot, &UCPlotCalcolate::SendPEQPost, this,
                [this, p](int16_t i, double f, double g) { UCPlot1_SendPEQPost(p, i, f, g); });
        connect(plot, &UCPlotCalcolate::SendPEQSelected, this, [this, p](int16_t i) { UCPlot1_SendPEQSelected(p, i); });
        connect(plot, &UCPlotCalcolate::SendPEQSelectedPost, this,
                [this, p](int16_t i) { UCPlot1_SendPEQSelectedPost(p, i); });
        connect(plot, &UCPlotCalcolate::SendCorrMagnVal, this,
                [this, p](int16_t k, double f, double g) { UCPlot1_SendCorrMagnVal(p, k, f, g); });
        connect(plot, &UCPlotCalcolate::SendCorrPhaseVal, this,
                [this, p](int16_t k, double f, double g) { UCPlot1_SendCorrPhaseVal(p, k, f, g); });
        connect(plot, &UCPlotCalcolate::SendSmoothVal, this,
                [this](int16_t k, double f, double g) { UCPlot1_SendSmoothVal(false, k, f, g); });
        connect(plot, &UCPlotCalcolate::SendSmoothPhaseVal, this,
                [this](int16_t k, double f, double g) { UCPlot1_SendSmoothVal(true, k, f, g); });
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
        const auto focusTo = [this](Hook::Grid grid) { return [this, grid](int16_t item) { UCPlot1_SendFocusToGrid(grid, item); }; };
        connect(plot, &UCPlotCalcolate::SendFocusToTargetPEQ, this, focusTo(Hook::GridTarget));
        connect(plot, &UCPlotCalcolate::SendFocusToTargetPEQPost, this, focusTo(Hook::GridPostTarget));
        connect(plot, &UCPlotCalcolate::SendFocusToGridSmoothMagn, this, focusTo(Hook::GridSmoothMagn));
        connect(plot, &UCPlotCalcolate::SendFocusToGridSmoothPhase, this, focusTo(Hook::GridSmoothPhase));
        connect(plot, &UCPlotCalcolate::SendFocusToGridSeg, this, focusTo(Hook::GridTargetSeg));
        connect(plot, &UCPlotCalcolate::ZazCorrCurLostFocus, this,
                [this](int16_t family, int16_t item) { UCPlot1_ZazCorrCurLostFocus(family, item); });
    }
}

// ---- PEQ markers ---------------------------------------------------------------------------------

void FrmWizZunfeld::UCPlot1_SendPEQ(int16_t index, int16_t nFiltro, double myF, double myG) {
    cursorPeqStep(false, index, nFiltro, myF, myG);
}
void FrmWizZunfeld::UCPlot1_SendPEQPost(int16_t index, int16_t nFiltro, double myF, double myG) {
    cursorPeqStep(true, index, nFiltro, myF, myG);
}

// The row shows the grid's resolution (whole hertz, tenths of a dB); the filter keeps the value the
// plot sent. A step that changes neither text only selects the row.
void FrmWizZunfeld::cursorPeqStep(bool post, int16_t index, int16_t nFiltro, double myF, double myG) {
    auto& c = S::correctionState();
    S::ZazGridTable& table = post ? S::gridTables().TabEQpostTarget : S::gridTables().TabEQTarget;
    auto& filters = post ? c.ZazSetup.postEq.filters : c.ZazSetup.target.filters;
    GridTab* grid = calculateGrids[post ? Hook::GridPostTarget : Hook::GridTarget];
    if (nFiltro < 0 || size_t(nFiltro) >= table.Rows.size() || size_t(nFiltro) >= filters.size()) return;
    S::ZazGridRow& row = table.Rows[size_t(nFiltro)];
    const std::string frequency = rowText(platform::roundHalfEven(myF));
    const std::string gain = rowText(platform::roundHalfEvenTo(myG, 1));
    if (frequency != row.Col1 || gain != row.Col2) {
        auto& filter = filters[size_t(nFiltro)];
        row.Col1 = frequency, row.Col2 = gain, row.Col3 = rowText(filter.q);
        row.RowEnabled = -1;
        filter.gain = myG, filter.frequency = myF, filter.on = true;
        if (grid) grid->RefreshRow(nFiltro, shown(row.Col1), shown(row.Col2), shown(row.Col3));
        auto* engine = m_audio ? m_audio->gZaz() : nullptr;
        if (post) {
            if (engine) engine->SetPostTarget(c.ZazSetup.postEq);
            for (int16_t p = 0; p < 3; ++p)
                if (p != index) UCPlot1[size_t(p)]->set_ucShowCursorPost(true);
            c.PostPresetModified = 1;
            ShowPostPresetCaption();
        } else {
            for (int16_t p = 0; p < 3; ++p)
                if (p != index) UCPlot1[size_t(p)]->set_ucShowCursor(true);
            if (engine) engine->SetTarget(c.ZazSetup.target);
            c.TargetPresetModified = 1;
            ShowTargetPresetCaption();
        }
    }
    if (grid) grid->setSelection(nFiltro);
}

void FrmWizZunfeld::UCPlot1_SendPEQSelected(int16_t index, int16_t nFiltro) {
    S::correctionState().CurTargetPeq = nFiltro;
    for (int16_t p = 0; p < 3; ++p)
        if (p != index) UCPlot1[size_t(p)]->set_ucShowCursor(true);
}

void FrmWizZunfeld::UCPlot1_SendPEQSelectedPost(int16_t index, int16_t nFiltro) {
    S::correctionState().CurPostPeq = nFiltro;
    for (int16_t p = 0; p < 3; ++p)
        if (p != index) UCPlot1[size_t(p)]->set_ucShowCursorPost(true);
}

// ---- Segment markers -----------------------------------------------------------------------------

void FrmWizZunfeld::UCPlot1_CursorSegChanged(int16_t index, int16_t Item, const QString& Col1, const QString& Col2,
                                             const QString& Col3) {
    S::ZazGridTable& table = S::gridTables().TabTargetSeg;
    if (Item < 0 || size_t(Item) >= table.Rows.size()) return;
    S::ZazGridRow& row = table.Rows[size_t(Item)];
    row.Col1 = Col1.toStdString(), row.Col2 = Col2.toStdString(), row.Col3 = Col3.toStdString();
    row.RowAdded = row.RowEnabled = row.RowSelected = -1;
    S::correctionState().TargetPresetModified = 1;
    ShowTargetPresetCaption();
    if (GridTab* grid = calculateGrids[Hook::GridTargetSeg]) grid->RefreshRow(Item, Col1, Col2, Col3);
    for (int16_t p = 0; p < 3; ++p)
        if (p != index) UCPlot1[size_t(p)]->SetCursorSeg(Item);
    SendTargetPoint();
}

// ---- Smoothing lines -----------------------------------------------------------------------------

// The dragged range lands on the selected row in whole hertz; a step that changes neither text
// hands nothing over.
void FrmWizZunfeld::UCPlot1_SendSmoothVal(bool phase, int16_t, double myF, double myG) {
    S::ZazGridTable& table = phase ? S::gridTables().TabSmoothPhase : S::gridTables().TabSmoothMagn;
    GridTab* grid = calculateGrids[phase ? Hook::GridSmoothPhase : Hook::GridSmoothMagn];
    const int16_t selected = table.SelRow;
    if (selected < 0 || size_t(selected) >= table.Rows.size()) return;
    S::ZazGridRow& row = table.Rows[size_t(selected)];
    const std::string start = rowText(platform::roundHalfEven(myF)), stop = rowText(platform::roundHalfEven(myG));
    if (start != row.Col1 || stop != row.Col2) {
        row.Col1 = start, row.Col2 = stop;
        if (grid) grid->RefreshRow(selected, shown(row.Col1), shown(row.Col2), shown(row.Col3));
        auto& set = S::correctionState().ZazSetup;
        auto& smoothing = phase ? set.smoothingPhase : set.smoothingMagn;
        smoothing = S::smoothingFromRows(table, m_captions.OffOnTexts.value(0).toStdString());
        if (auto* engine = m_audio ? m_audio->gZaz() : nullptr) {
            if (phase) engine->SetSmoothingPhase(smoothing);
            else engine->SetSmoothingMagn(smoothing);
        }
        for (UCPlotCalcolate* plot : UCPlot1) plot->set_ucShowCursorSmooth(true);
    }
    if (grid) grid->setSelection(selected);
}

// ---- Correction points ---------------------------------------------------------------------------

void FrmWizZunfeld::UCPlot1_SendZazCorrCurSelected(bool phase, int16_t nFiltro) {
    auto& tables = S::gridTables();
    S::ZazGridTable& user = phase ? tables.TabZAZPhase : tables.TabZAZMagn;
    S::ZazGridTable& automatic = phase ? tables.TabAutoZAZPhase : tables.TabAutoZAZMagn;
    if (nFiltro < 0 || size_t(nFiltro) >= user.Rows.size() || size_t(nFiltro) >= automatic.Rows.size()) return;
    for (S::ZazGridTable* table : {&user, &automatic}) {
        S::ClearRowFlags(*table);
        table->Rows[size_t(nFiltro)].RowSelected = -1;
        table->SelRow = nFiltro;
    }
    if (GridTab* grid = calculateGrids[phase ? Hook::GridPhase : Hook::GridMagn]) grid->setSelection(nFiltro);
    const bool autoBands = phase ? S::correctionState().ZazSetup.corrRangePhase.autoBands
                                 : S::correctionState().ZazSetup.corrRangeMagn.autoBands;
    if (!(autoBands ? automatic : user).Rows[size_t(nFiltro)].RowEnabled) return;
    for (UCPlotCalcolate* plot : UCPlot1) {
        if (phase) plot->SetFocusZazCorrCurPhase(nFiltro);
        else plot->SetFocusZazCorrCur(nFiltro);
    }
}

// A point dragged while the engine's own bands are in use makes them the user's: the automatic
// rows are copied into the grid's table and every band is handed over.
void FrmWizZunfeld::UCPlot1_SendZazCorrCurVal(int16_t index, bool phase, int16_t ntype, double myF, double myG) {
    auto& tables = S::gridTables();
    S::ZazGridTable& user = phase ? tables.TabZAZPhase : tables.TabZAZMagn;
    const S::ZazGridTable& automatic = phase ? tables.TabAutoZAZPhase : tables.TabAutoZAZMagn;
    auto& range = phase ? S::correctionState().ZazSetup.corrRangePhase : S::correctionState().ZazSetup.corrRangeMagn;
    GridTab* grid = calculateGrids[phase ? Hook::GridPhase : Hook::GridMagn];
    if (ntype < 0 || size_t(ntype) >= user.Rows.size()) return;
    const std::string frequency = rowText(myF), percent = rowText(myG);
    if (user.Rows[size_t(ntype)].Col3 == percent && user.Rows[size_t(ntype)].Col1 == frequency) return;
    const bool switched = range.autoBands;
    if (switched) {
        range.autoBands = false;
        if (grid) grid->BtnAutoCorr(false);
        user = automatic;
    }
    S::ZazGridRow& row = user.Rows[size_t(ntype)];
    row.Col1 = frequency, row.Col3 = percent;
    if (grid) grid->RefreshRow(ntype, shown(row.Col1), shown(row.Col2), shown(row.Col3));
    if (switched) {
        range.bands.clear();
        for (const S::ZazGridRow& band : user.Rows)
            if (band.RowAdded) range.bands.push_back(S::bandOfRow(band));
    } else {
        row.RowAdded = row.RowEnabled = -1;
        if (range.bands.size() <= size_t(ntype)) range.bands.resize(size_t(ntype) + 1);
        range.bands[size_t(ntype)] = S::bandOfRow(row);
    }
    user.LastRow = std::max(user.LastRow, ntype);
    if (auto* engine = m_audio ? m_audio->gZaz() : nullptr) {
        if (phase) engine->SetCorrRangePhase(range);
        else engine->SetCorrRangeMagn(range);
    }
    user.SelRow = ntype;
    if (!row.RowEnabled) return;
    for (int16_t p = 0; p < 3; ++p) {
        if (p == index) continue;
        UCPlotCalcolate* plot = UCPlot1[size_t(p)];
        if (phase) plot->SetFocusZazCorrCurPhase(ntype), plot->ShowCursorZazCorrCurPhase();
        else plot->SetFocusZazCorrCur(ntype), plot->ShowCursorZazCorrCur();
    }
}

// ---- Releases and focus --------------------------------------------------------------------------

void FrmWizZunfeld::UCPlot1_SendFocusToGrid(int16_t grid, int16_t Item) {
    if (grid < 0 || grid >= Hook::kCalculateGrids || Item < 0) return;
    if (GridTab* target = calculateGrids[size_t(grid)]) target->SettaFocus(Item);
}

void FrmWizZunfeld::UCPlot1_ZazCorrCurLostFocus(int16_t family, int16_t Item) {
    if (GridTab* grid = calculateGrids[family == 0 ? Hook::GridMagn : Hook::GridPhase]) grid->setRemoveFocus(Item);
}

}  // namespace zaz
