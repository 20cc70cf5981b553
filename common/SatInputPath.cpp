/*
 * Turns a unit's stored parameters and FIR taps into the impulse response of its input stage.
 * ReadInputPath fetches the parameter image first, because the image tells which FIR slots to read
 * and how many taps each has. InputPathIr then sends a unit impulse through the room-EQ stage, the
 * remaining FIRs and the other two EQ sections, all in one buffer sized beforehand.
 * ReadInputPathIr joins the two and passes a failed read on as an empty result.
 */
#include "common/SatInputPath.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "platform/dsp/DeviceFilters.h"

#include <algorithm>
#include <cmath>

namespace common::SatInputPath {
namespace {

namespace SP = common::SatParam;
namespace dsp = platform::dsp;

constexpr uint8_t kZeroDbCode = 30;

// The enable and bypass bytes tested here share one sense: a clear bit means the FIR slot or EQ
// section runs. A bypass byte of 2 thus stops only the room EQ.
bool bitClear(uint8_t byte, int bit) { return ((byte >> bit) & 1) == 0; }

// The sections of input bands [first, last] that change the signal. A bypassed band, a band of
// no design, and a gain band at 0 dB (exactly the identity on the unit) run none.
std::vector<dsp::BiquadCoefficients> activeSections(const SatParamBytes& p, int first, int last) {
    std::vector<dsp::BiquadCoefficients> sections;
    for (int b = first; b <= last; ++b) {
        const int16_t type = p[size_t(SP::InputPeqType + b)];
        const uint8_t gain = p[size_t(SP::InputPeqGain + b)];
        if (dsp::PeqBandBypassed(gain)) continue;
        // Only these types can be skipped for their gain: type 3 with code 30 is dropped, while
        // type 8 with code 30 still goes on to the design.
        const bool gainBand = type <= 6 || type == 13;
        if (gainBand && (gain & 0x7F) == kZeroDbCode) continue;
        dsp::BiquadCoefficients s;
        // A frequency or gain beyond what the editor sets (the bytes hold up to 65535 Hz and
        // 48.5 dB) would design a section that rings without end: taken at the nearer limit.
        const double hz = std::clamp(
            dsp::PeqFrequencyFromBytes(p[size_t(SP::InputPeqFreqHigh + b)], p[size_t(SP::InputPeqFreqLow + b)]),
            dsp::kPeqFrequencyMinHz, dsp::kPeqFrequencyMaxHz);
        const double q = dsp::PeqQFromCode(type, p[size_t(SP::InputPeqQ + b)]);
        const double db = std::clamp(dsp::PeqGainDbFromCode(gain), dsp::kPeqGainMinDb, dsp::kPeqGainMaxDb);
        if (dsp::DesignPeqBand(type, hz, q, db, s)) sections.push_back(s);
    }
    return sections;
}

// Runs the sections one after another in place, each starting from silence. The feedback terms are
// added, so a1 and a2 must come with their sign already turned: b0 = 1, a1 = 0.5 and the rest 0
// make an impulse ring 1, 0.5, 0.25.
void runSections(std::vector<double>& x, const std::vector<dsp::BiquadCoefficients>& sections) {
    for (const dsp::BiquadCoefficients& s : sections) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 + s.a1 * y1 + s.a2 * y2;
            // The older value moves first, and the input is saved before v is overwritten with the
            // output.
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
}

// x convolved with taps, kept to x's length (the buffer was sized for every filter in series).
void runTaps(std::vector<double>& x, const std::vector<double>& taps) {
    if (taps.size() == 1 && taps[0] == 1.0) return;
    std::vector<double> out(x.size(), 0.0);
    for (size_t i = 0; i < x.size(); ++i) {
        // The first filter meets a lone impulse, so skipping zeros reduces it to one pass over the
        // taps.
        if (x[i] == 0.0) continue;
        const size_t n = std::min(taps.size(), x.size() - i);
        for (size_t j = 0; j < n; ++j) out[i + j] += x[i] * taps[j];
    }
    x.swap(out);
}

}  // namespace

std::vector<double> InputPathIr(const SatParamBytes& p, const std::array<std::vector<double>, 2>& taps) {
    // A single 1.0 passes the signal unchanged, so a slot that is off or has no taps needs no
    // special case below.
    std::array<std::vector<double>, 2> fir{std::vector<double>{1.0}, std::vector<double>{1.0}};
    for (size_t slot = 0; slot < 2; ++slot)
        if (bitClear(p[SP::InputFirEnable], int(slot)) && !taps[slot].empty())
            fir[slot].assign(taps[slot].begin(), taps[slot].begin() + std::min<size_t>(taps[slot].size(), kMaxInputFirTaps));
    const uint8_t eqBypass = p[SP::InputEqBypass];
    const auto inputBands = bitClear(eqBypass, 0) ? activeSections(p, 0, 9) : std::vector<dsp::BiquadCoefficients>{};
    const auto roomBands = bitClear(eqBypass, 1) ? activeSections(p, 10, 40) : std::vector<dsp::BiquadCoefficients>{};
    const auto preBands = bitClear(eqBypass, 2) ? activeSections(p, 41, 50) : std::vector<dsp::BiquadCoefficients>{};
    // Input FIR 0 runs inside the room-EQ stage when its flag says so, else in series.
    const bool firInStage = p[SP::InputFirFlag] == 1;
    const std::vector<double> one{1.0};
    const std::vector<double>& stageFir = firInStage ? fir[0] : one;
    const std::vector<double>& seriesFir = firInStage ? one : fir[0];
    const bool anySection = !inputBands.empty() || !roomBands.empty() || !preBands.empty();
    // Two FIRs of 1024 taps need 2047 samples, or 67583 with the tail for sections.
    const size_t length = fir[0].size() + fir[1].size() - 1 + (anySection ? size_t(kSectionTailSamples) : 0);

    std::vector<double> x(length, 0.0);
    x[0] = 1.0;
    if (!roomBands.empty() || stageFir.size() > 1 || stageFir[0] != 1.0) {
        runTaps(x, stageFir);
        runSections(x, roomBands);
        // The room-correction share mixes the corrected signal with the dry one.
        const double k = std::min<int>(p[SP::RoomCorrection], 100) * 0.01;
        // The dry signal is still the bare impulse here, so it adds to sample 0 alone: a share of
        // 40 scales everything by 0.4 and adds 0.6 there. This holds only while the stage runs
        // before the other filters.
        for (double& v : x) v *= k;
        x[0] += 1.0 - k;
    }
    runTaps(x, seriesFir);
    runTaps(x, fir[1]);
    runSections(x, inputBands);
    runSections(x, preBands);
    // Without sections the length stays that of the FIRs, trailing zeros included.
    if (anySection) {
        double peak = 0;
        for (double v : x) peak = std::max(peak, std::abs(v));
        size_t end = x.size();
        while (end > 1 && std::abs(x[end - 1]) <= peak * 1e-9) --end;
        x.resize(end);
    }
    return x;
}

std::optional<InputPathBytes> ReadInputPath(const ReadMemory& read) {
    const std::vector<uint8_t> image = read(uint32_t(kSatParamsAddress), uint32_t(kSatParamsSize));
    if (image.size() != size_t(kSatParamsSize)) return std::nullopt;
    SatParamBytes device{};
    std::copy(image.begin(), image.end(), device.begin());
    InputPathBytes in;
    // The SP byte numbers apply to record layout, so the conversion must precede any field lookup.
    in.record = satParamsDeviceToRecord(device);
    const SatParamBytes& p = in.record;
    for (int slot = 0; slot < 2; ++slot) {
        if (!bitClear(p[SP::InputFirEnable], slot)) continue;
        // Bytes 2 and 0 give 512 taps; a count of 0 reads one tap, and 5000 reads 1024.
        const int count = std::clamp(p[size_t(SP::InputFirTapsHigh + slot)] * 256 + p[size_t(SP::InputFirTapsLow + slot)],
                                     1, kMaxInputFirTaps);
        const std::vector<uint8_t> raw = read(Protocol::kInputFirAddress[slot], uint32_t(3 * count));
        // A short read of either slot discards the whole result rather than returning a path with
        // a filter left out.
        if (raw.size() != size_t(3 * count)) return std::nullopt;
        std::vector<double>& taps = in.taps[size_t(slot)];
        taps.resize(size_t(count));
        for (int t = 0; t < count; ++t)
            taps[size_t(t)] = ZazPayload::TapToValue(ZazPayload::TapFromBytes(&raw[size_t(3 * t)]));
    }
    return in;
}

std::optional<std::vector<double>> ReadInputPathIr(const ReadMemory& read) {
    const std::optional<InputPathBytes> in = ReadInputPath(read);
    if (!in) return std::nullopt;
    return InputPathIr(in->record, in->taps);
}

}  // namespace common::SatInputPath
