// devicesim: runs one simulated device until SIGINT or SIGTERM.
#include "tools/devicesim/SimDevice.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* kUsage =
    "usage: devicesim --kind K --address A [--port P] [--uid HEX12] [--firmware D.D.D]\n"
    "                 [--name TEXT] [--announce HOST:PORT] [--serial PATH]\n"
    "\n"
    "Simulates one loudspeaker processor on the IPv4 address A (a loopback address such as\n"
    "127.0.0.2) and TCP port P (default 1001). K is the model kind 0..8 (1 is the SUB model).\n"
    "--announce sends the device's announce to HOST:PORT every second; --serial also serves\n"
    "the device as a USB unit on a pty and links PATH to it. Prints 'ready' once it listens and\n"
    "serves until SIGINT or SIGTERM.\n";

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
    bool haveKind = false, haveAddress = false;
    std::string serialLink;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
            if (!parseNumber(value, 1, 65535, n)) return fail("--port takes 1..65535");
            config.port = uint16_t(n);
        } else if (arg == "--uid") {
            if (!devicesim::parseUniqueId(value, config.uniqueId)) return fail("--uid takes 12 hex digits");
        } else if (arg == "--firmware") {
            unsigned a, b, c;
            char extra;
            if (std::sscanf(value, "%u.%u.%u%c", &a, &b, &c, &extra) != 3 || a > 9 || b > 9 || c > 9)
                return fail("--firmware takes D.D.D");
            config.firmware = {uint8_t(a), uint8_t(b), uint8_t(c)};
        } else if (arg == "--name") {
            config.name = std::string(value).substr(0, 16);
        } else if (arg == "--announce") {
            const std::string text = value;
            const auto colon = text.rfind(':');
            if (colon == std::string::npos || !parseNumber(text.c_str() + colon + 1, 1, 65535, n))
                return fail("--announce takes HOST:PORT");
            config.announceHost = text.substr(0, colon);
            config.announcePort = uint16_t(n);
        } else if (arg == "--serial") {
            serialLink = value;
            config.serial = true;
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
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devicesim::SimDevice device(config);
    std::string error;
    if (!device.start(&error)) {
        std::fprintf(stderr, "devicesim: %s\n", error.c_str());
        return 1;
    }
    if (!serialLink.empty()) {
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
    std::printf("ready\n");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    device.stop();
    if (!serialLink.empty()) ::unlink(serialLink.c_str());
    return 0;
}
