// Values from outside the editor that no unit can hold (a group-EQ preset row, a band from the
// room-EQ program, a project, a SAT program file whose FIR-wizard target holds a number that is
// no number): each is refused where it comes in with its message, nothing reaches a unit, and
// the exit and the next start, run as the program runs them, bring back every device and group.
#include "common/DeviceImageLayout.h"
#include "common/LinkFrame.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "common/ZazStartFile.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/GroupEqPresets.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/mainwindow/frmSplash.h"
#include "editor/sat/SatProgramFile.h"
#include "editor/services/ModProject.h"
#include "editor/services/ProjectFile.h"
#include "platform/bridge/BridgeServer.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/RawLinkPeer.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>

namespace mainwindowtest {
namespace {

using namespace editor;
namespace Info = common::Info;
namespace Sat = common::SatParam;
namespace ZP = common::ZazPayload;
using Bytes = std::vector<uint8_t>;

constexpr int16_t kLeft = 1, kRight = 2, kSub = 3, kGroup = 0;

class WaysIn : public testsupport::ProgramFixture {
public:
    using ProgramFixture::folder;
    using ProgramFixture::main;

protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        if (HasFatalFailure()) return;
        addUnitWithTile(kLeft, 0);
        addUnitWithTile(kRight, 0);
        addUnitWithTile(kSub, 1);
        Devices::record(kLeft).Name = "Stage Left";
        Devices::record(kRight).Name = "Stage Right";
        Devices::record(kSub).Name = "Floor Sub";
        GroupRecord& g = Groups::state().ZelvoGroups[kGroup];
        g.InUse = -1;
        g.Name = "Front";
        g.Layout = 1;
        g.Role = {kLeft, kRight, kSub};
        for (int16_t d : {kLeft, kRight, kSub}) g.Member[size_t(d)] = -1;
        // The group's values as its left member holds them; the user declined to bring the
        // others in line, so no question comes while the event loop runs.
        const auto& info = DeviceImages::state().SatInfoBlocks[kLeft];
        g.GainOffset = info[Info::GroupGain];
        for (size_t b = 0; b < 5; ++b) {
            g.EqType[b] = info[size_t(Info::GroupEqType) + b];
            g.EqFreqHi[b] = info[size_t(Info::GroupEqFreqHigh) + b];
            g.EqFreqLo[b] = info[size_t(Info::GroupEqFreqLow) + b];
            g.EqQ[b] = info[size_t(Info::GroupEqQ) + b];
            g.EqGain[b] = info[size_t(Info::GroupEqGain) + b];
        }
        Groups::state().GroupSyncDeclined[kGroup] = -1;
    }
    void TearDown() override {
        program.close();
        ProgramFixture::TearDown();
    }

public:
    // What the editor and the units hold of the three units and the group.
    struct Held {
        std::array<DeviceRecord, 4> records;
        DeviceImages::SatParamImage left, right;
        DeviceImages::SubParamImage sub;
        GroupRecord group;
        std::array<Bytes, 4> memory;  // each unit's info block and parameters
    };
    Held held() {
        Held h;
        for (int16_t d : {kLeft, kRight, kSub}) {
            h.records[size_t(d)] = Devices::record(d);
            h.memory[size_t(d)] = unit(d).read(0, uint32_t(common::kSatParamsAddress + common::kSatParamsSize));
        }
        h.left = DeviceImages::state().SatParams[kLeft];
        h.right = DeviceImages::state().SatParams[kRight];
        h.sub = DeviceImages::state().SubParams[kSub];
        h.group = Groups::state().ZelvoGroups[kGroup];
        return h;
    }

    // The exit as the user runs it (its question answered Yes), then a new start in the same
    // program folder with nothing of this run left in memory.
    void exitAndStart() {
        program.close();
        boxes.answerNext(platform::Answer::Yes);
        ASSERT_TRUE(main->QueryUnload());
        closeEditor();
        Devices::reset();
        DeviceImages::reset();
        Groups::reset();
        startEditor();
    }

    // The room-EQ program of the left unit, connected with the link's token, correcting ROOM EQ
    // with the unit's edit window open.
    void startProgramForTheLeftUnit() {
        ASSERT_NE(openWindow(kLeft), nullptr);
        globals().LinkDeviceIndex = kLeft;
        globals().ZazKind = 3;
        const QByteArray token = OutsideObjects::state().BridgeServer->token();
        Bytes hello(token.begin(), token.end());
        hello.push_back(uint8_t(kLeft));
        ASSERT_TRUE(program.connect(uint16_t(MainWindowState::state().ZazPort), hello));
        ASSERT_TRUE(QTest::qWaitFor([] { return OutsideObjects::state().LinkClientState[kLeft] == 1; }, 2000));
    }

    void writeFile(const QString& path, const Bytes& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
    }
    static Bytes readFile(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray b = f.readAll();
        return Bytes(b.begin(), b.end());
    }

    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RawLinkClient program;
};

struct WayIn {
    const char* name;
    // Prepares what comes in (files, windows, the program); run before what the units hold is
    // noted.
    std::function<void(WaysIn&)> prepare;
    // Brings it in; the reply of the link, if any, is checked here.
    std::function<void(WaysIn&)> comeIn;
    const char* message;  // the box it gives, "" for none
};

// A preset file whose rows are five 1 kHz bells but for byte `at` of each, which holds `value`;
// USER 1 chosen from it is refused with `message`.
WayIn presetRowWith(const char* what, size_t at, uint8_t value, const char* message) {
    return {what,
            [at, value](WaysIn& t) {
                Bytes file{GroupEqPresets::kPresetFileMark};
                GroupEqPresets::PresetRow row{};
                for (size_t b = 0; b < 5; ++b) {
                    row[b] = 0;
                    row[5 + b] = 3, row[10 + b] = 232;  // 1 kHz
                    row[15 + b] = 10, row[20 + b] = 30;
                }
                row[at] = value;
                for (int r = 0; r < 3; ++r) file.insert(file.end(), row.begin(), row.end());
                t.writeFile(QDir(t.folder.path()).filePath("GroupP.lst"), file);
                // The group window reads the preset file as it loads.
                ModGroups::ShowGroupWindow(kGroup);
            },
            [](WaysIn& t) {
                Groups::state().OpeningGroup = kGroup;
                t.main->PresetGroupPEQMenuItem_Click(7);
            },
            message};
}

// Load Project of a project whose right unit's output low pass is of `type`.
WayIn projectWithOutputLowPass(const char* what, uint8_t type) {
    return {what,
            [type](WaysIn& t) {
                ProjectFile::Project project = ProjectFile::capture(ProjectFile::kPrjVersion);
                project.blocks[kRight]->satParams[Sat::OutputLowPassType + 1] = type;
                const auto bytes = ProjectFile::encode(project, ProjectFile::Form::Contiguous);
                ASSERT_TRUE(bytes.has_value());
                t.writeFile(QDir(t.folder.path()).filePath("Project/site.prj"), *bytes);
            },
            [](WaysIn& t) {
                t.dialogs.chooseNext(QDir(t.folder.path()).filePath("Project/site.prj"));
                t.main->ImageButton_Click(1);
            },
            " File wrong "};
}

const WayIn kWays[] = {
    presetRowWith("a preset row with band type 30", 2, 30,
                  "The preset USER 1 is not loaded: it holds values the editor does not save:\n"
                  "  EQ band 3 shape: not one of its choices, shown as Ext"),
    presetRowWith("a preset row with a band Q code of 120", 15, 120,
                  "The preset USER 1 is not loaded: it holds values the editor does not save:\n"
                  "  EQ band 1 Q: beyond its control, shown as 128"),
    {"a band of shape 30 from the room-EQ program", [](WaysIn& t) { t.startProgramForTheLeftUnit(); },
     [](WaysIn& t) {
         const std::vector<ZP::Band> bands{{0, 0x03, 0xE8, 10, 36}, {30, 0x03, 0xE8, 10, 36}};
         const Bytes payload = ZP::encodeBands(bands);
         ASSERT_TRUE(t.program.request(1, common::LinkFrame::make(uint8_t(kLeft), common::ZazStartFile::kLinkMarker,
                                                                  common::LinkFrame::PeqBands, 0, payload)));
         const auto reply = t.program.next(5000);
         ASSERT_TRUE(reply.has_value()) << "a refused command is answered";
         EXPECT_TRUE(reply->body.empty()) << "refused as any bad link command";
     },
     ""},
    projectWithOutputLowPass("a project whose output low pass is of type 23", 23),
    projectWithOutputLowPass("a project whose output low pass is of type 13, a \"---\" of the list", 13),
    {"a SAT program file whose EQ target holds a NaN",
     [](WaysIn& t) {
         const QString path = QDir(t.folder.path()).filePath("preset/stage.sat");
         QDir().mkpath(QFileInfo(path).path());
         t.dialogs.chooseNext(path);
         ASSERT_EQ(SatProgramFile::SaveProgramToPC_SAT(kLeft), SatProgramFile::Result::Done);
         auto program = SatProgramFile::DecodeProgram(t.readFile(path));
         ASSERT_TRUE(program.has_value());
         program->eqTarget.BandQ[4] = std::numeric_limits<double>::quiet_NaN();
         t.writeFile(path, SatProgramFile::EncodeProgram(*program));
     },
     [](WaysIn& t) {
         t.dialogs.chooseNext(QDir(t.folder.path()).filePath("preset/stage.sat"));
         EXPECT_EQ(SatProgramFile::LoadProgramFromPC_SAT(kLeft), SatProgramFile::Result::Refused);
     },
     "Wrong file"},
};

class EveryWayIn : public WaysIn, public testing::WithParamInterface<WayIn> {};

TEST_P(EveryWayIn, IsRefusedThereNothingReachesAUnitAndTheNextStartBringsBackEveryDeviceAndGroup) {
    const WayIn& way = GetParam();
    way.prepare(*this);
    ASSERT_FALSE(HasFatalFailure());
    boxes.clear();
    const Held before = held();
    for (int16_t d : {kLeft, kRight, kSub}) unit(d).clearReceived();

    way.comeIn(*this);
    ASSERT_FALSE(HasFatalFailure());
    if (*way.message == '\0') {
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    } else {
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(way.message)) << boxes.shown()[0].text.toStdString();
    }
    const Held after = held();
    for (int16_t d : {kLeft, kRight, kSub}) {
        SCOPED_TRACE(d);
        expectOnlyPollsAndReads(d);
        EXPECT_EQ(after.memory[size_t(d)], before.memory[size_t(d)]) << "what the unit holds";
    }
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.sub, before.sub);
    EXPECT_EQ(GroupEqPresets::groupRow(after.group), GroupEqPresets::groupRow(before.group));

    exitAndStart();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(boxes.texts().filter("last run").isEmpty()) << boxes.texts().join("|").toStdString();
    for (int16_t d : {kLeft, kRight, kSub}) {
        SCOPED_TRACE(d);
        const DeviceRecord& r = Devices::record(d);
        EXPECT_EQ(r.InUse, -1);
        EXPECT_EQ(r.Name, before.records[size_t(d)].Name);
        EXPECT_EQ(r.Address, before.records[size_t(d)].Address);
        EXPECT_EQ(r.Kind, before.records[size_t(d)].Kind);
        EXPECT_NE(MainWindowState::state().DeviceTiles[size_t(d)], nullptr) << "its tile";
    }
    EXPECT_EQ(DeviceImages::state().SatParams[kLeft], before.left);
    EXPECT_EQ(DeviceImages::state().SatParams[kRight], before.right);
    EXPECT_EQ(DeviceImages::state().SubParams[kSub], before.sub);
    const GroupRecord& g = Groups::state().ZelvoGroups[kGroup];
    EXPECT_EQ(g.InUse, -1);
    EXPECT_EQ(g.Name, "Front");
    EXPECT_EQ(g.Role, before.group.Role);
    EXPECT_EQ(g.Member, before.group.Member);
    EXPECT_EQ(GroupEqPresets::groupRow(g), GroupEqPresets::groupRow(before.group));
    EXPECT_NE(ModGroups::View::windowOf(kGroup), nullptr) << "its window";
}

INSTANTIATE_TEST_SUITE_P(Refused, EveryWayIn, testing::ValuesIn(kWays),
                         [](const testing::TestParamInfo<WayIn>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
}  // namespace mainwindowtest
