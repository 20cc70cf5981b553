#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;

// A plain TCP client with a time-limited read: the editor's side of the wire, and nothing more.
class RawClient {
public:
    RawClient() = default;
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    ~RawClient();
    bool connectTo(const std::string& address, uint16_t port);
    void send(const Bytes& bytes);
    // Everything that arrives within timeoutMs, up to max bytes; stops early at max.
    Bytes receive(size_t max, int timeoutMs = 300);
    bool closedByPeer() const { return m_closed; }

private:
    int m_fd = -1;
    bool m_closed = false;
};

// A standard 13-byte frame.
Bytes frame(uint8_t address, uint8_t command, std::array<uint8_t, 8> params = {});
// Block read and write frames of the unit with address byte 0x21.
Bytes readFrame(uint32_t address, uint16_t length);
Bytes writeFrame(uint32_t address, const Bytes& data);

}  // namespace simtest
