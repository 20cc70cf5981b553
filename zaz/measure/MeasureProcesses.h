#pragma once
#include "common/DeviceImageLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// What a measurement switches on the unit: its dynamic blocks (loudness, gate, compressors,
// limiters) through device commands, its IIR and FIR correction through the editor's bypass
// commands. Switching off bypasses what is chosen, switching on puts the stored parameters back.
namespace zaz::MeasureProcesses {

enum Option : std::size_t { Dynamics = 0, Iir = 1, Fir = 2 };
using Options = std::array<int16_t, 3>;  // -1 chosen, 0 not

// One command to the unit or the editor; `block` names what it switches, so a switch that failed
// half-way can put back exactly what it switched.
struct Step {
    enum class Target { Device, Editor } target = Target::Device;
    uint8_t command = 0;
    std::array<uint8_t, 9> data{};  // device: 8 parameter bytes, or the compressor's 9 data bytes
    uint8_t value = 0;              // editor: 1 bypass, 0 enable
    int block = 0;                  // 0..6 the dynamic blocks in order, 7 IIR, 8 FIR

    bool operator==(const Step&) const = default;
};

// Whether the unit's section has a FIR the measurement may switch: not the input (kind 0), not
// an output whose FIR is the crossover's (kinds 1 and 2 with the output mode byte 520 set).
bool firSwitchable(int16_t zazKind, const common::SatParamBytes& params);

// The options a measuring dialog opens with: dynamics always; IIR and FIR for a measurement
// (mode 0), not for a verification (mode 1); FIR never where it cannot be switched.
Options defaultOptions(int16_t zazKind, int16_t measureMode, const common::SatParamBytes& params);

// The commands of one switch, in order: `on` false before a measurement, true after it.
// `params` is the unit's parameter image in record layout as the program started with it.
std::vector<Step> steps(const Options& options, int16_t zazKind, int16_t measureMode,
                        const common::SatParamBytes& params, bool on);

}  // namespace zaz::MeasureProcesses
