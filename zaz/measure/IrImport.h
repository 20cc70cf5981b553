#pragma once
#include "zaz/measure/IrFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::dsp {
class ResponseCalculator;
}

// The responses measured elsewhere that the room-EQ program takes as its current response: an
// analyser's tab-separated response text, an analyser's comma-separated impulse-response text,
// the FIR wizard's IR file and the program's own exported response. Qt-free readers of the bytes;
// the dialog and the engine are the window's.
namespace zaz::IrImport {

// Also the file dialog's filter index of the kind.
enum class Kind : int16_t { None = 0, TabResponse = 1, CommaImpulse = 2, Irw = 3, Air = 4 };

// By the last three letters of the path in any case, and for "txt" by the first line: an
// impulse text's first line holds "FREQUENCY,VALUES". None for any other ending.
Kind kindOf(std::string_view path, std::span<const uint8_t> bytes);

// The longest import read: a text of kMeasurementMaxLines long lines.
inline constexpr int64_t kMaxImportBytes = int64_t(1) << 26;
// The wizard's IR files hold at most this many samples.
inline constexpr int32_t kMaxIrwSamples = 32768;

// The comma impulse text's response: the samples at the text's rate through the calculator,
// with a transform of the smallest power of two not below the sample count (16 at least), the
// delay of the main peak taken out of the phase. Nothing when the text or its rate is refused.
std::optional<IrResponse> ReadIrTextFile(std::string_view text, platform::dsp::ResponseCalculator& calculator);

// The samples of the wizard's IR file, as its import takes them: nothing when the file is refused,
// holds no sample or more than kMaxIrwSamples.
std::optional<std::vector<double>> ReadIrwSamples(std::span<const uint8_t> bytes);
// Their response at 48 kHz, as the engine computes it. Nothing when the engine gives none.
std::optional<IrResponse> IrwResponse(const std::vector<double>& samples);

// The response of a file of the kind; its name is left empty (the caller names it after the
// file). Nothing for a refused file, and for a response a correction file may not hold
// (responseSound).
std::optional<IrResponse> read(Kind kind, std::span<const uint8_t> bytes, platform::dsp::ResponseCalculator& calculator);

}  // namespace zaz::IrImport
