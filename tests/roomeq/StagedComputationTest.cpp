#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/RoomEqFixture.h"

using namespace roomeq_test;

namespace {

rq::EngineSettings RoomSettings() {
    static const std::vector<double> capture = Measure(rq::makeRoom(rq::RoomKind::RoomMixed, 21), 21);
    rq::EngineSettings s = Loaded(capture);
    s.smoothMagn = Octaves(1.0 / 6);
    s.corrPhase.on = false;
    return s;
}

}  // namespace

TEST(StagedComputation, RecomputesOnlyWhatAChangeReaches) {
    rq::StagedComputation computation;
    rq::EngineSettings s = RoomSettings();
    ASSERT_TRUE(computation.Run(s));
    const rq::EngineResults first = computation.TakeResults();
    EXPECT_TRUE(first.changed.ir && first.changed.irC && first.changed.irCs && first.changed.target && first.changed.zaz);

    struct Case {
        const char* name;
        void (*edit)(rq::EngineSettings&);
        bool ir, irC, irCs, target, zaz;
    };
    const Case cases[] = {
        {"target level", [](rq::EngineSettings& e) { e.target.level += 1.0; }, false, false, false, true, true},
        {"max boost", [](rq::EngineSettings& e) { e.maxBoost = 3.0; }, false, false, false, false, true},
        {"taps", [](rq::EngineSettings& e) { e.fir.taps = 1024; }, false, false, false, false, true},
        {"smoothing", [](rq::EngineSettings& e) { e.smoothMagn = Octaves(1.0 / 3); }, false, false, true, false, true},
        {"window", [](rq::EngineSettings& e) {
             e.irWindow.automatic = false;
             e.irWindow.stop0 = 0.2;
         }, false, true, true, false, true},
        {"nothing", [](rq::EngineSettings&) {}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(s);
        ASSERT_TRUE(computation.Run(s));
        const rq::EngineResults r = computation.TakeResults();
        EXPECT_EQ(r.changed.ir, c.ir);
        EXPECT_EQ(r.changed.irC, c.irC);
        EXPECT_EQ(r.changed.irCs, c.irCs);
        EXPECT_EQ(r.changed.target, c.target);
        EXPECT_EQ(r.changed.zaz, c.zaz);
        ASSERT_TRUE(r.ir && r.irC && r.irCs && r.targetMagn && r.zaz);  // unchanged groups stay readable
    }
    // The results equal a computation from scratch on the same settings.
    const rq::EngineResults fresh = Design(s);
    const rq::EngineResults last = computation.TakeResults();
    EXPECT_EQ(last.zaz->firTaps, fresh.zaz->firTaps);
    EXPECT_EQ(last.irCs->magn, fresh.irCs->magn);
}

TEST(StagedComputation, CancelledRunLeavesItsWorkToTheNext) {
    rq::StagedComputation computation;
    rq::EngineSettings s = RoomSettings();
    int checks = 0;
    EXPECT_FALSE(computation.Run(s, [&] { return ++checks >= 2; }));  // stops after two stages
    EXPECT_EQ(checks, 2);
    s.target.level = 2.0;
    ASSERT_TRUE(computation.Run(s, [] { return false; }));
    const rq::EngineResults r = computation.TakeResults();
    // Everything the cancelled run had not done was done by this one.
    EXPECT_TRUE(r.changed.ir && r.changed.irC && r.changed.irCs && r.changed.target && r.changed.zaz);
    const rq::EngineResults fresh = Design(s);
    EXPECT_EQ(r.zaz->firTaps, fresh.zaz->firTaps);
    EXPECT_EQ(*r.targetMagn, *fresh.targetMagn);
}

// A fit is kept for the hand-overs that leave its input as it was; after every edit the bands
// (and taps) still equal those of a computation from scratch, so a kept fit never answers
// another question.
TEST(StagedComputation, KeptBandsOnlyAnswerTheirOwnFit) {
    rq::StagedComputation computation;
    rq::EngineSettings s = RoomSettings();
    s.correctionType = rq::CorrectionType::FirIir;
    s.iir.count = 8;
    ASSERT_TRUE(computation.Run(s));
    struct Case {
        const char* name;
        void (*edit)(rq::EngineSettings&);
    };
    const Case cases[] = {
        {"FIR phase type beside the bands", [](rq::EngineSettings& e) { e.fir.linearPhase = true; }},
        {"fewer bands", [](rq::EngineSettings& e) { e.iir.count = 5; }},
        {"the first bands again", [](rq::EngineSettings& e) { e.iir.count = 8; }},
        {"bands alone", [](rq::EngineSettings& e) { e.correctionType = rq::CorrectionType::Iir; }},
        {"FIR option of bands alone", [](rq::EngineSettings& e) { e.fir.linearPhase = false; }},
        {"max boost", [](rq::EngineSettings& e) { e.maxBoost = 3.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(s);
        ASSERT_TRUE(computation.Run(s));
        const rq::EngineResults r = computation.TakeResults();
        const rq::EngineResults fresh = Design(s);
        EXPECT_EQ(r.zaz->iirFreq, fresh.zaz->iirFreq);
        EXPECT_EQ(r.zaz->iirGainCode, fresh.zaz->iirGainCode);
        EXPECT_EQ(r.zaz->iirQCode, fresh.zaz->iirQCode);
        EXPECT_EQ(r.zaz->firTaps, fresh.zaz->firTaps);
        EXPECT_FALSE(r.zaz->iirFreq.empty());
    }
}

// A correction is the same whatever the computations before it on the same thread: the engine
// computes on one worker thread for the program's whole run, and the automatic range and the same
// range typed in must give one design. Before, a pre-echo penalty kept from an earlier design of the
// same response carried the factors its searches had made into the next computation.
TEST(StagedComputation, ACorrectionDoesNotDependOnTheComputationsBeforeIt) {
    struct Case {
        const char* name;
        void (*edit)(rq::EngineSettings&);
    };
    const Case cases[] = {
        {"a lower limit", [](rq::EngineSettings& e) { e.maxBoost = 12.0; }},
        {"a target level", [](rq::EngineSettings& e) { e.target.level = 1.0; }},
        {"a range a Hz higher", [](rq::EngineSettings& e) {
             e.corrMagn.autoRange = false;
             e.corrMagn.userMin = 41.0;
             e.corrMagn.userMax = 16000.0;
         }},
        {"bands", [](rq::EngineSettings& e) { e.correctionType = rq::CorrectionType::FirIir; }},
    };
    for (rq::CorrectionType type : {rq::CorrectionType::Fir, rq::CorrectionType::FirIir}) {
        rq::EngineSettings s = Loaded(SharedCapture(rq::RoomKind::RoomLowModes, 222));
        s.correctionType = type;
        s.fir.taps = 1024;
        const rq::EngineResults first = Design(s);
        ASSERT_TRUE(first.zaz);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << ", after " << c.name);
            rq::EngineSettings other = s;
            c.edit(other);
            ASSERT_TRUE(Design(other).zaz);
            const rq::EngineResults again = Design(s);
            ASSERT_TRUE(again.zaz);
            EXPECT_EQ(again.zaz->firTaps, first.zaz->firTaps);
            EXPECT_EQ(again.zaz->iirFreq, first.zaz->iirFreq);
            EXPECT_EQ(again.zaz->iirGainCode, first.zaz->iirGainCode);
        }
    }
}
