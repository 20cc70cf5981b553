#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tools/devicesim/SimBootloader.h"

// A simulated loudspeaker processor that speaks the device protocol over TCP (and over a pty as a
// USB unit), written from the device's side: it holds the whole device memory, answers every
// command with its reply length, and lets a test change it, break it and watch what it received.
// It runs on a thread of its own; every public member may be called from any thread.
namespace devicesim {

enum class Fault {
    None,
    Silence,          // no reply at all
    Garbage,          // a reply of the right length that is not a frame
    ShortReply,       // the first half of the reply, then nothing
    CloseConnection,  // the connection is closed instead of answered (a pty stays silent)
    SlowReply,        // the reply comes after the slow-reply delay
};

struct Frame {
    uint8_t address = 0;
    uint8_t command = 0;
    std::array<uint8_t, 8> params{};  // parameter bytes of a standard frame
    uint32_t blockAddress = 0;        // commands 22 and 23
    uint16_t blockLength = 0;
    std::vector<uint8_t> data;        // the 9 bytes of command 7, the n bytes of command 23
    std::vector<uint8_t> raw;         // the frame as it came
    bool serial = false;              // came over the pty
};

enum class EventKind { Frame, Ack, Connected, Disconnected, Malformed };

struct Event {
    EventKind kind = EventKind::Frame;
    Frame frame;  // for EventKind::Frame
};

constexpr uint8_t kSubKind = 1;  // every other kind is a SAT model

// What a new unit holds in memory.
enum class Image {
    Factory,   // the kind's factory info block and program in every slot, flat FIR taps
    Distinct,  // a byte pattern in which nearby bytes differ, so a read checks byte for byte
};

struct Config {
    uint8_t kind = 0;                    // model kind 0..8: 1 SUB, the others SAT
    uint8_t variant = 0;                 // low four bits of the model byte
    std::string address = "127.0.0.2";  // loopback address to listen on
    uint16_t port = 0;                   // 0: a port free on every address, see port()
    std::array<uint8_t, 6> uniqueId{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::array<uint8_t, 3> firmware{0, 3, 7};
    std::string name = "SIM DEVICE";    // the unit's name at info bytes 5-20 to begin with
    Image image = Image::Factory;
    // Passwords (up to 6 characters) and keys (up to 32) that replace what the image holds, for
    // a test that needs the unit to know particular ones; unset ones keep the image's.
    std::optional<std::string> adminPassword;
    std::optional<std::string> userPassword;
    std::optional<std::string> wlanKey;
    std::optional<std::string> apKey;
    uint8_t addressByte = 0x21;          // the address byte the device reports when identified
    uint8_t networkInterface = 2;        // reported over TCP: 1 WLAN, 2 LAN (0 over the pty)
    bool tcp = true;
    bool serial = false;                 // also serve a pty (see ptyPath())
    std::string announceHost;            // when set, announce every announceIntervalMs
    uint16_t announcePort = 0;
    int announceIntervalMs = 1000;
    // The event journal keeps the last journalLimit events (0: none). Tests read it; a
    // long-running command keeps none unless asked.
    size_t journalLimit = 20000;
    // A connection whose replies wait this long without the client taking a byte is closed
    // (over the pty the waiting replies are dropped instead).
    int stalledReaderTimeoutMs = 5000;
};

// One step of splitting a received byte stream into requests. Pure: it looks at the bytes only,
// so it can be driven from any buffer.
struct ParseStep {
    enum Kind {
        NeedMore,   // an incomplete frame: wait for more bytes, nothing consumed
        Request,    // a complete frame in `frame`
        Junk,       // bytes up to the next frame start: `acks` of them were 0, `malformed` if any other
    } kind = NeedMore;
    size_t consumed = 0;
    Frame frame;
    size_t acks = 0;
    bool malformed = false;
};
ParseStep parseRequest(std::span<const uint8_t> bytes);

// The kinds that --fault names on the command line: silence, garbage, short, close, slow.
bool parseFaultName(const std::string& name, Fault& out);

class SimDevice {
public:
    static constexpr uint32_t kMemorySize = 0x24000;

    explicit SimDevice(Config config);
    ~SimDevice();
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    // Listens (and opens the pty) and starts serving; false with a reason when it cannot.
    bool start(std::string* error = nullptr);
    void stop();

    const Config& config() const { return m_config; }
    uint16_t port() const { return m_port; }
    std::string ptyPath() const { return m_ptyPath; }

    // Device memory. write() is what a block write does; frontPanelWrite() is a change made on
    // the unit itself: it also raises changeBits in the change byte of the next status reply.
    // Commands from the editor change the memory as the unit would, and raise no change bits.
    std::vector<uint8_t> read(uint32_t address, size_t length) const;
    void write(uint32_t address, std::span<const uint8_t> bytes);
    void frontPanelWrite(uint32_t address, std::span<const uint8_t> bytes, uint8_t changeBits);
    // A program recalled on the unit's own panel: stored program `slot` runs as after a recall command,
    // and the next status reply reports changed images (bit 1).
    void frontPanelRecall(uint8_t slot);
    uint8_t changeByte() const;
    void setLevels(const std::array<uint8_t, 17>& levels);
    void setFirmware(uint8_t d1, uint8_t d2, uint8_t d3);
    // Bytes of the factory program that command 28 recalls, from parameter byte `offset` on
    // (device layout); bytes past the image are dropped.
    void setFactoryParams(uint32_t offset, std::span<const uint8_t> bytes);
    void setIdentity(const std::array<uint8_t, 6>& uniqueId, const std::string& name);
    void setModelByte(uint8_t modelByte);
    uint8_t modelByte() const;
    uint8_t handshakeByte() const;
    std::array<uint8_t, 6> readKey() const;
    int appliedCount() const;  // command 27 received

    // Faults. injectFault applies to the next `count` frames (-1: until cleared);
    // injectFaultAtFrame to the k-th frame from now (1 = the next one) and `count` after it.
    void injectFault(Fault fault, int count = -1);
    void injectFaultAtFrame(int k, Fault fault, int count = 1);
    void clearFaults();
    void setSlowReplyMs(int ms);
    // Faults of the bootloader for the firmware updates from now on; each happens once.
    void setBootFaults(const BootFaults& faults);
    int bootloaderEntries() const;  // boot requests taken
    // Refusing closes the listener and every open connection; new connections are refused
    // until it is allowed again. Takes effect before the call returns.
    void setRefuseConnections(bool refuse);

    // Boots the unit again: the network settings its info block records for its interface take
    // effect, as on a unit, which reads them only at start. A static address in 127.0.0.0/8
    // becomes the address it listens and announces on (same port); DHCP gives it back the
    // address of its Config; any other static address leaves it unreachable (connections refused,
    // no announces) until a later restart finds a usable one. Open connections are closed. The
    // machine's own addresses are never touched. Takes effect before the call returns.
    void restart();
    std::string address() const;  // where it listens now
    bool reachable() const;

    // What the device received, in order.
    std::vector<Frame> received() const;
    std::vector<Event> events() const;
    void clearReceived();
    bool waitForFrames(size_t count, int timeoutMs) const;
    bool waitForEvents(size_t count, int timeoutMs) const;
    int acceptedConnections() const;

    // One announce datagram to host:port, sent from the device's own address.
    bool sendAnnounce(const std::string& host, uint16_t port) const;
    std::vector<uint8_t> announceMessage() const;

private:
    struct Connection;
    void run();
    void applyRefuse(bool refuse);
    void applyRestart();
    void closeNetworkConnections();
    void applySecrets();
    bool openListener(std::string* error);
    bool openListenerOn(std::string* error);  // on the port chosen (0: the kernel's choice)
    void handleInput(Connection& c);
    // One bootloader request of the connection from `pos`; Closed when the link was closed.
    enum class BootTurn { Next, Wait, Closed };
    BootTurn takeBootRequest(Connection& c, size_t& pos);
    std::vector<uint8_t> answer(const Frame& frame, bool serial);
    void sendAnnounceLocked(const std::string& host, uint16_t port) const;
    std::vector<uint8_t> announceMessageLocked() const;
    void fillDistinct();
    void fillFactory();
    void storeProgram(uint8_t slot);
    void recallProgram(uint8_t slot);
    uint32_t programSize() const;
    void journal(Event event);  // with m_mutex held
    void queueReply(Connection& c, std::vector<uint8_t> bytes, int delayMs);
    bool flush(Connection& c);  // false when the connection broke
    void acceptPending();
    int replyLength(uint8_t command, uint16_t blockLength) const;
    void wake();
    std::array<uint8_t, 6> keyLocked() const;

    Config m_config;
    uint16_t m_port = 0;
    std::string m_ptyPath;
    int m_listenFd = -1;
    int m_wakeFds[2] = {-1, -1};
    int m_ptyMaster = -1;
    int m_ptySlaveKeep = -1;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stop = false;
    bool m_refuse = false;
    bool m_refuseApplied = false;
    std::string m_liveAddress;     // guarded; written by the serving thread or before it runs
    bool m_unreachable = false;    // guarded
    uint64_t m_restartsAsked = 0;  // guarded
    uint64_t m_restartsDone = 0;   // guarded
    std::vector<uint8_t> m_memory;
    std::vector<uint8_t> m_factoryParams;
    std::array<uint8_t, 17> m_levels{};
    uint8_t m_changeByte = 0;
    uint8_t m_modelByte = 0;
    uint8_t m_handshakeByte = 0;
    int m_applied = 0;
    int m_accepted = 0;
    std::deque<Event> m_events;
    long m_framesSeen = 0;
    long m_faultFrom = 0;
    long m_faultUntil = 0;  // exclusive; -1 none
    Fault m_fault = Fault::None;
    int m_slowReplyMs = 300;
    BootFaults m_bootFaults;  // guarded
    int m_bootEntries = 0;    // guarded
};

// Reads "001A2B3C4D5E"; false on anything but 12 hex digits.
bool parseUniqueId(const std::string& text, std::array<uint8_t, 6>& out);

}  // namespace devicesim
