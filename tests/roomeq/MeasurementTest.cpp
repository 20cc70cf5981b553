// The sweep measurement on simulated rooms: the returned IR against the room it came from.
#include "platform/audio/SimAudioIo.h"
#include "platform/audio/SweepMeasurement.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/Sweep.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "tests/roomeq/MeasureCompare.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace platform::roomeq;
using namespace roomeqtest;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Largest 1/24-octave power-smoothed level difference over lo Hz..20 kHz, in dB.
double smoothedMagnitudeErrorDb(const std::vector<double>& measured, const std::vector<double>& truth,
                                double lo = 20.0) {
    const auto m = spectrum(measured), t = spectrum(truth);
    double worst = 0.0;
    for (double f = lo; f <= 20000.0; f *= std::pow(2.0, 1.0 / 48.0)) {
        const double binHz = 48000.0 / kSpectrumSize;
        const size_t lo = size_t(std::floor(f * std::pow(2.0, -1.0 / 48.0) / binHz));
        const size_t hi = std::max(lo, size_t(std::ceil(f * std::pow(2.0, 1.0 / 48.0) / binHz)));
        double pm = 0.0, pt = 0.0;
        for (size_t k = lo; k <= hi; ++k) { pm += std::norm(m[k]); pt += std::norm(t[k]); }
        worst = std::max(worst, std::abs(10.0 * std::log10(pm / pt)));
    }
    return worst;
}


// The measuring chain's own response: the sweep deconvolved through a plain wire.
const std::vector<double>& referenceImpulse() {
    static const std::vector<double> ir = [] {
        SweepDeconvolver deconvolver;
        return cutImpulseResponse(deconvolver.deconvolve(makeSweep()), 1000);
    }();
    return ir;
}


// The seeds of the measured rooms, each with the card's latency it is measured at (the noise
// seed follows the room's): both room kinds are measured on every row.
struct Case {
    uint64_t seed;
    double latency;
};
const Case kSeeds[] = {{1, 1234}, {2, 1234}, {3, 64}, {4, 517}, {5, 2890}, {6, 4001}, {7, 9999}, {8, 23000}};
const RoomKind kKinds[] = {RoomKind::RoomMinPhase, RoomKind::RoomMixed};
}  // namespace

TEST(Sweep, SignalLevelsFadesAndLength) {
    const std::vector<double> x = makeSweep(), inverse = makeInverseSweep();
    ASSERT_EQ(x.size(), size_t(262144));
    ASSERT_EQ(inverse.size(), x.size());
    double peak = 0.0;
    for (double v : x) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.5012, 0.002);  // -6 dBFS
    EXPECT_EQ(x.front(), 0.0);
    EXPECT_NEAR(x.back(), 0.0, 1e-12);
    // Inside the fade-in the envelope is still below half level; after it, full level.
    double early = 0.0, later = 0.0;
    for (int n = 0; n < 1200; ++n) early = std::max(early, std::abs(x[size_t(n)]));
    for (int n = 4800; n < 24000; ++n) later = std::max(later, std::abs(x[size_t(n)]));
    EXPECT_LT(early, 0.25 * 0.5012);
    EXPECT_NEAR(later, 0.5012, 0.002);
    // The sweep reaches 1 kHz at ln(100) time constants: count zero crossings around there.
    const double t1k = sweep::rateTime() * std::log(1000.0 / 10.0);
    const size_t centre = size_t(t1k * 48000.0);
    int crossings = 0;
    for (size_t n = centre - 480; n < centre + 480; ++n) crossings += (x[n] < 0) != (x[n + 1] < 0);
    EXPECT_NEAR(crossings, 40, 1);  // 20 ms at 1 kHz, two per period
}

TEST(Sweep, SweepThroughInverseIsFlatAndZeroDbAtOneKilohertz) {
    const std::vector<double> ir = referenceImpulse();
    ASSERT_EQ(ir.size(), size_t(52800));
    EXPECT_EQ(peakOf(ir), size_t(sweep::kPreSamples));
    const auto s = spectrum(ir);
    const size_t k1k = size_t(std::lround(1000.0 / hzOf(1)));
    EXPECT_NEAR(20.0 * std::log10(std::abs(s[k1k])), 0.0, 0.01);
    // The sweep's start at 10 Hz leaves a ripple that fades with distance from the band edge.
    struct Band { double lo, hi, maxDb; };
    for (const Band& band : {Band{20, 40, 0.35}, Band{40, 100, 0.15}, Band{100, 1000, 0.05}, Band{1000, 20000, 0.01}}) {
        double worst = 0.0;
        for (size_t k = 0; k < s.size(); ++k)
            if (hzOf(k) >= band.lo && hzOf(k) <= band.hi)
                worst = std::max(worst, std::abs(20.0 * std::log10(std::abs(s[k]))));
        EXPECT_LT(worst, band.maxDb) << band.lo << " .. " << band.hi << " Hz";
    }
}

// A measurement deconvolves with the inverse it is handed (the shipped file, as float32), and a
// sweep of another length comes with its own. The signals of the short row are built here from
// the sweep's formula, so a fault shared with the built-in sweep cannot hide.
TEST(Sweep, DeconvolvesWithTheInverseItIsGiven) {
    struct Signals {
        const char* name;
        std::vector<double> sweep, inverse;
        double lowestHz;  // a sweep four times shorter crosses its start's ripple four times faster
    };
    std::vector<Signals> rows;
    {
        const int length = 1 << 16;  // 1.37 s
        const double rate = 48000.0, f1 = 10.0, f2 = 24000.0, L = length / rate / std::log(f2 / f1);
        const double amplitude = std::pow(10.0, -6.0 / 20.0);
        std::vector<double> x(length), inverse(length);
        for (int n = 0; n < length; ++n) {
            const double fadeIn = n < 4800 ? 0.5 - 0.5 * std::cos(kPi * n / 4800.0) : 1.0;
            const int fromEnd = length - 1 - n;
            const double fadeOut = fromEnd < 240 ? 0.5 - 0.5 * std::cos(kPi * fromEnd / 240.0) : 1.0;
            x[size_t(n)] = amplitude * fadeIn * fadeOut * std::sin(2.0 * kPi * f1 * L * (std::exp(n / rate / L) - 1.0));
        }
        for (int n = 0; n < length; ++n) inverse[size_t(n)] = x[size_t(length - 1 - n)] * std::exp(-n / rate / L);
        // 0 dB at 1 kHz through sweep and inverse, by direct summation.
        std::complex<double> sx, si;
        for (int n = 0; n < length; ++n) {
            const std::complex<double> w = std::polar(1.0, -2.0 * kPi * 1000.0 * n / rate);
            sx += x[size_t(n)] * w;
            si += inverse[size_t(n)] * w;
        }
        for (double& v : inverse) v /= std::abs(sx * si);
        rows.push_back({"a sweep of 2^16 samples with its own inverse", std::move(x), std::move(inverse), 40.0});
    }
    {
        std::vector<double> shipped = makeInverseSweep();
        for (double& v : shipped) v = double(float(v));
        rows.push_back({"the shipped inverse as its file holds it", makeSweep(), std::move(shipped), 20.0});
    }
    for (const Signals& row : rows) {
        SCOPED_TRACE(row.name);
        SimulatedRoomSettings s;
        s.roomIr = makeRoom(RoomKind::RoomMinPhase, 4);
        s.latencySamples = 777;
        s.seed = 41;
        const std::vector<double> capture = SimulatedRoomDevice(s).playAndRecord(row.sweep, kCaptureExtraSamples);
        SweepDeconvolver deconvolver(row.inverse);
        ASSERT_TRUE(deconvolver.error().empty()) << deconvolver.error();
        EXPECT_EQ(deconvolver.inverseLength(), int(row.inverse.size()));
        int peak = 0;
        const std::vector<double> ir = cutImpulseResponse(deconvolver.deconvolve(capture), 1000, &peak);
        const size_t roomPeak = peakOf(s.roomIr);
        EXPECT_EQ(peak, int(row.inverse.size()) - 1 + 777 + int(roomPeak));
        // The room placed as the IR holds it: its peak at sweep::kPreSamples.
        std::vector<double> truth(ir.size(), 0.0);
        for (size_t i = 0; i < s.roomIr.size(); ++i) {
            const long at = long(i) + sweep::kPreSamples - long(roomPeak);
            if (at >= 0 && at < long(truth.size())) truth[size_t(at)] = s.roomIr[i];
        }
        EXPECT_LE(smoothedMagnitudeErrorDb(ir, truth, row.lowestHz), 0.1);
    }

    // An inverse that cannot serve is refused with a reason, and deconvolves nothing.
    std::vector<double> nonFinite = makeInverseSweep(), infinite = nonFinite;
    nonFinite[1000] = std::nan("");
    infinite[5] = -std::numeric_limits<double>::infinity();
    const std::vector<double> bad[] = {{}, nonFinite, infinite, std::vector<double>(4096, 0.0),
                                       std::vector<double>(size_t(sweep::kDeconvolutionSize / 2 + 1), 1e-3)};
    for (const std::vector<double>& inverse : bad) {
        SCOPED_TRACE(inverse.size());
        SweepDeconvolver refused(inverse);
        EXPECT_FALSE(refused.error().empty());
        EXPECT_EQ(refused.inverseLength(), 0);
        EXPECT_TRUE(refused.deconvolve(makeSweep()).empty());
    }
    EXPECT_TRUE(SweepDeconvolver(std::vector<double>{1.0}).error().empty());
}

TEST(Measurement, ReturnsTheRoomWithItsDelayOverSeeds) {
    double worst = -1e9;
    for (const Case& c : kSeeds) {
        for (RoomKind kind : kKinds) {
            SCOPED_TRACE(testing::Message() << "room " << int(kind) << " seed " << c.seed << " latency " << c.latency);
            SimulatedRoomSettings s;
            s.roomIr = makeRoom(kind, c.seed);
            s.latencySamples = c.latency;
            s.seed = c.seed + 100;
            const SimulatedMeasurement m = measureThroughDevice(s);
            ASSERT_TRUE(m.error.empty()) << m.error;
            ASSERT_EQ(m.ir.size(), size_t(52800));
            EXPECT_EQ(peakOf(m.ir), size_t(sweep::kPreSamples));
            EXPECT_EQ(m.measuredDelay, int(c.latency) + int(peakOf(s.roomIr)));
            const double error =
                bandLimitedErrorDb(m.ir, bandLimited(alignedTruth(s.roomIr, m, int(c.latency)), m.ir.size()));
            EXPECT_LE(error, -60.0);
            worst = std::max(worst, error);
        }
    }
    RecordProperty("worst_error_db", std::to_string(worst));
}

// Half the seeds on each room kind, every one at both noise levels.
TEST(Measurement, DistortionAndNoiseStayOutOfTheImpulse) {
    const double noises[] = {-80.0, -60.0};
    double worstError = -1e9, worstMagnitude = 0.0, worstBefore = -1e9;
    for (const Case& c : kSeeds) {
        const RoomKind kind = kKinds[c.seed % 2];
        for (double noise : noises) {
            SCOPED_TRACE(testing::Message() << "room " << int(kind) << " seed " << c.seed << " noise " << noise);
            SimulatedRoomSettings s;
            s.roomIr = makeRoom(kind, c.seed);
            s.noiseDbfs = noise;
            s.h2 = 0.05;
            s.h3 = 0.03;
            s.seed = c.seed + 200;
            const SimulatedMeasurement m = measureThroughDevice(s);
            ASSERT_TRUE(m.error.empty()) << m.error;
            const std::vector<double> truth = bandLimited(alignedTruth(s.roomIr, m, 1234), m.ir.size());
            const double error = bandLimitedErrorDb(m.ir, truth), magnitude = smoothedMagnitudeErrorDb(m.ir, truth);
            EXPECT_LE(error, -35.0);
            EXPECT_LE(magnitude, 0.1);
            // The harmonics' IRs lie hundreds of ms before the linear one, outside the pre-window.
            const double peak = std::abs(m.ir[sweep::kPreSamples]);
            double before = 0.0;
            for (int i = 0; i < sweep::kPreSamples - 480; ++i) before = std::max(before, std::abs(m.ir[size_t(i)]));
            const double beforeDb = 20.0 * std::log10(before / peak);
            EXPECT_LE(beforeDb, -60.0);
            worstError = std::max(worstError, error);
            worstMagnitude = std::max(worstMagnitude, magnitude);
            worstBefore = std::max(worstBefore, beforeDb);
        }
    }
    RecordProperty("worst_error_db", std::to_string(worstError));
    RecordProperty("worst_magnitude_db", std::to_string(worstMagnitude));
    RecordProperty("worst_before_peak_db", std::to_string(worstBefore));
}

TEST(Measurement, FractionalDelayShowsInThePhase) {
    SimulatedRoomSettings s;
    s.roomIr = makeRoom(RoomKind::Speaker, 1);
    s.latencySamples = 1234.25;
    s.noiseDbfs = -400.0;
    const SimulatedMeasurement m = measureThroughDevice(s);
    ASSERT_TRUE(m.error.empty()) << m.error;
    const auto a = spectrum(m.ir), b = spectrum(alignedTruth(s.roomIr, m, 1234));
    // Least-squares delay of the cross spectrum over 200 Hz..5 kHz.
    double num = 0.0, den = 0.0;
    for (size_t k = 0; k < a.size(); ++k) {
        if (hzOf(k) < 200.0 || hzOf(k) > 5000.0) continue;
        const double w = 2.0 * kPi * double(k) / kSpectrumSize;
        num += w * -std::arg(a[k] / b[k]);
        den += w * w;
    }
    EXPECT_NEAR(num / den, 0.25, 0.01);
}

TEST(Measurement, LoopLevelAndRefusedCaptures) {
    SimulatedRoomSettings loop;
    loop.latencySamples = 256;
    const SimulatedMeasurement through = measureThroughDevice(loop);
    ASSERT_TRUE(through.error.empty()) << through.error;
    double peak = 0.0;
    for (double v : through.capture) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.50, 0.01);
    EXPECT_EQ(through.measuredDelay, 256);

    SimulatedRoomSettings silent = loop;
    silent.inputGain = 0.0;
    silent.noiseDbfs = -400.0;
    const SimulatedMeasurement none = measureThroughDevice(silent);
    EXPECT_FALSE(none.error.empty());
    EXPECT_TRUE(none.ir.empty());

    SimulatedRoomSettings hot = loop;
    hot.inputGain = 4.0;
    const SimulatedMeasurement clipped = measureThroughDevice(hot);
    EXPECT_FALSE(clipped.error.empty());
    EXPECT_TRUE(clipped.ir.empty());
    EXPECT_NE(none.error, clipped.error);

    std::vector<double> broken(1000, 0.1);
    broken[10] = std::nan("");
    EXPECT_FALSE(checkCapture(broken).empty());
    EXPECT_FALSE(checkCapture({}).empty());
}

// The peaks room is resonances only unless dips are asked for, and its dips stay within what a
// 6 dB boost limit fills, none next to another: the device inverts the whole room exactly.
TEST(SyntheticRooms, PeaksRoomHasTheAskedPeaksAndFillableDips) {
    for (const auto& [peaks, dips] : {std::pair{6, 0}, std::pair{6, 2}, std::pair{9, 2}}) {
        for (uint64_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(testing::Message() << peaks << " peaks, " << dips << " dips, seed " << seed);
            const std::vector<DeviceMode> modes = makePeaksRoomModes(seed, peaks, dips);
            ASSERT_EQ(int(modes.size()), peaks + dips);
            int cuts = 0;
            for (size_t i = 0; i < modes.size(); ++i) {
                const double gain = modes[i].gainCode * 0.5 - 15.0;
                EXPECT_NE(gain, 0.0);
                EXPECT_GE(gain, -6.0);
                EXPECT_GE(modes[i].frequencyHz, 40);
                EXPECT_LE(modes[i].frequencyHz, 280);
                EXPECT_GE(modes[i].qCode, 40);
                EXPECT_LE(modes[i].qCode, 54);
                if (i > 0) {
                    EXPECT_LT(modes[i - 1].frequencyHz, modes[i].frequencyHz);
                }
                if (gain < 0) {
                    ++cuts;
                    if (i > 0) {
                        EXPECT_GT(modes[i - 1].gainCode, 30) << "two dips side by side";
                    }
                }
            }
            EXPECT_EQ(cuts, dips);
        }
    }
}

TEST(SyntheticRooms, PeaksRoomHoldsTheDeviceBellsExactly) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const std::vector<DeviceMode> modes = makePeaksRoomModes(seed, 6);
        ASSERT_EQ(modes.size(), 6u);
        const std::vector<double> room = makePeaksRoom(modes), flat = makePeaksRoom({});
        // Level of room over flat speaker at exactly hz (a direct sum, no bin rounding).
        auto at = [](const std::vector<double>& h, double hz) {
            std::complex<double> sum;
            for (size_t n = 0; n < h.size(); ++n) sum += h[n] * std::polar(1.0, -2.0 * kPi * hz * double(n) / 48000.0);
            return std::abs(sum);
        };
        auto ratioDb = [&](double hz) { return 20.0 * std::log10(at(room, hz) / at(flat, hz)); };
        const double offset = ratioDb(1000.0) - [&] {
            double db = 0.0;
            for (const DeviceMode& m : modes)
                db += platform::dsp::BiquadMagnitudeDb(
                    platform::dsp::DesignPeakingBiquad(m.frequencyHz, platform::dsp::BellQTable[size_t(m.qCode)],
                                                       m.gainCode * 0.5 - 15.0),
                    1000.0);
            return db;
        }();
        for (const DeviceMode& probe : modes) {
            double expected = 0.0;
            for (const DeviceMode& m : modes)
                expected += platform::dsp::BiquadMagnitudeDb(
                    platform::dsp::DesignPeakingBiquad(m.frequencyHz, platform::dsp::BellQTable[size_t(m.qCode)],
                                                       m.gainCode * 0.5 - 15.0),
                    probe.frequencyHz);
            EXPECT_NEAR(ratioDb(probe.frequencyHz) - offset, expected, 0.005) << probe.frequencyHz << " Hz";
        }
    }
}

// The rooms with deep dips: the mixed room of the same seed with one or two cut bells over the
// whole response, drawn as the header says. Their magnitude over the mixed room's, at each dip
// and by a direct sum at the exact frequency, is the bells' own (reversing a bell's numerator,
// for a cancellation that is not minimum phase, leaves its magnitude as it is).
TEST(SyntheticRooms, DipRoomsHoldTheirDipsOverTheMixedRoom) {
    int pairs = 0, maximumPhase = 0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<RoomDip> dips = roomDips(seed);
        ASSERT_GE(dips.size(), 1u);
        ASSERT_LE(dips.size(), 2u);
        pairs += dips.size() == 2;
        for (size_t i = 0; i < dips.size(); ++i) {
            EXPECT_GE(dips[i].frequencyHz, 150.0);
            EXPECT_LE(dips[i].frequencyHz, 600.0);
            EXPECT_GE(dips[i].gainDb, -12.0);
            EXPECT_LE(dips[i].gainDb, -6.0);
            EXPECT_GE(dips[i].q, 2.5);
            EXPECT_LE(dips[i].q, 10.0);
            maximumPhase += dips[i].maximumPhase;
            if (i > 0) {
                EXPECT_GE(std::log2(dips[i].frequencyHz / dips[i - 1].frequencyHz), 0.5);
            }
        }
    }
    EXPECT_GT(pairs, 50);  // both one and two dips, and both kinds of cancellation, are drawn
    EXPECT_LT(pairs, 150);
    EXPECT_GT(maximumPhase, 50);

    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        const std::vector<RoomDip> dips = roomDips(seed);
        const std::vector<double> room = makeRoom(RoomKind::RoomDips, seed), mixed = makeRoom(RoomKind::RoomMixed, seed);
        auto at = [](const std::vector<double>& h, double hz) {
            std::complex<double> sum;
            for (size_t n = 0; n < h.size(); ++n) sum += h[n] * std::polar(1.0, -2.0 * kPi * hz * double(n) / 48000.0);
            return std::abs(sum);
        };
        // The dips' bells evaluated on the unit circle, one term at a time.
        auto bellsDb = [&](double hz) {
            double db = 0.0;
            for (const RoomDip& d : dips) {
                const Biquad b = designBell(d.frequencyHz, d.q, d.gainDb);
                const std::complex<double> z = std::polar(1.0, -2.0 * kPi * hz / 48000.0);
                db += 20.0 * std::log10(std::abs((b.b0 + b.b1 * z + b.b2 * z * z) / (1.0 + b.a1 * z + b.a2 * z * z)));
            }
            return db;
        };
        auto ratioDb = [&](double hz) { return 20.0 * std::log10(at(room, hz) / at(mixed, hz)); };
        const double offset = ratioDb(4000.0) - bellsDb(4000.0);  // the two rooms' normalisations
        for (const RoomDip& d : dips) {
            EXPECT_NEAR(ratioDb(d.frequencyHz) - offset, bellsDb(d.frequencyHz), 0.01) << d.frequencyHz << " Hz";
            EXPECT_LE(ratioDb(d.frequencyHz) - offset, d.gainDb + 0.01);  // at least as deep as its own bell
        }
    }
}

namespace {
using platform::audio::SimAudioIo;
using platform::audio::SimAudioSettings;
using platform::audio::SweepMeasurement;

// The shipped signals, as the build writes them into the program folder.
std::string signalPath(const char* name) {
    return QDir(QCoreApplication::applicationDirPath() + "/../../TS").absoluteFilePath(name).toStdString();
}

// Polls as the windows do until `done` holds; false after a minute (a hang, not a slow machine).
template <class Done>
bool pollUntil(Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct CardRun {
    std::shared_ptr<SimAudioIo> card;
    std::unique_ptr<SweepMeasurement> measurement;
    std::string started;
};

CardRun startOnCard(const SimAudioSettings& settings) {
    CardRun run;
    run.card = std::make_shared<SimAudioIo>(settings);
    run.measurement = std::make_unique<SweepMeasurement>(run.card);
    int32_t rate = 0;
    run.started = run.measurement->startMeasurement(0, 0, 0, rate, 1000, signalPath("SW.wav"), signalPath("ISW.wav"));
    EXPECT_EQ(rate, 48000);
    return run;
}
}  // namespace

// Block by block through the partitioned path gives what the whole signal through the room gives,
// noise and distortion included (the same seed draws the same noise).
TEST(SimulatedRoomStream, RecordsWhatTheWholeSignalPathRecords) {
    struct Row { RoomKind kind; double latency; double noise; double h2; };
    const Row rows[] = {{RoomKind::Speaker, 1234.0, -400.0, 0.0},
                        {RoomKind::RoomMixed, 1234.25, -400.0, 0.0},
                        {RoomKind::RoomMinPhase, 0.0, -80.0, 0.05},
                        {RoomKind::Speaker, 517.5, -60.0, 0.0}};
    const std::vector<double> played = makeSweep();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "room " << int(r.kind) << " latency " << r.latency);
        SimulatedRoomSettings s;
        s.roomIr = makeRoom(r.kind, 3);
        s.latencySamples = r.latency;
        s.noiseDbfs = r.noise;
        s.h2 = r.h2;
        const std::vector<double> whole = SimulatedRoomDevice(s).playAndRecord(played, 4 * 256);
        SimulatedRoomStream stream(s, 256);
        std::vector<float> out(256), in(256);
        double worst = 0.0, peak = 0.0;
        for (size_t block = 0; block * 256 < whole.size(); ++block) {
            for (size_t i = 0; i < 256; ++i) {
                const size_t n = block * 256 + i;
                out[i] = n < played.size() ? float(played[n]) : 0.0f;
            }
            stream.process(out.data(), in.data());
            for (size_t i = 0; i < 256 && block * 256 + i < whole.size(); ++i) {
                worst = std::max(worst, std::abs(double(in[i]) - whole[block * 256 + i]));
                peak = std::max(peak, std::abs(whole[block * 256 + i]));
            }
        }
        // The played sweep passes as single precision, as a card hands it over.
        EXPECT_LE(worst, peak * 1e-5);
    }
}

// The measurement both programs take, through the simulated card on its own thread: the room and
// the delay come back as the whole-signal measurement finds them, the card adding one block.
TEST(SweepMeasurement, ReturnsTheRoomWithItsDelayThroughTheSimulatedCard) {
    const Case rows[] = {{1, 1234}, {3, 64}, {6, 4001}, {8, 23000}};
    for (const Case& c : rows) {
        const RoomKind kind = kKinds[c.seed % 2];
        SCOPED_TRACE(testing::Message() << "room " << int(kind) << " seed " << c.seed << " latency " << c.latency);
        SimAudioSettings settings;
        settings.room.roomIr = makeRoom(kind, c.seed);
        settings.room.latencySamples = c.latency;
        settings.room.seed = c.seed + 300;
        CardRun run = startOnCard(settings);
        ASSERT_EQ(run.started, "");
        ASSERT_TRUE(pollUntil([&] { return run.measurement->state() == SweepMeasurement::Finished; }));
        const std::vector<double> ir = run.measurement->impulseResponse();
        ASSERT_EQ(ir.size(), size_t(52800)) << run.measurement->error();
        EXPECT_EQ(peakOf(ir), size_t(sweep::kPreSamples));
        const int delay = int(c.latency) + SweepMeasurement::kBlockFrames;
        EXPECT_EQ(run.measurement->delayFrames(), delay + int(peakOf(settings.room.roomIr)));
        SimulatedMeasurement found;
        found.ir = ir;
        found.deconvolvedPeak = run.measurement->delayFrames() + sweep::kLength - 1;
        const double error =
            bandLimitedErrorDb(ir, bandLimited(alignedTruth(settings.room.roomIr, found, delay), ir.size()));
        EXPECT_LE(error, -60.0);
    }
}

TEST(SweepMeasurement, MetersTheLoopAndEndsEachRunByItself) {
    SimAudioSettings loop;
    loop.room.latencySamples = 0;
    CardRun run = startOnCard(loop);
    ASSERT_EQ(run.started, "");
    int32_t lastProgress = 0;
    float loudest = 0.0f;
    bool monotone = true;
    ASSERT_TRUE(pollUntil([&] {
        const int32_t progress = run.measurement->progress();
        monotone = monotone && progress >= lastProgress;
        lastProgress = progress;
        if (run.measurement->state() == SweepMeasurement::Measuring) loudest = std::max(loudest, run.measurement->peak());
        return run.measurement->state() == SweepMeasurement::Finished;
    }));
    EXPECT_TRUE(monotone);
    EXPECT_EQ(run.measurement->progress(), 100);
    EXPECT_NEAR(loudest, 0.50f, 0.01f);  // the -6 dBFS sweep through a 0 dB loop
    // One run per start: the card stopped with the run.
    const long frames = run.card->framesProcessed();
    EXPECT_FALSE(run.card->running());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(run.card->framesProcessed(), frames);

    // The microphone test plays the sweep once and stops; it takes no IR.
    int32_t rate = 0;
    ASSERT_EQ(run.measurement->startTest(0, 0, 0, rate, signalPath("SW.wav")), "");
    EXPECT_EQ(run.measurement->state(), SweepMeasurement::Idle);
    ASSERT_TRUE(pollUntil([&] { return !run.measurement->testRunning(); }));
    EXPECT_NEAR(run.measurement->peak(), 0.0f, 0.01f);  // the tail has passed: the meter fell back
    EXPECT_EQ(run.measurement->progress(), 100);
    EXPECT_TRUE(run.measurement->impulseResponse().empty());
    EXPECT_FALSE(run.card->running());
}

TEST(SweepMeasurement, FaultsOfTheCardEndCleanly) {
    struct Row { const char* name; SimAudioSettings settings; bool starts; bool finishes; };
    SimAudioSettings silent, clipping, refused, stopping;
    silent.silentInput = true;
    clipping.clipping = true;
    refused.refuseOpen = true;
    stopping.stopAfterFrames = 48000;
    const Row rows[] = {{"silent", silent, true, true},
                        {"clipping", clipping, true, true},
                        {"refused", refused, false, false},
                        {"stopping", stopping, true, false}};
    std::vector<std::string> errors;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CardRun run = startOnCard(r.settings);
        EXPECT_EQ(run.started.empty(), r.starts) << run.started;
        if (r.finishes) {
            ASSERT_TRUE(pollUntil([&] { return run.measurement->state() == SweepMeasurement::Finished; }));
            EXPECT_TRUE(run.measurement->impulseResponse().empty());
            EXPECT_FALSE(run.measurement->error().empty());
            errors.push_back(run.measurement->error());
        } else if (r.starts) {
            // A card that stops calling back leaves the run measuring; the window's time-out
            // stops it, and stop() does not wait for the card.
            ASSERT_TRUE(pollUntil([&] { return !run.card->running(); }));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(run.measurement->state(), SweepMeasurement::Measuring);
            run.measurement->stop();
            EXPECT_EQ(run.measurement->state(), SweepMeasurement::Idle);
        } else {
            EXPECT_EQ(run.measurement->state(), SweepMeasurement::Idle);
        }
        EXPECT_GE(run.measurement->peak(), 1e-9f);  // its logarithm always exists
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0], errors[1]);
}

TEST(SweepMeasurement, RefusesMissingAndDamagedSignals) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string damaged = folder.filePath("ISW.wav").toStdString();
    QFile file(QString::fromStdString(damaged));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF\x10\x00\x00\x00WAVEfmt ", 16);
    file.close();
    const std::string missing = folder.filePath("none.wav").toStdString();
    struct Row { std::string sweep, inverse; };
    const Row rows[] = {{missing, signalPath("ISW.wav")}, {signalPath("SW.wav"), damaged}, {signalPath("SW.wav"), missing}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sweep + " " + r.inverse);
        auto card = std::make_shared<SimAudioIo>();
        SweepMeasurement measurement(card);
        int32_t rate = 0;
        const std::string error = measurement.startMeasurement(0, 0, 0, rate, 1000, r.sweep, r.inverse);
        EXPECT_NE(error.find(r.sweep == missing ? missing : r.inverse), std::string::npos) << error;
        EXPECT_EQ(measurement.state(), SweepMeasurement::Idle);
        EXPECT_EQ(card->framesProcessed(), 0);
    }
}
