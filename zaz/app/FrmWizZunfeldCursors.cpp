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

// ---- Releases and focus --------------------------------------------------------------------------

void FrmWizZunfeld::UCPlot1_SendFocusToGrid(int16_t grid, int16_t Item) {
    if (grid < 0 || grid >= Hook::kCalculateGrids || Item < 0) return;
    if (GridTab* target = calculateGrids[size_t(grid)]) target->SettaFocus(Item);
}

void FrmWizZunfeld::UCPlot1_ZazCorrCurLostFocus(int16_t family, int16_t Item) {
    if (GridTab* grid = calculateGrids[family == 0 ? Hook::GridMagn : Hook::GridPhase]) grid->setRemoveFocus(Item);
}

}  // namespace zaz
