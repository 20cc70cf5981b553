#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The editor's TCP link to devices: channels 1..24 carry one device each, channel 25 the
// identity probes. Every call blocks the calling thread for at most its time-out; there is no
// event loop underneath. Results are 0 for success and non-zero for failure.
class TcpTransport {
public:
    static constexpr int kChannels = 26;  // 0 unused, 1..24 devices, 25 probes

    struct Settings {
        uint16_t devicePort = 1001;
        // When >= 0 these replace the time-outs the callers ask for (tests use short ones).
        int openTimeoutMs = -1;
        int readTimeoutMs = -1;
        int writeTimeoutMs = 2000;
    };

    enum Result : int32_t { Ok = 0, BadChannel = 1, BadAddress = 2, Refused = 3, TimedOut = 4, Closed = 5, Failed = 6 };

    TcpTransport();
    explicit TcpTransport(Settings settings);
    // The channel calls are virtual so that a stand-in link can feed the parsers above it bytes
    // no real device would send (the fuzz targets); the editor itself only ever uses this class.
    virtual ~TcpTransport();
    TcpTransport(const TcpTransport&) = delete;
    TcpTransport& operator=(const TcpTransport&) = delete;

    const Settings& settings() const { return m_settings; }
    uint16_t devicePort() const { return m_settings.devicePort; }

    // Connects channel to address:port (dotted IPv4), closing what the channel held before.
    virtual int32_t open(int channel, const std::string& address, uint16_t port, int timeoutMs);
    // Writes all bytes. After a read that ended early, bytes that arrived since are dropped
    // first, so a late reply to an earlier frame is never taken for the reply to this one.
    virtual int32_t write(int channel, std::span<const uint8_t> bytes);
    // Fills buffer completely; on time-out or a closed peer returns non-zero and leaves the bytes
    // that did arrive at the front of buffer, the rest zero.
    virtual int32_t read(int channel, std::span<uint8_t> buffer, int timeoutMs);
    virtual void close(int channel);
    virtual bool isOpen(int channel) const;
    void closeAll();

    // The computer's own IPv4 addresses; a test may set the list.
    std::vector<std::string> hostAddresses() const;
    void setHostAddresses(std::vector<std::string> addresses);

    // Tries every address on port at once, calls scanResponse(address) for each that accepts
    // within timeoutMs, and returns when all have answered or the time is up.
    std::function<void(const std::string& hostFound)> scanResponse;
    int32_t scan(const std::vector<std::string>& addresses, uint16_t port, int timeoutMs);

private:
    int effective(int asked, int setting) const { return setting >= 0 ? setting : asked; }
    Settings m_settings;
    std::array<int, kChannels> m_fds;
    std::array<bool, kChannels> m_settled;  // every read since the open got its whole reply
    std::array<int, kChannels> m_receiveTimeoutMs;  // the socket's receive time-out as last set
    std::vector<std::string> m_hostOverride;
    bool m_hostOverridden = false;
};

}  // namespace platform
