#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace platform {

// Listens for the devices' UDP announces and hands each to deviceAnnounce on the window
// thread (through the event loop; poll() delivers what is waiting without one).
class AnnounceListener : public QObject {
    Q_OBJECT
public:
    struct Settings {
        uint16_t port = 1002;                 // 0 picks a free port (tests); see port()
        std::string bindAddress = "0.0.0.0";
    };

    explicit AnnounceListener(QObject* parent = nullptr);
    explicit AnnounceListener(Settings settings, QObject* parent = nullptr);
    ~AnnounceListener() override;

    // Binds and starts listening; 0 on success, non-zero when the port cannot be bound.
    int32_t start();
    void stop();
    bool isListening() const { return m_fd >= 0; }
    uint16_t port() const { return m_boundPort; }

    // sender: dotted address; bytes: the datagram as received (any length up to 512);
    // reachable: the sender lies in the subnet of one of this computer's interfaces.
    std::function<void(const std::string& sender, const std::vector<uint8_t>& bytes, bool reachable)>
        deviceAnnounce;

    // Delivers every datagram already waiting; returns how many.
    int poll();

private:
    Settings m_settings;
    int m_fd = -1;
    uint16_t m_boundPort = 0;
    QSocketNotifier* m_notifier = nullptr;
};

// True when address shares the network of one of this computer's IPv4 interfaces.
bool isOnLocalSubnet(const std::string& address);

}  // namespace platform
