#pragma once
#include "platform/roomeq/RoomEqEngine.h"

#include <cstdint>

namespace platform::audio {

// The parameter objects the correction program fills and hands over, with its start-up defaults.
using IrWindowParams = roomeq::IrWindowSettings;
using SmoothingParams = roomeq::SmoothingSettings;
using TargetParams = roomeq::TargetSettings;
using PostEqParams = roomeq::PostEqSettings;
using PeqFilterParams = roomeq::PeqFilter;
using CorrRangeParams = roomeq::CorrRangeSettings;
using CorrBandParams = roomeq::CorrBand;
using FirOptionParams = roomeq::FirOptions;
using IirOptionParams = roomeq::IirOptions;

// The start-up hand-over: the three properties and every object attached.
struct ZazSetupParams {
    int32_t mode = 0;            // 0 listening position, 1 loudspeaker
    int32_t correctionType = 0;  // 0 FIR, 1 IIR, 2 FIR+IIR
    double maxBoost = 20.0;      // dB
    IrWindowParams irWindow;
    SmoothingParams smoothingMagn, smoothingPhase;
    TargetParams target;
    PostEqParams postEq;
    CorrRangeParams corrRangeMagn, corrRangePhase;
    FirOptionParams firOptions;
    IirOptionParams iirOptions;
    bool operator==(const ZazSetupParams&) const = default;
};

}  // namespace platform::audio
