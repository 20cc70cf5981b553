// The calculate page's correction judged as the engine's own acceptance judges it: a simulated room
// measured from the measure page, the set-up made in the page's boxes, grids, menus and buttons
// (the plots' drags raised as the plots raise them), what the engine was handed read back from its
// journal, its results compared with a direct engine run on those settings, and the correction
// played as the unit plays it (24-bit taps, the unit's bell) and measured again.
#include "MeasurePageFixture.h"
#include "tests/zaz/EngineAtRest.h"

#include "platform/audio/SimAudioIo.h"
#include "platform/audio/ZazEngine.h"
#include "platform/base/Rounding.h"
#include "platform/roomeq/Stages.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "platform/ui/Locale.h"
#include "platform/ui/UCButton.h"
#include "tests/support/CorrectionFigures.h"
#include "tests/support/RoomEqFixture.h"
#include "zaz/app/FrmZAZSaveFile.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"
#include "zaz/widgets/GridTab.h"

#include <QLineEdit>

#include <cmath>
#include <iostream>

namespace {

using namespace zaztest;
namespace S = zaz::state;
namespace rq = platform::roomeq;
namespace Hook = zaz::ModZAZHook;
using platform::audio::ZazEngine;
using zaz::GridTab;

class ZazAcceptance : public MeasurePage {
protected:
    // The window as the program starts it, on one simulated card playing into `room`; the engine's
    // answer to the start is in.
    FrmWizZunfeld& openOn(const std::vector<double>& room, uint64_t seed) {
        card = std::make_shared<platform::audio::SimAudioIo>(cardFor(room, seed));
        cards = std::make_shared<platform::audio::AudioIoSet>(std::vector<std::shared_ptr<platform::audio::AudioIo>>{card});
        FrmWizZunfeld& w = open();
        settle(w);
        chooseAll(w);
        return w;
    }
    static platform::audio::SimAudioSettings cardFor(const std::vector<double>& room, uint64_t seed) {
        platform::audio::SimAudioSettings sim;
        sim.room.roomIr = room;
        sim.room.seed = seed;
        return sim;
    }

    // What the engine was handed, replayed from its journal in order. The journal keeps only its
    // latest entries, so each step empties it into these settings.
    void drain(FrmWizZunfeld& w) {
        for (const platform::audio::ZazHandOver& entry : engine(w).journal()) {
            const std::string& m = entry.member;
            const auto& a = entry.argument;
            if (m == "SetZazSetup") {
                const auto& z = std::get<platform::audio::ZazSetupParams>(a);
                EXPECT_TRUE(z.mode == 0 || z.mode == 1);
                EXPECT_TRUE(z.correctionType >= 0 && z.correctionType <= 2);
                handed.mode = z.mode;
                handed.correctionType = rq::CorrectionType(z.correctionType);
                handed.maxBoost = z.maxBoost;
                handed.irWindow = z.irWindow;
                handed.smoothMagn = z.smoothingMagn, handed.smoothPhase = z.smoothingPhase;
                handed.target = z.target, handed.postEq = z.postEq;
                handed.corrMagn = z.corrRangeMagn, handed.corrPhase = z.corrRangePhase;
                handed.fir = z.firOptions, handed.iir = z.iirOptions;
            } else if (m == "LoadIrResponse") {
                handed.response = std::get<std::shared_ptr<const rq::ResponseInput>>(a);
            } else if (m == "SetIrWindow") {
                handed.irWindow = std::get<rq::IrWindowSettings>(a);
            } else if (m == "SetSmoothingMagn" || m == "SetSmoothingPhase") {
                (m == "SetSmoothingMagn" ? handed.smoothMagn : handed.smoothPhase) = std::get<rq::SmoothingSettings>(a);
            } else if (m == "SetTarget") {
                handed.target = std::get<rq::TargetSettings>(a);
            } else if (m == "SetPostTarget") {
                handed.postEq = std::get<rq::PostEqSettings>(a);
            } else if (m == "SetCorrRangeMagn" || m == "SetCorrRangePhase") {
                (m == "SetCorrRangeMagn" ? handed.corrMagn : handed.corrPhase) = std::get<rq::CorrRangeSettings>(a);
            } else if (m == "SetFirOptions") {
                handed.fir = std::get<rq::FirOptions>(a);
            } else if (m == "SetIirOptions") {
                handed.iir = std::get<rq::IirOptions>(a);
            } else if (m == "setZazMode") {
                EXPECT_TRUE(std::get<int32_t>(a) == 0 || std::get<int32_t>(a) == 1);
                handed.mode = std::get<int32_t>(a);
            } else if (m == "setCorrectionType") {
                EXPECT_TRUE(std::get<int32_t>(a) >= 0 && std::get<int32_t>(a) <= 2);
                handed.correctionType = rq::CorrectionType(std::get<int32_t>(a));
            } else if (m == "setMaxBoost") {
                handed.maxBoost = std::get<double>(a);
            } else {
                ADD_FAILURE() << "a hand-over this test does not know: " << m;
            }
        }
        engine(w).clearJournal();
    }
    // Waits until the engine's results answer everything handed over and the window has drawn
    // them, then takes the hand-overs into `handed`.
    void settle(FrmWizZunfeld& w) {
        ASSERT_TRUE(zaz::test::waitForEngineAtRest(
            engine(w), [&] { return !w.processingActive() && !w.plotTimerActive(); }))
            << "handed over " << engine(w).handedOverGeneration() << ", delivered " << engine(w).deliveredGeneration();
        drain(w);
    }
    // Runs a user's step and waits for the engine's answer to whatever it handed over.
    template <class Step>
    void act(FrmWizZunfeld& w, Step step) {
        step();
        settle(w);
    }

    // Measures the card's room from the measure page, nothing of the unit switched.
    void measure(FrmWizZunfeld& w) {
        w.UCBtnSelPage_ButtonClick(1);
        act(w, [&] { ASSERT_TRUE(measureWithNothingSwitched(w.UCBtnAsio[0])); });
        ASSERT_EQ(CI::state().MeasureDone, -1);
        ASSERT_TRUE(handed.response);
        w.UCBtnSelPage_ButtonClick(2);
    }

    static void type(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    GridTab& grid(FrmWizZunfeld& w, Hook::Grid g) { return *w.calculateGrids[size_t(g)]; }
    // Picks `name` in the menu the smoothing cell of row 0 of grid `g` opens.
    void chooseSmoothing(FrmWizZunfeld& w, Hook::Grid g, const QString& name) {
        QTest::mouseClick(grid(w, g).Rows[0].TextCol[2], Qt::LeftButton);
        ASSERT_TRUE(w.SmothingOctMenu->isVisible());
        for (QAction* item : w.SmothingOctMenu->actions())
            if (item->text() == name) item->trigger();
        w.SmothingOctMenu->hide();
        ASSERT_EQ(grid(w, g).row(0).strCol3, name);
    }

    // The agreed set-up of the FIR acceptance through the page: the room window -20/+100 ms with a
    // 25 % taper, magnitude 1/6 and phase 1/3 octave over the whole band, the magnitude corrected
    // over 300..8000 Hz onto the flat target, 6 dB of boost at most, phase correction off, 512
    // minimum-phase taps. The smoothing range and the correction range are moved by their plot
    // lines too, and put back.
    void firSetUp(FrmWizZunfeld& w) {
        w.UCPictureVertical_PicClick(1);
        act(w, [&] { type(w.TextIrCutWin[0], "-20"); });
        act(w, [&] { type(w.TextIrCutWin[1], "100"); });
        act(w, [&] { type(w.TextTaper, "25"); });

        w.UCPictureVertical_PicClick(2);
        act(w, [&] { chooseSmoothing(w, Hook::GridSmoothMagn, "1/6"); });
        act(w, [&] { chooseSmoothing(w, Hook::GridSmoothPhase, "1/3"); });
        // The magnitude row dragged on a plot, then dragged back.
        QTest::mouseClick(grid(w, Hook::GridSmoothMagn).Rows[0].TextCol[0], Qt::LeftButton);
        act(w, [&] { emit w.UCPlot1[1]->SendSmoothVal(0, 200.4, 24000); });
        EXPECT_EQ(handed.smoothMagn.rows, (std::vector<rq::SmoothingRow>{{200, 24000, 0.166}}));
        act(w, [&] { emit w.UCPlot1[1]->SendSmoothVal(0, 0, 24000); });

        w.UCPictureVertical_PicClick(3);
        emit w.UCLabelFileList->Click();
        act(w, [&] {
            for (QAction* item : w.FileListMenu->actions())
                if (item->text() == "FLAT") item->trigger();
        });
        w.FileListMenu->hide();

        w.UCPictureVertical_PicClick(4);
        act(w, [&] { emit w.ImgOptionCorr[1]->clicked(); });
        ASSERT_FALSE(handed.corrPhase.on);
        act(w, [&] { type(w.TextFreqMinMax[0], "500"); });
        act(w, [&] { emit w.UCPlot1[0]->SendCorrMagnVal(0, 300, 8000); });
        act(w, [&] { type(w.TextBoost, "6"); });
        act(w, [&] { type(w.TextTaps, "512"); });
        act(w, [&] { emit w.ImgCheckMinPhase->clicked(); });
    }

    // The correction played as the unit plays it into `room`, measured again through the card
    // with another noise and latency, as the page's stored window and smoothing read it.
    rq::VerifyResult remeasured(const std::vector<double>& room, const rq::ZazResult& zaz, uint64_t seed,
                                const rq::SmoothingSettings& smoothing) {
        rq::EngineSettings s = handed;
        s.smoothMagn = smoothing;
        return roomeq_test::Verify(
            roomeq_test::Measure(roomeq_test::Corrected(room, zaz, handed.correctionType), seed + 1000, 987), s);
    }
    // The largest gain the unit realises with the correction over 20 Hz..20 kHz.
    double realisedMaxGainDb(const rq::ZazResult& zaz) {
        const std::vector<double> gain = roomeq_test::DeviceGainDb(zaz, handed.correctionType);
        const std::vector<double> freq = rq::stages::AxisFrequencies(gain.size());
        double largest = -1e9;
        for (size_t k = 0; k < gain.size(); ++k)
            if (freq[k] >= 20 && freq[k] <= 20000) largest = std::max(largest, gain[k]);
        return largest;
    }
    // The page's results are those of the engine run directly on what it was handed, bit for bit.
    rq::EngineResults expectDirectRunResults(FrmWizZunfeld& w) {
        const rq::EngineResults direct = roomeq_test::Design(handed);
        const rq::EngineResults& page = engine(w).results();
        EXPECT_TRUE(page.zaz && page.irCs && page.targetMagn && page.targetPostEqMagn && page.corrCurveMagn);
        if (!page.zaz || !page.irCs || !page.targetMagn || !page.targetPostEqMagn || !page.corrCurveMagn) return direct;
        EXPECT_EQ(page.irCs->magn, direct.irCs->magn);
        EXPECT_EQ(*page.targetPostEqMagn, *direct.targetPostEqMagn);
        EXPECT_EQ(*page.corrCurveMagn, *direct.corrCurveMagn);
        EXPECT_EQ(page.zaz->firTaps, direct.zaz->firTaps);
        EXPECT_EQ(page.zaz->iirFreq, direct.zaz->iirFreq);
        EXPECT_EQ(page.zaz->iirGainCode, direct.zaz->iirGainCode);
        EXPECT_EQ(page.zaz->iirQCode, direct.zaz->iirQCode);
        EXPECT_EQ(page.zaz->irCsEq.magn, direct.zaz->irCsEq.magn);
        // And what the page keeps for the upload is the same.
        const S::CalcResultArrays& store = S::calcResults();
        if (handed.correctionType != rq::CorrectionType::Iir) {
            EXPECT_EQ(store.ZazFirTaps, direct.zaz->firTaps);
        }
        EXPECT_EQ(store.IrCsEqMagn, direct.zaz->irCsEq.magn);
        return direct;
    }

    rq::EngineSettings handed;
    std::shared_ptr<platform::audio::SimAudioIo> card;
};

// The FIR acceptance on two mixed rooms, set up once in the page and measured room by room. Of the
// sixteen rooms of the engine's tables, rooms 2 and 44 miss the third-octave figure here (1.00 and
// 1.14 dB), as the engine's own table records for them with 512 minimum-phase taps; the others
// reach 0.58..0.98 dB.
TEST_F(ZazAcceptance, MixedRoomsCorrectedThroughThePageMeetTheAgreedFigures) {
    const uint64_t seeds[] = {3, 5};
    std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, seeds[0]);
    FrmWizZunfeld& w = openOn(room, seeds[0]);
    measure(w);
    firSetUp(w);
    for (uint64_t seed : seeds) {
        SCOPED_TRACE(testing::Message() << "mixed room " << seed);
        if (seed != seeds[0]) {
            room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
            card->setSettings(cardFor(room, seed));
            measure(w);
        }
        // What reached the engine is the agreed set-up, the program's own parts besides.
        EXPECT_EQ(handed.mode, 0);
        EXPECT_EQ(handed.correctionType, rq::CorrectionType::Fir);
        EXPECT_FALSE(handed.irWindow.automatic);
        // The window's bounds pass through the plots' single precision.
        EXPECT_NEAR(handed.irWindow.start0, -0.02, 1e-8);
        EXPECT_NEAR(handed.irWindow.stop0, 0.1, 1e-8);
        EXPECT_EQ(handed.irWindow.taperPercent, 25);
        EXPECT_EQ(handed.smoothMagn, roomeq_test::Octaves(0.166));
        EXPECT_EQ(handed.smoothPhase, roomeq_test::Octaves(0.333));
        EXPECT_TRUE(handed.corrMagn.on);
        EXPECT_FALSE(handed.corrMagn.autoRange);
        EXPECT_EQ(handed.corrMagn.userMin, 300);
        EXPECT_EQ(handed.corrMagn.userMax, 8000);
        EXPECT_FALSE(handed.corrMagn.autoBands);
        EXPECT_EQ(handed.corrMagn.bands, std::vector<rq::CorrBand>(10, rq::CorrBand{}));
        EXPECT_FALSE(handed.corrPhase.on);
        EXPECT_EQ(handed.target.kind, 0);
        EXPECT_EQ(handed.target.level, 0);
        EXPECT_EQ(handed.maxBoost, 6);
        rq::FirOptions fir;
        fir.taps = 512, fir.minimumPhase = true, fir.linearPhase = false, fir.autoLatency = false;
        EXPECT_EQ(handed.fir, fir);
        for (const rq::PeqFilter& f : handed.target.filters) EXPECT_EQ(f.gain, 0);
        for (const rq::PeqFilter& f : handed.postEq.filters) EXPECT_EQ(f.gain, 0);

        const rq::EngineResults r = expectDirectRunResults(w);
        ASSERT_TRUE(r.zaz && r.targetMagn);
        ASSERT_EQ(r.zaz->firTaps.size(), 512u);
        const rq::VerifyResult sixth = remeasured(room, *r.zaz, seed, roomeq_test::Octaves(0.166));
        const rq::VerifyResult third = remeasured(room, *r.zaz, seed, roomeq_test::Octaves(0.333));
        const roomeq_test::Stats dev6 = roomeq_test::Deviation(sixth.smoothMagn, *r.targetMagn, 300, 8000, true);
        const roomeq_test::Stats dev3 = roomeq_test::Deviation(third.smoothMagn, *r.targetMagn, 300, 8000, true);
        const roomeq_test::Stats before = roomeq_test::Deviation(r.irCs->magn, *r.targetMagn, 300, 8000, true);
        EXPECT_LE(dev3.max, 1.0);
        EXPECT_LE(dev6.p95, 1.0);
        EXPECT_GE(before.rms, 3 * dev6.rms);
        EXPECT_LE(realisedMaxGainDb(*r.zaz), 6.05);
        // The prediction the page shows is what the room measures.
        EXPECT_LE(roomeq_test::Deviation(sixth.smoothMagn, r.zaz->irCsEq.magn, 300, 8000).max, 0.1);
        std::cout << "[ figures  ] mixed room " << seed << ": 1/3-oct max " << dev3.max << " dB, 1/6-oct p95 "
                  << dev6.p95 << " dB, max " << dev6.max << " dB, rms " << before.rms << " -> " << dev6.rms
                  << " dB, max gain " << realisedMaxGainDb(*r.zaz) << " dB\n";
    }
}

// The program as it starts corrects from where the loudspeaker rolls off. On a room with a dip
// between two modes at 160 Hz (such dips ended the automatic range at 120-240 Hz), measured from
// the page with nothing set: the engine was handed the start-up settings (automatic window and
// range), the page's range boxes show the automatic range it took, which starts near the
// loudspeaker's roll-off (SimulatedSpeakerRollOff), and the correction the page keeps acts from
// there: fully from the range's start, and the bass above it flatter in the page's prediction.
TEST_F(ZazAcceptance, AsItStartsTheProgramCorrectsFromTheLoudspeakersRollOff) {
    const std::vector<double> room = roomeq_test::RoomWithDipBetweenModes(301, 160.0, -7.0);
    FrmWizZunfeld& w = openOn(room, 3011);
    measure(w);
    EXPECT_EQ(handed.mode, 0);
    EXPECT_TRUE(handed.irWindow.automatic);
    EXPECT_TRUE(handed.corrMagn.on);
    EXPECT_TRUE(handed.corrMagn.autoRange);
    EXPECT_FALSE(handed.corrMagn.autoBands);
    const rq::EngineResults r = expectDirectRunResults(w);
    ASSERT_TRUE(r.zaz && r.irC && r.irCs && r.corrCurveMagn && r.targetPostEqMagn);

    const roomeq_test::SpeakerRollOff& speaker = roomeq_test::SimulatedSpeakerRollOff();
    const double low = r.rangeMagn.autoMin, high = r.rangeMagn.autoMax;
    EXPECT_GE(low, speaker.low12);
    EXPECT_LE(low, speaker.low6 * std::exp2(1.0 / 3.0));
    EXPECT_GE(high, speaker.high6 * std::exp2(-1.0 / 3.0));
    EXPECT_EQ(w.TextFreqMinMax[0]->text(), QString::number(platform::roundHalfEven(low), 'f', 0));
    EXPECT_EQ(w.TextFreqMinMax[1]->text(), QString::number(platform::roundHalfEven(high), 'f', 0));

    const std::vector<double>& freq = r.irC->zazFreq;
    EXPECT_EQ(S::calcResults().ZazCorrCurveMagn, *r.corrCurveMagn);
    for (size_t k = 0; k < freq.size(); ++k)
        if (freq[k] >= low && freq[k] <= high) {
            ASSERT_EQ((*r.corrCurveMagn)[k], 1.0) << freq[k] << " Hz";
        }
    const double bassFrom = low * std::sqrt(2.0);
    const roomeq_test::Stats before = roomeq_test::Deviation(r.irCs->magn, *r.targetPostEqMagn, bassFrom, 300.0, true);
    const roomeq_test::Stats after = roomeq_test::Deviation(r.zaz->irCsEq.magn, *r.targetPostEqMagn, bassFrom, 300.0, true);
    EXPECT_LT(after.rms, before.rms);
    std::cout << "[ figures  ] range " << low << "-" << high << " Hz; predicted bass from " << bassFrom
              << " Hz: rms " << before.rms << " -> " << after.rms << " dB\n";
}

// The program as it starts, FIR+IIR picked on the correction page and nothing else set: the
// correction the page keeps, played on the true room as the unit plays it (taps and bands), leaves
// the bass (40-300 Hz, cut at 500 ms, a sixth of an octave) flatter than uncorrected at its worst
// and on rms with its bands kept, and the room's phase is taken only where the unit's taps are 32
// periods long. Before, designed on the unsmoothed response with the room's phase from 100 Hz,
// the bass ended at 6.7 / 2.8 dB max / rms (10.5 / 4.0 uncorrected) and 300-8000 Hz less flat than
// uncorrected (2.9 against 1.9 dB rms).
TEST_F(ZazAcceptance, AsItStartsFirIirFlattensTheBassOfTheRoom) {
    const std::vector<double> room = roomeq_test::RoomWithDipBetweenModes(302, 200.0, -8.0);
    FrmWizZunfeld& w = openOn(room, 3021);
    measure(w);
    w.UCPictureVertical_PicClick(4);
    act(w, [&] { emit w.LabelSelCorr[2]->clicked(); });
    ASSERT_EQ(handed.correctionType, rq::CorrectionType::FirIir);
    EXPECT_TRUE(handed.corrPhase.on);
    EXPECT_TRUE(handed.corrPhase.autoRange);
    EXPECT_EQ(handed.smoothMagn, rq::SmoothingSettings{});
    const rq::EngineResults r = expectDirectRunResults(w);
    ASSERT_TRUE(r.zaz);
    EXPECT_FALSE(r.zaz->iirFreq.empty());
    const double phaseFrom = 32.0 * 48000.0 / handed.fir.taps;
    if (phaseFrom < 2000.0) {
        EXPECT_DOUBLE_EQ(r.rangePhase.autoMin, std::max(phaseFrom, r.rangeMagn.autoMin));
    } else {
        EXPECT_GE(r.rangePhase.autoMin, r.rangePhase.autoMax);
    }
    namespace cf = correctionfigures;
    const cf::Figures uncorrected = cf::Judge(room, {1.0});
    const cf::Figures corrected = cf::Judge(room, cf::DeviceTaps(r.zaz->firTaps), 1.0 / 6.0,
                                            roomeq_test::Corrected({1.0}, *r.zaz, rq::CorrectionType::Iir));
    EXPECT_LT(corrected.flat40to300Max, uncorrected.flat40to300Max);
    EXPECT_LT(corrected.flat40to300Rms, 0.5 * uncorrected.flat40to300Rms);
    EXPECT_LE(corrected.flat300to8kRms, uncorrected.flat300to8kRms);
    std::cout << "[ figures  ] " << handed.fir.taps << " taps, " << r.zaz->iirFreq.size() << " bands; bass "
              << uncorrected.flat40to300Max << "/" << uncorrected.flat40to300Rms << " -> " << corrected.flat40to300Max
              << "/" << corrected.flat40to300Rms << " dB\n";
}

// The IIR acceptance on rooms of the unit's own bells: the room-EQ channel's bands fitted over
// 40..280 Hz through a 500 ms window at 1/24 octave, the target at the speaker's level.
TEST_F(ZazAcceptance, PeaksRoomsCorrectedWithTheChannelsBandsThroughThePage) {
    const uint64_t seeds[] = {2, 6};
    std::vector<double> room = rq::makePeaksRoom(rq::makePeaksRoomModes(seeds[0], 6));
    FrmWizZunfeld& w = openOn(room, seeds[0]);
    measure(w);
    w.UCPictureVertical_PicClick(4);
    act(w, [&] { emit w.LabelSelCorr[1]->clicked(); });
    act(w, [&] { type(w.TextnFilterIIR, "10"); });
    act(w, [&] { type(w.TextFreqMinMax[0], "40"); });
    act(w, [&] { type(w.TextFreqMinMax[1], "280"); });
    act(w, [&] { type(w.TextBoost, "6"); });
    w.UCPictureVertical_PicClick(1);
    act(w, [&] { type(w.TextIrCutWin[0], "-20"); });
    act(w, [&] { type(w.TextIrCutWin[1], "500"); });
    w.UCPictureVertical_PicClick(2);
    act(w, [&] { chooseSmoothing(w, Hook::GridSmoothMagn, "1/24"); });
    w.UCPictureVertical_PicClick(3);
    for (uint64_t seed : seeds) {
        SCOPED_TRACE(testing::Message() << "peaks room " << seed);
        if (seed != seeds[0]) {
            room = rq::makePeaksRoom(rq::makePeaksRoomModes(seed, 6));
            card->setSettings(cardFor(room, seed));
            measure(w);
        }
        // The user puts the target at the speaker's level, read off the measured response over
        // 500 Hz..2 kHz, in the level box's half decibels.
        double sum = 0;
        int count = 0;
        for (size_t k = 0; k < handed.response->freq.size(); ++k)
            if (handed.response->freq[k] >= 500 && handed.response->freq[k] <= 2000)
                sum += handed.response->magnDb[k], ++count;
        ASSERT_GT(count, 0);
        const double level = std::round(2 * sum / count) / 2;
        act(w, [&] { type(w.TextTargetLevel, platform::Locale::numberText(level)); });

        EXPECT_EQ(handed.correctionType, rq::CorrectionType::Iir);
        EXPECT_EQ(handed.iir.count, 10);
        EXPECT_EQ(handed.corrMagn.userMin, 40);
        EXPECT_EQ(handed.corrMagn.userMax, 280);
        EXPECT_FALSE(handed.corrMagn.autoRange);
        EXPECT_NEAR(handed.irWindow.stop0, 0.5, 1e-8);
        EXPECT_EQ(handed.smoothMagn, roomeq_test::Octaves(0.0416));
        EXPECT_EQ(handed.target.level, level);
        EXPECT_EQ(handed.maxBoost, 6);

        const rq::EngineResults r = expectDirectRunResults(w);
        ASSERT_TRUE(r.zaz && r.targetMagn);
        ASSERT_FALSE(r.zaz->iirFreq.empty());
        EXPECT_LE(r.zaz->iirFreq.size(), 10u);
        const rq::VerifyResult after = remeasured(room, *r.zaz, seed, handed.smoothMagn);
        const roomeq_test::Stats dev = roomeq_test::Deviation(after.smoothMagn, *r.targetMagn, 40, 280, true);
        EXPECT_LE(dev.max, 1.0);
        EXPECT_LE(dev.rms, 0.5);
        EXPECT_LE(realisedMaxGainDb(*r.zaz), 6.05);
        std::cout << "[ figures  ] peaks room " << seed << ": max " << dev.max << " dB, rms " << dev.rms
                  << " dB, max gain " << realisedMaxGainDb(*r.zaz) << " dB\n";
    }
}

// What a user does on a simulated room: a target built from segments, a level and PEQs,
// typed and dragged; saved as a preset that reads back as it was and picked again after FLAT; a
// post EQ; the smoothing and the correction bands set in their grids and by the plots' lines and
// points; automatic bands switched on. The page's correction, played as the unit plays it, then
// meets the engine's figures on the room measured again: the room follows what the settings ask
// (the target and post EQ, by each band's share), the prediction holds, no boost beyond the limit.
TEST_F(ZazAcceptance, AUsersTargetPresetsPostEqAndBandsGiveACorrectionThatHoldsOnTheRoom) {
    const uint64_t seed = 4;
    const std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
    FrmWizZunfeld& w = openOn(room, seed);
    measure(w);
    firSetUp(w);

    // The target: two segments typed, one dragged on a plot, a level, a PEQ typed then dragged.
    w.UCPictureVertical_PicClick(3);
    GridTab& seg = grid(w, Hook::GridTargetSeg);
    const auto typeRow = [&](GridTab& g, int16_t row, const char* a, const char* b, const char* c) {
        for (size_t col = 0; col < 3; ++col)
            act(w, [&] { type(g.Rows[size_t(row)].TextCol[col], col == 0 ? a : col == 1 ? b : c); });
    };
    typeRow(seg, 0, "2000", "8000", "-1");
    QTest::mouseClick(seg.LabelBtn[0], Qt::LeftButton);
    typeRow(seg, 1, "300", "500", "1");
    act(w, [&] { emit w.UCPlot1[2]->CursorSegChanged(1, "300", "600", "0.5"); });
    EXPECT_EQ(handed.target.segments, (std::vector<rq::TargetSegment>{{2000, 8000, -1}, {300, 600, 0.5}}));
    act(w, [&] { type(w.TextTargetLevel, "-1"); });
    EXPECT_EQ(handed.target.level, -1);
    GridTab& peq = grid(w, Hook::GridTarget);
    typeRow(peq, 0, "1000", "-2", "1");
    act(w, [&] { emit w.UCPlot1[1]->SendPEQ(0, 1200, -1.5); });
    ASSERT_FALSE(handed.target.filters.empty());
    EXPECT_EQ(handed.target.filters[0], (rq::PeqFilter{true, 0, 1200, -1.5, 1}));
    EXPECT_EQ(w.UCLabelFileList->MyCaption, QStringLiteral("FLAT *"));

    // Saved as a preset; FLAT; the preset again: the same target as saved.
    const rq::TargetSettings built = handed.target;
    ASSERT_TRUE(whileModal<zaz::FrmZAZSaveFile>(
        [](zaz::FrmZAZSaveFile& d) {
            d.Text1->setText("Mine");
            click(d.UCBtnSave);
        },
        [&] { act(w, [&] { click(w.UCLabelSaveTarget); }); }));
    EXPECT_EQ(w.UCLabelFileList->MyCaption, QStringLiteral("Mine"));
    const auto pick = [&](QMenu* menu, const QString& name) {
        act(w, [&] {
            for (QAction* item : menu->actions())
                if (item->text() == name) item->trigger();
        });
    };
    emit w.UCLabelFileList->Click();
    pick(w.FileListMenu, "FLAT");
    EXPECT_EQ(handed.target.segments, std::vector<rq::TargetSegment>{rq::TargetSegment{}});
    pick(w.FileListMenu, "Mine");
    w.FileListMenu->hide();
    EXPECT_EQ(handed.target, built);

    // A post EQ typed and dragged.
    w.UCPictureVertical_PicClick(5);
    GridTab& post = grid(w, Hook::GridPostTarget);
    typeRow(post, 0, "4000", "1.5", "1");
    act(w, [&] { emit w.UCPlot1[0]->SendPEQPost(0, 5000, 1); });
    ASSERT_FALSE(handed.postEq.filters.empty());
    EXPECT_EQ(handed.postEq.filters[0], (rq::PeqFilter{true, 0, 5000, 1, 1}));

    // A second correction band, its bandwidth from the menu and its amount typed, its point
    // dragged; the engine's bands switched on.
    w.UCPictureVertical_PicClick(4);
    GridTab& bands = grid(w, Hook::GridMagn);
    act(w, [&] { QTest::mouseClick(bands.LabelBtn[0], Qt::LeftButton); });
    act(w, [&] { type(bands.Rows[1].TextCol[0], "3000"); });
    QTest::mouseClick(bands.Rows[1].TextCol[1], Qt::LeftButton);
    act(w, [&] {
        for (QAction* item : w.BWCorrMenu->actions())
            if (item->text() == "1/2 Oct") item->trigger();
    });
    w.BWCorrMenu->hide();
    act(w, [&] { type(bands.Rows[1].TextCol[2], "50"); });
    act(w, [&] { emit w.UCPlot1[1]->SendZazCorrCurVal(1, 2500, 60); });
    ASSERT_GE(handed.corrMagn.bands.size(), 2u);
    EXPECT_EQ(handed.corrMagn.bands[1], (rq::CorrBand{2500, 0.6, 0.5}));
    act(w, [&] { QTest::mouseClick(bands.LabelBtn[2], Qt::LeftButton); });
    EXPECT_TRUE(handed.corrMagn.autoBands);

    const rq::EngineResults r = expectDirectRunResults(w);
    ASSERT_TRUE(r.zaz && r.irCs && r.targetPostEqMagn && r.corrCurveMagn);
    // What the settings ask: each bin's share of the way from the room to the target and post EQ.
    std::vector<double> asked(r.irCs->magn.size());
    for (size_t k = 0; k < asked.size(); ++k)
        asked[k] = r.irCs->magn[k] + ((*r.targetPostEqMagn)[k] - r.irCs->magn[k]) * (*r.corrCurveMagn)[k];
    const rq::VerifyResult after = remeasured(room, *r.zaz, seed, roomeq_test::Octaves(0.166));
    const roomeq_test::Stats dev = roomeq_test::Deviation(after.smoothMagn, asked, 300, 8000, true);
    const roomeq_test::Stats before = roomeq_test::Deviation(r.irCs->magn, asked, 300, 8000, true);
    EXPECT_LE(dev.p95, 1.0);
    EXPECT_GE(before.rms, 3 * dev.rms);
    EXPECT_LE(roomeq_test::Deviation(after.smoothMagn, r.zaz->irCsEq.magn, 300, 8000).max, 0.1);
    EXPECT_LE(realisedMaxGainDb(*r.zaz), 6.05);
    std::cout << "[ figures  ] user's correction, mixed room " << seed << ": 1/6-oct p95 " << dev.p95 << " dB, max "
              << dev.max << " dB, rms " << before.rms << " -> " << dev.rms << " dB\n";
}

}  // namespace
