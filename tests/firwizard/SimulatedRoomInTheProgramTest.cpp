// The editor's own simulated-room card (--simulated-room) plays the loudspeaker through what the
// unit being measured holds: a correction the wizard stores is heard by Verify.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/AsioEnumerator.h"
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/WizardState.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/editwindow/ServiceWindows.h"
#include "platform/audio/SimAudioIo.h"
#include "tests/support/EditWindowFixture.h"
#include "tools/devicesim/SimDevice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace editor;
using namespace editor::firwizard;

namespace {

constexpr int16_t kSlot = 1;

class ProgramRoomCard : public testsupport::EditWindowFixture {
protected:
    void SetUp() override {
        EditWindowFixture::SetUp();
        addUnit(kSlot, 0);
        EditState::state().CurrentDevice = kSlot;
        ServiceWindows::state().FirInputSet = 0;
        ServiceWindows::hooks().programFolder = [] {
            return QDir(QCoreApplication::applicationDirPath() + "/../..").absolutePath();
        };
        // As the program loads with --simulated-room.
        OutsideObjects::settings().simulatedRoomCard = true;
        OutsideObjects::createEnumerator();
        const QStringList names = OutsideObjects::state().Enumerator->cardNames();
        const int card = int(names.indexOf(QString::fromLatin1(platform::audio::SimAudioIo::kCardName)));
        ASSERT_GE(card, 0) << names.join(", ").toStdString();
        WizardModule::globals().WizardAsioSelection = {int16_t(card), 0, 0};
        WizardPages::hooks().timings = {.pollMs = 5, .timeOutMs = 60000, .errorMs = 10};
    }
    static bool waitEnabled(FrmWizardFIR& w) { return QTest::qWaitFor([&] { return w.isEnabled(); }, 90000); }
};

// Log-frequency interpolation of a curve given on its own axis.
double at(const std::vector<double>& f, const std::vector<double>& v, double hz) {
    const auto hi = std::lower_bound(f.begin(), f.end(), hz);
    if (hi == f.begin()) return v.front();
    if (hi == f.end()) return v.back();
    const size_t k = size_t(hi - f.begin());
    const double t = std::log(hz / f[k - 1]) / std::log(f[k] / f[k - 1]);
    return v[k - 1] + t * (v[k] - v[k - 1]);
}

// Measured, calculated towards a -2 dB bell at 1 kHz, stored into the unit, verified: the room
// heard after the correction is what the design predicted within 0.75 dB over 300..8000 Hz (the
// level of both curves set apart), and less than half as far from the target as the room was.
TEST_F(ProgramRoomCard, VerifyHearsTheCorrectionTheWizardStored) {
    DeviceImages::SetDefaultFirEqTarget(kSlot);
    DeviceImages::FirEqTarget& target = DeviceImages::state().FirEqTargets[kSlot];
    target.EqBypass = 0;
    target.BandGain[3] = -2.0;
    ASSERT_EQ(target.BandFreq[3], 1000.0);

    FrmWizardFIR w;
    WizardState& s = WizardModule::state();
    w.StartIrMeasure();
    ASSERT_TRUE(waitEnabled(w));
    ASSERT_EQ(s.CalcAllowed, -1) << "the room was measured";
    s.SmoothType = 2;
    s.SmoothWidthIndex = 1;
    w.CalculateFir();
    ASSERT_EQ(s.FirCalculated, -1);
    ASSERT_TRUE(w.StoreWizardFir());
    // Verify switches the stored FIR on around its measurement, as the user has not yet.

    w.ImgNewMeasure_Click();
    ASSERT_TRUE(waitEnabled(w));
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_EQ(s.VerifyDone, -1);
    ASSERT_FALSE(s.VerifyMagn.empty());

    std::vector<double> predicted, heard, before, wanted;
    for (double hz = 300; hz <= 8000; hz *= std::pow(2.0, 1.0 / 12)) {
        predicted.push_back(at(s.CalcMagnFreq, s.IrFirMagn, hz));
        heard.push_back(at(s.VerifyMagnFreq, s.VerifyMagn, hz));
        before.push_back(at(s.IrMagnFreq, s.IrMagn, hz));
        wanted.push_back(at(s.CalcMagnFreq, s.CalcTargetMagn, hz));
    }
    // The largest difference of two curves once their mean difference is taken out.
    auto spread = [](const std::vector<double>& a, const std::vector<double>& b) {
        double mean = 0;
        for (size_t i = 0; i < a.size(); ++i) mean += (a[i] - b[i]) / double(a.size());
        double worst = 0;
        for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i] - mean));
        return worst;
    };
    const double afterVsDesign = spread(heard, predicted);
    const double afterVsTarget = spread(heard, wanted);
    const double beforeVsTarget = spread(before, wanted);
    EXPECT_LT(afterVsDesign, 0.75);
    EXPECT_LT(afterVsTarget, 0.5 * beforeVsTarget) << "after " << afterVsTarget << " dB, before " << beforeVsTarget;
    RecordProperty("after_vs_design_db", std::to_string(afterVsDesign));
    RecordProperty("after_vs_target_db", std::to_string(afterVsTarget));
    RecordProperty("before_vs_target_db", std::to_string(beforeVsTarget));
}

}  // namespace
