#pragma once
#include "platform/dsp/DeviceFilters.h"

// The graphs draw the devices' own sections; their designs and responses live in platform/dsp so
// the room-EQ engine fits with the same math. These names keep the graph code's spelling.
namespace editor::graphs {

using platform::dsp::BiquadCoefficients;
using platform::dsp::kIdentitySection;
using platform::dsp::kPi;
using platform::dsp::kTwoPi;
using platform::dsp::kFourPi;
using platform::dsp::kDegreesPerRadianBiquad;

using platform::dsp::GetSampleRate;
using platform::dsp::Atan2;
using platform::dsp::BiquadMagnitudeDb;
using platform::dsp::BiquadPhaseDegrees;
using platform::dsp::BiquadPhaseRadians;
using platform::dsp::DesignPassBiquad;
using platform::dsp::DesignPeakingBiquad;
using platform::dsp::PeakQFactor;
using platform::dsp::DesignShelvingBiquad;
using platform::dsp::ShelfWarpRate;
using platform::dsp::DesignBandPassNotchBiquad;
using platform::dsp::DesignAllPassBiquad;
using platform::dsp::NxfPairMagnitudeDb;
using platform::dsp::NxfPairPhase;

}  // namespace editor::graphs
