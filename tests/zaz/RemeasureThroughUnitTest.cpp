// A correction designed on the page, kept in a session and uploaded into the unit, then the room
// measured again through the unit: the simulated loudspeaker plays through the unit's input stage
// as the unit then holds it (read from the editor's simulated SAT), so what the user hears is what
// the unit applies.
#include "MeasurePageFixture.h"

#include "common/SatInputPath.h"
#include "platform/audio/ZazEngine.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "tests/support/RoomEqFixture.h"
#include "tests/zaz/EditorPeerProcess.h"
#include "zaz/app/FrmMeasure.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"

#include <QCoreApplication>
#include <QTest>

namespace {

#ifdef NAXO_ZAZ_EDITOR_PEER

using namespace zaztest;
namespace S = zaz::state;
namespace rq = platform::roomeq;
using platform::audio::SimAudioIo;
using platform::audio::ZazEngine;

class RemeasureThroughUnit : public MeasurePage {
protected:
    // Measures from the page with the unit's processing left as it is, and waits for the engine's
    // answer to the new response to be drawn.
    rq::EngineResults measure(FrmWizZunfeld& w) {
        const uint64_t before = engine(w).computationCount();
        EXPECT_TRUE(measureWithNothingSwitched(w.UCBtnAsio[0]));
        EXPECT_EQ(CI::state().MeasureDone, -1);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return engine(w).computationCount() > before && S::calcResults().IrCEqMagn.size() > 1 &&
                       !w.processingActive() && w.ResultsDrawn && !w.plotTimerActive();
            },
            120000));
        return engine(w).results();
    }
    // `verify`: instead of measuring again from the measure page, the user verifies the stored
    // correction from the LISTEN page.
    void correctAndRemeasure(int32_t type, size_t button, bool verify = false);
};

// Designs a correction of `type` on a room measured from the page, uploads it, switches the
// unit's stage on with its Enable button `button` on the LISTEN page and measures again.
void RemeasureThroughUnit::correctAndRemeasure(int32_t type, size_t button, bool verify) {
    QTemporaryDir peerFolder;
    zaz::test::EditorProcess editor;
    ASSERT_TRUE(editor.startForProgram(3, 0, peerFolder.path()));
    ASSERT_TRUE(QDir().mkpath(QDir(zaz::ZazMain::state().ZazRootPath).filePath("Sessions/S")));

    // The card's loudspeaker plays through what the unit holds when the card opens.
    platform::audio::SimAudioSettings sim;
    sim.room.roomIr = rq::makeRoom(rq::RoomKind::RoomMixed, 3);
    sim.pathBeforeRoom = [&editor] {
        return common::SatInputPath::ReadInputPathIr([&editor](uint32_t address, uint32_t length) {
                   return editor.memory(address, length);
               }).value_or(std::vector<double>{});
    };
    cards = std::make_shared<platform::audio::AudioIoSet>(
        std::vector<std::shared_ptr<platform::audio::AudioIo>>{std::make_shared<SimAudioIo>(sim)});

    FrmWizZunfeld& w = open();
    ASSERT_TRUE(zaz::ZazLink::ConnectToServer(zaz::ZazLink::state().ZazPort));
    // The agreed acceptance set-up: the room window -20/+100 ms, 1/6-octave magnitude and
    // 1/3-octave phase smoothing, an FIR correction over 300..8000 Hz with 6 dB of boost at most.
    auto& set = S::correctionState().ZazSetup;
    set.mode = 0;
    set.correctionType = type;
    set.maxBoost = 6;
    set.irWindow.automatic = false;
    set.irWindow.start0 = -0.02, set.irWindow.stop0 = 0.1;
    set.smoothingMagn = roomeq_test::Octaves(1.0 / 6);
    set.smoothingPhase = roomeq_test::Octaves(1.0 / 3);
    set.corrRangeMagn.autoRange = false;
    set.corrRangeMagn.userMin = 300, set.corrRangeMagn.userMax = 8000;
    // The start's own answer first, so that the measurements' answers are told from it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return S::calcResults().IrCEqMagn.size() > 1 && !w.processingActive(); }, 60000));
    const uint64_t started = engine(w).computationCount();
    engine(w).SetZazSetup(set);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine(w).computationCount() > started && !w.processingActive() && !w.plotTimerActive(); },
        60000));
    chooseAll(w);

    const rq::EngineResults first = measure(w);
    ASSERT_TRUE(first.irCs && first.targetMagn && first.zaz);
    if (type == 0) ASSERT_GT(first.zaz->firTaps.size(), 1u);
    else ASSERT_FALSE(first.zaz->iirFreq.empty());

    boxes.clear();
    QTest::mouseClick(w.ImageBtn[2], Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgBox_24"));
    ASSERT_EQ(w.ZazUploaded, -1);
    // The unit keeps its correction stage as it was: the user switches it on on the LISTEN page.
    w.UCBtnSelPage_ButtonClick(3);
    ASSERT_TRUE(w.UCBtnByp[button]->isVisible());
    if (w.UCBtnByp[button]->myStatus == 0) emit w.UCBtnByp[button]->Click();
    EXPECT_EQ(w.UCBtnByp[button]->myStatus, 1);
    if (verify) {
        // The automatic save entering the page is the stored correction; VERIFY measures through the
        // unit with its correction on and compares with what was stored.
        ASSERT_TRUE(w.UCBtnAsio[2]->isEnabled());
        ASSERT_TRUE(measureWithNothingSwitched(w.UCBtnAsio[2]));
        ASSERT_EQ(CI::state().VerifyDone, -1);
        EXPECT_EQ(w.VerifyViewOn, 1);
        const S::ComparisonCurves& stored = S::calcResults().ListenCurves;
        const S::ComparisonCurves& after = S::calcResults().VerifyCurves;
        EXPECT_EQ(after.TimeAxis.size(), stored.TimeAxis.size());
        ASSERT_GT(stored.IrcsEqMod.size(), 1u);
        EXPECT_EQ(after.IrcsMod.size(), stored.IrcsEqMod.size());
        // After IR-CS is the stored IR-CS Equalized over the correction range.
        EXPECT_LE(roomeq_test::Deviation(after.IrcsMod, stored.IrcsEqMod, 300, 8000).max, 0.1);
        // The stored correction of the simulated room and its verification, in every view, for the eye.
        const QDir out(QCoreApplication::applicationDirPath());
        for (int16_t type = 0; type < 5; ++type) {
            for (size_t i = 0; i < 3; ++i) {
                for (auto* plot : {static_cast<zaz::plots::UCPlotCalcolate*>(w.UCPlotListen1[i]),
                                   static_cast<zaz::plots::UCPlotCalcolate*>(w.UCPlotVerify1[i])}) {
                    plot->resize(1038, 296);
                    plot->set_ucPlotType(type);
                    const bool listen = plot == w.UCPlotListen1[i];
                    EXPECT_TRUE(plot->grab().toImage().save(
                        out.filePath(QStringLiteral("%1Plot_stored_type%2_plot%3.png")
                                         .arg(listen ? "Listen" : "Verify")
                                         .arg(type)
                                         .arg(i))));
                }
            }
        }

        // With the unit's correction switched off again, a verification gives the stored Before.
        emit w.UCBtnByp[button]->Click();
        ASSERT_EQ(w.UCBtnByp[button]->myStatus, 0);
        ASSERT_TRUE(measureWithNothingSwitched(w.UCBtnAsio[2]));
        EXPECT_LE(roomeq_test::Deviation(after.IrcsMod, stored.IrcsMod, 300, 8000).max, 0.05);
        return;
    }
    w.UCBtnSelPage_ButtonClick(1);

    const rq::EngineResults again = measure(w);
    ASSERT_TRUE(again.irCs && again.targetMagn);
    const roomeq_test::Stats before = roomeq_test::Deviation(first.irCs->magn, *first.targetMagn, 300, 8000, true);
    const roomeq_test::Stats after = roomeq_test::Deviation(again.irCs->magn, *again.targetMagn, 300, 8000, true);
    // The unit plays what the engine designed: the room measured again through it is the engine's
    // prediction (IR-CS Equalized), its 24-bit taps and the unit's scaling included.
    EXPECT_LE(roomeq_test::Deviation(again.irCs->magn, first.zaz->irCsEq.magn, 300, 8000).max, 0.1);
    // And it is flatter as the acceptance asks: three times less deviation, 95 % within 1 dB.
    EXPECT_GT(before.rms, 1.0);
    EXPECT_LE(after.rms * 3, before.rms);
    EXPECT_LE(after.p95, 1.0);
}

TEST_F(RemeasureThroughUnit, AnUploadedFirFlattensTheRoomMeasuredAgain) { correctAndRemeasure(0, 1); }

TEST_F(RemeasureThroughUnit, UploadedIirBandsFlattenTheRoomMeasuredAgain) { correctAndRemeasure(1, 0); }

TEST_F(RemeasureThroughUnit, AVerificationThroughTheUnitGivesTheStoredEqualizedAndBypassedTheBefore) {
    correctAndRemeasure(0, 1, true);
}

#endif

}  // namespace
