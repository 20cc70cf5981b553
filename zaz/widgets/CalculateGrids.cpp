/*
 * Sets up the eight edit grids of the calculate page in two passes. The first hands every grid its
 * last row index, column kinds, button count and limits. The second writes titles and tips in the
 * language of the run, and it has to come after the first, which blanks those texts. Grids that
 * hold the same kind of data share one call in a loop, so their settings stay alike.
 */
#include "zaz/widgets/CalculateGrids.h"

#include "zaz/widgets/LanguageTexts.h"

namespace zaz {

void InitCalculateGrids(const CalculateGridSet& g) {
    const QString none;
    g.TargetSeg.InitGrid(39, none, none, none, 0, 0, 0, 2, 24000, 0, 24000, 0, 100, -100, 255, none, none, none, true);
    for (GridTab* peq : {&g.EQTarget, &g.EQpostTarget})
        peq->InitGrid(9, none, none, none, 0, 0, 0, 2, 20000, 20, 15, -15, 50, 0.1, 0, none, none, none, true);
    // The second number is what PopupGridType() holds once a cell's menu opens; it tells which of
    // the two grids was pressed.
    const std::pair<GridTab*, int16_t> smoothing[] = {{&g.SmoothMagn, 0}, {&g.SmoothPhase, 1}};
    for (const auto& [grid, twin] : smoothing)
        grid->InitGrid(30, none, none, none, 0, 0, 1, 2, 24000, 0, 24000, 0, 7, 0, twin, none, none, none, true);
    const std::pair<GridTab*, int16_t> bands[] = {{&g.ZAZMagn, 0}, {&g.ZAZPhase, 1}};
    for (const auto& [grid, twin] : bands)
        grid->InitGrid(9, none, none, none, 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0, twin, none, none, none, true);
    g.IIRZaz.InitGrid(49, none, none, none, 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0, none, none, none, false);
}

void CaptionCalculateGrids(const CalculateGridSet& g, const CalculateGridTips& t) {
    const QString start = langText("StrSTART"), stop = langText("StrSTOPuc");
    const QString freq = langText("StrFREQuc"), gain = langText("StrGAIN");
    g.TargetSeg.SetColumnTexts({start, stop, QStringLiteral("dB/Oct")}, {t.startFreq, t.stopFreq, t.slope});
    for (GridTab* peq : {&g.EQTarget, &g.EQpostTarget})
        peq->SetColumnTexts({freq, gain, QStringLiteral("Q")}, {t.eqFreq, t.eqGain, t.eqQ});
    for (GridTab* grid : {&g.SmoothMagn, &g.SmoothPhase})
        grid->SetColumnTexts({start, stop, QStringLiteral("OCT")}, {t.startFreq, t.stopFreq, t.smoothing});
    for (GridTab* grid : {&g.ZAZMagn, &g.ZAZPhase})
        grid->SetColumnTexts({freq, QStringLiteral("BW"), QStringLiteral("ZAZ%")}, {t.freq, t.bandwidth, t.correction});
    g.IIRZaz.SetColumnTexts({freq, gain, QStringLiteral("Q")}, {t.filterFreq, t.filterGain, t.filterQ});
}

}  // namespace zaz
