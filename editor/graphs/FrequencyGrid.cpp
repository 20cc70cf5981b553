/*
 * Keeps one shared set of frequency tables, filled either from bins the caller hands over or, when
 * read while still empty, with a default spacing of 2.9296875 Hz. Both ways go through fill, which
 * rewrites all the tables together, so they describe the same points.
 */
#include "editor/graphs/FrequencyGrid.h"

#include <cmath>

namespace editor::graphs {
namespace {

FrequencyGridData g_grid;

void fill(FrequencyGridData& grid, std::span<const double> hz) {
    grid.frequency.assign(hz.begin(), hz.begin() + kGridPoints);
    grid.axis.resize(kGridPoints);
    for (int i = 0; i < kGridPoints; ++i)
        grid.axis[i] = grid.frequency[i] > 0 ? std::log10(grid.frequency[i] / 20.0) : -10.0;
    grid.sections = platform::dsp::BiquadGrid(grid.frequency);
    grid.linear.resize(kLinearPoints);
    for (int k = 0; k < kLinearPoints; ++k) grid.linear[size_t(k)] = k * 0.732421875;
}

}  // namespace

const FrequencyGridData& frequencyGrid() {
    if (g_grid.frequency.empty()) resetFrequencyGrid();
    return g_grid;
}

void resetFrequencyGrid() {
    std::vector<double> hz(kGridPoints);
    for (int i = 0; i < kGridPoints; ++i) hz[i] = i * 48000.0 / 16384.0;
    fill(g_grid, hz);
}

bool BuildFrequencyGrid(std::span<const double> binFrequencies) {
    if (binFrequencies.size() < size_t(kGridPoints)) return false;
    // The whole range is tested before fill runs, so one NaN or negative bin leaves the previous
    // grid intact.
    for (int i = 0; i < kGridPoints; ++i)
        if (!std::isfinite(binFrequencies[i]) || binFrequencies[i] < 0) return false;
    fill(g_grid, binFrequencies);
    return true;
}

}  // namespace editor::graphs
