#include "common/SatChannelPath.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "platform/dsp/DeviceFilters.h"

#include <algorithm>
#include <cmath>

namespace common::SatChannelPath {
namespace {

namespace SP = common::SatParam;
namespace dsp = platform::dsp;

constexpr uint8_t kZeroDbCode = 30;

bool bitClear(uint8_t byte, int bit) { return ((byte >> bit) & 1) == 0; }

// Where a band's five bytes lie: the input's 51 bands one after the other, an output's eight
// interleaved with the other output's.
struct BandBytes {
    int type, freqHigh, freqLow, q, gain;
    int stride;
};
constexpr BandBytes kInputBands{SP::InputPeqType, SP::InputPeqFreqHigh, SP::InputPeqFreqLow, SP::InputPeqQ,
                                SP::InputPeqGain, 1};
constexpr BandBytes kOutputBands{SP::OutputPeqType, SP::OutputPeqFreqHigh, SP::OutputPeqFreqLow, SP::OutputPeqQ,
                                 SP::OutputPeqGain, 2};

// The sections of bands [first, last] (`offset` more for the second output) that change the
// signal. A bypassed band, a band of no design, and a gain band at 0 dB (exactly the identity on
// the unit) run none.
std::vector<dsp::BiquadCoefficients> activeSections(const SatParamBytes& p, const BandBytes& at, int offset, int first,
                                                    int last) {
    std::vector<dsp::BiquadCoefficients> sections;
    for (int b = first; b <= last; ++b) {
        const size_t k = size_t(offset + at.stride * b);
        const int16_t type = p[size_t(at.type) + k];
        const uint8_t gain = p[size_t(at.gain) + k];
        if (dsp::PeqBandBypassed(gain)) continue;
        const bool gainBand = type <= 6 || type == 13;
        if (gainBand && (gain & 0x7F) == kZeroDbCode) continue;
        dsp::BiquadCoefficients s;
        // A frequency or gain beyond what the editor sets (the bytes hold up to 65535 Hz and
        // 48.5 dB) would design a section that rings without end: taken at the nearer limit.
        const double hz = std::clamp(dsp::PeqFrequencyFromBytes(p[size_t(at.freqHigh) + k], p[size_t(at.freqLow) + k]),
                                     dsp::kPeqFrequencyMinHz, dsp::kPeqFrequencyMaxHz);
        const double q = dsp::PeqQFromCode(type, p[size_t(at.q) + k]);
        const double db = std::clamp(dsp::PeqGainDbFromCode(gain), dsp::kPeqGainMinDb, dsp::kPeqGainMaxDb);
        if (dsp::DesignPeqBand(type, hz, q, db, s)) sections.push_back(s);
    }
    return sections;
}

// x convolved with taps, kept to x's length (the buffer was sized for every filter in series).
void runTaps(std::vector<double>& x, const std::vector<double>& taps) {
    if (taps.size() == 1 && taps[0] == 1.0) return;
    std::vector<double> out(x.size(), 0.0);
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] == 0.0) continue;
        const size_t n = std::min(taps.size(), x.size() - i);
        for (size_t j = 0; j < n; ++j) out[i + j] += x[i] * taps[j];
    }
    x.swap(out);
}

// Cuts what rang out below the peak by more than 180 dB.
void trimTail(std::vector<double>& x) {
    double peak = 0;
    for (double v : x) peak = std::max(peak, std::abs(v));
    size_t end = x.size();
    while (end > 1 && std::abs(x[end - 1]) <= peak * 1e-9) --end;
    x.resize(end);
}

std::vector<double> readTaps(const ReadMemory& read, uint32_t address, int count, bool& ok) {
    const std::vector<uint8_t> raw = read(address, uint32_t(3 * count));
    if (raw.size() != size_t(3 * count)) {
        ok = false;
        return {};
    }
    std::vector<double> taps(static_cast<size_t>(count));
    for (int t = 0; t < count; ++t) taps[size_t(t)] = ZazPayload::TapToValue(ZazPayload::TapFromBytes(&raw[size_t(3 * t)]));
    return taps;
}

// x run through output o's stage (0 or 1): its filter buffer, then its PEQ bands.
void runOutputStage(std::vector<double>& x, const SatParamBytes& p, int o, const std::vector<double>& taps) {
    const bool firOn = bitClear(p[SP::OutputFirEnable], o) && !taps.empty();
    const auto bands = bitClear(p[SP::OutputEqBypass], o) ? activeSections(p, kOutputBands, o, 0, SP::OutputPeqBands - 1)
                                                          : std::vector<dsp::BiquadCoefficients>{};
    if (!firOn && bands.empty()) return;
    const size_t fir = firOn ? std::min<size_t>(taps.size(), kMaxOutputFirTaps) : 1;
    x.resize(x.size() + fir - 1 + (bands.empty() ? 0 : size_t(kSectionTailSamples)), 0.0);
    if (firOn) runTaps(x, std::vector<double>(taps.begin(), taps.begin() + ptrdiff_t(fir)));
    dsp::RunSections(bands, x);
    if (!bands.empty()) trimTail(x);
}

}  // namespace

int OutputFirTaps(uint8_t xoverMode) { return xoverMode > 1 ? kMaxOutputFirTaps / 2 : kMaxOutputFirTaps; }

std::vector<double> InputPathIr(const SatParamBytes& p, const std::array<std::vector<double>, 2>& taps) {
    std::array<std::vector<double>, 2> fir{std::vector<double>{1.0}, std::vector<double>{1.0}};
    for (size_t slot = 0; slot < 2; ++slot)
        if (bitClear(p[SP::InputFirEnable], int(slot)) && !taps[slot].empty())
            fir[slot].assign(taps[slot].begin(), taps[slot].begin() + std::min<size_t>(taps[slot].size(), kMaxInputFirTaps));
    const uint8_t eqBypass = p[SP::InputEqBypass];
    const auto inputBands = bitClear(eqBypass, 0) ? activeSections(p, kInputBands, 0, 0, 9) : std::vector<dsp::BiquadCoefficients>{};
    const auto roomBands = bitClear(eqBypass, 1) ? activeSections(p, kInputBands, 0, 10, 40) : std::vector<dsp::BiquadCoefficients>{};
    const auto preBands = bitClear(eqBypass, 2) ? activeSections(p, kInputBands, 0, 41, 50) : std::vector<dsp::BiquadCoefficients>{};
    // Input FIR 0 runs inside the room-EQ stage when its flag says so, else in series.
    const bool firInStage = p[SP::InputFirFlag] == 1;
    const std::vector<double> one{1.0};
    const std::vector<double>& stageFir = firInStage ? fir[0] : one;
    const std::vector<double>& seriesFir = firInStage ? one : fir[0];
    const bool anySection = !inputBands.empty() || !roomBands.empty() || !preBands.empty();
    const size_t length = fir[0].size() + fir[1].size() - 1 + (anySection ? size_t(kSectionTailSamples) : 0);

    std::vector<double> x(length, 0.0);
    x[0] = 1.0;
    if (!roomBands.empty() || stageFir.size() > 1 || stageFir[0] != 1.0) {
        runTaps(x, stageFir);
        dsp::RunSections(roomBands, x);
        // The room-correction share mixes the corrected signal with the dry one.
        const double k = std::min<int>(p[SP::RoomCorrection], 100) * 0.01;
        for (double& v : x) v *= k;
        x[0] += 1.0 - k;
    }
    runTaps(x, seriesFir);
    runTaps(x, fir[1]);
    dsp::RunSections(inputBands, x);
    dsp::RunSections(preBands, x);
    if (anySection) trimTail(x);
    return x;
}

std::vector<double> ChannelPathIr(const PathBytes& bytes, int channel) {
    std::vector<double> x = InputPathIr(bytes.record, bytes.taps);
    if (channel == 1 || channel == 2) runOutputStage(x, bytes.record, channel - 1, bytes.outputTaps);
    return x;
}

std::optional<PathBytes> ReadChannelPath(const ReadMemory& read, int channel) {
    if (channel < 0 || channel >= kChannels) return std::nullopt;
    const std::vector<uint8_t> image = read(uint32_t(kSatParamsAddress), uint32_t(kSatParamsSize));
    if (image.size() != size_t(kSatParamsSize)) return std::nullopt;
    SatParamBytes device{};
    std::copy(image.begin(), image.end(), device.begin());
    PathBytes in;
    in.record = satParamsDeviceToRecord(device);
    const SatParamBytes& p = in.record;
    bool ok = true;
    for (int slot = 0; slot < 2 && ok; ++slot) {
        if (!bitClear(p[SP::InputFirEnable], slot)) continue;
        const int count = std::clamp(p[size_t(SP::InputFirTapsHigh + slot)] * 256 + p[size_t(SP::InputFirTapsLow + slot)],
                                     1, kMaxInputFirTaps);
        in.taps[size_t(slot)] = readTaps(read, Protocol::kInputFirAddress[slot], count, ok);
    }
    // An output's buffer holds no count of its own: the unit runs as many taps as its mode takes.
    if (ok && channel > 0 && bitClear(p[SP::OutputFirEnable], channel - 1))
        in.outputTaps = readTaps(read, Protocol::kOutputFirAddress[channel - 1], OutputFirTaps(p[SP::XoverMode]), ok);
    if (!ok) return std::nullopt;
    return in;
}

std::optional<std::vector<double>> ReadChannelPathIr(const ReadMemory& read, int channel) {
    const std::optional<PathBytes> in = ReadChannelPath(read, channel);
    if (!in) return std::nullopt;
    return ChannelPathIr(*in, channel);
}

}  // namespace common::SatChannelPath
