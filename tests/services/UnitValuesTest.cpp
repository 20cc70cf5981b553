// What a unit can hold: every field of the images has a range, and values a unit keeps beyond its
// control's range come from the unit, through Save Project and the exit and the next start, and go
// back to the unit unchanged. A read takes whatever the unit holds.
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "common/UnitValues.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/services/ModProject.h"
#include "editor/transport/ModBlockTransfer.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/SimFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace unitvaluestest {
namespace {

using namespace editor;
namespace UV = common::UnitValues;
namespace Sat = common::SatParam;
namespace Sub = common::SubParam;
namespace Info = common::Info;

std::set<int> coveredBytes(const std::vector<UV::Field>& fields) {
    std::set<int> bytes;
    for (const UV::Field& f : fields) {
        bytes.insert(f.at);
        if (f.low >= 0) bytes.insert(f.low);
    }
    return bytes;
}

void addRange(std::set<int>& bytes, int first, int count) {
    for (int i = 0; i < count; ++i) bytes.insert(first + i);
}

// The bytes of the SAT record every value of which means something (names, switch and source bits,
// mutes, values carried unchanged): these alone have no range.
std::set<int> satFreeBytes() {
    std::set<int> free;
    addRange(free, Sat::ProgramName, 16);
    for (int at : {Sat::ProgramLock, Sat::InputSource, Sat::InputMute, Sat::InputPolarity, Sat::InputEqBypass,
                   Sat::InputFirEnable, Sat::InputAutoCompressor, Sat::OutputMutes, Sat::OutputPolarities,
                   Sat::OutputEqBypass, Sat::OutputFirEnable, Sat::InputFirFlag, Sat::ProgramOutputMode,
                   Sat::MirMinLatency, Sat::InputFirSource})
        free.insert(at);
    addRange(free, Sat::InputFirNames, 32);
    addRange(free, Sat::OutputFirNames, 32);
    addRange(free, Sat::InputFirValue, 2);
    addRange(free, Sat::OutputAutoCompressor, 2);
    addRange(free, Sat::FirDesign, 2);             // the design byte, not interpreted
    addRange(free, Sat::FirWindowAttenuation, 2);  // any dB beyond 21
    // The design block's other frequency of each output, HIGH's low pass and LOW's high pass: no
    // control sets it and nothing reads it.
    for (int at :
         {Sat::FirLowPassFreqHigh + 1, Sat::FirLowPassFreqLow + 1, Sat::FirHighPassFreqHigh, Sat::FirHighPassFreqLow})
        free.insert(at);
    addRange(free, Sat::Reserved, common::kSatParamsSize - Sat::Reserved);
    return free;
}

TEST(UnitValueTable, EveryByteOfTheSatAndSubImagesHasARangeOrMeansSomethingWhateverItHolds) {
    const std::set<int> satFree = satFreeBytes();
    const std::set<int> sat = coveredBytes(UV::satFields(0));
    for (int at = 0; at < common::kSatParamsSize; ++at)
        EXPECT_NE(sat.count(at) == 1, satFree.count(at) == 1) << "SAT record byte " << at;

    std::set<int> subFree;
    addRange(subFree, Sub::ProgramName, 16);
    for (int at : {Sub::ProgramLock, Sub::InputSource, Sub::InputMute, Sub::InputPolarity, Sub::InputEqBypass,
                   Sub::InputAutoCompressor, Sub::OutputEqBypass})
        subFree.insert(at);
    addRange(subFree, Sub::Reserved, common::kSubParamsSize - Sub::Reserved);
    const std::set<int> sub = coveredBytes(UV::subFields());
    for (int at = 0; at < common::kSubParamsSize; ++at)
        EXPECT_NE(sub.count(at) == 1, subFree.count(at) == 1) << "SUB image byte " << at;

    // Kinds 6 and 7 have no makeup gain: their makeup bytes carry whatever they hold.
    const std::set<int> noMakeup = coveredBytes(UV::satFields(6));
    EXPECT_EQ(noMakeup.count(Sat::MakeupTenths), 0u);
    EXPECT_EQ(noMakeup.count(Sat::MakeupLink), 0u);
}

// Each field at its lowest and highest value is held, one beyond either end is not, in an image
// that holds the factory values elsewhere; the fault names the field and its byte.
void expectEdges(const std::vector<UV::Field>& fields, std::vector<uint8_t> base,
                 const std::function<std::optional<UV::Fault>(const std::vector<uint8_t>&)>& judge) {
    ASSERT_FALSE(judge(base).has_value()) << judge(base)->field;
    for (const UV::Field& f : fields) {
        SCOPED_TRACE(f.name);
        auto put = [&](int value) {
            std::vector<uint8_t> image = base;
            if (f.low < 0) {
                image[size_t(f.at)] = uint8_t((image[size_t(f.at)] & ~f.mask) | (value & f.mask));
            } else {
                image[size_t(f.at)] = uint8_t(value / f.scale);
                image[size_t(f.low)] = uint8_t(value % f.scale);
            }
            return image;
        };
        EXPECT_FALSE(judge(put(f.first)).has_value());
        EXPECT_FALSE(judge(put(f.last)).has_value());
        const int largest = f.low < 0 ? f.mask : 255 * f.scale + 255;
        for (int beyond : {f.first - 1, f.last + 1}) {
            if (beyond < 0 || beyond > largest || (f.low >= 0 && f.scale != 256 && beyond % f.scale > 255)) continue;
            const auto fault = judge(put(beyond));
            ASSERT_TRUE(fault.has_value()) << beyond;
            EXPECT_EQ(fault->at, f.at);
            EXPECT_EQ(fault->value, beyond);
        }
    }
}

TEST(UnitValueTable, EveryFieldHoldsItsEndsAndRefusesOneBeyond) {
    resetAll();
    for (uint8_t kind : {0, 1, 6}) {
        SCOPED_TRACE(int(kind));
        Devices::record(1).Kind = kind;
        DeviceImages::LoadFactoryDefaults(1, DeviceImages::Live);
        const auto& images = DeviceImages::state();
        const bool sub = kind == 1;
        const auto& info = sub ? images.SubInfoBlocks[1] : images.SatInfoBlocks[1];
        expectEdges(UV::infoFields(!sub), {info.begin(), info.end()},
                    [sub](const std::vector<uint8_t>& i) { return UV::firstInfoFault(i, !sub); });
        if (sub) {
            const auto& p = images.SubParams[1];
            expectEdges(UV::subFields(), {p.begin(), p.end()}, [](const std::vector<uint8_t>& i) { return UV::firstSubFault(i); });
        } else {
            const auto& p = images.SatParams[1];
            expectEdges(UV::satFields(kind), {p.begin(), p.end()},
                        [kind](const std::vector<uint8_t>& i) { return UV::firstSatFault(i, kind); });
        }
    }
    resetAll();
}

// ---- Values units keep beyond their controls, through the editor and back --------------------

constexpr int16_t kSatSlot = 1, kSubSlot = 2;

struct HeldCase {
    const char* what;
    int16_t slot;
    std::vector<std::pair<int, uint8_t>> record;  // record position, value; none of these bytes interleaved
};

const HeldCase kHeld[] = {
    {"source gain code 140", kSatSlot, {{Sat::SourceGain, 140}}},
    {"Lo-Boost 110 %", kSatSlot, {{Sat::LoudnessLow, 110}}},
    {"compressor ratio index 31", kSatSlot, {{Sat::OutputCompRatio + 1, 31}}},
    {"linked makeups, one changed", kSatSlot, {{Sat::MakeupLink, 1}, {Sat::MakeupTenths, 57}, {Sat::MakeupTenths + 1, 58}}},
    {"SUB Lo-Boost 105 %", kSubSlot, {{Sub::Loudness, 105}}},
    {"FIR mode, 300 taps, off the menu's list", kSatSlot,
     {{Sat::XoverMode, 1}, {Sat::OutputFirTapsHigh, 1}, {Sat::OutputFirTapsLow, 44}}},
};

class HeldValues : public testsupport::SimFixture, public testing::WithParamInterface<HeldCase> {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        ModProject::settings().programFolder = folder.path();
        units[kSatSlot] = &addNetworkDevice(kSatSlot, 4, "127.0.0.2");
        units[kSubSlot] = &addNetworkDevice(kSubSlot, 1, "127.0.0.3");
        Devices::record(kSatSlot).Name = "Stage Left";
        Devices::record(kSubSlot).Name = "Floor Sub";
    }
    void TearDown() override {
        EditState::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SimFixture::TearDown();
    }
    devicesim::SimDevice& unit(int16_t slot) { return *units[size_t(slot)]; }
    // Each unit's window opened from its tile and paged through, then closed: a value beyond a
    // control shows at the control's end, and showing it must not change it.
    static void showEveryPage() {
        for (int16_t slot : {kSatSlot, kSubSlot}) {
            EditWindows::OpenEditWindow(slot);
            if (auto* sat = qobject_cast<FrmEditSat*>(EditState::windowOf(slot)))
                for (int16_t page : {0, 1, 2, 3, 4, 2, 1, 0}) sat->SetPageTab(slot, page);
            else if (auto* sub = qobject_cast<FrmEditSub*>(EditState::windowOf(slot)))
                for (int16_t page : {1, 0}) sub->SetPageTab(slot, page);
            else
                ADD_FAILURE() << "no window for unit " << slot;
            if (QWidget* window = EditState::windowOf(slot)) window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The connect's reads: the unit's info block and parameters into the editor's live copies.
    int16_t readUnit(int16_t slot) {
        const int16_t info = ModBlockTransfer::ReadInfoBlock(slot, DeviceImages::Live);
        const int16_t params = ModBlockTransfer::ReadParams(slot, DeviceImages::Live);
        return info == -1 && params == -1 ? -1 : 0;
    }
    static uint8_t held(int16_t slot, int at) {
        const auto& images = DeviceImages::state();
        return slot == kSubSlot ? images.SubParams[size_t(slot)][size_t(at)] : images.SatParams[size_t(slot)][size_t(at)];
    }
    static void forgetEverything() {
        for (int16_t slot : {kSatSlot, kSubSlot}) {
            Devices::record(slot) = DeviceRecord{};
            DeviceImages::state().SatParams[size_t(slot)] = {};
            DeviceImages::state().SubParams[size_t(slot)] = {};
        }
    }

    QTemporaryDir folder;
    testsupport::ScriptedFileDialogs dialogs;
    std::array<devicesim::SimDevice*, 3> units{};
};

TEST_P(HeldValues, ComeFromTheUnitThroughSaveExitAndStartAndGoBackUnchanged) {
    const HeldCase& c = GetParam();
    for (auto [at, value] : c.record) {
        const uint8_t b[1] = {value};
        unit(c.slot).write(uint32_t(common::kSatParamsAddress + at), b);
    }
    ASSERT_EQ(readUnit(kSatSlot), -1);
    ASSERT_EQ(readUnit(kSubSlot), -1);
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    for (auto [at, value] : c.record) EXPECT_EQ(held(c.slot, at), value);
    showEveryPage();
    for (auto [at, value] : c.record) EXPECT_EQ(held(c.slot, at), value) << "shown";

    const QString prj = QDir(folder.path()).filePath("Project/stage.prj");
    dialogs.chooseNext(prj);
    ModProject::SaveProject();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    ASSERT_TRUE(QFile::exists(prj));

    // The exit writes the temporary project; the next start finds both units and their values.
    ASSERT_TRUE(ModProject::SaveTempProject());
    forgetEverything();
    EXPECT_EQ(ModProject::LoadTempProject(), -1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(Devices::record(kSatSlot).InUse, -1);
    EXPECT_EQ(Devices::record(kSubSlot).InUse, -1);
    EXPECT_EQ(Devices::record(kSatSlot).Name, "Stage Left");
    for (auto [at, value] : c.record) EXPECT_EQ(held(c.slot, at), value);

    // Load Project takes the saved file as well.
    forgetEverything();
    dialogs.chooseNext(prj);
    EXPECT_EQ(ModProject::LoadProject({}), -1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    for (auto [at, value] : c.record) EXPECT_EQ(held(c.slot, at), value);

    // A connect that gives the unit the editor's values gives it what it held.
    Devices::record(c.slot).IsOnline = -1;
    for (auto [at, value] : c.record) {
        const uint8_t b[1] = {uint8_t(value ^ 0x01)};
        unit(c.slot).write(uint32_t(common::kSatParamsAddress + at), b);
    }
    ASSERT_EQ(ModBlockTransfer::WriteParams(c.slot, DeviceImages::Live), -1);
    for (auto [at, value] : c.record)
        EXPECT_EQ(unit(c.slot).read(uint32_t(common::kSatParamsAddress + at), 1)[0], value) << at;
}

INSTANTIATE_TEST_SUITE_P(ReadBack, HeldValues, testing::ValuesIn(kHeld));

// Mend: a value beyond the table made every read of its unit fail as if the unit had stopped
// answering. A read takes what the unit holds: a noise level code of 45 and a PEQ shape of 90 are
// taken without a word, in the live images and from a stored program.
TEST_F(HeldValues, AReadTakesWhatTheUnitHoldsWhateverItIs) {
    ASSERT_EQ(readUnit(kSatSlot), -1);
    ASSERT_EQ(readUnit(kSubSlot), -1);
    const uint8_t noise[1] = {45};
    unit(kSatSlot).write(uint32_t(Info::NoiseLevel), noise);
    const uint8_t shape[1] = {90};
    unit(kSubSlot).write(uint32_t(common::kSubParamsAddress + Sub::InputPeqType + 2), shape);
    EXPECT_EQ(ModBlockTransfer::ReadInfoBlock(kSatSlot, DeviceImages::Live), -1);
    EXPECT_EQ(ModBlockTransfer::ReadParams(kSubSlot, DeviceImages::Live), -1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[kSatSlot][Info::NoiseLevel], 45);
    EXPECT_EQ(DeviceImages::state().SubParams[kSubSlot][Sub::InputPeqType + 2], 90);
    EXPECT_EQ(Devices::record(kSatSlot).IsOnline, -1);
    EXPECT_EQ(Devices::record(kSubSlot).IsOnline, -1);

    // A program stored in the unit with it is recalled into the editor as it stands.
    std::vector<uint8_t> program = unit(kSubSlot).read(common::kSubParamsAddress, common::kSubParamsSize);
    program[Sub::GateThreshold] = 9;
    unit(kSubSlot).write(common::Protocol::kProgramBase + 3 * common::Protocol::kProgramStride + common::kSubParamsAddress,
                         program);
    EXPECT_EQ(ModBlockTransfer::ReadProgram(kSubSlot, 3), -1);
    EXPECT_EQ(DeviceImages::state().SubReadback[kSubSlot][Sub::InputPeqType + 2], 90);
    EXPECT_EQ(DeviceImages::state().SubReadback[kSubSlot][Sub::GateThreshold], 9);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();

    // Save Project still names what Load Project would refuse.
    dialogs.chooseNext(QDir(folder.path()).filePath("Project/shape.prj"));
    ModProject::SaveProject();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              QString("The project is not saved: it would hold values beyond what their controls set, and such a file "
                      "does not load again. Set each value below where it is named, then save again.\n"
                      "Floor Sub (127.0.0.3), INPUT page:\n"
                      "  PEQ band 3 shape (the 3rd from the left, its frequency box showing 50): not one of its "
                      "choices, shown as Ext"));
}

}  // namespace
}  // namespace unitvaluestest
