#pragma once
#include "platform/dsp/DeviceFilters.h"

#include <span>
#include <vector>

// The points every response of the editor is evaluated at: bins 0..6826 of a 16384-point
// transform at 48000 Hz, with their log-frequency axis values.
namespace editor::graphs {

inline constexpr int kGridPoints = 6827;
inline constexpr int kGridTop = 6826;
// The measurement import's linear axis: bins 0..32769 of a 65536-point transform at 48000 Hz, the
// last beyond half the rate. Grid point g lies on linear point 4 g.
inline constexpr int kLinearPoints = 32770;

struct FrequencyGridData {
    std::vector<double> frequency;  // Hz; point 0 is 0 Hz
    std::vector<double> axis;       // log10(f / 20); -10 for 0 Hz
    std::vector<double> linear;     // Hz of the linear axis: k * 48000 / 65536
    platform::dsp::BiquadGrid sections;  // the points' terms for evaluating filter sections
};

// The grid as last built; before any build it holds i * 48000 / 16384.
const FrequencyGridData& frequencyGrid();
void resetFrequencyGrid();

// Builds the grid from the response calculator's bin frequencies (the main window's load calls it).
// Returns false and keeps the grid when fewer than 6827 finite bins are given.
bool BuildFrequencyGrid(std::span<const double> binFrequencies);

}  // namespace editor::graphs
