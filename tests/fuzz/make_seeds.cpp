// Writes a few valid inputs for each fuzz target into the corpus folder given, made by the
// project's own writers and by real exchanges with the simulator (recorded in the form the
// targets' stand-in link replays). Run by hand when a target's input layout changes.
#ifdef NAXO_FUZZ_ZAZ_STATE
#include "zaz/state/ColorSettingsFile.h"
#include "zaz/state/StateFiles.h"
#include "zaz/state/TapsWithoutBandsFile.h"
#endif
#ifdef NAXO_FUZZ_ZAZ_FILE
#include "zaz/sessions/ZazFile.h"
#endif
#ifdef NAXO_FUZZ_ZAZ_START
#include "zaz/measure/IrFile.h"
#endif
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirEqTargetCodec.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GeqTextFile.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/services/ProjectFile.h"
#include "editor/transport/FrmSearch.h"
#ifdef NAXO_FUZZ_SAF
#include "editor/devicemodel/TapPacking.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/SafFile.h"
#include "editor/sat/SatProgramFile.h"
#include "platform/base/ByteStream.h"
#endif
#include "common/IrwFile.h"
#include "common/LinkFrame.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "common/ZazStartFile.h"
#include "editor/devicemodel/TapPacking.h"
#include "editor/firimport/ExternalFirFile.h"
#include "editor/firwizard/WizardFile.h"
#include "editor/services/BackupFile.h"
#include "editor/sat/SafFile.h"
#include "editor/sub/SubProgramFile.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/bridge/BridgeMessage.h"
#include "platform/firmware/FirmwareFile.h"
#include "platform/ui/IniFile.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/BandsFile.h"
#include "tools/devicesim/SimBootloader.h"
#include "tools/devicesim/SimDevice.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <variant>
#include <zlib.h>

using namespace editor;
namespace P = common::Protocol;
using Bytes = std::vector<uint8_t>;

namespace {

// The corpus folder. main sets it from the command line before the first seed function runs, and
// save() builds each path from it as folder/target/name.
QString g_corpus;

// Puts one seed in the target's own folder, making the folder first if it is not there. A seed of
// the same name is replaced, while other files in the folder stay. A folder that could not be made
// shows up as a failed open, and a failure ends the whole run with status 1, so no later seed is
// written.
void save(const char* target, const char* name, const Bytes& bytes) {
    QDir().mkpath(g_corpus + "/" + target);
    QFile file(g_corpus + "/" + target + "/" + name);
    // write() gives -1 on an error and a smaller count on a short write, so the one comparison
    // covers both. An empty seed passes, with 0 against 0.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        std::exit(1);
    }
}

Bytes bytesOf(const QByteArray& a) { return Bytes(a.begin(), a.end()); }

// The editor's link to a simulator, writing down each reply (and each open) as the targets'
// stand-in link reads it back: a raw-mode byte and the reply as it came.
class RecordingLink : public platform::TcpTransport {
public:
    // The link keeps a reference to the caller's seed, so the seed must outlive it; the callers
    // declare the seed first. Sharing one buffer is what lets a caller's operation bytes and the
    // recorded replies land in the order they happened.
    RecordingLink(uint16_t port, Bytes& seed) : TcpTransport(settingsFor(port)), m_seed(seed) {}
    // The address and port asked for are ignored: the call goes to the simulator on this machine
    // at the port given to the constructor. Only the outcome is recorded, 0xFF for Ok and 0x00 for
    // anything else.
    int32_t open(int channel, const std::string&, uint16_t, int timeoutMs) override {
        const int32_t r = TcpTransport::open(channel, "127.0.0.1", devicePort(), timeoutMs);
        m_seed.push_back(r == Ok ? 0xFF : 0x00);
        return r;
    }
    // The whole buffer is recorded whatever the result, so the size of an entry depends on what
    // the caller asked for and not on the bytes that arrived. A 64-byte read adds 65 bytes: the
    // mode byte, then the 64.
    int32_t read(int channel, std::span<uint8_t> buffer, int timeoutMs) override {
        const int32_t r = TcpTransport::read(channel, buffer, timeoutMs);
        m_seed.push_back(fuzz::kReplyRaw);
        m_seed.insert(m_seed.end(), buffer.begin(), buffer.end());
        return r;
    }

private:
    // Static because its result is handed to the base class constructor, which runs before m_seed
    // is bound.
    static Settings settingsFor(uint16_t port) {
        Settings s;
        s.devicePort = port;
        return s;
    }
    Bytes& m_seed;
};

// The editor's serial link to a simulator's pty, writing down each reply (and each connect)
// as the targets' stand-in serial link reads it back.
class RecordingSerial : public platform::UsbSerial {
public:
    // As with the LAN link, the seed is held by reference and must outlive this object.
    RecordingSerial(const std::string& pty, Bytes& seed) : UsbSerial(settingsFor(pty)), m_seed(seed) {}
    // Success is 0 here, where the LAN link compares with Ok; the byte recorded for it is the same
    // 0xFF. A search of the ports that tries a connect leaves its byte in the seed in the same
    // way.
    int32_t Connect(const QString& name, int32_t baud) override {
        const int32_t r = UsbSerial::Connect(name, baud);
        m_seed.push_back(r == 0 ? 0xFF : 0x00);
        return r;
    }
    int32_t ReadCommandResponse(std::span<uint8_t> buffer, int timeoutMs) override {
        const int32_t r = UsbSerial::ReadCommandResponse(buffer, timeoutMs);
        m_seed.push_back(fuzz::kReplyRaw);
        m_seed.insert(m_seed.end(), buffer.begin(), buffer.end());
        return r;
    }

private:
    // The simulator's pty is the only entry in the list of ports, so a port search has a single
    // candidate.
    static Settings settingsFor(const std::string& pty) {
        Settings s;
        s.ports = QStringList{QString::fromStdString(pty)};
        return s;
    }
    Bytes& m_seed;
};

// Gives a running simulator of the kind asked for; the seed names show 0 as a SAT and 1 as a SUB.
// With serial set, the caller reaches it through ptyPath() instead of port(). A failed start ends
// the run, so callers need no null check, but they do stop the simulator themselves when the
// recording is done.
std::unique_ptr<devicesim::SimDevice> startSim(uint8_t kind, bool serial = false) {
    devicesim::Config config;
    config.kind = kind;
    config.address = "127.0.0.1";
    config.serial = serial;
    auto sim = std::make_unique<devicesim::SimDevice>(config);
    if (!sim->start()) {
        std::fprintf(stderr, "simulator did not start\n");
        std::exit(1);
    }
    return sim;
}

// The link slot 1 reaches the simulator by: the LAN or the serial one.
using SlotLink = std::variant<RecordingLink*, RecordingSerial*>;

// Slot 1 as the targets set it up, its channel open to the simulator over `link`. The open is the
// targets' starting state, not part of the input: its recorded byte comes off `seed` again.
void connectSlot(SlotLink link, uint8_t kind, Bytes& seed) {
    // get_if gives null when the variant holds the LAN link, so this one pointer is both the test
    // for serial and the way to reach the link.
    RecordingSerial* const* serial = std::get_if<RecordingSerial*>(&link);
    fuzz::resetEditor();
    if (serial) ModTxRx::installUsbSerial(*serial);
    else ModTxRx::installTransport(std::get<RecordingLink*>(link));
    // The recording waits on real exchanges, so the read timeout is set here, after the reset, to
    // 2000 ms.
    ModTxRx::settings().readTimeoutMs = 2000;
    DeviceRecord& rec = Devices::record(1);
    // These flags use -1 for set and 0 for clear, so -1 marks the slot as used and on line.
    rec.InUse = -1;
    rec.IsOnline = -1;
    rec.Interface = serial ? InterfaceUsb : InterfaceLan;
    rec.Kind = kind;
    rec.Address = serial ? QStringLiteral("USB") : QStringLiteral("127.0.0.1");
    if (serial) (*serial)->Connect(QStringLiteral("COM1"), 57600);
    else std::get<RecordingLink*>(link)->open(1, "", 0, 2000);
    // This relies on the open or connect having added its byte last. For a SUB on the LAN the seed
    // goes from {1} to {1, 0xFF} and back to {1}, leaving only the set-up byte ahead of the first
    // operation.
    seed.pop_back();
    // The frames made by hand in simSeeds and zazLinkSeeds are addressed to the same 0x21.
    ModTxRx::state().DeviceAddressBytes[1] = 0x21;
}

// Records one command session with a SAT and one with a SUB. A seed is the kind byte, then for
// each step the operation bytes followed by whatever the link recorded while the real command ran,
// so a replay can issue the same command and find its reply next in the input.
void deviceReplySeeds() {
    for (uint8_t kind : {uint8_t(0), uint8_t(1)}) {
        auto sim = startSim(kind);
        Bytes seed{kind};
        RecordingLink link(sim->port(), seed);
        connectSlot(&link, kind, seed);
        // The operation bytes must go in before TxCommand runs: the link appends the reply during
        // that call, and a reply ahead of its operation would be read as the wrong thing. The two
        // arguments have to describe the same command, since nothing here compares them.
        auto call = [&](Bytes op, uint8_t command, ModTxRx::Params params) {
            seed.insert(seed.end(), op.begin(), op.end());
            ModTxRx::TxCommand(1, command, params);
        };
        call({0}, P::kCmdIdentify, {});
        call({1}, P::kCmdStatus, {});
        // The two bytes after operation code 2 are the first two parameters of the handshake, 0x12
        // and 0x34. They are repeated in the operation so that the replay sends the same
        // handshake.
        call({2, 0x12, 0x34}, P::kCmdHandshake, {0x12, 0x34, 0, 0, 0, 0, 0, 0});
        // The 64 after operation code 3 is the length that also stands fifth in the parameters. A
        // change to one must be made to the other, or the recorded reply no longer fits the read.
        call({3, 64, 0}, P::kCmdBlockRead, {0, 0x10, 0, 0, 64, 0, 0, 0});
        call({4}, P::kCmdRelease, {});
        // Operation 5 carries a whole command: its number, 19, and then all eight parameter bytes,
        // ten bytes with the code itself.
        call({5, 19, 0, 3, 0, 0, 0, 0, 0, 0}, 19, {0, 3, 0, 0, 0, 0, 0, 0});
        save("fuzz_device_replies", kind == 1 ? "sub-session" : "sat-session", seed);
        sim->stop();
    }
}

// The same session over the serial link (setup bit 0x20), then the search of the ports, which
// finds the unit on the first.
void usbReplySeeds() {
    for (uint8_t kind : {uint8_t(0), uint8_t(1)}) {
        auto sim = startSim(kind, true);
        // The kind stays in the low bit beside the serial flag, which gives 0x20 for the SAT and
        // 0x21 for the SUB.
        Bytes seed{uint8_t(kind | 0x20)};
        RecordingSerial usb(sim->ptyPath(), seed);
        connectSlot(&usb, kind, seed);
        auto call = [&](Bytes op, uint8_t command, ModTxRx::Params params) {
            seed.insert(seed.end(), op.begin(), op.end());
            // The slot is marked on line before each command, which the LAN session does only once
            // in connectSlot, so no command here starts with the slot off line because of an
            // earlier one.
            Devices::record(1).IsOnline = -1;
            ModTxRx::TxCommand(1, command, params);
        };
        call({0}, P::kCmdIdentify, {});
        call({1}, P::kCmdStatus, {});
        call({3, 64, 0}, P::kCmdBlockRead, {0, 0x10, 0, 0, 64, 0, 0, 0});
        call({5, 19, 0, 3, 0, 0, 0, 0, 0, 0}, 19, {0, 3, 0, 0, 0, 0, 0, 0});
        // Operation 6, the port search, has no arguments. It goes in ahead of FindUsbDevice so
        // that the connect and the replies of the search are recorded behind it.
        seed.push_back(6);
        // The port is closed so that the search starts unconnected. Nothing is recorded for this,
        // as RecordingSerial overrides only the connect and the read.
        usb.Disconnect();
        ModTxRx::FindUsbDevice(1);
        save("fuzz_device_replies", kind == 1 ? "sub-usb-session" : "sat-usb-session", seed);
        // The editor holds a plain pointer to usb, which goes out of scope at the end of this
        // pass, so it is taken out while the object still exists.
        ModTxRx::installUsbSerial(nullptr);
        sim->stop();
    }
}

// Records the editor's larger reads: information block, parameters, program names and, for a SAT,
// one FIR. Each seed opens with the kind, the unit's identity bytes, the handshake byte and the
// output mode byte, and then holds pairs of operation code and argument, each followed by the
// replies of the matching call.
void blockReadSeeds() {
    for (uint8_t kind : {uint8_t(0), uint8_t(1)}) {
        auto sim = startSim(kind);
        Bytes seed{uint8_t(kind == 1 ? 1 : 0)};
        RecordingLink link(sim->port(), seed);
        connectSlot(&link, kind, seed);
        // Identity bytes and the output mode byte the target reads next; a handshake fills in the rest.
        auto& bt = ModBlockTransfer::state();
        // The identity goes both into the editor's state and into the seed, so the recorded calls
        // run from the same values that the target will read. The handshake byte below is treated
        // the same way.
        bt.UniqueIdBytes[1] = sim->config().uniqueId;
        seed.insert(seed.end(), bt.UniqueIdBytes[1].begin(), bt.UniqueIdBytes[1].end());
        seed.push_back(sim->handshakeByte());
        bt.ConnectHandshakeByte[1] = sim->handshakeByte();
        seed.push_back(0);
        // Every operation here is exactly two bytes; an operation that needs no argument still
        // writes a 0 so that the reader stays in step.
        auto op = [&](uint8_t code, uint8_t arg) { seed.push_back(code); seed.push_back(arg); };
        op(6, 0);
        ModBlockTransfer::SendConnectHandshake(1);
        // Set again after the handshake, so the reads below work from the simulator's byte
        // whatever the exchange left in the state.
        bt.ConnectHandshakeByte[1] = sim->handshakeByte();
        op(0, 0);
        ModBlockTransfer::ReadInfoBlock(1, DeviceImages::Live);
        op(1, 0);
        ModBlockTransfer::ReadParams(1, DeviceImages::Live);
        op(2, 0);
        ModBlockTransfer::ReadProgramNames(1);
        if (kind != 1) {
            op(4, 10);  // kind 2 (output FIR) of output 1, handshake good
            // Cleared before the FIR read so that the editor's state agrees with the "handshake
            // good" in the argument byte just recorded.
            bt.HandshakeFailed[1] = 0;
            ModFirTransfer::ReadSatFirBlock(1, 1, 2);
        }
        save("fuzz_block_reads", kind == 1 ? "sub-reads" : "sat-reads", seed);
        sim->stop();
    }
}

// Uses one announcement, taken from a running SAT simulator, for two seeds: an answer byte, a flag
// byte, the message, then the replies to a probe. The flag byte is 0xA0 for the reachable unit and
// 0x80 for the other. The probe runs against the live simulator both times, so both seeds carry
// recorded traffic.
void announceSeeds() {
    auto sim = startSim(0);
    const Bytes message = sim->announceMessage();
    for (bool reachable : {true, false}) {
        Bytes seed{0x01};  // answer yes, no slots in the list
        RecordingLink link(sim->port(), seed);
        fuzz::resetEditor();
        ModTxRx::installTransport(&link);
        ModTxRx::settings().readTimeoutMs = 2000;
        seed.push_back(uint8_t(0x80 | (reachable ? 0x20 : 0)));  // as it came, host 0
        seed.insert(seed.end(), message.begin(), message.end());
        ModTxRx::ProbeDeviceIp(QStringLiteral("127.0.0.1"));
        save("fuzz_announce", reachable ? "reachable" : "unreachable", seed);
    }
    sim->stop();
}

// Takes the two memory blocks straight from the simulator, with no link or frames between, and
// puts a two-byte head on each. The simulator has to be running for the reads and is stopped once
// both seeds are saved.
void deviceImageSeeds() {
    for (uint8_t kind : {uint8_t(0), uint8_t(1)}) {
        auto sim = startSim(kind);
        const Bytes info = sim->read(common::kInfoBlockAddress, common::kInfoBlockSize);
        // Address and size are chosen by the same test and must stay paired, as the SAT and SUB
        // parameter blocks have their own place and length.
        const Bytes params = sim->read(kind == 1 ? common::kSubParamsAddress : common::kSatParamsAddress,
                                       kind == 1 ? common::kSubParamsSize : common::kSatParamsSize);
        // head: which copy (0 SAT info, 1 SAT params, 2 SUB info, 3 SUB params), selector Live; device 1.
        Bytes a{uint8_t((kind == 1 ? 2 : 0) | 1 << 2), 3};
        a.insert(a.end(), info.begin(), info.end());
        // The shift binds tighter than the or, so the selector adds 4 to the copy number: 0 and 1
        // become 4 and 5 for the SAT, 2 and 3 become 6 and 7 for the SUB.
        Bytes b{uint8_t((kind == 1 ? 3 : 1) | 1 << 2), 3};
        b.insert(b.end(), params.begin(), params.end());
        save("fuzz_device_images", kind == 1 ? "sub-info" : "sat-info", a);
        save("fuzz_device_images", kind == 1 ? "sub-params" : "sat-params", b);
        sim->stop();
    }
}

// Formats the factory parameters of a SAT in slot 1 as text. The kind is set before the defaults
// are loaded, and the text is made from SatParams, so the slot has to be a SAT. The second seed is
// a short text written by hand.
void geqSeeds() {
    DeviceImages::reset();
    Devices::record(1).Kind = 0;
    DeviceImages::LoadFactoryDefaults(1, DeviceImages::Live);
    const QByteArray full = GeqTextFile::FormatGeqText(DeviceImages::state().SatParams[1]);
    save("fuzz_geq_text", "factory", bytesOf(full));
    save("fuzz_geq_text", "one-band", bytesOf("1000\r\n-3.5\r\n2.5\r\n128\r\n"));
}

void bandsFileSeeds() {
    const std::vector<bandsfile::Band> bands{{46, 2, 66}, {50, 1, 68}, {76, 0, 38}, {103, 53, 1}, {115, 15, 59},
                                             {149, 4, 54}, {221, 16, 51}, {301, 18, 34}, {507, 19, 47}, {661, 18, 58}};
    save("fuzz_bands_file", "ten-bands", bytesOf(QByteArray::fromStdString(bandsfile::Format(bands))));
    // An empty list is an input of its own: whatever the writer gives for no bands must also be
    // readable.
    save("fuzz_bands_file", "none", bytesOf(QByteArray::fromStdString(bandsfile::Format({}))));
}

// WriteInitCfg takes a path and not a buffer, so the file is made in the temporary folder and its
// raw bytes are read back as the seed. This keeps the seed in the exact layout of the project's
// own writer.
void initCfgSeeds(const QTemporaryDir& dir) {
    InitCfgRecord r;
    r.From = {192, 168, 1, 1};
    r.To = {192, 168, 1, 254};
    r.UsbComPort = 3;
    const QString path = dir.filePath("init.cfg");
    WriteInitCfg(path, r);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    save("fuzz_init_cfg", "range", bytesOf(f.readAll()));
}

// Project files of a SAT with taps, a SUB, a SAT on USB and two groups, in the layouts the exit
// (tmpPrj.zlv: fixed records) and the toolbar (*.prj: back to back) write and read, the older
// layout of each with the taps in the view records. The device list file the temporary project
// replaced stays in the corpus as an input the reader must refuse.
void projectSeeds() {
    // The editor keeps devices, images, taps and groups in shared state, and capture() is given
    // only a version, so what earlier seed functions left there is cleared first.
    Devices::reset();
    DeviceImages::reset();
    FirTaps::reset();
    Groups::reset();
    const char* names[] = {"Stage left", "Sub", "Delay 1"};
    for (int16_t slot = 1; slot <= 3; ++slot) {
        DeviceRecord& r = Devices::record(slot);
        r.InUse = -1;
        r.SlotIndex = slot;
        r.Kind = slot == 2 ? 1 : 4;
        r.Interface = slot == 3 ? InterfaceUsb : InterfaceLan;
        r.Address = slot == 3 ? QStringLiteral("USB") : QStringLiteral("192.168.1.%1").arg(20 + slot);
        r.Name = QString::fromLatin1(names[slot - 1]);
        // The slot number fills the last character, giving three different identities of twelve
        // characters each, from 001A2B3C4D51 to 001A2B3C4D53. A slot above 9 would make the text
        // longer.
        r.UniqueId = QStringLiteral("001A2B3C4D5%1").arg(slot);
        r.GridPosition = slot;
        DeviceImages::LoadFactoryDefaults(slot, DeviceImages::Live);
    }
    auto& taps = FirTaps::state();
    taps.InputFirTaps[1][0][0] = 0x400000;
    // Fills the whole FIR with values that differ from tap to tap and stay within 24 bits. Tap 1
    // is 0x0A0B0D and tap 25 is 0xFB1445; tap 26 would pass 0xFFFFFF, and the mask brings it round
    // to 0x051F52. The product is unsigned, so it cannot overflow a signed integer.
    for (size_t t = 0; t < taps.OutputFirTaps[1][0].size(); ++t)
        taps.OutputFirTaps[1][0][t] = int32_t((t * 0x0A0B0D) & 0xFFFFFF);
    // Role lists device slots, with 0 for a place not filled, while Member is indexed by slot. The
    // two must agree: roles 1, 3, 2 go with members 1, 2 and 3 here, and roles 3, 1, 0 below with
    // members 1 and 3. Using entries 0 and 5 leaves unused groups between the two.
    GroupRecord& hall = Groups::state().ZelvoGroups[0];
    hall.InUse = -1;
    hall.Name = QStringLiteral("HALL");
    hall.Layout = 1;
    hall.Role = {1, 3, 2};
    hall.Member[1] = hall.Member[2] = hall.Member[3] = -1;
    hall.EqType[1] = 1;
    hall.EqGain[1] = 36;
    GroupRecord& duo = Groups::state().ZelvoGroups[5];
    duo.InUse = -1;
    duo.Name = QStringLiteral("DUO");
    duo.Layout = 0;
    duo.Role = {3, 1, 0};
    duo.Member[1] = duo.Member[3] = -1;
    duo.Link[0] = -1;
    struct Layout {
        const char* name;
        int16_t version;
        ProjectFile::Form form;
    };
    const Layout layouts[] = {
        {"temp-project", ProjectFile::kTempVersion, ProjectFile::Form::Record},
        {"temp-project-older", ProjectFile::kTempVersionOld, ProjectFile::Form::Record},
        {"project", ProjectFile::kPrjVersion, ProjectFile::Form::Contiguous},
        {"project-older", ProjectFile::kPrjVersionOld, ProjectFile::Form::Contiguous},
    };
    // All four files come from the same editor state, so they differ only in the version captured
    // and in the form used to encode it. Version and form belong together in the table: the
    // temporary versions go with fixed records, the others with contiguous ones.
    for (const Layout& layout : layouts) {
        ProjectFile::Project project = ProjectFile::capture(layout.version);
        // Window positions are set on the captured project and not in the editor's state, so each
        // pass sets them anew.
        project.windowTop[0] = 1200;
        project.windowLeft[0] = 3000;
        project.windowTop[5] = 4800;
        const auto bytes = ProjectFile::encode(project, layout.form);
        // encode gives nothing when it refuses a project. That ends the run, since the value is
        // dereferenced just below.
        if (!bytes) {
            std::fprintf(stderr, "cannot encode the %s seed\n", layout.name);
            std::exit(1);
        }
        save("fuzz_device_list", layout.name, *bytes);
    }
}

// Each seed is an INI file followed by five texts parted by zero bytes: a section, key and value,
// then another section and key. The first two files come from the project's own INI writer by way
// of the temporary folder, the third is written out by hand.
void iniSeeds(const QTemporaryDir& dir) {
    const QString path = dir.filePath("seed.ini");
    platform::WriteIniString(path, "Settings", "Language", "1");
    platform::WriteIniString(path, "Settings", "LastFolder", "/home/user/Programs");
    platform::WriteIniString(path, "Window", "Left", "120");
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray file = f.readAll();
    // The '\0' is added as a char, so a real zero byte goes in; inside a string literal it would
    // end the text. The first three texts name a key the file already holds, with 2 in place of
    // its 1.
    QByteArray a = file + '\0' + "Settings" + '\0' + "Language" + '\0' + "2" + '\0' + "Window" + '\0' + "Left";
    // Here the section is not in the file yet, and the last two texts spell Settings and
    // LastFolder in lower case, so the seed also covers names that differ only in case.
    QByteArray b = file + '\0' + "New" + '\0' + "Key" + '\0' + "value" + '\0' + "settings" + '\0' + "lastfolder";
    // A file the writer would not produce itself: a comment, a blank line and one key with spaces
    // around the equals sign. The names differ in case from the file again, key y stands in
    // section B but not in A, and the value has a space on both sides.
    QByteArray c = QByteArray("; comment\r\n[A]\r\nx = 1\r\n\r\n[B]\r\ny=2\r\n") + '\0' + "a" + '\0' + "y" + '\0' + " 3 " +
                   '\0' + "B" + '\0' + "Y";
    save("fuzz_ini", "replace", bytesOf(a));
    save("fuzz_ini", "new-section", bytesOf(b));
    save("fuzz_ini", "crlf", bytesOf(c));
}

void bridgeSeeds() {
    namespace bridge = platform::bridge;
    auto message = [](bridge::Kind kind, uint32_t counter, Bytes body) { return bridge::encodeMessage(kind, counter, body); };
    // Joins the mode byte, the client id and the messages with nothing between them; any length a
    // message needs has to be inside it already.
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Mode byte, client id, then messages: an on-line query of client 0 in one piece.
    save("fuzz_bridge", "client0", join({{0x12, 0x00}, message(bridge::Kind::Request, 1, {0, 120, 32, 0, 0, 0})}));
    // Client 1 in pieces: a FIR of two taps, a stray reply, a tunnel, half a message.
    save("fuzz_bridge", "client1-pieces",
         join({{0x2A, 0x01}, message(bridge::Kind::Request, 1, {1, 120, 34, 0, 6, 0, 0, 0, 1, 0x20, 0, 0}),
               message(bridge::Kind::Reply, 2, {}),
               message(bridge::Kind::Request, 3, {1, 120, 13, 0, 13, 0, 0, 13, 0xF0, 0x78, 0, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0xF7}),
               {1, 0, 0}}));
    // A head with a body over the limit after a good request: the connection is closed.
    save("fuzz_bridge", "too-long", join({{0x09, 0x00}, message(bridge::Kind::Request, 7, {0, 120, 36, 0, 0, 0}),
                                         {1, 0, 0, 0, 8, 0x20, 0x01}}));
    // After the mode byte come the first characters of an HTTP request, where the other seeds have
    // a client id and well-formed messages.
    save("fuzz_bridge", "no-token", {0x80, 'G', 'E', 'T', ' ', '/'});
}

// Makes the byte streams a simulated unit receives. The frames come from the editor's own
// DeviceFrame, all to address 0x21, so no simulator or link has to run here.
void simSeeds() {
    ModTxRx::reset();
    auto frame = [](uint8_t command, ModTxRx::Params p) { return ModTxRx::DeviceFrame(0x21, command, p); };
    Bytes session;
    for (const Bytes& f : {frame(P::kCmdIdentify, {}), frame(P::kCmdStatus, {}), frame(P::kCmdHandshake, {1, 2}),
                           frame(P::kCmdBlockRead, {0, 0x10, 0, 0, 32, 0, 0, 0}), frame(P::kCmdRelease, {})}) {
        session.insert(session.end(), f.begin(), f.end());
        // An acknowledge byte follows every frame, the last one included, so the stream reads
        // frame, acknowledge, frame, acknowledge.
        session.push_back(P::kAcknowledge);
    }
    save("fuzz_devicesim", "session", session);
    // The data for a block write travels through the shared transmit buffer and not through the
    // parameters, so it is filled before the frame is made. The 16 bytes, 0, 7, 14 up to 105,
    // match the 16 that stands fifth in the parameters.
    auto& tx = ModTxRx::state().TxDataBuffer;
    for (int i = 0; i < 16; ++i) tx[size_t(i)] = uint8_t(i * 7);
    save("fuzz_devicesim", "block-write", frame(P::kCmdBlockWrite, {0, 0x01, 0x80, 0, 16, 0, 0, 0}));
    save("fuzz_devicesim", "compressor", frame(P::kCmdCompressor, {}));
}

// The body is compiled only with NAXO_FUZZ_SAF, while the function itself is always there. main
// can therefore call it in every build, and without the macro it writes nothing. satProgramSeeds
// works the same way.
void safSeeds() {
#ifdef NAXO_FUZZ_SAF
    std::vector<int32_t> impulse(256, 0);
    impulse[0] = 0x200000;
    std::vector<int32_t> ramp(64);
    // With 64 taps the ramp never wraps: the last value is 63 * 0x3F1F3 = 0xF88ACD, still below
    // the mask. Bit 23 is set from tap 33 on, so the upper part of the ramp is negative when read
    // as 24-bit signed values.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int32_t((i * 0x3F1F3) & 0xFFFFFF);
    save("fuzz_saf", "impulse", *SafFile::BuildSafBytes('S', impulse));
    save("fuzz_saf", "room-eq-ramp", *SafFile::BuildSafBytes('A', ramp));
#endif
}

// A set-up byte (the model, the unit's recall mode, see the target), then the file.
void satProgramSeeds() {
#ifdef NAXO_FUZZ_SAF
    namespace PF = SatProgramFile;
    fuzz::resetEditor();
    Devices::record(1).Kind = 0;
    DeviceImages::SetSatFactoryProgram(1, DeviceImages::Live);
    PF::ProgramImage program;
    program.params = DeviceImages::state().SatParams[1];
    // The literal is padded with spaces to exactly 16 characters, so the copy fills the field at
    // the start of the parameters and leaves the literal's closing zero behind. A shorter text
    // without padding would make the copy read past its end.
    std::copy_n("STUDIO LEFT     ", 16, program.params.begin());
    program.view.ProgramNames[0] = "first";
    FirTaps::InputTaps input{};
    FirTaps::OutputTaps output{};
    input[0][0] = input[1][0] = 0x400000;
    // The length of output 0 bounds the loop for both outputs, which are filled with the same
    // values.
    for (size_t t = 0; t < output[0].size(); ++t) output[0][t] = output[1][t] = int32_t((t * 0x0A0B0D) & 0xFFFFFF);
    // The program holds its taps only in packed form, so this has to come after the last change to
    // input and output.
    program.packedTaps = TapPacking::PackTapSets(input, output);
    program.eqTarget.BandType[0] = 1;
    program.eqTarget.BandFreq[0] = 1000.0;
    program.eqTarget.BandQ[0] = 1.4;
    program.eqTarget.BandGain[0] = -3.0;
    const Bytes v97 = PF::EncodeProgram(program);
    Bytes a{0x00};  // the SAT model, recall mode 0
    a.insert(a.end(), v97.begin(), v97.end());
    save("fuzz_sat_program", "version-97", a);
    // The head is 3 | 56 = 0x3B: the model in the low three bits and the recall mode bits above
    // it. The program behind it is byte for byte that of the first seed.
    Bytes b{uint8_t(3 | (0x07 << 3))};  // another model, every byte the recall mode protects kept
    b.insert(b.end(), v97.begin(), v97.end());
    save("fuzz_sat_program", "version-97-recall-mode", b);
    // The version 17 layout is put together field by field: the version as a 16-bit number, an
    // information block of zeros, the parameters, the view record and the EQ target. The order is
    // the format, and no packed taps are written, unlike the program above, which was given them.
    platform::ByteWriter w;
    w.i16(17);
    w.zeros(common::kInfoBlockSize);
    w.bytes(program.params.data(), program.params.size());
    const QByteArray view = ViewStates::encode(program.view);
    w.bytes(reinterpret_cast<const uint8_t*>(view.constData()), size_t(view.size()));
    const Bytes eq = DeviceImages::EncodeFirEqTarget(program.eqTarget);
    w.bytes(eq.data(), eq.size());
    Bytes c{0x00};
    c.insert(c.end(), w.data().begin(), w.data().end());
    save("fuzz_sat_program", "version-17", c);
#endif
}

// Strings byte blocks together in the order given, adding no lengths or separators. A seed whose
// reader must find a boundary needs a length from u16le or a fixed size.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Low byte first: 300 becomes 0x2C, 0x01. Only the low 16 bits are kept, so a size above 65535
// would lose its upper part.
Bytes u16le(size_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }

// Encodes the factory SUB program of slot 2 with a patterned information block, one program name
// and one lock. The parameters are copied out of the live image, so the factory program has to be
// set before they are read.
void subProgramSeeds() {
    DeviceImages::reset();
    DeviceImages::SetSubFactoryProgram(2, DeviceImages::Live);
    SubProgramFile::ProgramImage program;
    program.params = DeviceImages::state().SubParams[2];
    for (size_t i = 0; i < program.info.size(); ++i) program.info[i] = uint8_t(i * 7);
    program.view.ProgramNames[0] = "first";
    program.view.ProgramLocks[1] = 1;
    save("fuzz_sub_program", "factory", SubProgramFile::EncodeProgram(program));
}

// Builds a SUB backup and a SAT backup, each behind one byte for the kind. The current image and
// the stored programs are filled with different bytes, 0x11 and 0x22 for the SUB, 0x33 and 0x44
// for the SAT, so the two can be told apart in the file. The images and taps are sized from the
// formats' own constants.
void backupSeeds() {
    DeviceImages::reset();
    BackupFile::Backup sub;
    sub.header = BackupFile::kSubHeader;
    sub.image.assign(BackupFile::kSubImageBytes, 0x11);
    for (auto& p : sub.programs) p.image.assign(BackupFile::kSubImageBytes, 0x22);
    sub.trailer.selected[0] = 1;
    save("fuzz_backup", "sub", joined({{1}, *BackupFile::encode(sub)}));
    BackupFile::Backup sat;
    // The kind is part of the header of a packed SAT backup. The 3 added here has to match the 3
    // put in front of the seed below.
    sat.header = int16_t(BackupFile::kPackedSatBase + 3);
    sat.image.assign(BackupFile::kSatImageBytes, 0x33);
    sat.taps.assign(size_t(TapPacking::kBufferBytes), 0);
    for (size_t i = 0; i < sat.taps.size(); i += 7) sat.taps[i] = uint8_t(i);
    for (auto& p : sat.programs) {
        p.image.assign(BackupFile::kSatImageBytes, 0x44);
        p.taps.assign(size_t(TapPacking::kBufferBytes), 0);
    }
    sat.trailer.locks[2] = 1;
    save("fuzz_backup", "sat-kind-3", joined({{3}, *BackupFile::encode(sat)}));
}

// A payload that is the same on each run: byte i is (i * 31 + 5) modulo 256, so 5, 36, 67, and at
// i = 9 the sum 284 becomes 28. As 31 is odd, 256 bytes in a row are all different, after which
// the pattern repeats.
QByteArray firmwarePayload(size_t n) {
    QByteArray payload;
    for (size_t i = 0; i < n; ++i) payload.append(char((i * 31 + 5) & 0xFF));
    return payload;
}

void firmwareSeeds() {
    // 1000 bytes in blocks of 256 make three full blocks and a last one of 232, so this file has a
    // partial block; the next one fills its single block of 64 exactly.
    save("fuzz_firmware", "sat", bytesOf(platform::makeFirmwareFile(firmwarePayload(1000), 0x01F9, {1, 2, 3}, 256)));
    save("fuzz_firmware", "one-block", bytesOf(platform::makeFirmwareFile(firmwarePayload(64), 0x0002, {4, 0, 1}, 64)));
    // The bootloader's target: set-up (kind 3, LAN), then a whole update it builds from these
    // values, or hand-made requests.
    Bytes update{0x13, 0xF0, 2, 0, 7, 4};  // version 2.0.7, blocks of 128 bytes
    const Bytes payload = bytesOf(firmwarePayload(300));
    // The length is stored less one, low byte first: 300 bytes give 299, or 0x2B, 0x01. With
    // blocks of 128 the update is two full blocks and a rest of 44.
    update.push_back(uint8_t((payload.size() - 1) & 0xFF));
    update.push_back(uint8_t((payload.size() - 1) >> 8));
    update.insert(update.end(), payload.begin(), payload.end());
    save("fuzz_sim_bootloader", "update", update);
    // HELLO with a header of nothing, an ERASE before any HELLO, then raw bytes.
    Bytes requests{0x00, 0x41, 0x00};
    // One byte and a header of 64 zeros make a body of 65 bytes, whose length goes in front of it,
    // low byte first.
    const Bytes hello = joined({{0}, Bytes(64, 0)});
    requests.insert(requests.end(), {uint8_t(hello.size()), uint8_t(hello.size() >> 8)});
    requests.insert(requests.end(), hello.begin(), hello.end());
    requests.insert(requests.end(), {0x42, 0x01, 0x00, 0x00, 0x05, 'B', 'L', 0x02, 0x00, 0x00});
    save("fuzz_sim_bootloader", "requests", requests);
}

void firImportSeeds() {
    // Kind (1 TXT, 2 CSV, 3 SAF, 4 FEQ), the tap limit, the file.
    const auto text = [](uint8_t kind, const char* body) {
        Bytes b{uint8_t(kind - 1), 0x00, 0x04};
        // strlen leaves out the closing zero, so the file ends with the last character of the
        // text. It also means a body cannot hold a zero byte, which is why the packed SAF seed
        // below is put together separately.
        b.insert(b.end(), body, body + std::strlen(body));
        return b;
    };
    save("fuzz_fir_import", "txt", text(1, "1.0\r\n0.5\r\n-0.25\r\n0,125\r\n"));
    // With the comma as the separator the decimals must use a point. The next seed separates with
    // semicolons, which leaves the comma free as the decimal sign, so 0,5 is one value there.
    save("fuzz_fir_import", "csv-comma", text(2, "1.0,\r\n0.5,\r\n-0.25,\r\n0.125,\r\n0,\r\n"));
    save("fuzz_fir_import", "csv-semicolon", text(2, "1,0;0,5;-0,25;0,125;0;0;0\r\n"));
    save("fuzz_fir_import", "feq", text(4, "12\r\n1.0\r\n0.5\r\n-0.25\r\n"));
    std::vector<int32_t> taps(64, 0);
    // Two neighbouring taps of opposite sign in 24-bit two's complement: 0xE00000 is 0x1000000 -
    // 0x200000, the negative of 0x200000.
    taps[3] = 0x200000;
    taps[4] = 0xE00000;
    Bytes saf{2, 0x00, 0x04};
    const Bytes packed = *SafFile::BuildSafBytes('S', taps);
    saf.insert(saf.end(), packed.begin(), packed.end());
    save("fuzz_fir_import", "saf", saf);
}

void measurementSeeds() {
    // One byte goes ahead of the text. Where char is signed, char(200) is negative, but the copy
    // into Bytes turns it back into 200.
    std::string response = std::string(1, char(200)) + "Frequency\tMagnitude\tPhase\tCoherence\r\nHz\tdB\tdeg\t\r\n";
    for (int i = 0; i < 40; ++i) {
        char line[80];
        // Frequencies rise by a fifth per row, from 20 to about 24500 in row 39. The phase runs on
        // to -390 and is not folded at -180, so the file also holds values beyond a full turn.
        // snprintf keeps each row within the buffer.
        std::snprintf(line, sizeof line, "%g\t%g\t%g\t1\r\n", 20.0 * std::pow(1.2, i), -3.0 + 0.1 * i, -10.0 * i);
        response += line;
    }
    save("fuzz_measurement_text", "response", Bytes(response.begin(), response.end()));
    std::string impulse = std::string(1, char(10)) + "Frequency,Values\r\n";
    for (int i = 0; i < 48; ++i) {
        char line[80];
        // The first column grows by 1000/48000 per row, the spacing of samples at 48 kHz in
        // milliseconds; 1000.0 keeps the division from being done in integers. Row 5, at
        // 0.104166667, holds the peak of 1, the others 0, 0.01 or 0.02. Nine digits keep the steps
        // even where %g would round to six.
        std::snprintf(line, sizeof line, "%.9g,%g\r\n", i * 1000.0 / 48000, i == 5 ? 1.0 : 0.01 * (i % 3));
        impulse += line;
    }
    save("fuzz_measurement_text", "impulse", Bytes(impulse.begin(), impulse.end()));
}

// Saves the same contents in three formats: the whole wizard file, the EQ target alone and the
// impulse response alone.
void wizardSeeds() {
    firwizard::WizardFile::Contents c;
    c.ir = {0.0, 1.0, -0.5, 0.25, 0.0};
    c.target.BandType[0] = 1;
    c.target.BandFreq[0] = 1000.0;
    c.target.BandQ[0] = 1.4;
    c.target.BandGain[0] = -3.0;
    save("fuzz_wizard_file", "wizard", firwizard::WizardFile::encode(c));
    save("fuzz_wizard_file", "eq-target", DeviceImages::EncodeFirEqTarget(c.target));
    save("fuzz_wizard_file", "irw", common::encodeIrw(c.ir));
}

// The valid start file that startFileSeeds and zazLinkSeeds both build on. Device and ZazKind have
// to stay within the ranges the start-file target checks after decoding, or the seeds made from
// this would be refused.
common::ZazStartFile::Contents startFileContents() {
    common::ZazStartFile::Contents c;
    c.Device = 2;
    c.ZazKind = 3;
    c.Port = 47001;
    c.LanguageFlag = 1;
    c.Record.Address = "192.168.1.20";
    c.Record.Name = "STAGE LEFT";
    c.Record.UniqueId = "00A1B2C3";
    c.Record.InUse = -1;
    // The modulus keeps each byte below 97: 0, 13 and so on to 91, then 104 becomes 7.
    for (size_t i = 0; i < c.Image.Bytes.size(); ++i) c.Image.Bytes[i] = uint8_t((i * 13) % 97);
    c.Token = {1, 2, 3, 4, 5, 6, 7, 8};
    return c;
}

void startFileSeeds() {
    save("fuzz_zaz_start_file", "start", common::ZazStartFile::encode(startFileContents()));
    common::ZazStartFile::Contents noToken = startFileContents();
    // An empty token is a valid value, so this file must be accepted too. The rest is the same as
    // in the first seed.
    noToken.Token.clear();
    save("fuzz_zaz_start_file", "no-token", common::ZazStartFile::encode(noToken));
}

void satChannelPathSeeds() {
    // The channel, then each block the editor's reply carries, well formed (0) around its bytes.
    auto sim = startSim(0);
    const Bytes live = sim->read(common::kSatParamsAddress, common::kSatParamsSize);
    sim->stop();
    save("fuzz_sat_channel_path", "as-shipped", joined({{0, 0}, live}));
    // Input FIR 1 on with four taps, every input section switched in, a +6 dB Bell in band 0;
    // read for output 1, whose FIR is on too, in the FIR crossover mode (512 taps, three blocks).
    common::SatParamBytes device{};
    std::copy(live.begin(), live.end(), device.begin());
    // The named positions used below belong to the record's layout, not to the device's. The bytes
    // are therefore converted first, changed, and converted back before they go into the seed as
    // the unit would send them.
    common::SatParamBytes record = common::satParamsDeviceToRecord(device);
    record[common::SatParam::InputFirEnable] = 2;
    // High and low byte together give 0 * 256 + 4, the number of values in taps below. Both have
    // to change together with that list.
    record[common::SatParam::InputFirTapsHigh] = 0;
    record[common::SatParam::InputFirTapsLow] = 4;
    record[common::SatParam::InputEqBypass] = 0;
    record[common::SatParam::InputPeqType] = 0;
    // The frequency is split into two bytes: 1000 / 256 is 3 and 1000 % 256 is 232.
    record[common::SatParam::InputPeqFreqHigh] = 1000 / 256;
    record[common::SatParam::InputPeqFreqLow] = 1000 % 256;
    record[common::SatParam::InputPeqGain] = 42;
    record[common::SatParam::OutputFirEnable] = 2;
    record[common::SatParam::XoverMode] = 1;
    const common::SatParamBytes back = common::satParamsRecordToDevice(record);
    const std::vector<double> taps{0.5, 0.25, -0.125, 0.0625};
    Bytes outputTaps = common::ZazPayload::encodeTaps(taps);
    // The four taps are padded with zeros to 1536 bytes, three for each of the 512 taps. The seed
    // then cuts them into two pieces of the largest tunnel read and a third with the rest, each
    // behind its own 0, so the three-way split depends on that limit.
    outputTaps.resize(3 * 512, 0);
    const size_t block = common::LinkFrame::kMaxTunnelBlockRead;
    save("fuzz_sat_channel_path", "fir-and-bell",
         joined({{1, 0}, Bytes(back.begin(), back.end()), {0}, common::ZazPayload::encodeTaps(taps), {0},
                 Bytes(outputTaps.begin(), outputTaps.begin() + ptrdiff_t(block)), {0},
                 Bytes(outputTaps.begin() + ptrdiff_t(block), outputTaps.begin() + ptrdiff_t(2 * block)), {0},
                 Bytes(outputTaps.begin() + ptrdiff_t(2 * block), outputTaps.end())}));
}

void zazLinkSeeds() {
    const Bytes start = common::ZazStartFile::encode(startFileContents());
    // Vordal's end: its client id, the start file, then command 35 with a counter step of one.
    Bytes program = joined({{1}, u16le(start.size()), start});
    const Bytes changed = common::LinkFrame::make(2, common::ZazStartFile::kLinkMarker, common::LinkFrame::StartFileChanged, 3);
    // The frame's length is given in one byte, so this form holds only for frames below 256 bytes;
    // the start file before it has a 16-bit length.
    program.insert(program.end(), {0x02, uint8_t(changed.size())});
    program.insert(program.end(), changed.begin(), changed.end());
    save("fuzz_zaz_link", "start-file-changed", program);

    // The editor's end: set-up (SAT kind 5, section 3, the unit answering every frame well),
    // then frames as the program sends them.
    namespace LF = common::LinkFrame;
    const uint8_t m = common::ZazStartFile::kLinkMarker;
    // Each frame is stored as a 0, a 16-bit length with the low byte first, and the frame itself,
    // so several can follow one another behind the single set-up byte.
    const auto frameSeed = [](const Bytes& frame) {
        return joined({{0x00}, u16le(frame.size()), frame});
    };
    Bytes editor{uint8_t(3 << 3)};
    const Bytes bands = {1, 0x03, 0xE8, 20, 0x10, 2, 0x07, 0xD0, 30, 0x08};
    for (const Bytes& f : {LF::make(3, m, LF::OnlineQuery, 0), LF::make(3, m, LF::IirBypass, 1),
                           LF::make(3, m, LF::PeqBands, 0, bands),
                           LF::makeTunnel(3, m, 8 + 21, ModTxRx::DeviceFrame(0x21, common::Protocol::kCmdCompressor, {}))}) {
        const Bytes one = frameSeed(f);
        editor.insert(editor.end(), one.begin(), one.end());
    }
    save("fuzz_zaz_link_server", "session", editor);
    Bytes taps{uint8_t(3 << 3)};
    // 192 bytes are 64 taps of three bytes each. Only the first byte is not zero, so all taps but
    // the first are 0.
    Bytes payload(3 * 64, 0);
    payload[0] = 0x20;
    const Bytes one = frameSeed(LF::make(3, m, LF::FirTaps, 0, payload));
    taps.insert(taps.end(), one.begin(), one.end());
    save("fuzz_zaz_link_server", "fir-taps", taps);
}

// Has the plot model save its trace files and joins the two into one seed. The order counts: the
// tables, plots and texts are set up before a model exists, and the root folder is redirected to
// the temporary one before anything is saved.
void plotTraceSeeds(const QTemporaryDir& dir) {
    zaz::ModZAZPlotCalcolate::reset();
    zaz::ModZAZPlotCalcolate::InitZazTables({});
    zaz::plots::resetCalcPlots();
    zaz::installLangLookup({});
    // The lambda keeps a reference to dir, and the hook stays installed after this function
    // returns. That works because dir belongs to main and lasts until main returns.
    zaz::plots::calcPlotHooks().ZazRootPath = [&dir] { return dir.path().toStdString(); };
    zaz::plots::PlotCalcolateModel model;
    // The index set here is the 1 passed to both save calls and the 1 in the names of the files
    // read back; all of them have to change together.
    model.set_ucPlotIdx(1);
    model.InitCurve(4, 9, 6, 6, 6);
    model.set_ucPlotType(3);
    model.InitPlot(1, 0, false);
    model.set_ucPlotType(1);
    model.UCSelTrace1_LabelTraceClick(0);
    if (!model.SavePlotTraces(1) || !model.SavePlotPosTraces(1)) {
        std::fprintf(stderr, "cannot write the trace files\n");
        std::exit(1);
    }
    const auto read = [&dir](const char* name) {
        QFile f(dir.filePath(QStringLiteral("Tmp/") + name));
        return f.open(QIODevice::ReadOnly) ? bytesOf(f.readAll()) : Bytes();
    };
    // The two files are stored one after the other, so the length of the first goes in front; the
    // positions are simply the rest of the input. A file that cannot be opened counts as empty.
    const Bytes visibility = read("PlotTraces1.tmp"), positions = read("PlotPosTraces1.tmp");
    save("fuzz_plot_traces", "saved", joined({{1}, u16le(visibility.size()), visibility, positions}));
}

#ifdef NAXO_FUZZ_ZAZ_STATE
// Each state file as the room-EQ program writes it at its first close, behind its selector byte.
void zazStateSeeds() {
    // One set of images in its starting state serves all the files. The target picks a file by the
    // first byte modulo kStateFileCount, so writing i selects exactly file i.
    const zaz::state::StateImages images;
    for (int i = 0; i < zaz::state::kStateFileCount; ++i) {
        const auto file = zaz::state::StateFile(i);
        Bytes seed{uint8_t(i)};
        const Bytes bytes = zaz::state::encodeStateFile(file, images);
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        save("fuzz_zaz_state", zaz::state::stateFileName(file), seed);
    }
    // Preset files: a target with segments and filters, the empty target, a post EQ with commas.
    const auto text = [](uint8_t selector, const std::string& body) {
        Bytes seed{selector};
        seed.insert(seed.end(), body.begin(), body.end());
        return seed;
    };
    save("fuzz_target_files", "target", text(0, "TC\r\n2\r\n20 200 -3\r\n200 2000 1.5\r\n\r\nEQ\r\n1000 0.7 -3\r\n\r\n"));
    save("fuzz_target_files", "empty_target", text(0, "TC\r\n0\r\n-1 0 0\r\n\r\nEQ\r\n\r\n"));
    // Mixes the forms a reader can meet: decimal commas in both rows, spaces between the values of
    // the first and tabs in the second.
    save("fuzz_target_files", "post", text(3, "EQ\r\n63 1,5 2,5\r\n8000\t0,5\t-6\r\n\r\n"));
}

// The trace colours as the program starts with them.
void colorSettingsSeeds() {
    save("fuzz_color_settings", "start",
         zaz::state::encodeColorSettings(zaz::ModZAZPlotCalcolate::kDefaultCurvePalette));
}

// Two units, one with two sections holding taps stored without bands.
void tapsWithoutBandsSeeds() {
    // The first unit comes twice, with section 3 ahead of section 1, so the records are not in
    // section order. Its first value fills more than 32 bits, which shows a reader that drops the
    // upper half.
    const std::vector<zaz::state::TapsWithoutBandsRecord> records{
        {"0A1B2C3D4E5F", 3, 0x0123456789ABCDEFull}, {"0A1B2C3D4E5F", 1, 42}, {"665544332211", 4, 7}};
    save("fuzz_taps_without_bands", "two_units", zaz::state::encodeTapsWithoutBands(records));
}
#endif

#ifdef NAXO_FUZZ_ZAZ_FILE
// A FIR + IIR correction as a save in a session writes it.
void zazFileSeeds() {
    namespace Z = zaz::sessions;
    const std::vector<double> taps{0.5, -0.25, 0.125};
    // The three lists run in parallel: entry 0 of each makes one filter and entry 1 the next, so
    // they need the same length.
    const std::vector<int32_t> freq{100, 1000}, q{10, 20}, gain{30, 40};
    Z::DeviceBlockInput in;
    in.correctionType = 2;
    in.firTaps = taps, in.iirFreq = freq, in.iirQCode = q, in.iirGainCode = gain;
    Z::ZazFileContent content;
    content.deviceBlock = Z::buildDeviceBlock(in).bytes;
    content.response = {{10, 100, 1000}, {0, 1, 2}, {0, 0, 0}, "IR"};
    const std::optional<Bytes> bytes = Z::encodeZazFile(content);
    // Without an encoded file there is nothing to build on, so neither this seed nor the two
    // correction-load seeds below are written, and the run goes on.
    if (!bytes) return;
    save("fuzz_zaz_file", "fir-iir", *bytes);
    // The project menu's read of it, on the room EQ (which takes it) and on an input (which does not).
    for (const auto& [name, kind] : {std::pair{"room-eq", uint8_t(3)}, std::pair{"input", uint8_t(0)}}) {
        Bytes seed{kind, 2};
        seed.insert(seed.end(), bytes->begin(), bytes->end());
        save("fuzz_zaz_correction_load", name, seed);
    }
}
#endif

#ifdef NAXO_FUZZ_ZAZ_START
// A start on the room EQ with the files a first close writes and a short response, and one with
// no file at all (the flat response).
void zazStartSeeds() {
    Bytes seed{3};
    // Appends one block, a 16-bit length with the low byte first and then the bytes. The blocks
    // carry no name, so a file is known only by its place: the response first, then the eleven
    // state files in the order of the loop below.
    const auto file = [&seed](const Bytes& bytes) {
        seed.push_back(uint8_t(bytes.size() & 0xFF));
        seed.push_back(uint8_t(bytes.size() >> 8));
        seed.insert(seed.end(), bytes.begin(), bytes.end());
    };
    file(*zaz::encodeIrFile({{10, 100, 1000, 10000}, {-3, 0, 2, -6}, {0, -20, -90, -300}, "Room"}));
    const zaz::state::StateImages images;
    namespace S = zaz::state;
    for (S::StateFile f : {S::StateFile::Device, S::StateFile::Peq, S::StateFile::PostPeq, S::StateFile::SmoothMagn,
                           S::StateFile::SmoothPhase, S::StateFile::IrCutParam, S::StateFile::MagnCorr,
                           S::StateFile::PhaseCorr, S::StateFile::ZazFir, S::StateFile::ZazIir, S::StateFile::Param})
        file(S::encodeStateFile(f, images));
    save("fuzz_zaz_engine_start", "first-close", seed);
    // One set-up byte and twelve lengths of two bytes, all 0: 25 bytes for the response and the
    // eleven state files, each of them absent.
    save("fuzz_zaz_engine_start", "no-files", Bytes(1 + 2 * 12, 0));
}
#endif

// The language file as the build writes it, in English and in Chinese.
void languageSeeds() {
    const std::string file = "[StringCN]\r\nStrZAZ=ZAZ\r\nStrOFF=关\r\nStrMsgBox_0=设备未在线\r\n\r\n"
                             "[StringEN]\r\nStrZAZ=ZAZ\r\nStrOFF=OFF\r\nStrMsgBox_0=The unit is off line\r\n";
    // The file is the same in both seeds; only the flag in front differs, 1 for Chinese and 0 for
    // English.
    for (uint8_t flag : {uint8_t(0), uint8_t(1)}) {
        Bytes seed{flag};
        seed.insert(seed.end(), file.begin(), file.end());
        save("fuzz_zaz_language", flag ? "chinese" : "english", seed);
    }
    // One English line lost: the later texts are read by their keys.
    const std::string damaged = "[StringCN]\r\nStrZAZ=ZAZ\r\nStrOFF=关\r\nStrON=开\r\n"
                                "[StringEN]\r\nStrZAZ=ZAZ\r\nStrON=ON\r\n";
    // Flag 0 asks for English, where StrOFF is gone. StrON is therefore the second line there but
    // the third in the Chinese section, so a lookup by line position would give the wrong text.
    Bytes seed{0};
    seed.insert(seed.end(), damaged.begin(), damaged.end());
    save("fuzz_zaz_language", "english-line-lost", seed);
}

// The editor answering the program: the on-line question answered "on line", and a tunnelled
// status command answered with the unit's whole status reply.
void linkReplySeeds() {
    const uint8_t client = 1, marker = common::ZazStartFile::kLinkMarker;
    // The last number is the length of the reply that follows, 6 for the six bytes added on the
    // next line. The two must stay equal.
    Bytes online{0, /*send*/ 0, /*OnlineQuery*/ 2, 0, 0, 0, 0, 0, 0, 0, 0, /*reply*/ 0, 6};
    online.insert(online.end(), {client, marker, common::LinkFrame::OnlineQuery, 0, 0, 1});
    save("fuzz_zaz_link_replies", "online", online);
    Bytes status{0, /*tunnel*/ 1, /*status*/ 1, 0, 0, 0, 0, 0, 0, 0, 0, /*reply*/ 0, 77};
    status.insert(status.end(), {client, marker, common::LinkFrame::Tunnel, 0, 0, 1});
    // The reply is announced as 77 bytes: the six just added and 71 zeros for the rest of the
    // status.
    status.resize(status.size() + 71, 0);
    save("fuzz_zaz_link_replies", "status", status);
}

}  // namespace

// Runs the seed functions one after the other in a single process. They share the editor's global
// state, so each has to set up what it needs and none may count on what another left. The wrong
// number of arguments gives status 2, a failed seed ends with 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
        return 2;
    }
    // Qt is set up before the first seed function, as the links, files and texts used below are
    // built on it.
    fuzz::setUpQt();
    g_corpus = QString::fromLocal8Bit(argv[1]);
    // Holds the files that some writers can only make on disk. It is shared by three seed
    // functions, which use different names in it, and is removed when main returns.
    QTemporaryDir dir;
    deviceReplySeeds();
    usbReplySeeds();
    blockReadSeeds();
    announceSeeds();
    deviceImageSeeds();
    geqSeeds();
    bandsFileSeeds();
    initCfgSeeds(dir);
    projectSeeds();
    iniSeeds(dir);
    bridgeSeeds();
    simSeeds();
    safSeeds();
    satProgramSeeds();
    subProgramSeeds();
    backupSeeds();
    firmwareSeeds();
    firImportSeeds();
    measurementSeeds();
    wizardSeeds();
    startFileSeeds();
    satChannelPathSeeds();
    zazLinkSeeds();
    plotTraceSeeds(dir);
    languageSeeds();
    linkReplySeeds();
#ifdef NAXO_FUZZ_ZAZ_START
    // This group and the two below exist only in builds with their macro, so the set of seeds
    // written depends on how the tool was built.
    zazStartSeeds();
#endif
#ifdef NAXO_FUZZ_ZAZ_STATE
    zazStateSeeds();
    colorSettingsSeeds();
    tapsWithoutBandsSeeds();
#endif
#ifdef NAXO_FUZZ_ZAZ_FILE
    zazFileSeeds();
#endif
    return 0;
}
