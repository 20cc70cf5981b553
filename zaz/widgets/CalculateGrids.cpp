#include "zaz/widgets/CalculateGrids.h"

#include "zaz/widgets/LanguageTexts.h"

namespace zaz {

namespace {

}  // namespace

void InitCalculateGrids(const CalculateGridSet& g) {
    const QString start = langText("StrSTART"), stop = langText("StrSTOPuc");
    const QString freq = langText("StrFREQuc"), gain = langText("StrGAIN");
    g.TargetSeg.InitGrid(39, start, stop, QStringLiteral("dB/Oct"), 0, 0, 0, 2, 24000, 0, 24000, 0, 100, -100, 255,
                         QStringLiteral("Start [Hz]"), QStringLiteral("Stop [Hz]"), QStringLiteral("Slope [dB/Oct]"),
                         true);
    for (GridTab* peq : {&g.EQTarget, &g.EQpostTarget})
        peq->InitGrid(9, freq, gain, QStringLiteral("Q"), 0, 0, 0, 2, 20000, 20, 15, -15, 50, 0.1, 0,
                      QStringLiteral("Frequency [Hz]"), QStringLiteral("Gain [dB]"), QStringLiteral("EQ Q"), true);
    const std::pair<GridTab*, int16_t> smoothing[] = {{&g.SmoothMagn, 0}, {&g.SmoothPhase, 1}};
    for (const auto& [grid, twin] : smoothing)
        grid->InitGrid(30, start, stop, QStringLiteral("OCT"), 0, 0, 1, 2, 24000, 0, 24000, 0, 7, 0, twin,
                       QStringLiteral("Start [Hz]"), QStringLiteral("Stop [Hz]"), QStringLiteral("Smoothing [Oct]"),
                       true);
    const std::pair<GridTab*, int16_t> bands[] = {{&g.ZAZMagn, 0}, {&g.ZAZPhase, 1}};
    for (const auto& [grid, twin] : bands)
        grid->InitGrid(9, freq, QStringLiteral("BW"), QStringLiteral("ZAZ%"), 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0,
                       twin, QStringLiteral("Frequency [Hz]"), QStringLiteral("Bandwidth [Oct]"),
                       QStringLiteral("Correction [%]"), true);
    g.IIRZaz.InitGrid(49, freq, gain, QStringLiteral("Q"), 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0,
                      QStringLiteral("Filter Frequency [Hz]"), QStringLiteral("Filter Gain [dB]"),
                      QStringLiteral("Filter Q"), false);
}

}  // namespace zaz
