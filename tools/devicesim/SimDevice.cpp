/*
 * Simulates a unit whose memory is read, written and changed by framed commands over TCP
 * connections and a pty. One service thread, run(), polls the descriptors, gathers bytes per
 * connection and lets handleInput() cut them into frames; answer() acts on m_memory and builds the
 * reply, which an injected fault may spoil. Other threads inspect or change the unit through
 * methods that take m_mutex. Refusing connections and restarting are requests to the service
 * thread: the caller wakes it and waits on m_changed. answer(), journal() and the methods ending
 * in Locked expect the caller to hold m_mutex.
 */
#include "tools/devicesim/SimDevice.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/UnitValues.h"
#include "tools/devicesim/CommandTable.h"
#include "tools/devicesim/FactoryImage.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace devicesim {
namespace P = common::Protocol;

namespace {

namespace I = common::Info;

constexpr uint32_t kInfoSize = common::kInfoBlockSize;
constexpr uint32_t kParamsAddress = common::kSatParamsAddress;  // a SUB's too
constexpr uint32_t kSatParamsSize = common::kSatParamsSize;
constexpr uint32_t kSubParamsSize = common::kSubParamsSize;
// An offset within the parameter block, not a memory address: it indexes m_factoryParams directly.
constexpr uint32_t kOutputModeByte = common::SatParam::XoverMode;
// Most data bytes a block write may announce. A larger length is treated as junk at once, so a bad
// length field cannot make a connection wait for and store up to 65535 bytes. Block reads are not
// held to it.
constexpr uint32_t kMaxBlock = 4096;

// Tells which bytes answer() must mask with the read key. Taps start at 0x1000 of the running
// program and at 0x1000 of each stored slot, so the offset within the slot decides: slot base +
// 0x0FFF is not a tap address, slot base + 0x1000 is one.
bool isTapAddress(uint32_t a) {
    if (a >= 0x1000 && a < P::kProgramBase) return true;
    if (a >= P::kProgramBase && a < SimDevice::kMemorySize) return (a - P::kProgramBase) % P::kProgramStride >= 0x1000;
    return false;
}

}  // namespace

using Clock = std::chrono::steady_clock;

// Past this many unsent reply bytes a connection's requests are not read until it takes some.
constexpr size_t kMaxUnsent = 256 * 1024;
// Past this many, the replies to one batch of requests are sent before the rest are answered.
constexpr size_t kFlushAt = 64 * 1024;

// State of one link. While the service thread runs, only that thread touches it, so its fields
// need no lock. The m_connections list owns it, and code that handles input may close the
// descriptor but must leave the removal to run(), which still holds a pointer to it.
struct SimDevice::Connection {
    // -1 once the input handling has closed the link; run() sees that after the handler returns
    // and removes the connection.
    int fd = -1;
    bool serial = false;
    std::vector<uint8_t> pending;  // received, not yet parsed
    std::vector<uint8_t> out;      // replies the socket has not taken yet, from outPos
    // Sent bytes stay in `out` in front of this position until the whole buffer has gone, which
    // saves moving the rest after each partial send.
    size_t outPos = 0;
    // The stall limit is measured from here, so a slow client that keeps taking some bytes is not
    // cut off, however long the whole reply takes.
    Clock::time_point waitingSince;  // when the client last took bytes, or output began waiting
    // Slow replies, and every reply after one, in order with the time each may go.
    std::deque<std::pair<Clock::time_point, std::vector<uint8_t>>> delayed;
    // The client shut its sending side: it still gets every reply it asked for, then the close.
    bool peerDone = false;
    // After a boot request the link speaks the bootloader's protocol until the unit restarts.
    std::unique_ptr<SimBootloader> boot;
    size_t unsent() const { return out.size() - outPos; }
    // Counts delayed replies too: a client that has shut its sending side is kept until those have
    // come due and gone out as well.
    bool answeredAll() const { return unsent() == 0 && delayed.empty(); }
};

// The match is exact and case-sensitive; `out` is left alone when the name is unknown.
bool parseFaultName(const std::string& name, Fault& out) {
    static const std::pair<const char*, Fault> names[] = {{"silence", Fault::Silence},
                                                         {"garbage", Fault::Garbage},
                                                         {"short", Fault::ShortReply},
                                                         {"close", Fault::CloseConnection},
                                                         {"slow", Fault::SlowReply}};
    for (const auto& [text, fault] : names) {
        if (name == text) {
            out = fault;
            return true;
        }
    }
    return false;
}

// Looks at the front of `in` and reports one step: a whole request, junk to drop, or NeedMore with
// nothing consumed. It keeps no state between calls, so the caller must pass the same unconsumed
// bytes again with the new ones behind them.
ParseStep parseRequest(std::span<const uint8_t> in) {
    ParseStep step;
    if (in.empty()) return step;
    if (in[0] != P::kFrameStart) {
        // Skip to the next frame start in one go: a flood of junk costs one step, not one per byte.
        const void* next = std::memchr(in.data(), P::kFrameStart, in.size());
        step.consumed = next ? size_t(static_cast<const uint8_t*>(next) - in.data()) : in.size();
        step.kind = ParseStep::Junk;
        // Acknowledge bytes between frames are legitimate and are counted apart; another byte
        // among them marks the stretch as malformed. Two acknowledges and a stray byte give acks =
        // 2 and malformed = true in one step.
        for (size_t i = 0; i < step.consumed; ++i) {
            if (in[i] == P::kAcknowledge) ++step.acks;
            else step.malformed = true;
        }
        return step;
    }
    // Gives up only the start byte, not the whole supposed frame: a real frame may begin among the
    // bytes behind it, and the next call searches them from there.
    auto junkByte = [&] {
        step.kind = ParseStep::Junk;
        step.consumed = 1;
        step.malformed = true;
        return step;
    };
    if (in.size() >= 2 && in[1] != P::kFrameMarker) return junkByte();
    // The command in the fourth byte decides the frame's length, so nothing more can be judged
    // before it is here.
    if (in.size() < 4) return step;
    const uint8_t command = in[3];
    size_t total = P::kFrameLength;
    uint16_t blockLength = 0;
    if (command == P::kCmdCompressor) {
        total = 14;
    } else if (command == P::kCmdBlockWrite) {
        // The length field of a block write ends at the ninth byte: start, marker, address,
        // command, three address bytes and two length bytes.
        if (in.size() < 9) return step;
        // Most significant byte first: 01 00 announces 256 data bytes, which makes a frame of 266
        // with the nine header bytes and the end byte.
        blockLength = uint16_t((in[7] << 8) | in[8]);
        if (blockLength > kMaxBlock) return junkByte();
        total = size_t(blockLength) + 10;
    }
    if (in.size() < total) return step;
    // The end byte is the only check on a frame's contents, and it is made before anything is
    // copied into the frame.
    if (in[total - 1] != P::kFrameEnd) return junkByte();
    Frame& f = step.frame;
    f.address = in[2];
    f.command = command;
    f.raw.assign(in.begin(), in.begin() + long(total));
    // This command carries nine data bytes in places 4 to 12, with the end byte at 13, so it fills
    // `data` and leaves `params` alone.
    if (command == P::kCmdCompressor) {
        f.data.assign(in.begin() + 4, in.begin() + 13);
    } else {
        // A block write shorter than 2 data bytes ends before the eighth parameter place.
        for (size_t i = 0; i < 8 && 4 + i < total - 1; ++i) f.params[i] = in[4 + i];
        if (command == P::kCmdBlockRead || command == P::kCmdBlockWrite) {
            // A 24-bit address, most significant byte first: 01 20 30 is 0x012030.
            f.blockAddress = (uint32_t(in[4]) << 16) | (uint32_t(in[5]) << 8) | in[6];
            f.blockLength = uint16_t((in[7] << 8) | in[8]);
        }
        if (command == P::kCmdBlockWrite) {
            f.data.assign(in.begin() + 9, in.begin() + 9 + blockLength);
            // Places 5 to 7 of a block write already hold its data, or nothing, so the copies the
            // loop above made of them are cleared.
            for (int i = 5; i < 8; ++i) f.params[size_t(i)] = 0;  // not part of this frame
        }
    }
    step.kind = ParseStep::Request;
    step.consumed = total;
    return step;
}

// Takes exactly 12 hex digits in either case, two per byte and without separators: "0a1B" at the
// front gives 0x0A, 0x1B. A bad digit returns false at once, and `out` may by then hold the bytes
// before it, so use it only on true.
bool parseUniqueId(const std::string& text, std::array<uint8_t, 6>& out) {
    if (text.size() != 12) return false;
    for (size_t i = 0; i < 6; ++i) {
        unsigned value = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char c = text[2 * i + k];
            unsigned d;
            if (c >= '0' && c <= '9') d = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
            else return false;
            value = value * 16 + d;
        }
        out[i] = uint8_t(value);
    }
    return true;
}

// Builds the whole memory image before any thread exists, which is why the fill methods take no
// lock. The order matters: the fills write the info block that applySecrets() then overwrites in
// places.
SimDevice::SimDevice(Config config) : m_config(std::move(config)), m_memory(kMemorySize, 0) {
    // Kind in the high four bits, variant in the low four: kind 2, variant 1 gives 0x21. The fill
    // for a distinct image stores the kind alone in the info block's model code.
    m_modelByte = uint8_t((m_config.kind << 4) | (m_config.variant & 0x0F));
    if (m_config.image == Image::Distinct) fillDistinct();
    else fillFactory();
    applySecrets();
    m_liveAddress = m_config.address;
    // Start levels 10, 11, 12 and so on, each different, so that a client that mixes up two levels
    // shows it.
    for (size_t i = 0; i < m_levels.size(); ++i) m_levels[i] = uint8_t(10 + i);
}

// Only the settings that were given are written; the others keep what the image put there.
void SimDevice::applySecrets() {
    if (m_config.adminPassword) putText(m_memory, I::AdminPassword, *m_config.adminPassword, I::PasswordLength);
    if (m_config.userPassword) putText(m_memory, I::UserPassword, *m_config.userPassword, I::PasswordLength);
    // A key is stored with its length in a separate byte. The length is capped at the field's
    // capacity, so it never claims more bytes than the field has.
    auto putKey = [this](int lengthAt, int at, const std::string& key) {
        m_memory[size_t(lengthAt)] = uint8_t(std::min<size_t>(key.size(), I::TextCapacity));
        putText(m_memory, at, key, I::TextCapacity);
    };
    if (m_config.wlanKey) putKey(I::WlanKeyLength, I::WlanKey, *m_config.wlanKey);
    if (m_config.apKey) putKey(I::ApKeyLength, I::ApKey, *m_config.apKey);
}

// The kind decides how much store, recall and the distinct image copy, so a SUB's program never
// takes the length of a SAT's.
uint32_t SimDevice::programSize() const { return m_config.kind == kSubKind ? kSubParamsSize : kSatParamsSize; }

namespace {

// Taps as the unit keeps them: 24 bits each, most significant byte first.
void putTap(std::vector<uint8_t>& memory, uint32_t at, uint32_t value) {
    // 0x0B0D10 is stored as 0B 0D 10.
    memory[at] = uint8_t(value >> 16);
    memory[at + 1] = uint8_t(value >> 8);
    memory[at + 2] = uint8_t(value);
}

// The four FIR areas of a program, from the start of its slot, with their tap counts.
constexpr std::array<std::pair<uint32_t, uint32_t>, 4> kFirAreas{{{P::kInputFirAddress[0], 1024},
                                                                  {P::kInputFirAddress[1], 1024},
                                                                  {P::kOutputFirAddress[0], 512},
                                                                  {P::kOutputFirAddress[1], 512}}};

// Eight letters and places for "PROGRAM " plus the number padded to eight make exactly 16
// characters. snprintf needs a seventeenth for its terminator, which is not copied, since the
// field has no room for it and the byte behind it is another parameter.
void nameProgram(std::vector<uint8_t>& memory, uint32_t programAt, uint32_t number) {
    char name[17];
    std::snprintf(name, sizeof name, "PROGRAM %-8u", number);
    std::memcpy(&memory[programAt], name, 16);
}

// A pattern value beyond what a unit can hold is folded into the field's range, so that the unit
// holds only what a unit can while nearby bytes still differ.
void fitParamsToUnit(std::span<uint8_t> params, uint8_t kind) {
    // A SUB's field table matches its bytes in memory, so they are folded in place. A SAT's table
    // describes the record layout, which is why its bytes are converted, folded and converted back
    // below.
    if (kind == kSubKind) {
        common::UnitValues::foldIntoRanges(params, common::UnitValues::subFields());
        return;
    }
    common::SatParamBytes device{};
    std::copy_n(params.begin(), device.size(), device.begin());
    // The conversion must be undone after folding: writing the record layout into memory would put
    // values in the wrong places.
    common::SatParamBytes record = common::satParamsDeviceToRecord(device);
    common::UnitValues::foldIntoRanges(record, common::UnitValues::satFields(kind));
    device = common::satParamsRecordToDevice(record);
    std::copy(device.begin(), device.end(), params.begin());
}

}  // namespace

// Fills memory with patterns in which neighbouring bytes and different programs differ, so that a
// read from a wrong address or slot shows. Values are folded into the ranges a unit can hold.
void SimDevice::fillDistinct() {
    // Info block: firmware digits, model code, name, running program 0.
    std::copy(m_config.firmware.begin(), m_config.firmware.end(), m_memory.begin() + I::FirmwareDigits);
    // Only the kind is stored here; the variant appears in m_modelByte alone.
    m_memory[I::ModelCode] = uint8_t(m_config.kind << 4);
    putText(m_memory, I::Name, m_config.name, I::NameLength);
    // The pattern starts after the name and runs to the end of the info block, so fields in that
    // stretch with a fixed value must be set after this loop, as the running program is.
    for (uint32_t i = I::Name + I::NameLength; i < kInfoSize; ++i) m_memory[i] = uint8_t((i * 13 + 5) & 0xFF);
    m_memory[I::CurrentProgram] = 0;
    // Folding comes last, when the whole block is filled, because it works on the block as one
    // piece.
    common::UnitValues::foldIntoRanges(std::span<uint8_t>(m_memory.data(), kInfoSize),
                                       common::UnitValues::infoFields(m_config.kind != kSubKind));
    // The factory program: a recognisable pattern under a 16-character name.
    const uint32_t paramsSize = programSize();
    // m_factoryParams is kept apart from memory: it is the source for the running program, the
    // stored programs and a later factory recall, and writes to memory do not alter it.
    m_factoryParams.assign(paramsSize, 0);
    for (uint32_t i = 0; i < paramsSize; ++i)
        m_factoryParams[i] = i < 16 ? uint8_t(kFactoryProgramName[i]) : uint8_t((i * 7 + 3) & 0xFF);
    m_factoryParams[16] = 0;
    // The crossover output mode must be one the unit has (0 IIR, 1 FIR, 2 MIR; the pattern would
    // put 59 there): a factory unit runs its IIR crossover.
    if (m_config.kind != kSubKind) m_factoryParams[kOutputModeByte] = 0;
    fitParamsToUnit(m_factoryParams, m_config.kind);
    std::copy(m_factoryParams.begin(), m_factoryParams.end(), m_memory.begin() + kParamsAddress);
    // Taps: a distinct 24-bit pattern per filter and tap, so a read can be checked byte for byte.
    auto fillTaps = [&](uint32_t base, uint32_t taps, uint32_t seed) {
        // Example: seed 1, tap 1 gives 0x010203 + 0x0A0B0D = 0x0B0D10. The mask keeps the sum to
        // the 24 bits a tap has. The seed sets the filters apart, the step per tap shows a shift
        // within one.
        for (uint32_t t = 0; t < taps; ++t) putTap(m_memory, base + 3 * t, (seed * 0x010203u + t * 0x0A0B0Du) & 0xFFFFFFu);
    };
    // The running program takes seeds 1 to 4 and the stored ones start at 11, so its taps differ
    // from those of program 0 although that is the current one.
    if (m_config.kind != kSubKind)
        for (uint32_t f = 0; f < 4; ++f) fillTaps(kFirAreas[f].first, kFirAreas[f].second, f + 1);
    // Eight stored programs, each the factory program under its own name, with its own taps.
    for (uint32_t p = 0; p < uint32_t(P::kProgramCount); ++p) {
        // A stored slot has the layout of the running program, shifted by its base: slot 2 begins
        // at kProgramBase + 2 * kProgramStride, and the same offsets apply inside it.
        const uint32_t base = P::kProgramBase + p * P::kProgramStride;
        std::copy(m_factoryParams.begin(), m_factoryParams.end(), m_memory.begin() + base + kParamsAddress);
        nameProgram(m_memory, base + kParamsAddress, p + 1);
        if (m_config.kind != kSubKind)
            for (uint32_t f = 0; f < 4; ++f) fillTaps(base + kFirAreas[f].first, kFirAreas[f].second, 11 + p * 4 + f);
    }
}

// Fills memory as factoryInfoBlock() and factoryProgram() describe a unit. The program depends on
// the output mode in the info block, so the block is built first.
void SimDevice::fillFactory() {
    const std::vector<uint8_t> info = factoryInfoBlock(m_config.kind, m_config.firmware, m_config.name);
    std::copy(info.begin(), info.end(), m_memory.begin());
    m_factoryParams = factoryProgram(m_config.kind, info[I::OutputMode]);
    std::copy(m_factoryParams.begin(), m_factoryParams.end(), m_memory.begin() + kParamsAddress);
    // Every FIR flat: a unit tap first, silence after it.
    auto flatTaps = [&](uint32_t programBase) {
        // A SUB gets no taps; those addresses keep the zeros the constructor gave them.
        if (m_config.kind == kSubKind) return;
        // Only the first tap needs writing, since memory starts out zeroed. A second call on used
        // memory would leave old taps behind the first.
        for (const auto& area : kFirAreas) putTap(m_memory, programBase + area.first, kUnitTap);
    };
    flatTaps(0);
    // Eight stored programs, each the factory program under its own name.
    for (uint32_t p = 0; p < uint32_t(P::kProgramCount); ++p) {
        const uint32_t base = P::kProgramBase + p * P::kProgramStride;
        std::copy(m_factoryParams.begin(), m_factoryParams.end(), m_memory.begin() + base + kParamsAddress);
        nameProgram(m_memory, base + kParamsAddress, p + 1);
        flatTaps(base);
    }
}

SimDevice::~SimDevice() { stop(); }

namespace {

// A port no socket of this machine holds on any address now: devices that share one port on
// several loopback addresses (as units share the one the editor is told) then find it free on
// each, where a port free on the first address alone may be held on another.
uint16_t portFreeEverywhere() {
    // The socket serves only to let the kernel pick a port: binding port 0 on the wildcard address
    // makes it choose one, and closing the socket frees it for the real listener. 0 means that no
    // port was found.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0) {
        socklen_t len = sizeof any;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&any), &len) == 0) port = ntohs(any.sin_port);
    }
    ::close(fd);
    return port;
}

}  // namespace

bool SimDevice::openListener(std::string* error) {
    // The search is made only while no port is known. Once a listener has been open m_port is set,
    // and a reopening after a refusal or restart uses the same port, so clients can find the unit
    // again.
    if (m_port == 0 && m_config.port == 0) {
        // Any free port: one free on every address, tried a few times in case another program
        // takes it between the choice and the bind; the kernel's own choice as the last resort.
        for (int attempt = 0; attempt < 8; ++attempt) {
            m_port = portFreeEverywhere();
            if (m_port == 0) break;
            // No error text is taken here: a failed try is not final, and only the last attempt
            // below reports its reason.
            if (openListenerOn(nullptr)) return true;
            // Forgetting the port makes the next round choose another, and after the last round
            // lets openListenerOn() ask the kernel for one.
            m_port = 0;
        }
    }
    return openListenerOn(error);
}

// Opens the listening socket on the unit's present address and stores it in m_listenFd only when
// everything has worked. `error` may be null. It calls address(), which takes m_mutex, so the
// callers do not hold that lock.
bool SimDevice::openListenerOn(std::string* error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    // Connections closed a moment ago may still occupy the port in TIME_WAIT; without this option
    // the reopening after a restart could fail on them.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_port ? m_port : m_config.port);
    const std::string address = this->address();
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        if (error) *error = "not an IPv4 address: " + address;
        ::close(fd);
        return false;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 128) != 0) {
        // errno is turned into text before close(), which may change it.
        if (error) *error = std::string("cannot listen on ") + address + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // When port 0 was asked for, this is where the port the kernel chose becomes known.
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    m_port = ntohs(bound.sin_port);
    m_listenFd = fd;
    return true;
}

// Opens everything the service thread needs and starts the thread last, so the setup can fill
// m_connections without a lock. A second call while the thread runs does nothing and returns true.
bool SimDevice::start(std::string* error) {
    if (m_thread.joinable()) return true;
    // Both ends are non-blocking: the service thread empties the pipe by reading until nothing is
    // left, and wake() must not hang on a full one.
    if (::pipe2(m_wakeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    // A unit whose recorded address cannot be reached still starts, without a listener, and its
    // serial link works as usual.
    if (m_config.tcp && reachable() && !openListener(error)) return false;
    if (m_config.serial) {
        m_ptyMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_ptyMaster < 0 || ::grantpt(m_ptyMaster) != 0 || ::unlockpt(m_ptyMaster) != 0) {
            if (error) *error = std::string("no pty: ") + std::strerror(errno);
            return false;
        }
        m_ptyPath = ::ptsname(m_ptyMaster);
        // Keep the slave open in raw mode: the editor may close and reopen its end at will
        // without the master seeing a hang-up.
        m_ptySlaveKeep = ::open(m_ptyPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_ptySlaveKeep >= 0) {
            termios t{};
            if (::tcgetattr(m_ptySlaveKeep, &t) == 0) {
                ::cfmakeraw(&t);
                ::tcsetattr(m_ptySlaveKeep, TCSANOW, &t);
            }
        }
        ::fcntl(m_ptyMaster, F_SETFL, ::fcntl(m_ptyMaster, F_GETFL) | O_NONBLOCK);
        // The pty becomes an ordinary entry in m_connections, marked serial. It is made only here,
        // so the service loop must never drop it as it drops a broken socket.
        auto c = std::make_unique<Connection>();
        c->fd = m_ptyMaster;
        c->serial = true;
        m_connections.push_back(std::move(c));
    }
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

// Ends the thread first and only then closes descriptors, since the thread polls and uses them.
// Calling it on a unit that never started, or twice, does no harm: closed descriptors are marked
// -1. The destructor relies on it.
void SimDevice::stop() {
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        wake();
        m_thread.join();
    }
    for (auto& c : m_connections)
        if (c->fd >= 0) ::close(c->fd);
    m_connections.clear();
    // After a successful start the master is the serial connection's descriptor, which the loop
    // above has closed, so it is only forgotten here.
    m_ptyMaster = -1;
    if (m_ptySlaveKeep >= 0) ::close(m_ptySlaveKeep);
    m_ptySlaveKeep = -1;
    if (m_listenFd >= 0) ::close(m_listenFd);
    m_listenFd = -1;
    for (int& fd : m_wakeFds) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

// Ends the service thread's poll early. The result of the write is ignored because a full pipe
// already holds bytes that will end the poll.
void SimDevice::wake() {
    if (m_wakeFds[1] >= 0) {
        const uint8_t b = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFds[1], &b, 1);
    }
}

// Closes the listener first, so no client gets in while the others are dropped. The pty is kept:
// it has no counterpart to a refused or lost network connection.
void SimDevice::closeNetworkConnections() {
    if (m_listenFd >= 0) ::close(m_listenFd);
    m_listenFd = -1;
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if ((*it)->serial) {
            ++it;
            continue;
        }
        ::close((*it)->fd);
        it = m_connections.erase(it);
        // The lock is taken for the journal alone; m_connections belongs to the thread that runs
        // this.
        std::lock_guard lock(m_mutex);
        journal({EventKind::Disconnected, {}});
    }
}

void SimDevice::applyRefuse(bool refuse) {
    // Refusing drops the connections that are open as well as the listener. Allowing them again
    // opens a listener only where none is open, and not while the unit's address is out of reach.
    if (refuse) closeNetworkConnections();
    else if (m_config.tcp && m_listenFd < 0 && reachable()) openListener(nullptr);
}

namespace {

// Where a unit listens after a boot, from the settings of its interface: nullopt when the
// address recorded there is one a test on this machine cannot reach.
std::optional<std::string> bootAddress(const std::vector<uint8_t>& memory, uint8_t networkInterface,
                                       const std::string& given) {
    int modeAt = -1;
    int addressAt = -1;
    if (networkInterface == 2) {
        modeAt = I::LanMode;
        addressAt = I::LanAddress;
    } else if (networkInterface == 1) {
        modeAt = I::WlanMode;
        addressAt = I::WlanAddress;
    }
    // Only a mode of 0 makes the unit use the address recorded in memory. An interface other than
    // 1 or 2 has no such setting and keeps the given address.
    if (modeAt < 0 || memory[size_t(modeAt)] != 0) return given;  // DHCP hands out the same lease
    const uint8_t* a = memory.data() + addressAt;
    if (a[0] != 127) return std::nullopt;
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

}  // namespace

// The service thread's part of a restart: every network link is cut, the address is read from
// memory, and the unit listens there. Parameters, levels and stored programs are not reset. The
// listener is opened after the lock is released, because openListener() takes m_mutex through
// address().
void SimDevice::applyRestart() {
    closeNetworkConnections();
    bool refuse;
    {
        std::lock_guard lock(m_mutex);
        const std::optional<std::string> next = bootAddress(m_memory, m_config.networkInterface, m_config.address);
        m_unreachable = !next;
        // An unreachable unit keeps its former live address; m_unreachable is what stops it from
        // listening and announcing.
        if (next) m_liveAddress = *next;
        refuse = m_refuseApplied;
    }
    if (m_config.tcp && !refuse && reachable()) openListener(nullptr);
}

// Returns when the service thread has restarted the unit, the unit is stopping, or five seconds
// have passed. It must not be called from the service thread, which would wait for itself.
void SimDevice::restart() {
    std::unique_lock lock(m_mutex);
    // Tickets let several callers share a restart: if 3 and 4 are asked for before the thread
    // looks, it restarts once, sets m_restartsDone to 4, and both waits end because they test for
    // at least their own number.
    const uint64_t ticket = ++m_restartsAsked;
    if (!m_thread.joinable()) {
        // Not serving: the settings are taken now and used when it starts.
        const std::optional<std::string> next = bootAddress(m_memory, m_config.networkInterface, m_config.address);
        m_unreachable = !next;
        if (next) m_liveAddress = *next;
        m_restartsDone = ticket;
        return;
    }
    lock.unlock();
    wake();
    lock.lock();
    m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_restartsDone >= ticket || m_stop; });
}

std::string SimDevice::address() const {
    std::lock_guard lock(m_mutex);
    return m_liveAddress;
}

bool SimDevice::reachable() const {
    std::lock_guard lock(m_mutex);
    return !m_unreachable;
}

// The service thread. Each pass applies requests from other threads, announces the unit when due,
// moves delayed replies whose time has come to the output, polls, then reads, answers and writes
// per connection. Closing is put off to the end of the pass. No lock is held during the poll, so
// other threads can work meanwhile.
void SimDevice::run() {
    // An hour in the past makes the first announcement due at once for any interval up to that.
    auto lastAnnounce = std::chrono::steady_clock::now() - std::chrono::hours(1);
    for (;;) {
        bool refuse;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) return;
            refuse = m_refuse;
        }
        if (refuse != m_refuseApplied) {
            // Called without the lock, since it takes m_mutex itself for each journal entry. The
            // new state is published only afterwards, so a waiting caller finds the listener
            // already closed or opened.
            applyRefuse(refuse);
            std::lock_guard lock(m_mutex);
            m_refuseApplied = refuse;
            m_changed.notify_all();
        }
        uint64_t restartsAsked;
        {
            std::lock_guard lock(m_mutex);
            restartsAsked = m_restartsAsked;
        }
        if (restartsAsked != m_restartsDone) {
            applyRestart();
            std::lock_guard lock(m_mutex);
            // Set to the number read before the restart, not to the present one: a request that
            // came in during it has its own restart on the next pass.
            m_restartsDone = restartsAsked;
            m_changed.notify_all();
        }
        if (!m_config.announceHost.empty() && reachable()) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastAnnounce >= std::chrono::milliseconds(m_config.announceIntervalMs)) {
                std::lock_guard lock(m_mutex);  // the identity may be changed from a test meanwhile
                sendAnnounceLocked(m_config.announceHost, m_config.announcePort);
                lastAnnounce = now;
            }
        }
        // Replies whose delay is over join the output, in order.
        auto now = Clock::now();
        for (auto& c : m_connections) {
            // Only the front is looked at, so a later reply never overtakes an earlier one, even
            // when its own time has come.
            while (!c->delayed.empty() && c->delayed.front().first <= now) {
                // The stall clock starts only when the output was empty; bytes that were already
                // waiting keep their earlier time.
                if (c->unsent() == 0) c->waitingSince = now;
                c->out.insert(c->out.end(), c->delayed.front().second.begin(), c->delayed.front().second.end());
                c->delayed.pop_front();
            }
            if (c->unsent()) flush(*c);
        }
        // Built anew each pass: the wake pipe first, the listener next if there is one, then the
        // connections in the order of m_connections. The loop after the poll relies on that order.
        std::vector<pollfd> fds;
        fds.push_back({m_wakeFds[0], POLLIN, 0});
        if (m_listenFd >= 0) fds.push_back({m_listenFd, POLLIN, 0});
        const size_t firstConnection = fds.size();
        // With announcing on, the thread looks at least every 100 ms, which bounds how late an
        // announcement can be; otherwise twice a second will do, as wake() ends the poll for
        // requests.
        auto wakeAt = now + std::chrono::milliseconds(m_config.announceHost.empty() ? 500 : 100);
        const auto stallLimit = std::chrono::milliseconds(m_config.stalledReaderTimeoutMs);
        for (auto& c : m_connections) {
            // Not reading is the back pressure: once a client leaves 256 KiB of replies unread,
            // its further requests stay in the socket. After it has shut its sending side POLLIN
            // must stay off, because end of input is readable forever and the poll would return at
            // once each time.
            short events = c->unsent() < kMaxUnsent && !c->peerDone ? POLLIN : 0;
            if (c->unsent()) {
                events |= POLLOUT;
                wakeAt = std::min(wakeAt, c->waitingSince + stallLimit);
            }
            if (!c->delayed.empty()) wakeAt = std::min(wakeAt, c->delayed.front().first);
            fds.push_back({c->fd, events, 0});
        }
        // The cast cuts off fractions, so 1 is added: 2.7 ms left becomes 3, not 2. Without it the
        // poll would return just short of the moment and spin until it came. A moment already past
        // gives a short wait, never a negative one, which poll takes as endless.
        const int timeout =
            int(std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count() + 1));
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents) {
            uint8_t drain[64];
            while (::read(m_wakeFds[0], drain, sizeof drain) > 0) {
            }
        }
        if (m_listenFd >= 0 && fds[1].revents & POLLIN) acceptPending();
        // Connections may be added above; only those polled are looked at.
        now = Clock::now();
        // Connections are collected and removed after the loop, because erasing one here would
        // shift m_connections against the entries of fds.
        std::vector<Connection*> closed;
        for (size_t i = firstConnection; i < fds.size(); ++i) {
            Connection* c = m_connections[i - firstConnection].get();
            if (fds[i].revents & POLLOUT && !flush(*c) && !c->serial) {
                closed.push_back(c);
                continue;
            }
            if (c->peerDone && fds[i].revents & (POLLHUP | POLLERR)) {
                // Gone altogether: nobody is left to take the replies.
                closed.push_back(c);
                continue;
            }
            // The limit is tested again because poll reports POLLHUP and POLLERR even when POLLIN
            // was not asked for.
            if (!c->peerDone && fds[i].revents & (POLLIN | POLLHUP | POLLERR) && c->unsent() < kMaxUnsent) {
                uint8_t buffer[16384];
                const ssize_t n = ::read(c->fd, buffer, sizeof buffer);
                // One read of at most 16 KiB per pass, so that one busy client does not keep the
                // others waiting; what is left makes the next poll return at once.
                if (n > 0) {
                    c->pending.insert(c->pending.end(), buffer, buffer + n);
                    handleInput(*c);
                    // Answer at once rather than on the next pass: one poll less per exchange.
                    if (c->fd >= 0 && c->unsent() && !flush(*c) && !c->serial) {
                        closed.push_back(c);
                        continue;
                    }
                } else if (!c->serial && n == 0 && !c->answeredAll()) {
                    c->peerDone = true;
                } else if (!c->serial && (n == 0 || (errno != EAGAIN && errno != EINTR))) {
                    // EAGAIN and EINTR mean only that nothing could be read now; other errors, or
                    // an end of input with nothing owed, end the connection.
                    closed.push_back(c);
                    continue;
                } else if (c->serial && n < 0 && errno == EIO) {
                    // Nobody holds the other end: wait instead of spinning.
                    ::usleep(20000);
                }
            }
            // Example with a limit of 2000 ms: a client that last took bytes 2000 ms ago and still
            // has some waiting is given up, while one that took a single byte 500 ms ago is not.
            if (c->fd >= 0 && c->unsent() && now - c->waitingSince >= stallLimit) {
                // The client does not read what it asked for: it may not hold up the unit.
                if (c->serial) {
                    // The pty stays open, so its replies are thrown away instead: those in the
                    // output, the delayed ones, and those already queued at the slave end. The
                    // next exchange then does not begin with old bytes.
                    c->out.clear();
                    c->outPos = 0;
                    c->delayed.clear();
                    if (m_ptySlaveKeep >= 0) ::tcflush(m_ptySlaveKeep, TCIFLUSH);
                } else {
                    closed.push_back(c);
                    continue;
                }
            }
            // Catches links that handleInput() closed for a fault or for the bootloader, and
            // half-closed ones whose last reply has now gone.
            if (c->fd < 0 || (c->peerDone && c->answeredAll())) closed.push_back(c);
        }
        // A connection is listed at most once, since each earlier entry leaves its round with
        // `continue`. The descriptor is closed before the erase, which destroys the Connection;
        // after that the pointer must not be followed.
        for (Connection* c : closed) {
            if (c->fd >= 0) ::close(c->fd);
            std::erase_if(m_connections, [c](const auto& p) { return p.get() == c; });
            std::lock_guard lock(m_mutex);
            journal({EventKind::Disconnected, {}});
            m_changed.notify_all();
        }
    }
}

void SimDevice::acceptPending() {
    // Every connection waiting in the backlog, not one per pass.
    for (;;) {
        // The listener is non-blocking, so the loop ends with an error once the backlog is empty.
        // An interrupted call or a client that has already given up does not end it.
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        // Replies are small and the client waits for each; without this option the kernel could
        // hold one back to join it with later data.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        m_connections.push_back(std::move(c));
        std::lock_guard lock(m_mutex);
        ++m_accepted;
        journal({EventKind::Connected, {}});
        m_changed.notify_all();
    }
}

// Sends what the link takes now. True means the link is fine, even with bytes left over for the
// next POLLOUT; false means it is broken. It never closes anything: the caller decides, and for
// the pty it does not.
bool SimDevice::flush(Connection& c) {
    while (c.unsent()) {
        // send() works on sockets only, so the pty needs write(). MSG_NOSIGNAL makes a vanished
        // client an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = c.serial ? ::write(c.fd, c.out.data() + c.outPos, c.unsent())
                                   : ::send(c.fd, c.out.data() + c.outPos, c.unsent(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.outPos += size_t(n);
            c.waitingSince = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
    c.out.clear();
    c.outPos = 0;
    return true;
}

// Puts a reply at the end of the output, or of the delayed list. If one reply waits 300 ms and the
// next has no delay, the second is still listed behind the first; otherwise the client would get
// the answers in the wrong order.
void SimDevice::queueReply(Connection& c, std::vector<uint8_t> bytes, int delayMs) {
    const auto now = Clock::now();
    if (delayMs > 0 || !c.delayed.empty()) {
        c.delayed.emplace_back(now + std::chrono::milliseconds(std::max(delayMs, 0)), std::move(bytes));
        return;
    }
    // Bytes that were already waiting keep their time, so a client that sends on without reading
    // cannot renew its stall limit.
    if (c.unsent() == 0) c.waitingSince = now;
    // Resize and copy rather than insert: the sanitizers' memmove is byte by byte, and block
    // replies under a fuzzer add up to megabytes.
    const size_t at = c.out.size();
    c.out.resize(at + bytes.size());
    std::memcpy(c.out.data() + at, bytes.data(), bytes.size());
}

// Keeps the newest journalLimit events: with a limit of 3, a fourth pushes out the first. A limit
// of 0 keeps none. The caller holds m_mutex, as other threads read the list.
void SimDevice::journal(Event event) {
    if (m_config.journalLimit == 0) return;
    while (m_events.size() >= m_config.journalLimit) m_events.pop_front();
    m_events.push_back(std::move(event));
}

// The whole frame including its end byte. A block read adds four header bytes and the end byte, so
// 50 bytes make 55; a status reply is 4 + 17 levels + the change byte + the end byte = 23.
int SimDevice::replyLength(uint8_t command, uint16_t blockLength) const {
    switch (command) {
    case P::kCmdIdentify: return P::kIdentifyReplyLength;
    case P::kCmdProbe: return P::kProbeReplyLength;
    case P::kCmdBlockRead: return blockLength + 5;
    case P::kCmdStatus: return 23;
    case P::kCmdRelease: return 13;
    case P::kCmdHandshake: return m_config.kind == kSubKind ? 5 : 13;
    default: return 5;
    }
}

// Works through the received bytes in order until too few are left for a step, then keeps the rest
// for the next read. Replies are only queued here, or flushed now and then. If a step closes the
// link it returns at once with `pending` empty and fd at -1.
void SimDevice::handleInput(Connection& c) {
    auto& in = c.pending;
    size_t pos = 0;
    while (pos < in.size()) {
        // Tested for each step, not once per call: a boot request and the first bootloader request
        // can arrive in one read, and the bytes behind the first must go to the bootloader.
        if (c.boot) {
            const BootTurn turn = takeBootRequest(c, pos);
            if (turn == BootTurn::Closed) return;
            if (turn == BootTurn::Wait) break;
            continue;
        }
        ParseStep step = parseRequest(std::span<const uint8_t>(in).subspan(pos));
        if (step.kind == ParseStep::NeedMore) break;
        pos += step.consumed;
        if (step.kind == ParseStep::Junk) {
            std::lock_guard lock(m_mutex);
            // One event per acknowledge, but a single Malformed for the whole stretch of junk, so
            // a flood does not fill the journal.
            for (size_t i = 0; i < step.acks; ++i) journal({EventKind::Ack, {}});
            if (step.malformed) journal({EventKind::Malformed, {}});
            m_changed.notify_all();
            continue;
        }
        Frame& f = step.frame;
        f.serial = c.serial;
        // Worked out now because the frame is moved into the journal before the bootloader is
        // entered.
        const bool isBootRequest = f.command == kBootCommand && f.params[0] == 0x5A && f.params[1] == 0xA5;

        Fault fault;
        int slowMs;
        std::vector<uint8_t> reply;
        {
            std::lock_guard lock(m_mutex);
            ++m_framesSeen;
            // Frames are counted over all connections. If 10 have been seen, a fault set for the
            // next frame with count 2 has the bounds 11 and 13 and hits frames 11 and 12; a
            // negative end means it goes on.
            const bool faulty = m_framesSeen >= m_faultFrom && (m_faultUntil < 0 || m_framesSeen < m_faultUntil);
            fault = faulty ? m_fault : Fault::None;
            slowMs = m_slowReplyMs;
            // A unit that fails to answer has not acted on the frame either.
            // Half a reply is still an answer: the unit acted on the frame.
            if (fault == Fault::None || fault == Fault::SlowReply || fault == Fault::ShortReply)
                reply = answer(f, c.serial);
            else reply.assign(size_t(replyLength(f.command, f.blockLength)), 0);
            // The event goes in after the frame was acted on and under the same lock, so a thread
            // woken by waitForFrames() finds its effect in memory.
            journal({EventKind::Frame, std::move(f)});
            m_changed.notify_all();
        }
        switch (fault) {
        case Fault::None: queueReply(c, std::move(reply), 0); break;
        case Fault::Silence: break;
        case Fault::Garbage:
            // The right number of bytes with wrong contents, 55 56 57 and so on, so the client
            // fails on what it reads and not on a timeout.
            for (size_t i = 0; i < reply.size(); ++i) reply[i] = uint8_t(0x55 + i);
            queueReply(c, std::move(reply), 0);
            break;
        case Fault::ShortReply:
            // Half, rounded down: a reply of 5 bytes is cut to 2.
            reply.resize(reply.size() / 2);
            queueReply(c, std::move(reply), 0);
            break;
        case Fault::CloseConnection:
            // A pty cannot be closed from this side, so there the fault amounts to silence.
            if (!c.serial) {
                ::close(c.fd);
                c.fd = -1;
                in.clear();
                return;
            }
            break;
        case Fault::SlowReply:
            // Only this connection's replies wait; the other connections are served meanwhile.
            queueReply(c, std::move(reply), slowMs);
            break;
        }
        // A faulty boot request does not switch the link, as the client has not seen a proper
        // answer. That answer was queued above in the ordinary protocol; what follows on the link
        // is the bootloader's.
        if (fault == Fault::None && isBootRequest) {
            std::lock_guard lock(m_mutex);
            ++m_bootEntries;
            c.boot = std::make_unique<SimBootloader>(m_config.kind, c.serial ? 0 : 2);
        }
        // Many requests at once: send as we go, so the output stays small and is not moved about
        // as it grows. A broken connection shows in the caller's flush.
        if (c.unsent() >= kFlushAt) flush(c);
    }
    // Erased once, after the loop, instead of per request, which would move the remaining bytes
    // each time.
    in.erase(in.begin(), in.begin() + long(pos));
}

// Hands the unread bytes to the link's bootloader and carries out its verdict. Next makes the
// caller go on from `pos`, Wait keeps the bytes for more input, and Closed means the link and its
// input are gone. `pos` is a reference into the caller's loop.
SimDevice::BootTurn SimDevice::takeBootRequest(Connection& c, size_t& pos) {
    auto& in = c.pending;
    SimBootloader::Outcome o;
    {
        // The lock covers m_bootFaults, which another thread may set and from which take() clears
        // the faults that fire. It is released before a reply is queued or a link closed.
        std::lock_guard lock(m_mutex);
        o = c.boot->take(std::span<const uint8_t>(in).subspan(pos), m_bootFaults);
    }
    using Step = SimBootloader::Step;
    if (o.step == Step::NeedMore) return BootTurn::Wait;
    pos += o.consumed;
    switch (o.step) {
    case Step::Answer: queueReply(c, std::move(o.answer), 0); break;
    case Step::Drop:
        // A pty cannot be hung up: the unit stops answering and waits for a new boot request.
        c.boot.reset();
        if (!c.serial) {
            ::close(c.fd);
            c.fd = -1;
            in.clear();
            return BootTurn::Closed;
        }
        break;
    case Step::Restart: {
        // Fetched before boot.reset() destroys the object that holds it.
        const auto version = c.boot->newVersion();
        {
            std::lock_guard lock(m_mutex);
            m_config.firmware = version;
            // Both copies of the version change together: the configuration and the info block
            // that a client reads after it reconnects.
            std::copy(version.begin(), version.end(), m_memory.begin() + I::FirmwareDigits);
        }
        queueReply(c, std::move(o.answer), 0);
        c.boot.reset();
        if (!c.serial) {
            // Sent now because closing the link discards the output buffer with the connection.
            // The listener stays open, so the client can connect again at once.
            flush(c);
            ::close(c.fd);
            c.fd = -1;
            in.clear();
            return BootTurn::Closed;
        }
        break;
    }
    default: break;
    }
    return BootTurn::Next;
}

void SimDevice::setBootFaults(const BootFaults& faults) {
    std::lock_guard lock(m_mutex);
    m_bootFaults = faults;
}

int SimDevice::bootloaderEntries() const {
    std::lock_guard lock(m_mutex);
    return m_bootEntries;
}

// Carries out one frame on the unit's state and returns the complete reply. The frame ends are
// filled in first and each case adds only its own bytes; a case that adds none gives a plain
// acknowledgement. The caller holds m_mutex.
std::vector<uint8_t> SimDevice::answer(const Frame& f, bool serial) {
    const int length = replyLength(f.command, f.blockLength);
    std::vector<uint8_t> r(size_t(length), 0);
    r[0] = P::kFrameStart;
    r[1] = P::kFrameMarker;
    r[2] = m_config.addressByte;
    r[3] = f.command;
    r[size_t(length - 1)] = P::kFrameEnd;
    switch (f.command) {
    case P::kCmdIdentify:
        r[2] = m_config.addressByte;
        r[4] = P::kFrameMarker;
        r[5] = serial ? 0 : m_config.networkInterface;
        for (size_t i = 0; i < 6; ++i) r[6 + i] = m_config.uniqueId[i];
        r[12] = m_modelByte;
        // The name the unit holds now: the editor may have renamed it with a block write.
        std::copy_n(m_memory.begin() + I::Name, I::NameLength, r.begin() + 13);
        break;
    case P::kCmdProbe:
        r[4] = m_modelByte;
        break;
    case P::kCmdBlockRead: {
        const std::array<uint8_t, 6> key = keyLocked();
        for (uint32_t j = 0; j < f.blockLength; ++j) {
            const uint32_t a = f.blockAddress + j;
            // Addresses past the end of memory read as 0, and writes to them are dropped, so a
            // block may run over the end.
            uint8_t b = a < kMemorySize ? m_memory[a] : 0;
            // The key position counts from the start of the block, not from the address: byte 7 of
            // a reply uses key[1], wherever the read began. Other bytes of the same block go out
            // unmasked.
            if (isTapAddress(a)) b ^= key[j % 6];
            r[4 + j] = b;
        }
        break;
    }
    case P::kCmdBlockWrite:
        // Taps are written as they come; only reads are masked with the key.
        for (uint32_t j = 0; j < f.data.size(); ++j)
            if (f.blockAddress + j < kMemorySize) m_memory[f.blockAddress + j] = f.data[j];
        break;
    case P::kCmdStatus:
        for (size_t i = 0; i < 17; ++i) r[4 + i] = m_levels[i];
        r[4 + 17] = m_changeByte;
        m_changeByte = 0;  // reported once
        break;
    case P::kCmdStore: storeProgram(f.params[0]); break;
    case P::kCmdRecall: recallProgram(f.params[0]); break;
    case P::kCmdApply: ++m_applied; break;
    case P::kCmdFactoryRecall:
        // Restores the running parameters alone: taps, stored programs and the number of the
        // current program stay as they are.
        std::copy(m_factoryParams.begin(), m_factoryParams.end(), m_memory.begin() + kParamsAddress);
        break;
    case P::kCmdHandshake:
        if (m_config.kind != kSubKind) {
            // The unit's half of the handshake: any byte both sides can mix into the key.
            const uint8_t mine = uint8_t((f.params[0] * 37 + f.params[1] + 11) & 0xFF);
            r[4] = mine;
            // One byte for the whole unit, not per connection: a handshake on one link changes the
            // key for reads on the others too.
            m_handshakeByte = uint8_t(m_config.addressByte ^ mine ^ P::kHandshakeXor);
        }
        break;
    default: applyCommand(m_config.kind, f, m_memory); break;
    }
    return r;
}

// Copies the running program into a slot and makes that slot the current one. A slot number
// outside the range changes nothing, though the client still gets its reply. The caller holds
// m_mutex.
void SimDevice::storeProgram(uint8_t slot) {
    if (slot >= P::kProgramCount) return;
    const uint32_t base = P::kProgramBase + slot * P::kProgramStride;
    std::copy_n(m_memory.begin() + kParamsAddress, programSize(), m_memory.begin() + base + kParamsAddress);
    // The 0x3000 bytes from 0x1000 are the taps, which a SUB does not have.
    if (m_config.kind != kSubKind) std::copy_n(m_memory.begin() + 0x1000, 0x3000, m_memory.begin() + base + 0x1000);
    m_memory[I::CurrentProgram] = slot;
}

void SimDevice::recallProgram(uint8_t slot) {
    if (slot >= P::kProgramCount) return;
    const uint32_t base = P::kProgramBase + slot * P::kProgramStride;
    // What the recall mode keeps of the program running now: the same bytes on both kinds, and a
    // SAT's output mutes with its input mute.
    namespace S = common::SatParam;
    const uint8_t mode = m_memory[I::RecallMode];
    std::vector<std::pair<int, uint8_t>> kept;
    // Saves the running value now, before the copy below overwrites it. Mode 5 is 1 + 4: input
    // mute and input gain survive the recall, while the input source comes from the stored
    // program.
    auto keep = [&](bool yes, int at) {
        if (yes) kept.emplace_back(at, m_memory[kParamsAddress + at]);
    };
    keep(mode & 1, S::InputMute);
    keep(mode & 1 && m_config.kind != kSubKind, S::OutputMutes);
    keep(mode & 2, S::InputSource);
    keep(mode & 4, S::InputGain);
    std::copy_n(m_memory.begin() + base + kParamsAddress, programSize(), m_memory.begin() + kParamsAddress);
    // Put back after the copy; the stored slot itself keeps its own values.
    for (const auto& [at, value] : kept) m_memory[kParamsAddress + at] = value;
    if (m_config.kind != kSubKind) std::copy_n(m_memory.begin() + base + 0x1000, 0x3000, m_memory.begin() + 0x1000);
    m_memory[I::CurrentProgram] = slot;
}

// Shows memory as it is, without the key a block read over a link applies to taps. Bytes beyond
// the end come back as 0, so the result always has the length asked for.
std::vector<uint8_t> SimDevice::read(uint32_t address, size_t length) const {
    std::lock_guard lock(m_mutex);
    std::vector<uint8_t> out(length, 0);
    if (address < kMemorySize)
        std::copy_n(m_memory.begin() + address, std::min<size_t>(length, kMemorySize - address), out.begin());
    return out;
}

void SimDevice::write(uint32_t address, std::span<const uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    if (address < kMemorySize)
        std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), kMemorySize - address), m_memory.begin() + address);
}

// Stands for a change made at the unit itself: unlike write(), it also raises change bits, which
// the next status reply carries to the client.
void SimDevice::frontPanelWrite(uint32_t address, std::span<const uint8_t> bytes, uint8_t changeBits) {
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < bytes.size() && address + i < kMemorySize; ++i) m_memory[address + i] = bytes[i];
    // Joined to bits not reported yet, so two changes between status requests are both seen: 0x01
    // and 0x02 are reported as 0x03.
    m_changeByte |= changeBits;
}

void SimDevice::frontPanelRecall(uint8_t slot) {
    std::lock_guard lock(m_mutex);
    recallProgram(slot);
    m_changeByte |= 0x02;
}

// Looking at it does not clear it; only a status reply does.
uint8_t SimDevice::changeByte() const {
    std::lock_guard lock(m_mutex);
    return m_changeByte;
}

void SimDevice::setLevels(const std::array<uint8_t, 17>& levels) {
    std::lock_guard lock(m_mutex);
    m_levels = levels;
}

void SimDevice::setFirmware(uint8_t d1, uint8_t d2, uint8_t d3) {
    std::lock_guard lock(m_mutex);
    // The configuration and the info block are kept in step, as after a firmware update.
    m_config.firmware = {d1, d2, d3};
    std::copy(m_config.firmware.begin(), m_config.firmware.end(), m_memory.begin() + I::FirmwareDigits);
}

// Changes what a factory recall will restore. The running and stored programs already in memory
// stay as they are. Bytes past the end of the parameters are ignored.
void SimDevice::setFactoryParams(uint32_t offset, std::span<const uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < bytes.size() && offset + i < m_factoryParams.size(); ++i) m_factoryParams[offset + i] = bytes[i];
}

void SimDevice::setIdentity(const std::array<uint8_t, 6>& uniqueId, const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_config.uniqueId = uniqueId;
    m_config.name = name;
    // Identify replies and announcements take the name from memory, so changing the configuration
    // alone would not show.
    putText(m_memory, I::Name, name, I::NameLength);
}

// Changes only what identify and probe replies report. Program sizes, taps and the handshake still
// follow the configured kind.
void SimDevice::setModelByte(uint8_t modelByte) {
    std::lock_guard lock(m_mutex);
    m_modelByte = modelByte;
}

uint8_t SimDevice::modelByte() const {
    std::lock_guard lock(m_mutex);
    return m_modelByte;
}

uint8_t SimDevice::handshakeByte() const {
    std::lock_guard lock(m_mutex);
    return m_handshakeByte;
}

std::array<uint8_t, 6> SimDevice::readKey() const {
    std::lock_guard lock(m_mutex);
    return keyLocked();
}

// Each byte mixes one byte of the unique id with the handshake byte and a constant. It is computed
// on every use, so a new handshake or identity takes effect with the next read.
std::array<uint8_t, 6> SimDevice::keyLocked() const {
    std::array<uint8_t, 6> key{};
    for (size_t i = 0; i < 6; ++i) key[i] = uint8_t(m_config.uniqueId[i] ^ m_handshakeByte ^ P::kReadKeyXor);
    return key;
}

int SimDevice::appliedCount() const {
    std::lock_guard lock(m_mutex);
    return m_applied;
}

// Starts with the next frame; a negative count keeps the fault until clearFaults().
void SimDevice::injectFault(Fault fault, int count) { injectFaultAtFrame(1, fault, count); }

void SimDevice::injectFaultAtFrame(int k, Fault fault, int count) {
    std::lock_guard lock(m_mutex);
    m_fault = fault;
    // k counts from 1 for the next frame: after 10 frames, k = 3 means frame 13. A new fault
    // replaces the former one.
    m_faultFrom = m_framesSeen + k;
    m_faultUntil = count < 0 ? -1 : m_faultFrom + count;
}

void SimDevice::clearFaults() {
    std::lock_guard lock(m_mutex);
    m_fault = Fault::None;
    // An end of 0 lies below any frame number, so no frame falls into the range.
    m_faultUntil = 0;
}

// Applies to replies queued from now on; those already delayed keep their time.
void SimDevice::setSlowReplyMs(int ms) {
    std::lock_guard lock(m_mutex);
    m_slowReplyMs = ms;
}

void SimDevice::setRefuseConnections(bool refuse) {
    std::unique_lock lock(m_mutex);
    m_refuse = refuse;
    // Without a running thread the wish is only recorded; run() compares it with m_refuseApplied
    // on its first pass.
    if (!m_thread.joinable()) return;
    lock.unlock();
    wake();
    lock.lock();
    // The condition is tested before waiting, so a change made between the unlock and this line is
    // not missed.
    m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_refuseApplied == refuse || m_stop; });
}

std::vector<Frame> SimDevice::received() const {
    std::lock_guard lock(m_mutex);
    std::vector<Frame> out;
    for (const auto& e : m_events)
        if (e.kind == EventKind::Frame) out.push_back(e.frame);
    // Copies, so the result stays valid while the thread goes on adding and dropping events.
    return out;
}

std::vector<Event> SimDevice::events() const {
    std::lock_guard lock(m_mutex);
    return std::vector<Event>(m_events.begin(), m_events.end());
}

void SimDevice::clearReceived() {
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

// Counts the frames the journal still holds, not all that ever came: clearReceived() starts the
// count again, and a count above journalLimit can only time out. Returns false on a timeout.
bool SimDevice::waitForFrames(size_t count, int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return size_t(std::count_if(m_events.begin(), m_events.end(),
                                    [](const Event& e) { return e.kind == EventKind::Frame; })) >= count;
    });
}

// Counts events of every kind, connections and acknowledges included, under the same limits as
// waitForFrames().
bool SimDevice::waitForEvents(size_t count, int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_events.size() >= count; });
}

int SimDevice::acceptedConnections() const {
    std::lock_guard lock(m_mutex);
    return m_accepted;
}

std::vector<uint8_t> SimDevice::announceMessage() const {
    std::lock_guard lock(m_mutex);
    return announceMessageLocked();
}

// Marker, interface, address byte, six bytes of unique id from place 3, the name from place 9, and
// a checksum at 25.
std::vector<uint8_t> SimDevice::announceMessageLocked() const {
    std::vector<uint8_t> m(size_t(P::kAnnounceLength), 0);
    m[0] = P::kFrameMarker;
    m[1] = m_config.networkInterface;
    m[2] = m_config.addressByte;
    for (size_t i = 0; i < 6; ++i) m[3 + i] = m_config.uniqueId[i];
    std::copy_n(m_memory.begin() + I::Name, I::NameLength, m.begin() + 9);
    unsigned sum = 0;
    for (size_t i = 0; i < 25; ++i) sum += m[i];
    // The low byte of the sum of the 25 bytes before it: a sum of 0x0634 is sent as 0x34.
    m[25] = uint8_t(sum & 0xFF);
    return m;
}

bool SimDevice::sendAnnounce(const std::string& host, uint16_t port) const {
    std::lock_guard lock(m_mutex);
    sendAnnounceLocked(host, port);
    return true;
}

void SimDevice::sendAnnounceLocked(const std::string& host, uint16_t port) const {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (m_unreachable) return;
    // The port is left at 0, so the kernel picks the sending port; a receiver can tell the unit
    // only by the address.
    sockaddr_in self{};
    self.sin_family = AF_INET;
    inet_pton(AF_INET, m_liveAddress.c_str(), &self.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self);  // sender = the device's address
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // Takes a dotted IPv4 address only; a host name such as "localhost" is not resolved, and
    // nothing is sent.
    if (inet_pton(AF_INET, host.c_str(), &to.sin_addr) == 1) {
        const std::vector<uint8_t> m = announceMessageLocked();
        ::sendto(fd, m.data(), m.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ::close(fd);
}

}  // namespace devicesim
