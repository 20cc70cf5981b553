/*
 * Receives UDP datagrams on a non-blocking IPv4 socket and passes each to a callback with its
 * sender and whether that sender is on a local subnet. start() binds the socket and ties it to a
 * QSocketNotifier, whose signal runs poll(); poll() can also be called directly. m_fd carries the
 * state: it is negative whenever nothing is open.
 */
#include "platform/transport/AnnounceListener.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

AnnounceListener::AnnounceListener(QObject* parent) : AnnounceListener(Settings{}, parent) {}

AnnounceListener::AnnounceListener(Settings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)) {}

AnnounceListener::~AnnounceListener() { stop(); }

int32_t AnnounceListener::start() {
    // A second start() keeps the existing socket and reports success.
    if (m_fd >= 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_settings.port);
    if (inet_pton(AF_INET, m_settings.bindAddress.c_str(), &addr.sin_addr) != 1) return 2;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return 1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return 3;
    }
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    // Asked back from the kernel, because with a configured port of 0 the number is known only
    // after the bind.
    m_boundPort = ntohs(bound.sin_port);
    m_fd = fd;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { poll(); });
    return 0;
}

void AnnounceListener::stop() {
    // The notifier goes before the descriptor is closed, so it never watches a number the system
    // may already have given to another file.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

int AnnounceListener::poll() {
    int delivered = 0;
    // m_fd is read again on each pass, so the loop ends once the callback has closed the socket
    // through stop().
    while (m_fd >= 0) {
        uint8_t buffer[512];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        // Datagrams above 512 bytes are cut to the buffer size. An empty one returns 0, which is
        // not an error here, and is delivered as an empty vector.
        const ssize_t got = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (got < 0) break;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        const std::string sender(text);
        ++delivered;
        if (deviceAnnounce) deviceAnnounce(sender, std::vector<uint8_t>(buffer, buffer + got), isOnLocalSubnet(sender));
    }
    return delivered;
}

bool isOnLocalSubnet(const std::string& address) {
    in_addr target{};
    if (inet_pton(AF_INET, address.c_str(), &target) != 1) return false;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || !a->ifa_netmask || a->ifa_addr->sa_family != AF_INET) continue;
        const uint32_t own = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr;
        const uint32_t mask = reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr;
        // Both sides are in network byte order, so they can be masked and compared unconverted.
        // With a mask covering the first three bytes, addresses that differ only in the fourth
        // match.
        found = (own & mask) == (target.s_addr & mask);
    }
    ::freeifaddrs(list);
    return found;
}

}  // namespace platform
