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

// Gives each grid its columns, limits, buttons and tips once, before any row goes in: the target
// segments (40 rows), the target and post-EQ PEQs (10), the smoothing ranges (31), the correction
// bands (10) and the IIR result list (50, read only). Titles come from the language table.
void InitCalculateGrids(const CalculateGridSet& grids);

}  // namespace zaz
