// A correction designed on the page, kept in a session and uploaded into the unit, then the room
// measured again through the unit: the simulated loudspeaker plays through the channel of the unit
// the program corrects, as the program reads it from the editor's simulated SAT when the card
// opens, so what the user hears is what the unit applies. Then the program started as the editor
// starts it, on its own simulated room: the verification hears what the unit's taps do, and the
// processing mark shows while an upload waits on a slow unit.
#include "MeasurePageFixture.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "platform/audio/ZazEngine.h"
#include "tests/support/PaintCounter.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/sessions/ListenCorrection.h"
#include "zaz/widgets/frmImages.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "tests/support/RoomEqFixture.h"
#include "tests/zaz/EditorPeerProcess.h"
#include "zaz/app/FrmMeasure.h"
#include "zaz/app/FrmTestMic.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

#ifdef NAXO_ZAZ_EDITOR_PEER

using namespace zaztest;
namespace S = zaz::state;
namespace M = zaz::ModZAZDevice;
namespace rq = platform::roomeq;
using platform::audio::SimAudioIo;
using platform::audio::ZazEngine;

class RemeasureThroughUnit : public MeasurePage {
protected:
    // Measures from the page with the unit's processing left as it is, and waits for the engine's
    // answer to the new response to be drawn.
    rq::EngineResults measure(FrmWizZunfeld& w) {
        EXPECT_TRUE(measureWithNothingSwitched(w.UCBtnAsio[0]));
        EXPECT_EQ(CI::state().MeasureDone, -1);
        EXPECT_TRUE(zaz::test::waitForWindowAtRest(w));
        EXPECT_TRUE(S::calcResults().IrCEqMagn.size() > 1 && w.ResultsDrawn);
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

    // The card's loudspeaker plays through what the program reads of the unit when the card opens.
    platform::audio::SimAudioSettings sim;
    sim.room.roomIr = rq::makeRoom(rq::RoomKind::RoomMixed, 3);
    sim.pathBeforeRoom = zaz::ModZAZAsio::UnitPath;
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
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    ASSERT_GT(S::calcResults().IrCEqMagn.size(), 1u);
    engine(w).SetZazSetup(set);
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    chooseAll(w);

    const rq::EngineResults first = measure(w);
    ASSERT_TRUE(first.irCs && first.targetMagn && first.zaz);
    if (type == 0) ASSERT_GT(first.zaz->firTaps.size(), 1u);
    else ASSERT_FALSE(first.zaz->iirFreq.empty());

    boxes.clear();
    QTest::mouseClick(w.ImageBtn[2], Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].text,
              zaz::langText("StrMsgBox_24") + "\r\n" +
                  zaz::langText(type == 0 ? "StrMsgSectionFirOn" : "StrMsgSectionIirOnFirOff"));
    ASSERT_EQ(w.ZazUploaded, -1);
    // The upload switched the unit's stage on, as the LISTEN page's Enable button shows.
    w.UCBtnSelPage_ButtonClick(3);
    ASSERT_TRUE(w.UCBtnByp[button]->isVisible());
    EXPECT_EQ(w.UCBtnByp[button]->myStatus, 1);
    EXPECT_EQ(w.UCBtnByp[1 - button]->myStatus, 0);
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

// The program as the editor starts it: the editor's start file in the program folder's Bin, the
// unit's index and the link's port on the command line with the simulated room's option, and the
// program's own cards; nothing of the test between the program and its unit.
class ProgramOnItsOwnRoom : public RemeasureThroughUnit {
protected:
    void SetUp() override {
        RemeasureThroughUnit::SetUp();
        zaz::resetWindowHooks();
        zaz::windowHooks().EndProgram = [] {};
        // The room runs as fast as it computes; everything else as the program runs it.
        Asio::settings().simulatedRoomPaced = false;
        zaz::MeasureLink::settings().pollMs = 20;
        oldCurrent = QDir::currentPath();
    }
    void TearDown() override {
        if (program) program->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(oldCurrent);
        RemeasureThroughUnit::TearDown();
    }
    // Starts the editor with its unit on the ROOM EQ page, then the program for it.
    FrmWizZunfeld* startProgram() {
        const QDir root(folder.path());
        EXPECT_TRUE(root.mkpath("Bin") && root.mkpath("TS") && root.mkpath("ZAZ/Sessions/S"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(NAXO_ZAZ_LANGUAGE_FILE), root.filePath("SarnixLanguagesZaz.ini")));
        for (const char* name : {"SW.wav", "ISW.wav"})
            EXPECT_TRUE(QFile::copy(QDir(QStringLiteral(NAXO_TEST_SIGNAL_DIR)).filePath(name),
                                    root.filePath(QStringLiteral("TS/") + name)));
        if (!editor.start(3, 0, folder.path())) return nullptr;
        const auto failure = zaz::ZazMain::Main({"1", QString::number(editor.port), "--simulated-room"}, root.filePath("Bin"));
        EXPECT_FALSE(failure.has_value());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<FrmWizZunfeld*>(w)) program = found;
        if (!program) return nullptr;
        EXPECT_TRUE(zaz::test::waitForWindowAtRest(*program));
        EXPECT_GT(S::calcResults().IrCEqMagn.size(), 1u);
        return program;
    }
    // The measure page's card menus set to the simulated room, as a user picks them.
    void chooseSimulatedRoom(FrmWizZunfeld& w) {
        w.UCBtnSelPage_ButtonClick(1);
        const int room = int(Asio::state().AsioDriverNames.lastIndexOf(QString::fromLatin1(SimAudioIo::kCardName)));
        ASSERT_GE(room, 0);
        choose(w, 0, room);
        choose(w, 1, 0);
        choose(w, 2, 0);
    }
    // The program started, its simulated room chosen and measured through the unit.
    FrmWizZunfeld* startMeasured() {
        FrmWizZunfeld* w = startProgram();
        if (!w) return nullptr;
        chooseSimulatedRoom(*w);
        measure(*w);
        return w;
    }
    // The correction uploaded from the ZAZ page's toolbar (once the engine has answered the
    // options the page hands over as it opens), then the LISTEN page, which offers VERIFY.
    void uploadThenListen(FrmWizZunfeld& w) {
        w.UCBtnSelPage_ButtonClick(2);
        ASSERT_TRUE(w.ImageBtn[2]->isVisible());
        ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
        boxes.clear();
        click(w.ImageBtn[2]);
        ASSERT_EQ(w.ZazUploaded, -1) << boxes.texts().join('|').toStdString();
        w.UCBtnSelPage_ButtonClick(3);
        ASSERT_TRUE(w.UCBtnAsio[2]->isEnabled());
    }
    // VERIFY of the LISTEN page, its dialog started as it opens; the verification's curves.
    S::ComparisonCurves verify(FrmWizZunfeld& w) {
        CI::state().VerifyDone = 0;
        EXPECT_TRUE(whileModal<zaz::FrmMeasure>([](zaz::FrmMeasure& d) { click(d.UCBtnStart); },
                                                [&] { click(w.UCBtnAsio[2]); }));
        EXPECT_EQ(CI::state().VerifyDone, -1);
        return S::calcResults().VerifyCurves;
    }
    // The taps of input FIR 1 as the unit holds them, decoded here from its 24-bit format.
    std::vector<double> unitTaps() {
        const zaz::test::Bytes raw = editor.memory(common::Protocol::kInputFirAddress[0], 3 * 1024);
        std::vector<double> taps;
        for (size_t t = 0; t + 2 < raw.size(); t += 3) {
            const int32_t v = int32_t(raw[t]) << 16 | int32_t(raw[t + 1]) << 8 | raw[t + 2];
            taps.push_back(double(v >= 0x800000 ? v - 0x1000000 : v) / 2097152.0);
        }
        return taps;
    }

    QTemporaryDir folder;
    zaz::test::EditorProcess editor;
    QPointer<FrmWizZunfeld> program;
    QString oldCurrent;
};

// Before: the room through the unit with its correction off; the unit's taps predict After as
// that very room through them. The verification with the correction on is that prediction, and
// with it off again it is Before.
TEST_F(ProgramOnItsOwnRoom, TheVerificationHearsWhatTheUnitsTapsDo) {
    FrmWizZunfeld* started = startProgram();
    ASSERT_TRUE(started);
    FrmWizZunfeld& w = *started;
    chooseSimulatedRoom(w);
    auto& set = S::correctionState().ZazSetup;
    set.correctionType = 0;
    set.corrRangeMagn.autoRange = false;
    set.corrRangeMagn.userMin = 300, set.corrRangeMagn.userMax = 8000;
    engine(w).SetZazSetup(set);
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    const rq::EngineResults first = measure(w);
    ASSERT_TRUE(first.zaz && first.zaz->firTaps.size() > 1);

    ASSERT_NO_FATAL_FAILURE(uploadThenListen(w));
    // The upload stores the correction and switches it on.
    ASSERT_EQ(w.UCBtnByp[1]->myStatus, 1);
    const zaz::test::Bytes params = editor.params();
    ASSERT_EQ(params[common::SatParam::InputFirEnable] & 1, 0) << "the upload switched the unit's FIR on";
    ASSERT_EQ(params[common::SatParam::RoomCorrection], 100);
    const S::ComparisonCurves on = verify(w);
    const S::ComparisonCurves& stored = S::calcResults().ListenCurves;
    ASSERT_GT(stored.IrcsMod.size(), 1u);

    // Enable off: the room as it is, Before.
    ASSERT_TRUE(w.UCBtnByp[1]->isVisible());
    click(w.UCBtnByp[1]);
    ASSERT_EQ(w.UCBtnByp[1]->myStatus, 0);
    const S::ComparisonCurves off = verify(w);
    EXPECT_LE(roomeq_test::Deviation(off.IrcsMod, stored.IrcsMod, 300, 8000).max, 0.05) << "off: After is Before";
    const std::vector<double> before = CI::state().VerifyCapture;

    // The prediction: Before through the unit's taps, judged as the verification judges.
    const std::vector<double> taps = unitTaps();
    std::vector<double> predictedCapture(before.size() + taps.size() - 1, 0.0);
    for (size_t i = 0; i < before.size(); ++i)
        for (size_t j = 0; j < taps.size(); ++j) predictedCapture[i + j] += before[i] * taps[j];
    const zaz::sessions::ListenContext& context = zaz::sessions::listenCorrection().Context;
    rq::VerifyResult predicted;
    ZazEngine::ComputeVerifyResult(predictedCapture, context.ZazMode, context.IrWindow, context.SmoothMagn,
                                   context.SmoothPhase, predicted);
    EXPECT_LE(roomeq_test::Deviation(on.IrcsMod, predicted.smoothMagn, 300, 8000).max, 0.2);
    const std::vector<double> flat(on.IrcsMod.size(), 0.0);
    const double flatBefore = roomeq_test::Deviation(off.IrcsMod, flat, 300, 8000, true).rms;
    const double flatAfter = roomeq_test::Deviation(on.IrcsMod, flat, 300, 8000, true).rms;
    const double flatPredicted = roomeq_test::Deviation(predicted.smoothMagn, flat, 300, 8000, true).rms;
    EXPECT_NEAR(flatAfter, flatPredicted, 0.2);
    EXPECT_LT(flatAfter * 3, flatBefore) << "After " << flatAfter << " dB, Before " << flatBefore << " dB";

    click(w.UCBtnByp[1]);
    ASSERT_EQ(w.UCBtnByp[1]->myStatus, 1);
    EXPECT_LE(roomeq_test::Deviation(verify(w).IrcsMod, on.IrcsMod, 300, 8000).max, 0.05) << "on again";
}

// FIR, then IIR, then FIR + IIR, each computed and uploaded from the toolbar over the one before:
// the unit runs exactly the correction last sent (the part it does not use switched off), the
// Enable buttons and the closing box say which, and VERIFY hears what that correction predicts.
TEST_F(ProgramOnItsOwnRoom, EachUploadLeavesTheUnitRunningExactlyThatCorrection) {
    FrmWizZunfeld* started = startMeasured();
    ASSERT_TRUE(started);
    FrmWizZunfeld& w = *started;
    struct Step {
        int32_t type;
        const char* runs;
        int firOff, iirOff;  // the room EQ's bypass bits: byte 290 bit 0, byte 34 bit 1
    };
    const Step steps[] = {{0, "StrMsgSectionFirOn", 0, 1},
                          {1, "StrMsgSectionIirOnFirOff", 1, 0},
                          {2, "StrMsgSectionBothOn", 0, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "type " << step.type);
        w.UCBtnSelPage_ButtonClick(2);
        // The type as the user picks it; the start's own type needs no new computation, but the
        // page hands its options over as it opens.
        if (S::correctionState().ZazSetup.correctionType != step.type) {
            w.LabelSelCorr_Click(int16_t(step.type));
            ASSERT_EQ(S::correctionState().ZazSetup.correctionType, step.type);
        }
        ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
        const std::vector<double> firTaps = S::calcResults().ZazFirTaps;
        const std::vector<int32_t> bandFreq = S::calcResults().IirBandFreq;
        if (step.type != 1) {
            ASSERT_GT(firTaps.size(), 1u);
        }
        if (step.type != 0) {
            ASSERT_FALSE(bandFreq.empty());
        }

        boxes.clear();
        click(w.ImageBtn[2]);
        ASSERT_EQ(w.ZazUploaded, -1) << boxes.texts().join('|').toStdString();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgBox_24") + "\r\n" + zaz::langText(step.runs));

        // What the unit holds: the bypass bits, the taps of a FIR correction, the bands of an IIR one.
        const zaz::test::Bytes params = editor.params();
        ASSERT_EQ(params.size(), size_t(common::kSatParamsSize));
        EXPECT_EQ(params[common::SatParam::InputFirEnable] & 1, step.firOff);
        EXPECT_EQ((params[common::SatParam::InputEqBypass] >> 1) & 1, step.iirOff);
        if (step.type != 1) {
            const std::vector<double> taps = unitTaps();
            double peak = 0;
            for (double t : firTaps) peak = std::max(peak, std::abs(t));
            const double scale = peak > 4.0 ? 4.0 / peak : 1.0;
            for (size_t i = 0; i < taps.size(); ++i) {
                const double wanted = i < firTaps.size() ? firTaps[i] * scale : 0.0;
                ASSERT_LE(std::abs(taps[i] - wanted), 1.0 / 2097152) << "tap " << i;
            }
        }
        if (step.type != 0) {
            // The room EQ's bands are the input's bands 10 to 40.
            namespace SP = common::SatParam;
            const std::vector<int32_t>& gain = S::calcResults().IirBandGain;
            for (size_t k = 0; k < bandFreq.size(); ++k) {
                const size_t b = 10 + k;
                EXPECT_EQ(params[SP::InputPeqFreqHigh + b] * 256 + params[SP::InputPeqFreqLow + b], bandFreq[k]) << k;
                EXPECT_EQ(params[SP::InputPeqGain + b], gain[k]) << "band " << k;
            }
        }

        // LISTEN shows the same, and VERIFY hears the correction's own prediction, IR-CS Equalized.
        w.UCBtnSelPage_ButtonClick(3);
        EXPECT_EQ(w.UCBtnByp[1]->myStatus, 1 - step.firOff);
        EXPECT_EQ(w.UCBtnByp[0]->myStatus, 1 - step.iirOff);
        const S::ComparisonCurves heard = verify(w);
        const S::ComparisonCurves& stored = S::calcResults().ListenCurves;
        ASSERT_GT(stored.IrcsEqMod.size(), 1u);
        ASSERT_EQ(heard.IrcsMod.size(), stored.IrcsEqMod.size());
        const roomeq_test::Stats off = roomeq_test::Deviation(heard.IrcsMod, stored.IrcsEqMod, 100, 10000);
        EXPECT_LE(off.max, 0.3) << "rms " << off.rms;
    }
}

// Each correction uploaded right after the change that started its computation: refused while
// the engine has not answered, with nothing sent, then exactly the result of that change once it
// has. FIR+IIR, then the same with a range that leaves no band (the IIR part goes off and no band
// is sent), then IIR with "Reset unused filters" off (the slots past its bands keep running, as
// the closing box says). What counts is what the unit holds: its bands, taps and bypass bits.
TEST_F(ProgramOnItsOwnRoom, EachUploadSendsTheResultOfTheLastChangeAndNothingBefore) {
    namespace SP = common::SatParam;
    namespace ZP = common::ZazPayload;
    FrmWizZunfeld* started = startMeasured();
    ASSERT_TRUE(started);
    FrmWizZunfeld& w = *started;
    w.UCBtnSelPage_ButtonClick(2);
    const ZP::Section& room = *ZP::section(3);
    const auto gainOf = [&](const zaz::test::Bytes& p, int k) { return p[size_t(ZP::bandByte(room, k, ZP::GainCode))]; };
    const auto closing = [](std::initializer_list<QString> lines) {
        QString text = zaz::langText("StrMsgBox_24");
        for (const QString& line : lines) text += "\r\n" + line;
        return text;
    };
    // The change, the upload clicked at once (refused, the unit untouched), then clicked again
    // once the engine has answered; the unit's parameters before that upload.
    const auto uploadRightAfter = [&](const std::function<void()>& change) {
        const zaz::test::Bytes before = editor.params();
        change();
        EXPECT_TRUE(w.correctionPending());
        boxes.clear();
        w.ZazUploaded = 0;
        click(w.ImageBtn[2]);
        EXPECT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgUploadPending")});
        EXPECT_EQ(w.ZazUploaded, 0);
        EXPECT_EQ(editor.params(), before) << "nothing reached the unit while the engine computed";
        EXPECT_TRUE(zaz::test::waitForWindowAtRest(w));
        boxes.clear();
        click(w.ImageBtn[2]);
        EXPECT_EQ(w.ZazUploaded, -1) << boxes.texts().join('|').toStdString();
        return before;
    };
    const auto expectTaps = [&](const std::vector<double>& firTaps) {
        const std::vector<double> taps = unitTaps();
        double peak = 0;
        for (double t : firTaps) peak = std::max(peak, std::abs(t));
        const double scale = peak > 4.0 ? 4.0 / peak : 1.0;
        for (size_t i = 0; i < taps.size(); ++i)
            ASSERT_LE(std::abs(taps[i] - (i < firTaps.size() ? firTaps[i] * scale : 0.0)), 1.0 / 2097152) << "tap " << i;
    };
    const auto expectBandsFrom = [&](const zaz::test::Bytes& now, size_t from, const zaz::test::Bytes& was) {
        for (int k = int(from); k < room.maxBands; ++k)
            for (int field = 0; field < int(ZP::kBandBytes); ++field) {
                const size_t at = size_t(ZP::bandByte(room, k, ZP::BandField(field)));
                EXPECT_EQ(now[at], was[at]) << "slot " << k << " field " << field;
            }
    };
    const auto expectComputedBands = [&](const zaz::test::Bytes& now) {
        const S::CalcResultArrays& r = S::calcResults();
        for (size_t k = 0; k < r.IirBandFreq.size(); ++k) {
            EXPECT_EQ(now[SP::InputPeqFreqHigh + 10 + k] * 256 + now[SP::InputPeqFreqLow + 10 + k], r.IirBandFreq[k]) << k;
            EXPECT_EQ(now[SP::InputPeqQ + 10 + k], r.IirBandQ[k]) << k;
            EXPECT_EQ(now[SP::InputPeqGain + 10 + k], r.IirBandGain[k]) << "band " << k << " runs";
        }
    };
    const auto firOff = [](const zaz::test::Bytes& p) { return p[SP::InputFirEnable] & 1; };
    const auto iirOff = [](const zaz::test::Bytes& p) { return (p[SP::InputEqBypass] >> 1) & 1; };
    ASSERT_EQ(S::correctionState().ResetUnusedFilters, 1);

    // FIR+IIR over 40..8000 Hz, picked over another type.
    if (S::correctionState().ZazSetup.correctionType == 2) w.LabelSelCorr_Click(0);
    emit w.UCPlot1[0]->SendCorrMagnVal(0, 40, 8000);
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    uploadRightAfter([&] { w.LabelSelCorr_Click(2); });
    const size_t first = S::calcResults().IirBandFreq.size();
    ASSERT_GE(first, 2u) << "the room's modes below 300 Hz take bands";
    EXPECT_EQ(boxes.texts(), QStringList{closing({zaz::langText("StrMsgSectionBothOn")})});
    zaz::test::Bytes unit = editor.params();
    EXPECT_EQ(firOff(unit), 0);
    EXPECT_EQ(iirOff(unit), 0);
    expectComputedBands(unit);
    for (int k = int(first); k < room.maxBands; ++k) EXPECT_EQ(gainOf(unit, k) & 0x80, 0x80) << "slot " << k << " reset";
    expectTaps(S::calcResults().ZazFirTaps);

    // 2000..8000 Hz, well above where the taps leave the bass to bands: the taps take it all, no
    // band. The new taps go, no band of the correction is sent, the IIR part goes off, and with
    // "Reset unused filters" on every slot is bypassed: the first upload's bands wait nowhere.
    zaz::test::Bytes before = uploadRightAfter([&] { emit w.UCPlot1[0]->SendCorrMagnVal(0, 2000, 8000); });
    ASSERT_TRUE(engine(w).results().zaz);
    ASSERT_TRUE(engine(w).results().zaz->iirFreq.empty());
    EXPECT_TRUE(S::calcResults().IirBandFreq.empty());
    EXPECT_EQ(boxes.texts(), QStringList{closing({zaz::langText("StrMsgSectionFirOn")})});
    unit = editor.params();
    EXPECT_EQ(firOff(unit), 0);
    EXPECT_EQ(iirOff(unit), 1);
    for (int k = 0; k < room.maxBands; ++k)
        for (int field = 0; field < int(ZP::kBandBytes); ++field) {
            const size_t at = size_t(ZP::bandByte(room, k, ZP::BandField(field)));
            EXPECT_EQ(unit[at], field == ZP::GainCode ? uint8_t(before[at] | 0x80) : before[at])
                << "slot " << k << " field " << field;
        }
    expectTaps(S::calcResults().ZazFirTaps);

    // IIR with one band at most and "Reset unused filters" off: the band goes, the slots after
    // it keep what they held, and since the reset above none of them acts, so none is told.
    emit w.ImgOptionIIR->clicked();
    ASSERT_EQ(S::correctionState().ResetUnusedFilters, 0);
    w.TextnFilterIIR->selectAll();
    QTest::keyClicks(w.TextnFilterIIR, "1");
    QTest::keyClick(w.TextnFilterIIR, Qt::Key_Return);
    ASSERT_EQ(S::correctionState().ZazSetup.iirOptions.count, 1);
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    before = uploadRightAfter([&] { w.LabelSelCorr_Click(1); });
    const size_t bands = S::calcResults().IirBandFreq.size();
    ASSERT_EQ(bands, 1u);
    // Slots that act: not bypassed, and not at 0 dB (gain code 30), which changes nothing.
    int running = 0;
    for (int k = int(bands); k < room.maxBands; ++k) running += (gainOf(before, k) & 0x80) == 0 && gainOf(before, k) != 30;
    EXPECT_EQ(running, 0) << "the first upload's bands were bypassed by the band-less upload";
    EXPECT_EQ(boxes.texts(), QStringList{closing({zaz::langText("StrMsgSectionIirOnFirOff")})});
    unit = editor.params();
    EXPECT_EQ(firOff(unit), 1);
    EXPECT_EQ(iirOff(unit), 0);
    expectComputedBands(unit);
    expectBandsFrom(unit, bands, before);
}

// With the unit's tile Off-line, the measurement, the microphone test and VERIFY each say so
// and do nothing: the unit is sent nothing, the kept responses stay as they were. On line again,
// a measurement runs.
TEST_F(ProgramOnItsOwnRoom, AUnitOffLineIsNeitherMeasuredNorTestedNorVerified) {
    FrmWizZunfeld* started = startMeasured();
    ASSERT_TRUE(started);
    FrmWizZunfeld& w = *started;
    // A correction in the unit, so that LISTEN offers VERIFY.
    ASSERT_NO_FATAL_FAILURE(uploadThenListen(w));

    const QDir tmp(QDir(zaz::ZazMain::state().ZazRootPath).filePath("Tmp"));
    const auto bytesOf = [&](const char* name) {
        QFile file(tmp.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll()) : std::nullopt;
    };
    const std::optional<QByteArray> ir = bytesOf("Ir.tmp"), irVerify = bytesOf("IrVerify.tmp");
    ASSERT_TRUE(ir);
    const zaz::test::Bytes params = editor.params();
    const size_t commands = editor.commands().size();
    ASSERT_TRUE(editor.online(false));
    CI::state().MeasureDone = 0;
    CI::state().VerifyDone = 0;
    struct Attempt {
        const char* what;
        int16_t page;
        size_t button;
        bool micTest;
        const char* title;
    };
    const Attempt attempts[] = {{"MEASURE", 1, 0, false, "StrIRTitleFrame_1"},
                                {"the microphone test", 1, 1, true, "StrIRBtn_1"},
                                {"VERIFY", 3, 2, false, "StrIRTitleFrame_1"}};
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.what);
        w.UCBtnSelPage_ButtonClick(a.page);
        boxes.clear();
        // Started with the options the dialog opens with: the unit's processing to be switched.
        const bool driven =
            a.micTest ? whileModal<zaz::FrmTestMic>([](zaz::FrmTestMic& d) { click(d.UCBtn[1]); },
                                                    [&] { click(w.UCBtnAsio[a.button]); })
                      : whileModal<zaz::FrmMeasure>([](zaz::FrmMeasure& d) { click(d.UCBtnStart); },
                                                    [&] { click(w.UCBtnAsio[a.button]); });
        ASSERT_TRUE(driven);
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgBox_0"));
        EXPECT_EQ(boxes.shown()[0].title, zaz::langText(a.title));
        EXPECT_EQ(CI::state().MeasureDone, 0);
        EXPECT_EQ(CI::state().VerifyDone, 0);
        EXPECT_EQ(bytesOf("Ir.tmp"), ir);
        EXPECT_EQ(bytesOf("IrVerify.tmp"), irVerify);
        EXPECT_EQ(editor.commands().size(), commands) << "the unit was sent nothing";
        EXPECT_EQ(editor.params(), params);
    }

    ASSERT_TRUE(editor.online(true));
    boxes.clear();
    measure(w);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
    EXPECT_NE(bytesOf("Ir.tmp"), ir);
}

// An upload that waits on a slow unit shows the processing mark frame by frame meanwhile, and the
// toolbar says which part waits and for how long; after, the mark is idle and the line gone.
TEST_F(ProgramOnItsOwnRoom, AnUploadWaitingOnTheUnitShowsTheProcessingMarkAndWhatItWaitsFor) {
    FrmWizZunfeld* started = startProgram();
    ASSERT_TRUE(started);
    FrmWizZunfeld& w = *started;
    ASSERT_GT(S::calcResults().ZazFirTaps.size(), 1u) << "the start computed a correction to upload";
    // The ZAZ page, with the toolbar's upload and processing mark, on a screen of a usual size.
    w.showNormal();
    w.resize(1400, 900);
    w.UCBtnSelPage_ButtonClick(2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.ImageBtn[2]->isVisible() && w.ImageProcessing->isVisible());
    ASSERT_TRUE(w.rect().contains(w.ImageProcessing->mapTo(&w, w.ImageProcessing->rect().bottomRight())));
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    testsupport::PaintCounter paints;
    w.ImageProcessing->installEventFilter(&paints);
    // What the toolbar's line showed each time it was painted during the wait.
    struct LineWatch : QObject {
        QStringList painted;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted << static_cast<QLabel*>(o)->text();
            return false;
        }
    } line;
    w.LabelStoring->installEventFilter(&line);
    ASSERT_FALSE(w.LabelStoring->isVisible());
    ASSERT_TRUE(editor.slow(150, 12));
    const uint32_t ticks = zaz::ZazLink::state().WaitingTicks;
    boxes.clear();
    click(w.ImageBtn[2]);
    EXPECT_EQ(w.ZazUploaded, -1) << boxes.texts().join('|').toStdString();
    EXPECT_GE(zaz::ZazLink::state().WaitingTicks - ticks, 5u);
    EXPECT_GE(paints.paints, 5);
    EXPECT_EQ(w.processingFrame(), 0);
    EXPECT_FALSE(w.processingActive());
    EXPECT_EQ(w.ImageProcessing->pixmap().cacheKey(), zaz::pictureStore().ImageProcessing(0).cacheKey());
    // The slow frames are the taps': the line named them with the seconds waited.
    QStringList forTaps;
    for (int seconds = 0; seconds <= 10; ++seconds) forTaps << zaz::langText("StrMsgStoringFir").arg(seconds);
    ASSERT_FALSE(line.painted.isEmpty());
    for (const QString& text : line.painted) EXPECT_TRUE(forTaps.contains(text)) << text.toStdString();
    EXPECT_FALSE(w.LabelStoring->isVisible());
    EXPECT_TRUE(w.LabelStoring->geometry().intersected(w.FrameSession->geometry()).isEmpty());
    EXPECT_TRUE(w.LabelStoring->geometry().intersected(w.ImageBtn[4]->geometry()).isEmpty());
}

// A second upload of the same result: one the unit took nothing of (it was off line when the taps
// came) leaves the result the unit's; one it drops out of on the way (at the taps' load) leaves
// the result no longer counted as the unit's, and the box says what the unit now holds.
TEST_F(ProgramOnItsOwnRoom, AnUploadThatStopsHalfWayLeavesTheResultNotTheUnits) {
    FrmWizZunfeld* started = startProgram();
    ASSERT_TRUE(started);
    FrmWizZunfeld& w = *started;
    w.UCBtnSelPage_ButtonClick(2);
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    boxes.clear();
    click(w.ImageBtn[2]);
    ASSERT_EQ(w.ZazUploaded, -1) << boxes.texts().join('|').toStdString();
    const std::optional<M::SectionSwitches> running = M::SectionSwitchesNow(3);
    ASSERT_TRUE(running.has_value());

    ASSERT_TRUE(editor.loseAt(34));
    boxes.clear();
    click(w.ImageBtn[2]);
    EXPECT_EQ(boxes.texts().join('|'), zaz::langText("StrMsgBox_0"));
    EXPECT_EQ(w.ZazUploaded, -1) << "the unit took nothing: it still runs this result";

    ASSERT_TRUE(editor.online(true));
    ASSERT_TRUE(editor.loseAt(34, 18));
    boxes.clear();
    click(w.ImageBtn[2]);
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    const QString told = boxes.shown()[0].text;
    const QString line = QStringLiteral("\r\n");
    EXPECT_TRUE(told.startsWith(zaz::langText("StrMsgStoreLost") + line + "- " + zaz::langText("StrMsgHeldFirPart")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(line + M::SwitchesText(*running) + line + zaz::langText("StrMsgStoreAgain")))
        << told.toStdString();
    EXPECT_EQ(w.ZazUploaded, 0);
}

#endif

}  // namespace
