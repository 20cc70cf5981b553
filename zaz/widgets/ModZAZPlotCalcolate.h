#pragma once
#include "platform/dsp/DeviceFilters.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common::ZazStartFile {
struct Contents;
}

// The fixed tables the room-EQ program's pages and its three plot families share: section
// captions, Q values, PEQ start frequencies, smoothing and bandwidth choices, and the trace names
// and colours of the calculate, listen and verify plots, spread from the eleven palette colours.
// Plot types: 0 time, 1 magnitude, 2 wrapped phase, 3 unwrapped phase, 4 group delay.
namespace zaz::ModZAZPlotCalcolate {

constexpr int kPlotTypes = 5;
constexpr int kPaletteSize = 11;
using CurvePaletteColours = std::array<uint32_t, kPaletteSize>;  // P0..P10, &H00BBGGRR

// The palette the program starts with when no colour file has been read.
inline constexpr CurvePaletteColours kDefaultCurvePalette{
    0x00FF8080, 0x00FF00FF, 0x000080FF, 0x000000FF, 0x00FFFF00, 0x00E0C1E0,
    0x0000FFFF, 0x0080FFFF, 0x0000FF00, 0x00FF0000, 0x004080FF};

// The device's Q code c (0..100) has Q QValueTable[c]: the device's own bell table.
inline const std::array<double, 101>& QValueTable = platform::dsp::BellQTable;

// Start frequencies of the ten target and ten post-EQ PEQ bands, Hz.
inline constexpr std::array<int32_t, 10> OctaveBandFrequencies{31, 63, 125, 250, 500,
                                                               1000, 2000, 4000, 8000, 16000};

// Paired lists: a grid row holds the name, the engine gets the value (octaves) of the same index.
inline constexpr std::array<std::string_view, 8> SmoothingFractionNames{
    "OFF", "1", "1/2", "1/3", "1/6", "1/12", "1/24", "1/48"};
inline constexpr std::array<double, 8> SmoothingFractions{0, 1, 0.5, 0.333, 0.166, 0.0833, 0.0416, 0.0208};
inline constexpr std::array<std::string_view, 4> CorrectionBandwidthNames{"1", "1/2", "1/3", "1/6"};
inline constexpr std::array<double, 4> CorrectionBandwidths{1, 0.5, 0.333, 0.166};

// The three colour lists of a family: 0 the time type, 1 the magnitude type, 2 the types 2..4.
constexpr int colourListOfType(int plotType) { return plotType <= 0 ? 0 : (plotType == 1 ? 1 : 2); }

enum class Family { Calculate = 0, Listen = 1, Verify = 2 };
constexpr int kFamilies = 3;
constexpr int kPlotsPerFamily = 3;

struct TraceLists {
    std::array<std::vector<std::string>, kPlotTypes> names;  // by plot type
    std::array<std::vector<uint32_t>, 3> colours;            // by colourListOfType
};

// What decides the captions of the output sections: the device's model kind and its output
// mode (byte 261 of its info block).
struct DestinationDevice {
    uint8_t DeviceKind = 0;
    uint8_t OutputMode = 0;
};
DestinationDevice destinationDeviceOf(const common::ZazStartFile::Contents& startFile);
// The captions by section 0..4: INPUT, the two outputs, ROOM EQ, PRE X-OVER.
std::array<std::string, 5> destinationNames(const DestinationDevice& device);

struct State {
    std::array<std::string, 5> ZazDestinationNames;
    TraceLists CalcTraces, ListenTraces, VerifyTraces;
    CurvePaletteColours CurvePalette = kDefaultCurvePalette;
    // The stored correction last sent to the device from the LISTEN page.
    std::string CurrentZazSession, CurrentZazName;
};
State& state();
void reset();  // tables empty, default palette, no current correction, no plot hooks

const TraceLists& traceLists(Family family);

// Builds every table from scratch, the colour lists from the current CurvePalette.
void InitZazTables(const DestinationDevice& device);
// Rewrites the two output captions for a device whose start file came again.
void RefreshZazDestinationNames(const DestinationDevice& device);

// Refills the nine colour lists from CurvePalette, then has the calculate, listen and verify
// plots 0, 1, 2 each recolour, in that order, through the hooks they installed.
void ApplyCurveColors();

// A plot of a family installs how it recolours itself; `owner` identifies the installer so that
// only it removes the hook. Indexes outside 0..2 are ignored.
void installRefreshColorCurve(Family family, int index, const void* owner, std::function<void()> refresh);
void removeRefreshColorCurve(Family family, int index, const void* owner);

// (largest maximum, smallest minimum) of the ten magnitude curves' extremes, starting from -20 and
// +20 dB: with every entry at its start value the maximum lies below the minimum.
std::pair<double, double> GetPeqGainRange(const std::array<double, 10>& maxCurve,
                                          const std::array<double, 10>& minCurve);

bool IsCurrentZaz(std::string_view session, std::string_view name);  // exact, letter case included
void SetCurrentZaz(std::string_view session, std::string_view name);

// Index 0..200 of the nearest target level i / 2 - 50 dB; a tie takes the lower index.
int16_t TargetLevelIndex(double level);

}  // namespace zaz::ModZAZPlotCalcolate
