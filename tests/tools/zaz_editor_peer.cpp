// The editor's end of a correction upload, for the room-EQ program's tests, which run the
// program's side themselves: the editor offscreen with one simulated SAT as unit 1, its link
// server, the unit's edit window on the section the correction is for and the start file written
// as the ZAZ button writes it. Its environment names the section (ZAZ_PEER_KIND, 0..4), the
// outputs' crossover mode (ZAZ_PEER_XOVER), further bytes of the unit's parameters
// (ZAZ_PEER_PARAMS, "byte=value,..." in record layout) and the program folder (ZAZ_PEER_FOLDER),
// whose Bin gets the start file. Then it acts on one line of standard input at a time, answering on one
// line of standard output that begins with "@ " (the test framework writes the rest):
//   params      -> "@ params HEX"   the unit's parameter image, record layout, from its memory
//   read A N    -> "@ read HEX"     N bytes of the unit's memory from address A
//   write A HEX -> "@ write"        the bytes written into the unit's memory from address A, as
//                  by another hand than this editor's (its images stay as they were)
//   zaz         -> "@ zaz STARTFILE" the ZAZ button clicked again once the editor saw the program
//                  of before go: the start file written anew
//   journal     -> "@ journal C:A:N:P .." the device commands the unit received, in order: the
//                  command, the address and length of a block read or write, and the hex of
//                  the eight parameter bytes (of the compressor's nine data bytes)
//   front B V M -> "@ front T"      a change made on the unit's own panel: record byte B of its
//                  parameters becomes V (hex) with change bits M, and the editor's automatic
//                  update runs as its status poll would start it; T is 1 when the program took
//                  the notice the update sent it (command 35), else 0
//   slow MS N   -> "@ slow"         the unit answers each of its next N frames MS ms late
//   online F    -> "@ online"       the unit's tile reads On-line (F 1) or Off-line (F 0), as
//                  after the editor lost it; off line the editor sends it nothing; on line the
//                  unit answers again, whatever a "lose" did to it
//   lose C [F]  -> "@ lose"         the unit drops out when link command C (33 or 34) next comes:
//                  without F, before the editor applies it the unit stops answering and its tile
//                  reads Off-line, as once the editor has lost it; with F, the unit closes its
//                  connection at its F-th frame of that command, so the editor loses it on the way
//   garble C F  -> "@ garble"       the unit answers its F-th frame of link command C (33 or
//                  34), and the frame sent again, with bytes that are no frame, so the editor
//                  gives the command up; the unit is found on line again at once, before the
//                  editor's reply goes out, as its status poll would find it
//   close       -> "@ close"        the user closes the unit's edit window: the editor takes
//                  no result for the unit from then on
//   boxes       -> "@ boxes T:X .." the boxes the editor showed since the last asking, each as
//                  the hex of its title and of its text (UTF-8)
//   quit        -> "@ bye"
// It first writes "@ ready PORT STARTFILE", or "@ failed WHY".
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/aeqlink/ZazCommands.h"
#include "editor/aeqlink/ZazResults.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ZazStart.h"
#include "editor/transport/ModAutoUpdate.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/tools/StdinLines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>

namespace {

using namespace editor;

constexpr int16_t D = 1;

void say(const QString& line) {
    std::fputs(("@ " + line + '\n').toLatin1().constData(), stdout);
    std::fflush(stdout);
}

QString hex(const std::vector<uint8_t>& bytes) {
    QString out;
    for (uint8_t b : bytes) out += QString::asprintf("%02X", b);
    return out;
}

class EditorSide : public testsupport::EditWindowFixture {
protected:
    void TearDown() override {
        editor::ZazResults::resetHooks();
        ModAutoUpdate::reset();
        OutsideObjects::reset();
        ZazStart::reset();
        EditWindowFixture::TearDown();
    }

    // Until quit or the end of standard input.
    void serve() {
        QEventLoop loop;
        const auto input = testtools::readStdinLines(
            [&](const QStringList& words) {
                if (!act(words)) loop.quit();
            },
            [&] { loop.quit(); });
        loop.exec();
    }

    // The unit stops answering and the editor counts it off line, once, at link command `command`;
    // or the unit drops its connection (or garbles its reply) at its m_loseAtFrame-th frame of it.
    void dropOutAt(int command) {
        if (m_loseAt != command) return;
        m_loseAt = 0;
        if (m_garble) {
            unit(D).injectFaultAtFrame(m_loseAtFrame, devicesim::Fault::Garbage, 2);
            m_findAgain = true;
            return;
        }
        if (m_loseAtFrame > 0) {
            unit(D).injectFaultAtFrame(m_loseAtFrame, devicesim::Fault::CloseConnection, 1000);
            return;
        }
        unit(D).injectFault(devicesim::Fault::Silence);
        Devices::record(D).IsOnline = 0;
    }
    void faultAt(const QStringList& words, bool garble) {
        m_loseAt = words.value(1).toInt();
        m_loseAtFrame = words.value(2).toInt();
        m_garble = garble;
        auto& results = editor::ZazResults::hooks();
        results.ApplyZazPeqBands = [this](int16_t device, int16_t kind, std::span<const uint8_t> bands) {
            dropOutAt(33);
            return foundAgain(editor::ZazResults::ApplyZazPeqBands(device, kind, bands));
        };
        results.ApplyZazFirTaps = [this](int16_t device, int16_t kind, std::span<const uint8_t> taps) {
            dropOutAt(34);
            return foundAgain(editor::ZazResults::ApplyZazFirTaps(device, kind, taps));
        };
    }
    editor::ZazResults::Taken foundAgain(editor::ZazResults::Taken taken) {
        if (m_findAgain) {
            m_findAgain = false;
            unit(D).clearFaults();
            Devices::record(D).IsOnline = -1;
        }
        return taken;
    }
    int m_loseAt = 0;
    int m_loseAtFrame = 0;
    bool m_garble = false;
    bool m_findAgain = false;
    size_t m_boxesTold = 0;
    FrmEditSat* m_window = nullptr;

    // False once asked to end.
    bool act(const QStringList& words) {
        const QString verb = words.value(0);
        if (verb == "params") {
            const std::vector<uint8_t> device = unit(D).read(common::kSatParamsAddress, common::kSatParamsSize);
            common::SatParamBytes image{};
            std::copy(device.begin(), device.end(), image.begin());
            const common::SatParamBytes record = common::satParamsDeviceToRecord(image);
            say("params " + hex(std::vector<uint8_t>(record.begin(), record.end())));
        } else if (verb == "read") {
            say("read " + hex(unit(D).read(words.value(1).toUInt(), words.value(2).toUInt())));
        } else if (verb == "write") {
            const QByteArray bytes = QByteArray::fromHex(words.value(2).toLatin1());
            unit(D).write(words.value(1).toUInt(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
            say("write");
        } else if (verb == "zaz") {
            // The button does nothing while the program of before still counts as running.
            QElapsedTimer clock;
            clock.start();
            while (globals().LinkBusy == -1 && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (globals().LinkBusy != -1 && ZazStart::WriteZazStartFile(D, EditState::editPage(D))) {
                // What the button does once the program started: the link takes it.
                globals().LinkDeviceIndex = D;
                globals().ZazKind = EditState::editPage(D);
                say("zaz " + ZazStart::ZazStartFilePath());
            } else {
                say("zaz");
            }
        } else if (verb == "journal") {
            QString line = QStringLiteral("journal");
            for (const auto& frame : unit(D).received())
                line += QStringLiteral(" %1:%2:%3:").arg(frame.command).arg(frame.blockAddress).arg(frame.blockLength) +
                        hex(frame.command == common::Protocol::kCmdCompressor
                                ? frame.data
                                : std::vector<uint8_t>(frame.params.begin(), frame.params.end()));
            say(line);
        } else if (verb == "front") {
            const int byte = words.value(1).toInt();
            const QByteArray value = QByteArray::fromHex(words.value(2).toLatin1());
            if (byte < 0 || byte >= int(common::kSatParamsSize) || value.size() != 1) {
                say("front 0");
                return true;
            }
            unit(D).frontPanelWrite(uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(byte)),
                                    std::vector<uint8_t>{uint8_t(value[0])}, uint8_t(words.value(3).toUInt(nullptr, 16)));
            bool took = false;
            ModAutoUpdate::hooks().NotifyZazProgram = [&took](int16_t device, int16_t kind, uint8_t change) {
                return took = ZazCommands::NotifyZazProgram(device, kind, change);
            };
            auto& update = ModAutoUpdate::state();
            update.AutoUpdateDevice = D;
            update.ReReadImage = 1;
            ModAutoUpdate::AutoUpdateSat();
            say(QStringLiteral("front %1").arg(took ? 1 : 0));
        } else if (verb == "slow") {
            unit(D).setSlowReplyMs(words.value(1).toInt());
            unit(D).injectFault(devicesim::Fault::SlowReply, words.value(2).toInt());
            say("slow");
        } else if (verb == "online") {
            Devices::record(D).IsOnline = words.value(1) == "1" ? int16_t(-1) : int16_t(0);
            if (words.value(1) == "1") unit(D).clearFaults();
            say("online");
        } else if (verb == "lose") {
            faultAt(words, false);
            say("lose");
        } else if (verb == "garble") {
            faultAt(words, true);
            say("garble");
        } else if (verb == "boxes") {
            // A box the editor tells once its reply is out comes from its event loop.
            QCoreApplication::processEvents();
            QString line = QStringLiteral("boxes");
            const auto& shown = boxes.shown();
            for (size_t i = m_boxesTold; i < shown.size(); ++i)
                line += QStringLiteral(" ") + QString::fromLatin1(shown[i].title.toUtf8().toHex()) + QStringLiteral(":") +
                        QString::fromLatin1(shown[i].text.toUtf8().toHex());
            m_boxesTold = shown.size();
            say(line);
        } else if (verb == "close") {
            if (m_window) m_window->ImgWinClose_Click();
            say("close");
        } else if (verb == "quit") {
            say("bye");
            return false;
        }
        return true;
    }
};

TEST_F(EditorSide, ServesTheRoomEqProgram) {
    const int16_t kind = int16_t(qEnvironmentVariableIntValue("ZAZ_PEER_KIND"));
    const uint8_t xover = uint8_t(qEnvironmentVariableIntValue("ZAZ_PEER_XOVER"));
    const QString folder = qEnvironmentVariable("ZAZ_PEER_FOLDER");
    MainWindowState::state().ProgramFolder = folder;
    OutsideObjects::settings().bridgePort = 0;
    MainWindowState::state().ZazPort = OutsideObjects::startBridge();
    if (MainWindowState::state().ZazPort <= 0) return say("failed no link server");

    addUnit(D, 0);
    const int xoverByte = common::SatParam::XoverMode;
    std::vector<std::pair<int, uint8_t>> bytes{{xoverByte, xover}};
    for (const QString& item : qEnvironmentVariable("ZAZ_PEER_PARAMS").split(',', Qt::SkipEmptyParts)) {
        const QStringList pair = item.split('=');
        const int at = pair.value(0).toInt();
        if (pair.size() != 2 || at < 0 || at >= common::kSatParamsSize) return say("failed bad parameter " + item);
        bytes.emplace_back(at, uint8_t(pair[1].toInt()));
    }
    for (const auto& [at, value] : bytes) {
        DeviceImages::state().SatParams[D][size_t(at)] = value;
        unit(D).write(uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(at)),
                      std::vector<uint8_t>{value});
    }
    m_window = qobject_cast<FrmEditSat*>(openWindow(D));
    if (!m_window) return say("failed no edit window");
    m_window->SetPageTab(D, kind);
    unit(D).clearReceived();
    // The unit answers on the network: the editor counts it on line, as its scan would.
    Devices::record(D).IsOnline = -1;
    // What the ZAZ button does before it starts the program.
    globals().LinkDeviceIndex = D;
    globals().ZazKind = kind;
    if (!ZazStart::WriteZazStartFile(D, kind)) return say("failed no start file");
    say(QStringLiteral("ready %1 %2").arg(MainWindowState::state().ZazPort).arg(ZazStart::ZazStartFilePath()));
    serve();
}

}  // namespace
