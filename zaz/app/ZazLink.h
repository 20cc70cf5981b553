#pragma once
#include "common/ZazStartFile.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform {
class BridgeClient;
}

// The room-EQ program's end of the link to the editor: connecting, one request and its reply,
// the editor's command 35 (the start file was rewritten), the loss of the editor, and the two
// ways the rest of the program reaches the editor: SendEditorCommand (bypass bits, the on-line
// query, PEQ bands, FIR taps) and TunnelDeviceCommand (a device command the editor passes on to
// the unit). Everything runs on the window thread; a request blocks it until its reply is in or
// the reply time-out has passed, answering a command 35 that arrives meanwhile.
namespace zaz::ZazLink {

struct Settings {
    int connectTimeoutMs = 2000;
    // A FIR sent to a unit and its linked units over USB takes the editor a long time.
    int replyTimeoutMs = 120000;
    QString startFilePath;  // empty: bin.ini beside this program
    // How often a request still waiting on the editor says so (Hooks::Waiting).
    int waitingTickMs = 150;
};
Settings& settings();
QString startFilePath();  // the setting, or bin.ini beside this program

struct State {
    // The link values of the last good read of the start file.
    int16_t ClientId = 0;  // the unit's index, and the program's id on the link
    int32_t ZazPort = 0;
    uint8_t LinkMarker = common::ZazStartFile::kLinkMarker;
    std::vector<uint8_t> LinkToken;
    common::ZazStartFile::DeviceRecordFields ZazDeviceRecord;  // IsOnline follows replies to 32 and 13

    int16_t LinkConnected = 0;  // 1 while connected
    double LinkLastCounter = 0;
    std::vector<uint8_t> LinkReplyBuffer;              // the reply to the last request
    std::array<uint8_t, 801> TunnelDataBuffer{};       // data bytes of tunnelled commands 7 and 23
    std::vector<uint8_t> ZazPayloadBuffer;             // payload of commands 33 and 34
    int16_t DeviceRefreshPending = 0;                  // -1 once a command 35 was taken over
    std::array<int16_t, 2> EditorRefreshFlags{};       // -1: bypass (0) or output mode (1) changed
    std::unique_ptr<platform::BridgeClient> Client;
    uint32_t WaitingTicks = 0;  // how often requests have said they still wait, over the run
};
State& state();
void reset();  // state (the client released) and settings and hooks

struct Hooks {
    // Reads the start file anew and takes its values; false when it could not be read. The
    // default is the program's own reader (ZazMain::ReadZazStartFile).
    std::function<bool()> ReadZazStartFile;
    // The editor went away: the program closes its window, which ends it.
    std::function<void()> UnloadMainWindow = [] {};
    // A request has waited another waitingTickMs on the editor (true), or one that did so has
    // ended (false): long device work, which the window shows. Called within the wait, with no
    // event loop running; it must not use the link.
    std::function<void(bool waiting)> Waiting = [](bool) {};
};
Hooks& hooks();

// Takes the link values of a start file into State.
void takeStartFile(const common::ZazStartFile::Contents& contents);

// The bridge client, created with its events wired to the handlers below; released by reset().
void createClient();
// Closes the connection (the window's close), without the loss handler.
void ClientDisconnect();
// Lets the client go; safe from within one of its own events.
void releaseClient();

// True when connected, at once if already so.
bool ConnectToServer(int32_t port);
// One request and its reply of replyLength bytes into LinkReplyBuffer: 0, 1 when not connected
// (nothing sent), otherwise the link's code above 0.
int32_t WriteDataToServer(std::span<const uint8_t> frame, uint16_t replyLength);
// Commands 30, 31, 32 and 36 (6 bytes) and 33 and 34 (length bytes of ZazPayloadBuffer);
// connects first when needed. True when the editor answered with the request's head, and for 33
// and 34 said the unit is on line (their reply's byte 5 sets the on-line flag either way).
bool SendEditorCommand(int16_t clientId, uint8_t marker, uint8_t command, uint16_t length, uint8_t value);
// What of a band (33) or FIR (34) command reached the unit, as the editor's reply tells it.
enum class PartReached {
    Whole,    // the unit took it and is on line
    Nothing,  // none of it reached the unit: the editor refused it with no bytes, or it was not sent
    Unknown,  // the unit may hold any part of it: it did not take it whole, or no answer came
};
// Sends command 33 or 34 with `length` bytes of ZazPayloadBuffer, as SendEditorCommand does.
PartReached SendEditorPart(int16_t clientId, uint8_t marker, uint8_t command, uint16_t length);
// Asks the editor whether the unit is on line (command 32); no answer counts as off line.
bool AskDeviceOnline();
// Has the editor send a device command to the unit (TunnelDataBuffer carries the data of 7 and
// 23) and read its answer. 0 when the exchange was made, -1 when it failed, the reply does not
// answer it or the editor says the unit is off line (it then sent nothing).
int16_t TunnelDeviceCommand(uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5, uint8_t p6,
                            uint8_t p7, uint8_t p8);

// `length` bytes of the unit's memory as it holds them, read through the editor (tunnelled block
// reads, tap data unscrambled by the editor) in blocks the tunnel carries; empty when a read
// failed, was refused or the unit is off line. Blocks for the reads.
std::vector<uint8_t> ReadUnitMemory(uint32_t address, uint32_t length);

void Client_ServerCommandReceived(double counter, const QByteArray& frame);
void Client_ServerDisconnected();
void RequestReplay(std::span<const uint8_t> frame);

}  // namespace zaz::ZazLink
