// Storing the wizard's FIR into a simulated SAT and the units linked with it: what each unit
// received and what its memory then holds.
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/FakeWizardObjects.h"
#include "tests/support/LinkedUnits.h"

#include <gtest/gtest.h>

#include <QDate>

namespace ZP = common::ZazPayload;

using namespace editor;
using namespace editor::firwizard;

namespace {

namespace SP = common::SatParam;
constexpr uint8_t kLoadFir = common::Protocol::kCmdLoadFir;

// Unit 1 opens the wizard, with the linked units of testsupport::kLinkedUnits around it.
class Store : public testsupport::EditWindowFixture {
protected:
    void SetUp() override {
        EditWindowFixture::SetUp();
        testsupport::addLinkedUnits([this](int16_t slot, uint8_t kind) -> devicesim::SimDevice& { return addUnit(slot, kind); });
        EditState::state().CurrentDevice = 1;
        ServiceWindows::state().FirInputSet = 0;
        objects.install();
        // The FIR of a calculation: -0.5 first, the largest at tap 300.
        fir.assign(1024, 0.0);
        fir[0] = -0.5;
        fir[300] = 0.9;
        fir[301] = 0.25;
        WizardState& s = WizardModule::state();
        s.CalculatedFir = fir;
        s.FirCalculated = -1;
        s.FirTaps = 1024;
        for (const testsupport::LinkedUnit& u : testsupport::kLinkedUnits) unit(u.slot).clearReceived();
    }
    std::vector<devicesim::Frame> framesOf(int16_t slot, uint8_t command) {
        std::vector<devicesim::Frame> out;
        for (const devicesim::Frame& f : unit(slot).received())
            if (f.command == command) out.push_back(f);
        return out;
    }
    std::vector<uint8_t> tapBytes() const {
        std::vector<uint8_t> bytes(3072);
        for (size_t i = 0; i < 1024; ++i) ZP::TapToBytes(ZP::ValueToTap(fir[i]), &bytes[3 * i]);
        return bytes;
    }
    // What a unit that took the FIR holds and was sent.
    void expectStored(int16_t slot, int times) {
        SCOPED_TRACE(slot);
        const QByteArray name = ("Wiz-" + QDate::currentDate().toString("dd/MM/yyyy") + "  ").toLatin1();
        const std::vector<uint8_t> memoryName = unit(slot).read(675, 16);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(memoryName.data()), 16), name);
        const auto& p = DeviceImages::state().SatParams[size_t(slot)];
        EXPECT_EQ(unit(slot).read(707, 4), (std::vector<uint8_t>{4, p[324], 0, p[326]}));
        EXPECT_EQ(unit(slot).read(0x1000, 3072), tapBytes());
        const std::vector<uint8_t> first = unit(slot).read(0x1000, 3);
        EXPECT_EQ(first, (std::vector<uint8_t>{0xF0, 0x00, 0x00})) << "-0.5";
        EXPECT_EQ(p[SP::InputFirValue], 1);
        EXPECT_EQ(p[SP::InputFirValue + 1], 44);
        EXPECT_EQ(p[SP::InputFirFlag], 1);
        const auto loads = framesOf(slot, kLoadFir);
        ASSERT_EQ(int(loads.size()), times);
        for (const auto& f : loads) EXPECT_EQ(f.params, (std::array<uint8_t, 8>{0, 0, 1, 44, 1, 0, 0, 0}));
        // Name and counts, then the taps in blocks of 192 bytes.
        int taps = 0, small = 0;
        for (const devicesim::Frame& f : framesOf(slot, common::Protocol::kCmdBlockWrite)) {
            if (f.blockAddress >= 0x1000 && f.blockAddress < 0x2000) {
                EXPECT_EQ(f.blockLength, 192);
                ++taps;
            } else {
                EXPECT_TRUE((f.blockAddress == 675 && f.blockLength == 16) || (f.blockAddress == 707 && f.blockLength == 4))
                    << f.blockAddress;
                ++small;
            }
        }
        EXPECT_EQ(taps, 16 * times);
        EXPECT_EQ(small, 2 * times);
    }

    testsupport::FakeWizardObjects objects;
    std::vector<double> fir;
};

}  // namespace

TEST_F(Store, StoresIntoTheUnitAndEachLinkedUnitOfItsModel) {
    FrmWizardFIR w;
    WizardModule::state().FirCalculated = -1;
    EXPECT_FALSE(w.ImgStoreFIR->isEnabled()) << "nothing calculated in this window yet";
    boxes.answerNext(platform::Answer::Yes);
    w.ConfirmStoreFir();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "            Are you sure?");
    EXPECT_EQ(boxes.shown()[0].title, "Store FIR");
    expectStored(1, 1);
    expectStored(2, 1);
    expectStored(3, 2);  // a unit in two shared groups is served twice
    EXPECT_TRUE(unit(4).received().empty()) << "a SUB";
    EXPECT_TRUE(unit(5).received().empty()) << "another model";
    EXPECT_TRUE(unit(6).received().empty()) << "no shared group";
    // The editor sends a unit of no model nothing anyway: its image shows whether it was linked.
    EXPECT_NE(FirTaps::state().InputFirTaps[7][0][300], common::ZazPayload::ValueToTap(0.9)) << "no model";
    EXPECT_EQ(WizardModule::state().StoredFir, fir);
    EXPECT_EQ(WizardModule::state().FirStoredMatches, -1);

    // The same FIR again: asked differently; No stores nothing.
    unit(1).clearReceived();
    boxes.answerNext(platform::Answer::No);
    w.ConfirmStoreFir();
    EXPECT_EQ(boxes.shown().back().text, "The current FIR is already stored, do you want to continue?");
    EXPECT_TRUE(unit(1).received().empty());
}

// A failure at one linked unit ends its group only; the next group is still served.
TEST_F(Store, AFailingLinkedUnitEndsItsGroupOnly) {
    FrmWizardFIR w;
    unit(2).injectFault(devicesim::Fault::Silence);
    boxes.answerNext(platform::Answer::Yes);
    w.ConfirmStoreFir();
    expectStored(1, 1);
    expectStored(3, 1);  // group 2 only: group 0 ended at unit 2
    EXPECT_EQ(WizardModule::state().StoredFir, fir);
}

// Mends: a unit on line that does not acknowledge a command has not stored the FIR; one off line
// from the start takes it into its image without a word.
TEST_F(Store, TheStoreCountsOnlyWhatTheUnitAcknowledged) {
    WizardState& s = WizardModule::state();
    const std::vector<double> before(1024, 0.125);
    for (int failingFrame : {1, 2, 5, 19}) {  // name, counts, a tap block, the load
        SCOPED_TRACE(failingFrame);
        FrmWizardFIR w;
        s.StoredFir = before;
        Devices::record(1).IsOnline = -1;
        unit(1).clearFaults();
        unit(1).clearReceived();
        unit(1).injectFaultAtFrame(failingFrame, devicesim::Fault::Silence, 1000);
        boxes.clear();
        boxes.answerNext(platform::Answer::Yes);
        w.ConfirmStoreFir();
        EXPECT_EQ(boxes.shown().back().text, "Communication problem, can't store FIR.");
        EXPECT_EQ(s.StoredFir, before);
        EXPECT_EQ(s.FirStoredMatches, 0);
        EXPECT_GE(int(unit(1).received().size()), failingFrame);
        EXPECT_TRUE(unit(2).received().empty()) << "no copy after a failed store";
    }
    unit(1).clearFaults();
    FrmWizardFIR w;
    Devices::record(1).IsOnline = 0;
    unit(1).clearReceived();
    boxes.clear();
    boxes.answerNext(platform::Answer::Yes);
    w.ConfirmStoreFir();
    EXPECT_EQ(boxes.shown().size(), 1u) << "the question alone";
    EXPECT_TRUE(unit(1).received().empty());
    EXPECT_EQ(s.StoredFir, fir);
    EXPECT_EQ(FirTaps::state().InputFirTaps[1][0][300], ZP::ValueToTap(0.9));
    EXPECT_EQ(DeviceImages::state().SatParams[1][SP::InputFirValue + 1], 44);
}

// Taps beyond the device's 24 bits (+-4) reach the unit and its links held at the range's ends,
// never wrapped round to the other sign; an off-line linked unit takes the FIR into its image only.
TEST_F(Store, TapsBeyondTheRangeAreHeldAndAnOffLineLinkTakesTheImage) {
    WizardState& s = WizardModule::state();
    s.CalculatedFir[10] = 4.5;
    s.CalculatedFir[11] = -9.0;
    s.CalculatedFir[12] = 4.0 - 1.0 / 2097152;  // the largest the unit holds
    Devices::record(3).IsOnline = 0;
    FrmWizardFIR w;
    boxes.answerNext(platform::Answer::Yes);
    w.ConfirmStoreFir();
    ASSERT_EQ(boxes.shown().size(), 1u) << "the question alone";
    const std::vector<uint8_t> ends{0x7F, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x7F, 0xFF, 0xFF};
    for (int16_t slot : {1, 2}) EXPECT_EQ(unit(slot).read(0x1000 + 3 * 10, 9), ends) << slot;
    EXPECT_TRUE(unit(3).received().empty());
    EXPECT_EQ(FirTaps::state().InputFirTaps[3][0][11], 0x800000);
    EXPECT_EQ(FirTaps::state().InputFirTaps[3][0][300], common::ZazPayload::ValueToTap(0.9));
    EXPECT_EQ(s.StoredFir, s.CalculatedFir);
}

TEST(StoreFir, PeakTapIndexKeepsTheFirstOfEqualTaps) {
    const double taps[] = {0.1, -0.7, 0.7, 0.3};
    EXPECT_EQ(FrmWizardFIR::PeakTapIndex(taps, 4), 1);
    EXPECT_EQ(FrmWizardFIR::PeakTapIndex(taps, 1), 0);
}
