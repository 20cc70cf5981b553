// What the editor tells the room-EQ program itself (command 35, after a change made on the unit),
// what becomes of the start file, and the link's state when an exchange fails or a side goes.
#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/ZazStartFile.h"
#include "editor/aeqlink/ZazCommands.h"
#include "editor/aeqlink/ZazLinkServer.h"
#include "editor/aeqlink/ZazResults.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/transport/ModBlockTransfer.h"
#include "platform/bridge/BridgeServer.h"
#include "tests/aeqlink/LinkFixture.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace editor;
using aeqlinktest::Bytes;
using aeqlinktest::LinkFixture;
using testsupport::RawLinkClient;
using testsupport::RawMessage;

constexpr uint8_t D = 1;
namespace SP = common::SatParam;

std::optional<common::ZazStartFile::Contents> readStartFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray b = file.readAll();
    return common::ZazStartFile::decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())));
}

class Command35 : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        ASSERT_TRUE(connectProgram());
    }
    // The program answers 35 with `reply`, or stays silent when it is empty.
    void programAnswers(Bytes reply) {
        program.setResponder([reply](const RawMessage& m) -> std::optional<Bytes> {
            if (m.body.size() < 3 || m.body[2] != 35 || reply.empty()) return std::nullopt;
            return reply;
        });
    }
};

TEST_F(Command35, SendZazCommandChecksTheHeadOfTheReply) {
    struct Case {
        const char* name;
        Bytes reply;
        bool result;
    };
    const Case cases[] = {
        {"read", {D, 120, 35, 0, 0, 0}, true},
        {"not read", {D, 120, 35, 0, 0, 1}, true},
        {"another command", {D, 120, 34, 0, 0, 0}, false},
        {"another device", {2, 120, 35, 0, 0, 0}, false},
        {"another marker", {D, 121, 35, 0, 0, 0}, false},
    };
    uint8_t value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programAnswers(c.reply);
        ++value;
        EXPECT_EQ(ZazCommands::SendZazCommand(D, value), c.result);
        const auto asked = program.answered();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().body, (Bytes{D, 120, 35, 0, 0, value}));
        EXPECT_EQ(ZazLinkServer::state().LinkReplyBuffer, c.reply);
    }
    EXPECT_EQ(program.answered().size(), std::size(cases));
    // The editor counts its own messages from 1.
    EXPECT_EQ(program.answered().front().counter, 1u);
}

TEST_F(Command35, NoProgramForTheUnitMeansNothingIsSent) {
    EXPECT_EQ(ZazLinkServer::WriteDataToClient(5, Bytes{5, 120, 35, 0, 0, 1}, 6), 1);
    EXPECT_TRUE(ZazCommands::SendZazCommand(5, 1));
    EXPECT_FALSE(program.anyWithin(50));
    EXPECT_TRUE(program.answered().empty());
}

TEST_F(Command35, TheStartFileStaysOnlyWhenTheProgramReadIt) {
    struct Case {
        const char* name;
        Bytes reply;
        bool kept;
    };
    const Case cases[] = {
        {"status 0", {D, 120, 35, 0, 0, 0}, true},
        {"status 1", {D, 120, 35, 0, 0, 1}, false},
        {"a reply to something else", {D, 120, 34, 0, 0, 0}, false},
    };
    globals().ZazKind = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programAnswers(c.reply);
        EXPECT_EQ(ZazCommands::NotifyZazProgram(D, 2, 3), c.kept);
        EXPECT_EQ(QFile::exists(startFilePath()), c.kept);
        if (c.kept) {
            const auto contents = readStartFile(startFilePath());
            ASSERT_TRUE(contents.has_value());
            EXPECT_EQ(contents->Device, D);
            EXPECT_EQ(contents->ZazKind, 2);
            EXPECT_EQ(contents->Port, port);
        }
    }
    // No program for the unit: the file nobody takes does not stay either.
    EXPECT_FALSE(ZazCommands::NotifyZazProgram(5, 2, 1));
    EXPECT_FALSE(QFile::exists(startFilePath()));
}

TEST_F(Command35, AFailedExchangeClosesTheLinkAndClearsItsState) {
    struct Case {
        const char* name;
        Bytes reply;  // empty: silent
    };
    const Case cases[] = {{"silent", {}}, {"a reply of another length", {D, 120, 35, 0, 0, 0, 0}}};
    ZazLinkServer::settings().replyTimeoutMs = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programAnswers(c.reply);
        EXPECT_FALSE(ZazCommands::NotifyZazProgram(D, 0, 1));
        EXPECT_FALSE(QFile::exists(startFilePath()));
        EXPECT_EQ(OutsideObjects::state().LinkClientState[D], 0);
        // The disconnect follows, so nothing waits for a program that cannot be reached.
        QTRY_COMPARE_WITH_TIMEOUT(globals().LinkBusy, int16_t(0), 2000);
        EXPECT_EQ(globals().LinkDeviceIndex, 0);
        EXPECT_TRUE(program.waitClosed(2000));
        // The button starts the program again.
        program.close();
        globals().LinkDeviceIndex = D;
        ASSERT_TRUE(connectProgram());
    }
}

TEST_F(Command35, ARequestCrossingTheWaitIsHandledAfterIt) {
    bool tapsApplied = false;
    bool appliedDuringTheWait = false;
    bool waiting = false;
    ZazResults::hooks().ApplyZazFirTaps = [&](int16_t, int16_t, std::span<const uint8_t>) {
        appliedDuringTheWait = waiting;
        tapsApplied = true;
        return ZazResults::Taken::Whole;
    };
    // The program sends its FIR just as the editor's 35 reaches it, and answers the 35.
    program.setResponder([this](const RawMessage& m) -> std::optional<Bytes> {
        if (m.body.size() < 3 || m.body[2] != 35) return std::nullopt;
        program.request(1000, Bytes{D, 120, 34, 0, 6, 0, 1, 2, 3, 4, 5, 6});
        return Bytes{D, 120, 35, 0, 0, 0};
    });
    waiting = true;
    EXPECT_TRUE(ZazCommands::NotifyZazProgram(D, 0, 1));
    waiting = false;
    const auto reply = program.next(3000);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->body, (Bytes{D, 120, 34, 0, 6, 1}));
    EXPECT_TRUE(tapsApplied);
    EXPECT_FALSE(appliedDuringTheWait);
    EXPECT_EQ(OutsideObjects::state().LinkClientState[D], 1);
}

TEST_F(Command35, AProgramThatGoesClearsTheLink) {
    EXPECT_EQ(globals().LinkBusy, -1);
    EXPECT_EQ(globals().LinkDeviceIndex, D);
    program.close();
    QTRY_COMPARE_WITH_TIMEOUT(globals().LinkBusy, int16_t(0), 2000);
    EXPECT_EQ(globals().LinkDeviceIndex, 0);
    EXPECT_EQ(OutsideObjects::state().LinkClientState[D], 0);
    // Nobody is expected now: not even the same unit's id is admitted.
    EXPECT_FALSE(connectProgram());
    EXPECT_TRUE(program.waitClosed(2000));
}

TEST_F(Command35, OnlyTheStartedUnitsProgramIsAdmittedAndOnlyOne) {
    const QByteArray token = OutsideObjects::state().BridgeServer->token();
    for (uint8_t id : {uint8_t(D), uint8_t(2)}) {
        SCOPED_TRACE(int(id));
        RawLinkClient second;
        Bytes hello(token.begin(), token.end());
        hello.push_back(id);
        ASSERT_TRUE(second.connect(uint16_t(port), hello));
        EXPECT_TRUE(second.waitClosed(2000));
    }
    EXPECT_EQ(OutsideObjects::state().LinkClientState[2], 0);
    EXPECT_EQ(globals().LinkDeviceIndex, D);
    EXPECT_EQ(ask(Bytes{D, 120, 36, 0, 0, 0}), (Bytes{D, 120, 36, 0, 0, 0}));
}

// A change made on the unit itself, found by the meter poll: the program hears of it once.
class ChangeOnTheUnit : public Command35 {
protected:
    void SetUp() override {
        Command35::SetUp();
        ASSERT_EQ(ModBlockTransfer::ReadSatInfoBlock(D, 0), -1);
        ASSERT_EQ(ModBlockTransfer::ReadSatParams(D, 0), -1);
        Devices::record(D).EditWindowOpen = -1;  // the automatic update compares only then
        programAnswers(Bytes{D, 120, 35, 0, 0, 0});
        device().clearReceived();
    }
    // Record byte `byte` of the parameter image, written on the unit's front panel.
    void panel(int byte, uint8_t value) {
        const uint32_t address = uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(byte));
        device().frontPanelWrite(address, Bytes{value}, 0x02);
    }
    uint8_t held(int byte) { return DeviceImages::state().SatParams[D][size_t(byte)]; }
};

TEST_F(ChangeOnTheUnit, TheSectionsBypassOrOutputModeRewritesTheStartFileAndSends35Once) {
    struct Case {
        const char* name;
        int16_t kind;
        int byte;
        uint8_t mask;  // the bit flipped; 0: the byte changes by one
        uint8_t value;
    };
    const Case cases[] = {
        {"ROOM EQ bypass", 3, SP::InputEqBypass, 0x02, 1},
        {"PRE X-OVER FIR bypass", 4, SP::InputFirEnable, 0x02, 1},
        {"INPUT bypass", 0, SP::InputEqBypass, 0x01, 1},
        {"HIGH output mode", 2, SP::XoverMode, 0, 2},
        {"LOW EQ bypass", 1, SP::OutputEqBypass, 0x01, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        globals().ZazKind = c.kind;
        const size_t before = program.answered().size();
        const uint8_t now = held(c.byte);
        const uint8_t changed = c.mask ? uint8_t(now ^ c.mask) : uint8_t(now + 1);
        panel(c.byte, changed);
        ModVuMeter::PollDevices();
        const auto asked = program.answered();
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(asked.back().body, (Bytes{D, 120, 35, 0, 0, c.value}));
        // The program's start file holds the unit as it is now.
        const auto contents = readStartFile(startFilePath());
        ASSERT_TRUE(contents.has_value());
        EXPECT_EQ(contents->ZazKind, c.kind);
        EXPECT_EQ(common::deviceImageRecord(contents->Image)[size_t(c.byte)], changed);
        EXPECT_EQ(held(c.byte), changed);
        // Nothing new on the unit: no second notice.
        ModVuMeter::PollDevices();
        EXPECT_EQ(program.answered().size(), before + 1);
    }
}

TEST_F(ChangeOnTheUnit, AChangeOutsideTheSectionSendsNothing) {
    globals().ZazKind = 3;  // ROOM EQ: its bits of the EQ bypass and FIR enable bytes
    panel(SP::InputEqBypass, uint8_t(held(SP::InputEqBypass) ^ 0x01));  // INPUT's bit
    ModVuMeter::PollDevices();
    EXPECT_TRUE(program.answered().empty());
    EXPECT_FALSE(QFile::exists(startFilePath()));
}

}  // namespace
