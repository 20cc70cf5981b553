#pragma once
#include "zaz/widgets/GridTab.h"

namespace zaz {

// The calculate page's eight edit grids, by what they hold.
struct CalculateGridSet {
    GridTab& TargetSeg;
    GridTab& EQTarget;
    GridTab& EQpostTarget;
    GridTab& SmoothMagn;
    GridTab& SmoothPhase;
    GridTab& ZAZMagn;
    GridTab& ZAZPhase;
    GridTab& IIRZaz;
};

// The long headers of the grids' columns, shown as their tool tips, in the language of the run.
struct CalculateGridTips {
    QString startFreq, stopFreq, slope;       // the segment grid; start and stop also the smoothing grids
    QString eqFreq, eqGain, eqQ;              // the PEQ grids
    QString smoothing;                        // the smoothing grids' width
    QString freq, bandwidth, correction;      // the correction band grids
    QString filterFreq, filterGain, filterQ;  // the IIR result list
};

// Gives each grid its columns, limits and buttons once, before any row goes in: the target
// segments (40 rows), the target and post-EQ PEQs (10), the smoothing ranges (31), the correction
// bands (10) and the IIR result list (50, read only).
void InitCalculateGrids(const CalculateGridSet& grids);
// The grids' column titles, tips and button captions in the language of the run, once the
// language file is read (the grids are built before).
void CaptionCalculateGrids(const CalculateGridSet& grids, const CalculateGridTips& tips);

}  // namespace zaz
