/*
 * Reads four kinds of foreign file into one IrResponse. kindOf picks the kind from the path and,
 * for texts, from the first line; read then sends the bytes to that kind's reader and passes the
 * result through responseSound. Two kinds already hold a response and are only unpacked, while the
 * other two hold samples whose response is computed here, one by the engine and one by the
 * caller's calculator.
 */
#include "zaz/measure/IrImport.h"

#include "common/IrwFile.h"
#include "platform/audio/ZazEngine.h"
#include "platform/dsp/ResponseCalculator.h"
#include "platform/numeric/MeasurementText.h"
#include "platform/numeric/PhaseWrap.h"

#include <algorithm>
#include <cctype>

namespace zaz::IrImport {
namespace {

namespace numeric = platform::numeric;

constexpr double kDegreesPerRadian = 57.2957795130823;

// A view, not a copy: the bytes must outlive it and everything cut from it.
std::string_view textOf(std::span<const uint8_t> bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Only the path is lowered, so ending must be given in lower case. The cast to unsigned char is
// required, as tolower is undefined for negative values.
bool endsWith(std::string_view path, std::string_view ending) {
    if (path.size() < ending.size()) return false;
    for (size_t i = 0; i < ending.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - ending.size() + i])) != ending[i]) return false;
    return true;
}

std::optional<IrResponse> readTabResponse(std::string_view text) {
    if (text.size() < 2) return std::nullopt;
    // A file whose lines end with LF alone is one long line to this reader: no data, refused.
    std::optional<numeric::ResponseColumns> columns =
        numeric::ReadResponseText(text, numeric::kMeasurementMaxLines, numeric::LineEnds::CrOnly);
    if (!columns) return std::nullopt;
    IrResponse out;
    out.freq = std::move(columns->field1);
    out.magnDb = std::move(columns->field2);
    out.phaseDeg = std::move(columns->field3);
    return out;
}

std::optional<IrResponse> readAir(std::span<const uint8_t> bytes) {
    std::optional<IrResponse> response = decodeIrFile(bytes);
    if (!response) return std::nullopt;
    // The name stored in the file is dropped, so this kind comes out nameless like the others.
    response->name.clear();
    return response;
}

}  // namespace

Kind kindOf(std::string_view path, std::span<const uint8_t> bytes) {
    if (endsWith(path, "irw")) return Kind::Irw;
    if (endsWith(path, "air")) return Kind::Air;
    if (!endsWith(path, "txt")) return Kind::None;
    // Split at CR as readTabResponse does, so both see the same first line. A text without lines
    // counts as TabResponse and is refused by that reader's size check.
    const std::vector<std::string_view> lines = numeric::TextLines(textOf(bytes), numeric::LineEnds::CrOnly);
    return !lines.empty() && numeric::IsImpulseHeader(lines[0]) ? Kind::CommaImpulse : Kind::TabResponse;
}

std::optional<std::vector<double>> ReadIrwSamples(std::span<const uint8_t> bytes) {
    std::optional<std::vector<double>> samples = common::decodeIrw(bytes);
    if (!samples || samples->empty() || samples->size() > size_t(kMaxIrwSamples)) return std::nullopt;
    return samples;
}

// The engine's status is not consulted; the sizes decide. The frequencies set the count: shorter
// arrays are refused and longer ones cut, because encodeIrFile accepts only three equal lengths.
std::optional<IrResponse> IrwResponse(const std::vector<double>& samples) {
    IrResponse out;
    platform::audio::ZazEngine::ComputeIrResponse(samples, out.freq, out.magnDb, out.phaseDeg, 48000);
    const size_t n = out.freq.size();
    if (n == 0 || out.magnDb.size() < n || out.phaseDeg.size() < n) return std::nullopt;
    out.magnDb.resize(n);
    out.phaseDeg.resize(n);
    return out;
}

std::optional<IrResponse> ReadIrTextFile(std::string_view text, platform::dsp::ResponseCalculator& calculator) {
    const std::optional<numeric::ImpulseText> impulse = numeric::ReadImpulseText(text);
    if (!impulse) return std::nullopt;
    const std::vector<double>& s = impulse->samples;
    const int rate = impulse->rate;
    // The peak's position divided by the rate is its delay in seconds. With a peak of 48 at 48000
    // Hz the delay is 1 ms, and at 1000 Hz the loop below adds 1000 * pi * 48 / 24000 = 2 pi, one
    // full turn.
    const int peak = numeric::FindPeakSample(s);
    // Doubles from 16 until the samples fit: 10 samples give 16, 1000 give 1024, 1024 stay at 1024
    // and 1025 give 2048.
    int length = 16;
    while (size_t(length) < s.size()) length *= 2;
    if (!calculator.compute(s, length, double(rate))) return std::nullopt;
    IrResponse out;
    out.freq = calculator.frequencies();
    out.magnDb = calculator.magnitudeDb();
    std::vector<double> phase = calculator.phase();
    numeric::UnwrapPhaseAll(std::span<double>(phase));
    // The main peak's delay comes out of the phase, so the response starts at its peak.
    for (size_t i = 0; i < phase.size(); ++i)
        phase[i] += out.freq[i] * numeric::kPi * double(peak) / (double(rate) * 0.5);
    // The added delay grows with frequency and can run over many turns, so the phase is wrapped
    // again. This and the delay term are in radians, hence the change to degrees comes last.
    numeric::WrapPhase(std::span<double>(phase));
    for (double& p : phase) p *= kDegreesPerRadian;
    out.phaseDeg = std::move(phase);
    return out;
}

namespace {

// Does the reading without judging the values; call read instead, which adds that check.
// Kind::None leaves the switch and gives nothing.
std::optional<IrResponse> readKind(Kind kind, std::span<const uint8_t> bytes, platform::dsp::ResponseCalculator& calculator) {
    switch (kind) {
        case Kind::TabResponse: return readTabResponse(textOf(bytes));
        case Kind::CommaImpulse:
            if (bytes.size() < 2) return std::nullopt;
            return ReadIrTextFile(textOf(bytes), calculator);
        case Kind::Irw: {
            const std::optional<std::vector<double>> samples = ReadIrwSamples(bytes);
            if (!samples) return std::nullopt;
            return IrwResponse(*samples);
        }
        case Kind::Air: return readAir(bytes);
        case Kind::None: break;
    }
    return std::nullopt;
}

}  // namespace

// The single gate for all kinds. The computed responses and the tab text have had no responseSound
// check before this point, whereas an exported file already passed it in decodeIrFile.
std::optional<IrResponse> read(Kind kind, std::span<const uint8_t> bytes, platform::dsp::ResponseCalculator& calculator) {
    std::optional<IrResponse> response = readKind(kind, bytes, calculator);
    // Taken in, the response goes into every correction computed from it: one that a correction
    // file may not hold would make the saved correction one the program will not open again.
    if (response && !responseSound(*response)) return std::nullopt;
    return response;
}

}  // namespace zaz::IrImport
