// The verify page: the stored FIR switched on around a new measurement and put back as stored on
// every way out, both graphs with the measurement before and after the correction, and demo
// mode's saved verification IR. End to end on the simulated-room card through the unit's FIR.
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/AsioEnumerator.h"
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "platform/audio/SimAudioIo.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/FakeWizardObjects.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/roomeq/WizardView.h"
#include "tests/support/UnitFirPath.h"
#include "tools/devicesim/SimDevice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace editor;
using namespace editor::firwizard;

namespace {

constexpr int16_t kSlot = 1;
constexpr uint32_t kLiveParams = 384;
namespace SP = common::SatParam;
namespace rt = roomeq_test;

WizardState& ws() { return WizardModule::state(); }

// A SAT in its edit window with a card chosen; its FIR slot 0 the wizard's, held on or off.
class Verify : public testsupport::EditWindowFixture {
protected:
    void SetUp() override {
        EditWindowFixture::SetUp();
        addUnit(kSlot, 0);
        EditState::state().CurrentDevice = kSlot;
        ServiceWindows::state().FirInputSet = 0;
        ServiceWindows::hooks().programFolder = [] {
            return QDir(QCoreApplication::applicationDirPath() + "/../..").absolutePath();
        };
        objects.lister.cards = {{"Card", true, {"In 1"}, {"Out 1"}}};
        objects.install();
        WizardModule::globals().WizardAsioSelection = {0, 0, 0};
        WizardPages::hooks().timings = {.pollMs = 5, .timeOutMs = 50000, .errorMs = 10};
    }
    void holdFir(bool off) {
        common::SatParamBytes image = DeviceImages::state().SatParams[kSlot];
        image[SP::InputFirEnable] = off ? 0x01 : 0x00;
        DeviceImages::state().SatParams[kSlot] = image;
        unit(kSlot).write(kLiveParams, common::satParamsRecordToDevice(image));
        unit(kSlot).clearReceived();
    }
    std::vector<uint8_t> unitParams() { return unit(kSlot).read(kLiveParams, common::kSatParamsSize); }
    // The FIR switches the unit was sent: p3 of each command 13 for slot 0.
    std::vector<int> firSwitches() {
        std::vector<int> out;
        for (const devicesim::Frame& f : unit(kSlot).received())
            if (f.command == common::Protocol::kCmdFirEnable && f.params[0] == 0 && f.params[1] == 0) out.push_back(f.params[2]);
        return out;
    }
    static bool waitEnabled(FrmWizardFIR& w) { return QTest::qWaitFor([&] { return w.isEnabled(); }, 60000); }

    testsupport::FakeWizardObjects objects;
};

// Every way a verification ends puts the FIR back as the unit's image holds it.
TEST_F(Verify, TheFirIsOnForTheMeasurementAndBackAsStoredAfterwards) {
    std::vector<double> ir(52800, 0.0);
    ir[4800] = 1.0;
    objects.measurer.ir = ir;
    struct Case {
        const char* name;
        bool firOff;
        QString startError;
        std::vector<int32_t> states;
        int timeOutMs;
        bool verified;
    };
    const Case cases[] = {
        {"measured, FIR on in the image", false, {}, {1, 2, 3}, 50000, true},
        {"measured, FIR off in the image", true, {}, {1, 2, 3}, 50000, true},
        {"the card refuses to start", true, "No card", {1}, 50000, false},
        {"no result in time", true, {}, {1}, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdFir(c.firOff);
        const std::vector<uint8_t> before = unitParams();
        objects.measurer.startError = c.startError;
        objects.measurer.states = c.states;
        WizardPages::hooks().timings.timeOutMs = c.timeOutMs;
        FrmWizardFIR w;
        ws().IrTimeSamples.assign(16384, 0.0);
        ws().IrTimeSamples[4096] = 1.0;
        ws().VerifyDone = 0;
        ws().VerifyIrAvailable = 0;
        boxes.clear();
        w.ImgNewMeasure_Click();
        ASSERT_TRUE(waitEnabled(w));
        QTest::qWait(20);
        EXPECT_EQ(firSwitches(), (std::vector<int>{0, c.firOff ? 1 : 0})) << "on for the measurement, then as stored";
        EXPECT_EQ(unitParams(), before) << "the unit holds what it held";
        EXPECT_EQ(ws().VerifyDone != 0, c.startError.isEmpty());
        EXPECT_EQ(ws().VerifyIrAvailable != 0, c.verified);
        if (!c.startError.isEmpty()) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, c.startError);
        } else {
            EXPECT_TRUE(boxes.shown().empty()) << "a time-out says nothing";
        }
        EXPECT_TRUE(w.LblWait->isHidden());
    }
}

// Demo mode: a saved verification IR, shown after the measurement before the correction.
TEST_F(Verify, DemoModeOpensASavedVerificationIr) {
    WizardModule::globals().WizardAsioSelection = {-1, -1, -1};
    testsupport::ScriptedFileDialogs dialogs;
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("verify.irw");
    FrmWizardFIR w;
    WizardState& s = ws();
    s.IrTimeSamples.assign(16384, 0.0);
    s.IrTimeSamples[4096] = 1.0;
    s.IrTimeAxis.assign(16384, 0.0);
    s.VerifyIr.assign(52800, 0.0);
    s.VerifyIr[4800] = 0.5;
    dialogs.chooseNext(path);
    w.SaveVerifyIrFile();
    s.VerifyIr.clear();
    s.VerifyDone = 0;

    dialogs.cancelNext();
    w.ImgNewMeasure_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Can't open IR verify file");
    EXPECT_EQ(boxes.shown()[0].title, "Measure Verify");
    EXPECT_EQ(s.VerifyDone, 0);

    dialogs.chooseNext(path);
    w.ImgNewMeasure_Click();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(s.VerifyIr.size(), 52800u);
    EXPECT_EQ(s.VerifyDone, -1) << "both traces appear";
    EXPECT_EQ(s.VerifyIrAvailable, -1);
    EXPECT_EQ(s.VerifyLoaded, 1);
    for (UCWizard* g : {w.UC_GraphIRFIRTimeVerify, w.UC_GraphIRFIRFreqVerify}) {
        const UCWizardModel& m = g->model();
        SCOPED_TRACE(g->objectName().toStdString());
        const bool time = g == w.UC_GraphIRFIRTimeVerify;
        EXPECT_NE(time ? m.fIrTimeLoaded : m.fIrLoaded, 0) << "before";
        EXPECT_NE(time ? m.fFirTimeLoaded : m.fFirLoaded, 0) << "after";
        const auto& on = time ? std::vector<bool>(m.shown.TCheckOn.begin(), m.shown.TCheckOn.end())
                              : std::vector<bool>(m.shown.FCheckOn.begin(), m.shown.FCheckOn.end());
        EXPECT_TRUE(on[0] && on[1]);
    }
    EXPECT_TRUE(firSwitches().empty()) << "demo mode switches nothing";
}

// The whole correction on simulated near-field loudspeakers: measured, calculated with a -2 dB
// bell at 1 kHz (smoothing "Magn && Phase" over 1/5 octave), stored into the unit and measured
// again through the FIR the unit then runs. Judged as the designer's own table judges its
// corrections; the pre-ringing on the room through the taps as the unit holds them.
class VerifyOnRooms : public Verify, public testing::WithParamInterface<uint64_t> {};

TEST_P(VerifyOnRooms, AfterTheStoredFirTheRoomMeetsTheTarget) {
    const uint64_t seed = GetParam();
    holdFir(false);
    platform::audio::SimAudioSettings settings;
    const std::vector<double> room = platform::roomeq::makeRoom(platform::roomeq::RoomKind::Lr4Speaker, seed);
    settings.room.roomIr = room;
    settings.room.seed = seed;
    testsupport::measureThroughUnit(settings, unit(kSlot));
    auto card = std::make_shared<platform::audio::SimAudioIo>(settings);
    AsioEnumerator lister(card);
    WizardObjects::hooks().makeIrMeasurer = nullptr;
    WizardObjects::hooks().makeFirDesigner = nullptr;
    WizardObjects::hooks().audio = [card] { return card; };
    WizardObjects::hooks().cardLister = [&lister]() -> CardLister* { return &lister; };
    DeviceImages::SetDefaultFirEqTarget(kSlot);
    DeviceImages::FirEqTarget& target = DeviceImages::state().FirEqTargets[kSlot];
    target.EqBypass = 0;
    target.BandGain[3] = -2.0;  // the bell at 1 kHz
    ASSERT_EQ(target.BandFreq[3], 1000.0);
    ASSERT_EQ(target.BandQ[3], 1.0);

    FrmWizardFIR w;
    WizardState& s = ws();
    w.StartIrMeasure();
    ASSERT_TRUE(waitEnabled(w));
    ASSERT_EQ(s.CalcAllowed, -1);
    const std::vector<double> before = s.MeasuredIr;
    s.SmoothType = 2;
    s.SmoothWidthIndex = 1;  // Magn && Phase over 1/5 octave
    w.CalculateFir();
    ASSERT_EQ(s.FirCalculated, -1);
    ASSERT_TRUE(w.StoreWizardFir());
    unit(kSlot).clearReceived();
    const std::vector<uint8_t> stored = unitParams();

    w.ImgNewMeasure_Click();
    ASSERT_TRUE(waitEnabled(w));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(firSwitches(), (std::vector<int>{0, 0}));
    EXPECT_EQ(unitParams(), stored);
    ASSERT_EQ(s.VerifyDone, -1);
    ASSERT_FALSE(s.VerifyMagn.empty());

    // The wizard's own curves: the corrected level against the target, both on the measurement's
    // level scale, between the calculation's frequency limits.
    auto at = [](const std::vector<double>& f, const std::vector<double>& v, double hz) {
        const auto hi = std::lower_bound(f.begin(), f.end(), hz);
        if (hi == f.begin()) return v.front();
        if (hi == f.end()) return v.back();
        const size_t k = size_t(hi - f.begin());
        const double t = std::log(hz / f[k - 1]) / std::log(f[k] / f[k - 1]);
        return v[k - 1] + t * (v[k] - v[k - 1]);
    };
    double worstAfter = 0, worstBefore = 0;
    for (double hz = 300; hz <= 8000; hz *= std::pow(2.0, 1.0 / 12)) {
        const double want = at(s.CalcMagnFreq, s.CalcTargetMagn, hz);
        worstAfter = std::max(worstAfter, std::abs(at(s.VerifyMagnFreq, s.VerifyMagn, hz) - want));
        worstBefore = std::max(worstBefore, std::abs(at(s.IrMagnFreq, s.IrMagn, hz) - want));
    }
    EXPECT_LT(worstAfter, 0.75);
    EXPECT_GT(worstBefore, 2 * worstAfter) << "the room alone is further from the target";
    const UCWizardModel& freq = w.UC_GraphIRFIRFreqVerify->model();
    EXPECT_NE(freq.fIrLoaded, 0);
    EXPECT_NE(freq.fFirLoaded, 0);

    // The re-measured IR against the device's bell computed apart, level-free over the design's
    // range; the excess group delay's ripple over 500..5000 Hz, 1/3-octave smoothed.
    const double magnitude =
        rt::Deviation(rt::WizardView(s.VerifyIr, 0.2).smoothMagn, rt::BellOnAxisC(1000, -2, 1.0), 250, 10000, true).max;
    EXPECT_LE(magnitude, 0.75);
    const double excessBefore = 2.0 * rt::ExcessDelay(rt::WizardView(before, 1.0 / 3), 500, 5000).max;
    const double excessAfter = 2.0 * rt::ExcessDelay(rt::WizardView(s.VerifyIr, 1.0 / 3), 500, 5000).max;
    EXPECT_GT(excessBefore, 0.25) << "the loudspeaker's own ripple";
    EXPECT_LE(excessAfter, 0.15);
    const double preRinging =
        rt::PreRingingDb(platform::roomeq::convolveSignals(room, testsupport::unitInputPath(unit(kSlot))));
    EXPECT_LE(preRinging, -40.0);
    RecordProperty("worst_after_db", std::to_string(worstAfter));
    RecordProperty("magnitude_db", std::to_string(magnitude));
    RecordProperty("excess_delay_ms", std::to_string(excessAfter));
    RecordProperty("pre_ringing_db", std::to_string(preRinging));
}

INSTANTIATE_TEST_SUITE_P(EightLoudspeakers, VerifyOnRooms, testing::Range<uint64_t>(1, 9));

}  // namespace
