#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The bootloader of a simulated unit, written from platform/firmware/README.md: it takes the
// requests of a firmware update on the link that asked for it and says what the unit does.
namespace devicesim {

// The device command that asks for the bootloader, with 5A A5 in its first two parameter bytes.
constexpr uint8_t kBootCommand = 0xB0;

// Faults of the bootloader; each one happens once, then the unit behaves again.
struct BootFaults {
    int refuseBlock = -1;      // block k is answered "not written"
    int dropAtBlock = -1;      // the link closes when block k arrives (a pty goes silent)
    int checksumAtBlock = -1;  // block k is answered with a checksum error
    bool flashProtected = false;
    bool eraseFails = false;
    bool silent = false;          // the next request gets no answer
    bool wrongInterface = false;  // the unit takes no update over this link
};

// Parses "refuse:K", "drop:K", "checksum:K", "protected", "erase", "silent", "interface".
bool parseBootFault(const std::string& text, BootFaults& faults);

class SimBootloader {
public:
    enum class Step {
        NeedMore,  // no whole request yet
        Skip,      // bytes that are no request, dropped
        Answer,    // send `answer`
        Silence,   // send nothing
        Drop,      // close the link
        Restart,   // send `answer`, then restart with newVersion() and close the link
    };
    struct Outcome {
        Step step = Step::NeedMore;
        size_t consumed = 0;
        std::vector<uint8_t> answer;
    };

    // `kind` the unit's model kind; `route` the link it came on: 0 USB (the pty), 2 LAN.
    SimBootloader(uint8_t kind, uint8_t route) : m_kind(kind), m_route(route) {}

    // One request from the front of `in`; the faults that fire are cleared in `faults`.
    Outcome take(std::span<const uint8_t> in, BootFaults& faults);
    std::array<uint8_t, 3> newVersion() const { return m_version; }

private:
    uint8_t handle(uint8_t type, uint32_t sequence, std::span<const uint8_t> data, BootFaults& faults, Step& step);
    uint8_t m_kind;
    uint8_t m_route;
    bool m_accepted = false;  // HELLO taken
    bool m_erased = false;
    uint32_t m_length = 0;
    uint32_t m_nextBlock = 0;
    std::array<uint8_t, 32> m_digest{};
    std::array<uint8_t, 3> m_version{};
    std::vector<uint8_t> m_flash;
};

}  // namespace devicesim
