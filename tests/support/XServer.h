#pragma once
#include "tests/support/ChildProcess.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An X server of the test's own (Xvfb, no screen of the machine's) with a window manager
// (openbox) on it: what windows look like to a user's desktop, where the offscreen platform has
// no window manager to keep one window above another.
namespace testsupport {

class XServer {
public:
    // Starts Xvfb on a free display (the server picks the number itself), then openbox on it, and
    // waits until the window manager has taken the screen (at most 10 s each). ready() is false
    // when either did not come up; error() says which and why.
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ready() const { return m_ready; }
    const std::string& error() const { return m_error; }
    const std::string& display() const { return m_display; }  // ":N", for DISPLAY

    // The window manager's view, read through a connection of this object's own. Windows are the
    // clients' own X windows (QWidget::winId()).
    std::vector<uint64_t> stackingOrder() const;   // _NET_CLIENT_LIST_STACKING, lowest first
    uint64_t transientFor(uint64_t window) const;  // WM_TRANSIENT_FOR, 0 when not set
    uint64_t activeWindow() const;                 // _NET_ACTIVE_WINDOW, 0 when none
    bool viewable(uint64_t window) const;          // mapped and shown on the screen
    // What a user does through the window manager: minimise a window, bring one to the front.
    void iconify(uint64_t window) const;
    void activate(uint64_t window) const;
    // A click of the left button at a point of the screen, as a user's mouse makes it (XTest):
    // the window manager sees it before the program under it.
    void click(int x, int y) const;

private:
    struct Connection;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_manager;
    std::unique_ptr<Connection> m_connection;
    std::string m_display;
    std::string m_error;
    bool m_ready = false;
};

}  // namespace testsupport
