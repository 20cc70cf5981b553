// The bands of FIR+IIR in a room and the choice between them and the taps alone: a range a user
// types in as the program shows the automatic one is the same range, and no two bands cancel.
// The bands are read as the unit gets them (codes, the device's own bell). The rooms are of the
// comparison's three kinds, drawn apart from every room the engine was shaped on (seeds 221-223;
// the bench's rooms run from 101, the other tests' below 72 and from 301).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "platform/base/Rounding.h"
#include "platform/dsp/DeviceFilters.h"
#include "tests/support/CorrectionFigures.h"
#include "tests/support/RoomEqFixture.h"

using namespace roomeq_test;
namespace dsp = platform::dsp;

namespace {

struct Room {
    const char* name;
    rq::RoomKind kind;
    uint64_t seed;
};
const Room kRooms[] = {{"mixed room 221", rq::RoomKind::RoomMixed, 221},
                       {"room with low modes 222", rq::RoomKind::RoomLowModes, 222},
                       {"room with dips 223", rq::RoomKind::RoomDips, 223}};

// FIR+IIR at the program's start-up settings, the taps given.
rq::EngineSettings StartUp(const Room& room, int taps) {
    rq::EngineSettings s = Loaded(SharedCapture(room.kind, room.seed));
    s.correctionType = rq::CorrectionType::FirIir;
    s.fir.taps = taps;
    return s;
}

// The level (dB) of one band coded as the unit gets it, through the device's own bell, 1/96 octave
// over 20 Hz..20 kHz.
std::vector<double> BandLevel(int freq, int gainCode, int qCode) {
    const dsp::BiquadCoefficients s = dsp::DesignPeakingBiquad(freq, dsp::PeqQFromCode(0, uint8_t(qCode)),
                                                               dsp::PeqGainDbFromCode(uint8_t(gainCode)));
    std::vector<double> level;
    for (double f = 20.0; f <= 20000.0; f *= std::exp2(1.0 / 96.0)) {
        const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * f / 48000.0);
        const std::complex<double> h = (s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 - s.a1 * z - s.a2 * z * z);
        level.push_back(20.0 * std::log10(std::abs(h)));
    }
    return level;
}

// Two neighbouring bands (a third of an octave apart at most), a cut and a boost, whose sum stays
// within a dB of 0 dB everywhere: they cancel. Empty when none do.
std::string CancellingPair(const rq::ZazResult& zaz) {
    const size_t n = zaz.iirFreq.size();
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b) {
            if ((zaz.iirGainCode[a] - 30) * (zaz.iirGainCode[b] - 30) >= 0) continue;
            if (std::fabs(std::log2(double(zaz.iirFreq[a]) / zaz.iirFreq[b])) > 1.0 / 3.0) continue;
            const std::vector<double> x = BandLevel(zaz.iirFreq[a], zaz.iirGainCode[a], zaz.iirQCode[a]);
            const std::vector<double> y = BandLevel(zaz.iirFreq[b], zaz.iirGainCode[b], zaz.iirQCode[b]);
            double most = 0.0;
            for (size_t i = 0; i < x.size(); ++i) most = std::max(most, std::fabs(x[i] + y[i]));
            if (most <= 1.0)
                return std::to_string(zaz.iirFreq[a]) + " Hz code " + std::to_string(zaz.iirGainCode[a]) + " beside " +
                       std::to_string(zaz.iirFreq[b]) + " Hz code " + std::to_string(zaz.iirGainCode[b]);
        }
    return {};
}

}  // namespace

// The automatic range reaches the design in whole Hz, as the program shows it, so typing the
// range shown gives the same taps and bands. Before, an automatic range of 49.8-16013.7 Hz dropped
// all ten bands of a room at 1024 taps while 16014 typed in kept them.
TEST(BandChoice, TheAutomaticRangeTypedInIsTheSameDesign) {
    for (const Room& room : kRooms) {
        for (int taps : {512, 1024}) {
            SCOPED_TRACE(testing::Message() << room.name << ", " << taps << " taps");
            rq::EngineSettings s = StartUp(room, taps);
            const rq::EngineResults automatic = Design(s);
            ASSERT_TRUE(automatic.zaz);
            EXPECT_EQ(automatic.rangeMagn.autoMin, std::round(automatic.rangeMagn.autoMin));
            EXPECT_EQ(automatic.rangeMagn.autoMax, std::round(automatic.rangeMagn.autoMax));
            s.corrMagn.autoRange = false;
            s.corrMagn.userMin = platform::roundHalfEven(automatic.rangeMagn.autoMin);
            s.corrMagn.userMax = platform::roundHalfEven(automatic.rangeMagn.autoMax);
            const rq::EngineResults typed = Design(s);
            ASSERT_TRUE(typed.zaz);
            EXPECT_EQ(typed.zaz->firTaps, automatic.zaz->firTaps);
            EXPECT_EQ(typed.zaz->iirFreq, automatic.zaz->iirFreq);
            EXPECT_EQ(typed.zaz->iirGainCode, automatic.zaz->iirGainCode);
            EXPECT_EQ(typed.zaz->iirQCode, automatic.zaz->iirQCode);
            EXPECT_EQ(typed.zaz->latencySamples, automatic.zaz->latencySamples);
        }
    }
}

// Ranges starting at 200-500 Hz (bands fitted up to the taps' split, 750 or 375 Hz, or the range's
// start just below it) never keep a cut and a boost that cancel. Before, 400-8000 Hz at 512 taps
// kept 400 Hz -2.5 dB beside 401 Hz +2.5 dB, and 300-8000 Hz 344 Hz -0.5 beside 346 Hz +0.5: two
// slots taken and the bands switched on for nothing.
TEST(BandChoice, NoTwoBandsCancel) {
    for (const Room& room : {kRooms[0], kRooms[2]}) {
        for (int taps : {512, 1024}) {
            for (double lo = 200.0; lo <= 500.0; lo += 50.0) {
                SCOPED_TRACE(testing::Message() << room.name << ", " << taps << " taps, from " << lo << " Hz");
                rq::EngineSettings s = StartUp(room, taps);
                s.corrMagn.autoRange = false;
                s.corrMagn.userMin = lo;
                s.corrMagn.userMax = 8000.0;
                const rq::EngineResults r = Design(s);
                ASSERT_TRUE(r.zaz);
                EXPECT_EQ(CancellingPair(*r.zaz), "");
            }
        }
    }
}

// Rooms of one narrow dip at 300-400 Hz (mixed rooms of seeds no other test holds), at the
// program's start-up settings: the bands meet the dip (a band within a sixth of an octave of it),
// and FIR+IIR leaves 300-8000 Hz (its first 100 ms, a sixth of an octave) within a quarter dB of
// the same taps alone at the worst, at 512 and 1024 taps. Before, the taps beside a band were
// asked what the room plus the band's full gain left, and the bass's long cut was weighed up to
// 336 Hz: room 603 at 1024 taps kept a band of +14.5 dB, Q 45 at 318 Hz and a dip at 320 Hz, 3.09
// dB at the worst against 1.88 for the taps alone.
TEST(BandChoice, BandsAtADipAboveTheBassCostTheTapsLittle) {
    namespace cf = correctionfigures;
    for (uint64_t seed = 601; seed <= 606; ++seed) {
        double dipHz = 0.0;
        const std::vector<double> truth = RoomWithNarrowDip(seed, 300.0, 400.0, &dipHz);
        const std::vector<double> capture = Measure(truth, seed);
        for (int taps : {512, 1024}) {
            SCOPED_TRACE(testing::Message() << "room " << seed << " (a dip at " << dipHz << " Hz), " << taps << " taps");
            rq::EngineSettings s = Loaded(capture);
            s.fir.taps = taps;
            const rq::EngineResults alone = Design(s);
            s.correctionType = rq::CorrectionType::FirIir;
            const rq::EngineResults both = Design(s);
            ASSERT_TRUE(alone.zaz && both.zaz);
            EXPECT_TRUE(std::any_of(both.zaz->iirFreq.begin(), both.zaz->iirFreq.end(),
                                    [&](int hz) { return std::fabs(std::log2(hz / dipHz)) <= 1.0 / 6.0; }));
            const cf::Level tapsAlone = cf::CorrectedLevel(truth, cf::DeviceTaps(alone.zaz->firTaps));
            const cf::Level withBands = cf::CorrectedLevel(truth, cf::DeviceTaps(both.zaz->firTaps),
                                                           Corrected({1.0}, *both.zaz, rq::CorrectionType::Iir));
            EXPECT_LE(cf::SpreadOver(withBands, 300.0, 8000.0).max, cf::SpreadOver(tapsAlone, 300.0, 8000.0).max + 0.25);
        }
    }
}

// At the program's start-up settings, FIR+IIR with 1024 taps leaves 300-8000 Hz (its first 100 ms,
// a sixth of an octave) no less flat at the worst than with 512, within the 0.05 dB the true room
// tells apart. Before, in these rooms 1024 taps ended 0.10-0.12 dB less flat there: the fit of
// twice the taps left its largest errors elsewhere (mixed room 221: 1.12 against 1.00 dB).
TEST(BandChoice, TwiceTheTapsLeaveAboveTheBassNoLessFlat) {
    namespace cf = correctionfigures;
    const Room rooms[] = {{"mixed room 221", rq::RoomKind::RoomMixed, 221},
                          {"dip room 212", rq::RoomKind::RoomDips, 212},
                          {"room with low modes 502", rq::RoomKind::RoomLowModes, 502}};
    for (const Room& room : rooms) {
        const std::vector<double> truth = rq::makeRoom(room.kind, room.seed);
        const std::vector<double> capture = Measure(truth, room.seed);
        double worst[2] = {0.0, 0.0};
        for (int i = 0; i < 2; ++i) {
            rq::EngineSettings s = Loaded(capture);
            s.correctionType = rq::CorrectionType::FirIir;
            s.fir.taps = 512 << i;
            const rq::EngineResults r = Design(s);
            ASSERT_TRUE(r.zaz) << room.name;
            ASSERT_FALSE(r.zaz->iirFreq.empty()) << room.name;
            EXPECT_EQ(r.zaz->firTaps.size(), static_cast<size_t>(s.fir.taps)) << room.name;
            const cf::Level level = cf::CorrectedLevel(truth, cf::DeviceTaps(r.zaz->firTaps),
                                                       Corrected({1.0}, *r.zaz, rq::CorrectionType::Iir));
            worst[i] = cf::SpreadOver(level, 300.0, 8000.0).max;
        }
        EXPECT_LE(worst[1], worst[0] + 0.05) << room.name;
    }
}
