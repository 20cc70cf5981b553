// devicesim: runs one simulated device until SIGINT or SIGTERM.
#include "tools/devicesim/SimDevice.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// --help prints this on stdout, and fail() prints it on stderr after its message. The ranges and
// defaults quoted here repeat the checks in main as plain text, so a changed limit has to be
// changed in both places.
const char* kUsage =
    "usage: devicesim --kind K --address A [--port P] [--uid HEX12] [--firmware D.D.D]\n"
    "                 [--name TEXT] [--announce HOST:PORT] [--serial PATH]\n"
    "                 [--fault KIND[:K]] [--slow-ms MS] [--front-panel ADDR:HEX[:BITS]]\n"
    "                 [--journal N] [--stall-timeout MS] [--boot-fault FAULT]...\n"
    "\n"
    "Simulates one loudspeaker processor on the IPv4 address A (a loopback address such as\n"
    "127.0.0.2) and TCP port P (default 1001; 0 takes a port free on every address and prints\n"
    "it after 'ready'). K is the model kind 0..8 (1 is the SUB model).\n"
    "--announce sends the device's announce to HOST:PORT every second; --serial also serves\n"
    "the device as a USB unit on a pty and links PATH to it. Prints 'ready' once it listens and\n"
    "serves until SIGINT or SIGTERM. The unit starts as it leaves the factory and keeps what it\n"
    "is sent: parameter and settings commands, block writes, stored and recalled programs.\n"
    "Network settings written to it take effect at a restart, as on a unit: SIGHUP restarts it.\n"
    "A static address in 127.0.0.0/8 becomes its address, DHCP keeps A, any other address\n"
    "leaves it unreachable until a restart with a usable one.\n"
    "\n"
    "Faults, for checks driven from the shell:\n"
    "  --fault KIND[:K]   from the K-th frame received on (default 1) every reply is affected:\n"
    "                     silence (no reply), garbage (a reply of the right length that is not\n"
    "                     a frame), short (the first half of the reply), close (the connection\n"
    "                     is closed instead; silence over the pty), slow (the reply comes after\n"
    "                     --slow-ms, default 300); refuse (no K) refuses every connection.\n"
    "                     SIGUSR2 switches refusing connections on and off.\n"
    "  --front-panel ADDR:HEX[:BITS]\n"
    "                     on each SIGUSR1, writes the bytes HEX (e.g. 0A0B) at device address\n"
    "                     ADDR (decimal) as a change made on the unit itself, and raises BITS\n"
    "                     (hex, default 01) in the change byte of the next status reply.\n"
    "  --boot-fault FAULT a fault of the bootloader, once, for a firmware update: refuse:K\n"
    "                     (block K not written), drop:K (the link closes at block K),\n"
    "                     checksum:K (block K answered with a checksum error), protected,\n"
    "                     erase (erase fails), silent (no answer), interface (no update on\n"
    "                     this link). May be given more than once.\n"
    "  --journal N        keep the last N events in memory (default 0: none).\n"
    "  --stall-timeout MS close a connection whose replies wait MS without being read\n"
    "                     (default 5000).\n";

// Holds one parsed --front-panel option for the whole run: each SIGUSR1 writes the same bytes at
// the same address again. bits keeps 0x01 when the option has no third field.
struct FrontPanelChange {
    uint32_t address = 0;
    std::vector<uint8_t> bytes;
    uint8_t bits = 0x01;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads pairs of digits without separators: "0A0B" gives the two bytes 10 and 11. Empty text and
// an odd number of digits are refused before out is touched; a bad digit further on leaves the
// bytes read up to it in out, so a caller must not use out after false.
bool parseHexBytes(const std::string& text, std::vector<uint8_t>& out) {
    if (text.empty() || text.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(uint8_t(hi * 16 + lo));
    }
    return true;
}

// Splits ADDR:HEX[:BITS] at its first two colons, so "100:0A0B:02" gives address 100, bytes 0A 0B
// and bits 2. A third colon lands in the bits text and is refused there as no hex digit. On false,
// out may be partly filled; main then exits without using it.
bool parseFrontPanel(const std::string& text, FrontPanelChange& out) {
    const auto first = text.find(':');
    if (first == std::string::npos) return false;
    const auto second = text.find(':', first + 1);
    char* end = nullptr;
    const std::string address = text.substr(0, first);
    const unsigned long a = std::strtoul(address.c_str(), &end, 10);
    // strtoul stops at the terminator for empty text too and returns 0, so emptiness needs its own
    // test or ":0A" would pass as address 0. *end catches trailing characters such as "12x".
    if (address.empty() || *end || a >= devicesim::SimDevice::kMemorySize) return false;
    out.address = uint32_t(a);
    if (!parseHexBytes(text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1),
                       out.bytes))
        return false;
    // The address alone was in range, but the last byte must be too: two bytes at kMemorySize - 1
    // are refused, one is accepted.
    if (out.address + out.bytes.size() > devicesim::SimDevice::kMemorySize) return false;
    if (second != std::string::npos) {
        std::vector<uint8_t> bits;
        if (!parseHexBytes(text.substr(second + 1), bits) || bits.size() != 1) return false;
        out.bits = bits[0];
    }
    return true;
}

// Accepts a decimal number that fills the whole text and lies in low..high, both included; out
// keeps its earlier value on false. A number too long for long comes back from strtol as LONG_MAX
// or LONG_MIN, which the bounds used in main reject.
bool parseNumber(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < low || v > high) return false;
    out = v;
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "devicesim: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    devicesim::Config config;
    config.port = 1001;
    config.journalLimit = 0;  // a long run keeps no journal unless asked
    bool haveKind = false, haveAddress = false;
    std::string serialLink;
    bool haveFault = false, refuse = false, haveFrontPanel = false;
    devicesim::Fault fault = devicesim::Fault::None;
    long faultFrom = 1, slowMs = 300;
    FrontPanelChange frontPanel;
    devicesim::BootFaults bootFaults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Tested before the value is fetched, because help stands alone; the other options consume
        // the next argument whatever it looks like, so a name may begin with dashes.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) return fail("missing value after " + arg);
        const char* value = argv[++i];
        long n = 0;
        if (arg == "--kind") {
            if (!parseNumber(value, 0, 8, n)) return fail("--kind takes 0..8");
            config.kind = uint8_t(n);
            haveKind = true;
        } else if (arg == "--address") {
            config.address = value;
            haveAddress = true;
        } else if (arg == "--port") {
            if (!parseNumber(value, 0, 65535, n)) return fail("--port takes 0..65535");
            config.port = uint16_t(n);
        } else if (arg == "--uid") {
            if (!devicesim::parseUniqueId(value, config.uniqueId)) return fail("--uid takes 12 hex digits");
        } else if (arg == "--firmware") {
            unsigned a, b, c;
            char extra;
            // The extra %c makes trailing text count as a fourth conversion: "1.2.3" gives 3,
            // "1.2.3x" gives 4 and "1.2" gives 2, so a result of exactly 3 means the whole value
            // was read.
            if (std::sscanf(value, "%u.%u.%u%c", &a, &b, &c, &extra) != 3 || a > 9 || b > 9 || c > 9)
                return fail("--firmware takes D.D.D");
            config.firmware = {uint8_t(a), uint8_t(b), uint8_t(c)};
        } else if (arg == "--name") {
            config.name = std::string(value).substr(0, 16);
        } else if (arg == "--announce") {
            const std::string text = value;
            // Splits at the last colon, so a host that contains colons stays whole. Port 0 is
            // refused here, unlike for --port, since an announce needs a real destination.
            const auto colon = text.rfind(':');
            if (colon == std::string::npos || !parseNumber(text.c_str() + colon + 1, 1, 65535, n))
                return fail("--announce takes HOST:PORT");
            config.announceHost = text.substr(0, colon);
            config.announcePort = uint16_t(n);
        } else if (arg == "--serial") {
            serialLink = value;
            config.serial = true;
        } else if (arg == "--fault") {
            const std::string text = value;
            const auto colon = text.find(':');
            // Without a colon, find gives npos and substr takes the whole text; "close:5" gives
            // the kind close and faultFrom 5. refuse sets a flag of its own, so it can be combined
            // with one of the reply faults.
            const std::string kind = text.substr(0, colon);
            if (kind == "refuse" && colon == std::string::npos) {
                refuse = true;
            } else if (!devicesim::parseFaultName(kind, fault)) {
                return fail("--fault takes silence, garbage, short, close, slow or refuse");
            } else if (colon != std::string::npos && !parseNumber(text.c_str() + colon + 1, 1, 1000000000, faultFrom)) {
                return fail("--fault KIND:K takes a frame count K from 1");
            } else {
                haveFault = true;
            }
        } else if (arg == "--slow-ms") {
            if (!parseNumber(value, 0, 600000, slowMs)) return fail("--slow-ms takes 0..600000");
        } else if (arg == "--front-panel") {
            if (!parseFrontPanel(value, frontPanel)) return fail("--front-panel takes ADDR:HEX[:BITS]");
            haveFrontPanel = true;
        } else if (arg == "--boot-fault") {
            if (!devicesim::parseBootFault(value, bootFaults))
                return fail("--boot-fault takes refuse:K, drop:K, checksum:K, protected, erase, silent or interface");
        } else if (arg == "--journal") {
            if (!parseNumber(value, 0, 10000000, n)) return fail("--journal takes 0..10000000");
            config.journalLimit = size_t(n);
        } else if (arg == "--stall-timeout") {
            if (!parseNumber(value, 1, 3600000, n)) return fail("--stall-timeout takes 1..3600000");
            config.stalledReaderTimeoutMs = int(n);
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (!haveKind || !haveAddress) return fail("--kind and --address are required");

    // Block the stop signals before the device's thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    sigaddset(&stopSignals, SIGUSR2);
    sigaddset(&stopSignals, SIGHUP);
    // Threads started later inherit this mask. A blocked signal stays pending until sigwait takes
    // it, so a SIGTERM that arrives during start-up is acted on once the loop below is reached;
    // several SIGUSR1 pending together count as one.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devicesim::SimDevice device(config);
    device.setBootFaults(bootFaults);
    std::string error;
    if (!device.start(&error)) {
        std::fprintf(stderr, "devicesim: %s\n", error.c_str());
        return 1;
    }
    if (!serialLink.empty()) {
        // lstat looks at the link itself. stat would follow it to a pty that may be gone and
        // report nothing there, and symlink would then fail on the existing name.
        struct stat st{};
        // Never replace a real file: only a link we may have left behind earlier.
        if (::lstat(serialLink.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                std::fprintf(stderr, "devicesim: %s exists and is not a link\n", serialLink.c_str());
                return 1;
            }
            ::unlink(serialLink.c_str());
        }
        if (::symlink(device.ptyPath().c_str(), serialLink.c_str()) != 0) {
            std::fprintf(stderr, "devicesim: cannot link %s: %s\n", serialLink.c_str(), std::strerror(errno));
            return 1;
        }
    }
    // The reply faults are set before the ready line goes out, so a caller that waits for it meets
    // them from its first connection. Both casts fit: parseNumber held slowMs to 600000 and
    // faultFrom to 1000000000.
    device.setSlowReplyMs(int(slowMs));
    if (haveFault) device.injectFaultAtFrame(int(faultFrom), fault, -1);
    if (refuse) device.setRefuseConnections(true);
    // A port of its own choosing is told with the ready line, for the caller to connect to.
    if (config.port == 0) std::printf("ready %u\n", unsigned(device.port()));
    else std::printf("ready\n");
    // stdout is fully buffered when it is a pipe, so without the flush a parent process waiting
    // for ready would not see it.
    std::fflush(stdout);
    // The main thread does nothing but take signals from here on. SIGUSR1, SIGHUP and SIGUSR2 each
    // act and continue; SIGINT and SIGTERM have no branch and fall through to the break.
    for (;;) {
        int signal = 0;
        if (sigwait(&stopSignals, &signal) != 0) continue;
        if (signal == SIGUSR1) {
            if (haveFrontPanel) device.frontPanelWrite(frontPanel.address, frontPanel.bytes, frontPanel.bits);
            continue;
        }
        if (signal == SIGHUP) {
            device.restart();
            std::printf("restarted: %s\n", device.reachable() ? device.address().c_str() : "unreachable");
            std::fflush(stdout);
            continue;
        }
        if (signal == SIGUSR2) {
            // refuse starts from the command line, so after --fault refuse the first SIGUSR2 lets
            // connections in and the second refuses them again.
            refuse = !refuse;
            device.setRefuseConnections(refuse);
            continue;
        }
        break;
    }
    // A run that ends here removes its own link; one killed outright leaves it behind, and the
    // next start accepts and replaces it because it is a link.
    device.stop();
    if (!serialLink.empty()) ::unlink(serialLink.c_str());
    return 0;
}
