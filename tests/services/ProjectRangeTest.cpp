// Projects whose device images, info values or group records hold a value no unit can hold:
// refused whole by Load Project, while the last value a unit holds loads, and never written by
// Save Project. The start takes back the temporary project the exit wrote, whatever it holds. The limits are worked out here from the units' scales and lists (fader positions,
// up-down ranges, typed-entry limits, the shape and filter-type lists), not taken from the code
// under test.
#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/editwindow/SubParamRanges.h"
#include "editor/groups/GroupEqPresets.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/services/ModProject.h"
#include "editor/services/ProjectFile.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace servicestest {
namespace {

using namespace editor;
namespace PF = ProjectFile;
namespace Sub = common::SubParam;
namespace Sat = common::SatParam;
namespace Info = common::Info;

constexpr int16_t kSatSlot = 2, kSubSlot = 5, kGroup = 3;

using Edit = std::function<void()>;

struct RangeCase {
    const char* what;
    Edit last;    // the last value its control holds: loads
    Edit beyond;  // one step beyond: refused
    std::string said;  // the refusal's place and line of the value beyond
};

// What the refusal says to do before a value can be set: connect a unit off line before its
// settings window, open the group window's full layout, pick the output mode that shows a control.
const std::string kConnectFirst =
    ": connect it first (click \"Off-line\" on its tile), as its settings window changes nothing on a unit off line:\n";
const std::string kFullLayout =
    "window of group Front (open its full layout with the arrow button left of its close button):\n";
const std::string kPickMode =
    ": pick that mode from the mode's name beside \"FIR / MIR / IIR\" on the page or in the XOVER MODE window its EDIT "
    "button opens; a mode change replaces both outputs' FIR taps:\n";

DeviceImages::SubParamImage& sub() { return DeviceImages::state().SubParams[kSubSlot]; }
DeviceImages::SatParamImage& sat() { return DeviceImages::state().SatParams[kSatSlot]; }
DeviceImages::DeviceInfoBlock& subInfo() { return DeviceImages::state().SubInfoBlocks[kSubSlot]; }
DeviceImages::DeviceInfoBlock& satInfo() { return DeviceImages::state().SatInfoBlocks[kSatSlot]; }
GroupRecord& group() { return Groups::state().ZelvoGroups[kGroup]; }

Edit subBytes(std::vector<std::pair<int, uint8_t>> bytes) {
    return [bytes] {
        for (auto [at, v] : bytes) sub()[size_t(at)] = v;
    };
}

// Per family of the SUB, the info block and the group record the edge of what a unit holds.
// Delays: 200 ms in, outputs to the 32767 ms a unit may report; SUB filter types 0..8 ("-24dB/oct
// BS"), SAT crossover types 0..22 but the two "---" entries, the MIR list without -6 and -18
// dB/oct, the input filter's 0..8; PEQ shapes 0..17 ("Ext"); the SAT compressor ratio index 31 is
// 33:1; FIR tap counts up to the 1024 taps an input set holds and the 512 of an output; PEQ Q
// up-down 0..100, gain slider 61 positions (codes 0..60), frequency 20..20000 Hz; group delays: L/R
// coarse up-down 0..70, SUB 0..249. Gains, the noise level, a SUB's dynamics and its pass filters'
// frequencies hold any value.
const RangeCase kCases[] = {
    {"SUB input delay 200 ms", subBytes({{Sub::InputDelay, 0}, {Sub::InputDelay + 1, 200}}),
     subBytes({{Sub::InputDelay, 0}, {Sub::InputDelay + 1, 201}}),
     "Floor Sub (10.0.0.5), INPUT page:\n  delay Adj [ms]: 201, shown as 200"},
    {"SUB output delay 32767 ms", subBytes({{Sub::OutputDelay, 127}, {Sub::OutputDelay + 1, 255}}),
     subBytes({{Sub::OutputDelay, 128}, {Sub::OutputDelay + 1, 0}}),
     "Floor Sub (10.0.0.5), OUTPUT page (shows after Login as administrator):\n  delay Adj [ms]: 32768, shown as 40"},
    {"SUB output high-pass type", subBytes({{Sub::OutputHighPassType, 8}}), subBytes({{Sub::OutputHighPassType, 195}}),
     "Floor Sub (10.0.0.5), OUTPUT page (shows after Login as administrator):\n"
     "  high-pass type: not one of its choices, shown as an empty box"},
    {"SUB output low-pass type", subBytes({{Sub::OutputLowPassType, 0}}), subBytes({{Sub::OutputLowPassType, 9}}),
     "Floor Sub (10.0.0.5), OUTPUT page (shows after Login as administrator):\n"
     "  low-pass type: not one of its choices, shown as an empty box"},
    {"SUB input PEQ shape", subBytes({{Sub::InputPeqType + 4, 17}}), subBytes({{Sub::InputPeqType + 4, 90}}),
     "Floor Sub (10.0.0.5), INPUT page:\n"
     "  PEQ band 5 shape (the 5th from the left, its frequency box showing 125): not one of its choices, shown as Ext"},
    {"SUB input PEQ 20 Hz", subBytes({{Sub::InputPeqFreqHigh + 4, 0}, {Sub::InputPeqFreqLow + 4, 20}}),
     subBytes({{Sub::InputPeqFreqHigh + 4, 0}, {Sub::InputPeqFreqLow + 4, 19}}),
     "Floor Sub (10.0.0.5), INPUT page:\n  PEQ band 5 frequency (the 5th from the left): 19 Hz"},
    {"SUB output PEQ Q", subBytes({{Sub::OutputPeqQ + 7, 100}}), subBytes({{Sub::OutputPeqQ + 7, 101}}),
     "Floor Sub (10.0.0.5), OUTPUT page (shows after Login as administrator):\n"
     "  PEQ band 8 Q (the 8th from the left, its frequency box showing 125): beyond its control, shown as 128"},
    {"SUB output PEQ gain, bypassed", subBytes({{Sub::OutputPeqGain, 0x80 | 60}}),
     subBytes({{Sub::OutputPeqGain, 0x80 | 61}}),
     "Floor Sub (10.0.0.5), OUTPUT page (shows after Login as administrator):\n"
     "  PEQ band 1 gain (the 1st from the left, its frequency box showing 20): 15.5 dB, shown as 15 dB"},
    {"SUB auto sleep time", [] { subInfo()[Info::SleepTime] = 2; }, [] { subInfo()[Info::SleepTime] = 3; },
     "Floor Sub (10.0.0.5), POWER SAVE page of its settings window" + kConnectFirst +
         "  auto sleep time: not one of its choices, shown with none of its choices lit"},
    {"SAT WLAN security", [] { satInfo()[Info::WlanSecurity] = 3; }, [] { satInfo()[Info::WlanSecurity] = 4; },
     "Stage Left (10.0.0.2), WLAN page of its settings window" + kConnectFirst +
         "  SECURITY: not one of its choices, shown with none of its choices lit"},
    {"SAT gate threshold", [] { sat()[Sat::GateThreshold] = 6; }, [] { sat()[Sat::GateThreshold] = 7; },
     "Stage Left (10.0.0.2), INPUT page:\n  gate threshold: not one of its choices, shown as -60 dB"},
    {"SAT output PEQ gain", [] { sat()[Sat::OutputPeqGain + 3] = 60; }, [] { sat()[Sat::OutputPeqGain + 3] = 61; },
     "Stage Left (10.0.0.2), HIGH page (shows after Login as administrator):\n"
     "  PEQ band 2 gain (the 2nd from the left, its frequency box showing 125): 15.5 dB, shown as 15 dB"},
    {"SAT input PEQ shape", [] { sat()[Sat::InputPeqType + 50] = 17; }, [] { sat()[Sat::InputPeqType + 50] = 90; },
     "Stage Left (10.0.0.2), PRE X-OVER page (shows after Login as administrator):\n"
     "  PEQ band 10 shape (the 10th from the "
     "left, its frequency box showing 16000): not one of its choices, shown as Ext"},
    {"SAT output high-pass type", [] { sat()[Sat::OutputHighPassType + 1] = 22; },
     [] { sat()[Sat::OutputHighPassType + 1] = 195; },
     "Stage Left (10.0.0.2), HIGH page (shows after Login as administrator):\n"
     "  high-pass type: not one of its choices, shown as ---"},
    {"SAT output low-pass type", [] { sat()[Sat::OutputLowPassType] = 22; }, [] { sat()[Sat::OutputLowPassType] = 23; },
     "Stage Left (10.0.0.2), LOW page (shows after Login as administrator):\n"
     "  low-pass type: not one of its choices, shown as ---"},
    {"SAT crossover type 13, never offered", [] { sat()[Sat::OutputLowPassType + 1] = 12; },
     [] { sat()[Sat::OutputLowPassType + 1] = 13; },
     "Stage Left (10.0.0.2), HIGH page (shows after Login as administrator):\n"
     "  low-pass type: not one of its choices, shown as ---"},
    {"SAT crossover type 14, never offered", [] { sat()[Sat::OutputHighPassType] = 15; },
     [] { sat()[Sat::OutputHighPassType] = 14; },
     "Stage Left (10.0.0.2), LOW page (shows after Login as administrator):\n"
     "  high-pass type: not one of its choices, shown as ---"},
    {"SAT MIR type -6dB/oct, not on the MIR list", [] { sat()[Sat::MirHighPassType] = 2; },
     [] { sat()[Sat::MirHighPassType] = 1; },
     "Stage Left (10.0.0.2), LOW page (shows after Login as administrator), in the output mode XOVER MIR" + kPickMode +
         "  MIR high-pass type: not one of its choices, shown as -6dB/oct BW"},
    {"SAT input filter type", [] { sat()[Sat::InputFilterType] = 8; }, [] { sat()[Sat::InputFilterType] = 9; },
     "Stage Left (10.0.0.2), INPUT page:\n  high-pass type: not one of its choices, shown as -36dB/oct BW"},
    {"SAT output FIR taps", [] { sat()[Sat::OutputFirTapsHigh] = 2, sat()[Sat::OutputFirTapsLow] = 0; },
     [] { sat()[Sat::OutputFirTapsHigh] = 2, sat()[Sat::OutputFirTapsLow] = 1; },
     "Stage Left (10.0.0.2), LOW page (shows after Login as administrator), in the output mode XOVER FIR + HP" +
         kPickMode + "  FIR taps: 513 taps"},
    {"SAT input FIR taps", [] { sat()[Sat::InputFirTapsHigh] = 4, sat()[Sat::InputFirTapsLow] = 0; },
     [] { sat()[Sat::InputFirTapsHigh] = 4, sat()[Sat::InputFirTapsLow] = 1; },
     "Stage Left (10.0.0.2), ROOM EQ page:\n  FIR taps: 1025 taps"},
    {"SAT compressor ratio", [] { sat()[Sat::InputCompRatio] = 31; }, [] { sat()[Sat::InputCompRatio] = 32; },
     "Stage Left (10.0.0.2), INPUT page:\n  compressor ratio: not one of its choices, shown as 32:1"},
    {"group mute", [] { group().Mute = 1; }, [] { group().Mute = 2; },
     "window of group Front:\n  group mute: not one of its choices"},
    {"group gain offset", [] { group().GainOffset = 191; }, [] { group().GainOffset = 192; },
     kFullLayout + "  group gain offset: 12.2 dB, shown as 12 dB"},
    {"group L/R delay", [] { group().SatDelayOffset = {0, 70, 47}; }, [] { group().SatDelayOffset = {0, 71, 0}; },
     kFullLayout + "  L/R delay Adj [ms]: 71, shown as 70"},
    {"group SUB delay", [] { group().SubDelayOffset = {0, 249, 0}; }, [] { group().SubDelayOffset = {1, 0, 0}; },
     kFullLayout + "  SUB delay Adj [ms]: 256, shown as 249"},
    {"group delay fine steps", [] { group().SubDelayOffset = {0, 0, 47}; },
     [] { group().SubDelayOffset = {0, 0, 48}; },
     kFullLayout + "  SUB delay Fine [1/48 ms]: 48, shown as 47"},
    {"group EQ frequency", [] { group().EqFreqHi[4] = 78, group().EqFreqLo[4] = 32; },
     [] { group().EqFreqHi[4] = 78, group().EqFreqLo[4] = 33; },
     kFullLayout + "  EQ band 5 frequency (the 5th from the left): 20001 Hz"},
    {"group EQ Q", [] { group().EqQ[0] = 100; }, [] { group().EqQ[0] = 101; },
     kFullLayout + "  EQ band 1 Q (the 1st from the left, its frequency box showing 1000): beyond its control, "
     "shown as 128"},
    {"group EQ gain, bypassed", [] { group().EqGain[2] = 0x80 | 60; }, [] { group().EqGain[2] = 0x80 | 61; },
     kFullLayout + "  EQ band 3 gain (the 3rd from the left, its frequency box showing 1000): 15.5 dB, "
     "shown as 15 dB"},
};

class ProjectRanges : public ::testing::TestWithParam<RangeCase> {
protected:
    void SetUp() override {
        resetAll();
        ModProject::settings().programFolder = folder.path();
        // A SAT and a SUB as they leave the factory, and a group of both.
        for (auto [slot, kind] : {std::pair<int16_t, uint8_t>{kSatSlot, 4}, {kSubSlot, 1}}) {
            DeviceRecord& r = Devices::record(slot);
            r.InUse = -1;
            r.SlotIndex = slot;
            r.Kind = kind;
            r.Interface = 2;
            r.Address = QStringLiteral("10.0.0.%1").arg(slot);
            r.Name = kind == 1 ? "Floor Sub" : "Stage Left";
            DeviceImages::LoadFactoryDefaults(slot, DeviceImages::Live);
        }
        GroupRecord& g = group();
        g.InUse = -1;
        g.Name = "Front";
        g.Layout = 1;
        g.Role = {kSatSlot, 0, kSubSlot};
        g.Member[kSatSlot] = g.Member[kSubSlot] = -1;
        g.GainOffset = 131;
        for (size_t b = 0; b < 5; ++b) g.EqFreqHi[b] = 3, g.EqFreqLo[b] = 232, g.EqGain[b] = 30;  // 1 kHz, 0 dB
    }
    void TearDown() override { resetAll(); }

    QString prjPath() const { return QDir(folder.path()).filePath("Project/site.prj"); }
    // The tables saved through Save Project, as a user does.
    void saveProject() {
        dialogs.chooseNext(prjPath());
        ModProject::SaveProject();
    }
    // The tables written straight to a *.prj and to the temporary file, as a damaged file would be.
    void writeBoth() {
        ProjectFile::Project project = PF::capture(PF::kPrjVersion);
        write(prjPath(), PF::encode(project, PF::Form::Contiguous));
        project.version = PF::kTempVersion;
        write(ModProject::tempProjectPath(), PF::encode(project, PF::Form::Record));
    }
    static void write(const QString& path, const std::optional<std::vector<uint8_t>>& bytes) {
        ASSERT_TRUE(bytes.has_value());
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(bytes->data()), qint64(bytes->size())), qint64(bytes->size()));
    }
    struct Tables {
        DeviceImages::State images;
        std::array<GroupRecord, 8> groups;
        std::array<QString, kDeviceSlots> names;
    };
    static Tables tables() {
        Tables t{DeviceImages::state(), Groups::state().ZelvoGroups, {}};
        for (int16_t d = 0; d < kDeviceSlots; ++d) t.names[size_t(d)] = Devices::record(d).Name;
        return t;
    }
    static void expectSame(const Tables& a, const Tables& b) {
        EXPECT_EQ(a.images.SatParams, b.images.SatParams);
        EXPECT_EQ(a.images.SubParams, b.images.SubParams);
        EXPECT_EQ(a.images.SatInfoBlocks, b.images.SatInfoBlocks);
        EXPECT_EQ(a.images.SubInfoBlocks, b.images.SubInfoBlocks);
        for (size_t g = 0; g < 8; ++g) {
            EXPECT_EQ(a.groups[g].Name, b.groups[g].Name);
            EXPECT_EQ(a.groups[g].GainOffset, b.groups[g].GainOffset);
            EXPECT_EQ(a.groups[g].SubDelayOffset, b.groups[g].SubDelayOffset);
        }
        EXPECT_EQ(a.names, b.names);
    }
    // What the user has in the editor when the damaged file comes: other names and values.
    static void changeTheTables() {
        Devices::record(kSatSlot).Name = "KEPT";
        sat()[Sat::InputGain] = 77;
        sub()[Sub::InputGain] = 66;
        group().Name = "Kept";
        group().GainOffset = 100;
    }

    QTemporaryDir folder;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::ScriptedFileDialogs dialogs;
};

TEST_F(ProjectRanges, TheFactoryImagesOfEveryKindAreWithinRange) {
    for (uint8_t kind : {0, 1, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(int(kind));
        Devices::record(kSatSlot).Kind = kind;
        DeviceImages::LoadFactoryDefaults(kSatSlot, DeviceImages::Live);
        const auto fault = PF::firstOutOfRange(PF::capture(PF::kPrjVersion));
        EXPECT_FALSE(fault.has_value()) << (fault ? fault->parameter.toStdString() : "");
    }
}

TEST_P(ProjectRanges, BeyondIsRefusedWholeByLoadProjectAndTakenBackAtStartWhileTheEdgeLoads) {
    const RangeCase& c = GetParam();
    c.beyond();
    const auto fault = PF::firstOutOfRange(PF::capture(PF::kPrjVersion));
    ASSERT_TRUE(fault.has_value());
    writeBoth();
    const Tables written = tables();
    changeTheTables();
    const Tables before = tables();

    bool closed = false;
    dialogs.chooseNext(prjPath());
    EXPECT_EQ(ModProject::LoadProject([&] { closed = true; }), 0);
    EXPECT_FALSE(closed) << "nothing of the old state is closed for a refused file";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, " File wrong ");
    EXPECT_EQ(boxes.shown()[0].title, " Error");
    expectSame(tables(), before);
    // The start takes back whatever the last exit wrote: the file is the editor's own, and what
    // it holds came from its units.
    EXPECT_EQ(ModProject::LoadTempProject(), -1);
    EXPECT_EQ(boxes.shown().size(), 1u) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(DeviceImages::state().SatParams, written.images.SatParams);
    EXPECT_EQ(DeviceImages::state().SubParams, written.images.SubParams);
    EXPECT_EQ(Devices::record(kSatSlot).Name, written.names[kSatSlot]);
    EXPECT_EQ(group().Name, written.groups[kGroup].Name);
    EXPECT_EQ(group().GainOffset, written.groups[kGroup].GainOffset);
    EXPECT_EQ(group().SatDelayOffset, written.groups[kGroup].SatDelayOffset);
    EXPECT_EQ(group().SubDelayOffset, written.groups[kGroup].SubDelayOffset);
    EXPECT_EQ(GroupEqPresets::groupRow(group()), GroupEqPresets::groupRow(written.groups[kGroup]));
    EXPECT_EQ(group().Mute, written.groups[kGroup].Mute);

    // The last value the control holds: saved through the toolbar and loaded by both.
    resetAll();
    SetUp();
    boxes.clear();
    c.last();
    saveProject();
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    // Saving opened the group's window, which gave the members the group's mute: that is what
    // the file holds.
    const Tables edge = tables();
    writeBoth();
    changeTheTables();
    dialogs.chooseNext(prjPath());
    EXPECT_EQ(ModProject::LoadProject({}), -1);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(DeviceImages::state().SubParams, edge.images.SubParams);
    EXPECT_EQ(DeviceImages::state().SatParams, edge.images.SatParams);
    EXPECT_EQ(group().GainOffset, edge.groups[kGroup].GainOffset);
    changeTheTables();
    EXPECT_EQ(ModProject::LoadTempProject(), -1);
    EXPECT_EQ(DeviceImages::state().SubParams, edge.images.SubParams);
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, ProjectRanges, testing::ValuesIn(kCases));

TEST_P(ProjectRanges, BeyondIsNeverSavedAndTheMessageSaysWhere) {
    const RangeCase& c = GetParam();
    c.beyond();
    ASSERT_FALSE(PF::heldValues(PF::capture(PF::kPrjVersion)).empty());
    const size_t asked = dialogs.shown().size();
    ModProject::SaveProject();
    EXPECT_EQ(dialogs.shown().size(), asked) << "refused before a name is asked";
    EXPECT_FALSE(QFile::exists(prjPath()));
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The unit as its tile names it, the group by its name, then the value as its page shows it.
    EXPECT_EQ(boxes.shown()[0].text,
              QString("The project is not saved: it would hold values beyond what their controls set, and such a file "
                      "does not load again. Set each value below where it is named, then save again.\n") +
                  QString::fromStdString(c.said));
}

}  // namespace
}  // namespace servicestest
