/*
 * Runs Xvfb and openbox as child processes and watches and drives the windows on that display
 * through an Xlib connection of its own. The constructor goes in steps that each need the one
 * before: Xvfb's pipe gives the display number, the number gives the connection and DISPLAY, and
 * openbox starts on that DISPLAY. A step that fails sets m_error and returns with m_ready still
 * false. The queries read window properties and attributes, while the requests are sent and
 * flushed without waiting for their effect. After a failed connection the queries give empty, 0 or
 * false and the requests do nothing.
 */
#include "tests/support/XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testsupport {

namespace {
using Clock = std::chrono::steady_clock;

// Errors of a window that went away between two reads are no failure of the test's reading.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The display number Xvfb writes to its -displayfd once it listens, or "" after `limit`.
std::string readDisplayNumber(int fd, Clock::time_point limit) {
    std::string text;
    while (Clock::now() < limit) {
        pollfd p{fd, POLLIN, 0};
        // Waiting at most 50 ms at a time lets the loop look at the limit again; a bare read would
        // block past it.
        if (poll(&p, 1, 50) <= 0) continue;
        char c = 0;
        // An end of the pipe means no writer is left, so the wait stops early; digits without
        // their newline are dropped.
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return text;
        text += c;
    }
    return {};
}

}  // namespace

struct XServer::Connection {
    Display* display = nullptr;
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
    Atom atom(const char* name) const { return XInternAtom(display, name, False); }
    // A property of 32-bit items (windows) of `window`; empty when it is not set.
    std::vector<uint64_t> windows(Window window, const char* property, Atom type) const {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<uint64_t> out;
        // The length counts 32-bit units, so at most 4096 items are read. A property of another
        // type than asked for comes back with no items.
        if (XGetWindowProperty(display, window, atom(property), 0, 4096, False, type, &actualType, &format, &count,
                               &after, &data) == Success &&
            data && format == 32) {
            // Xlib hands over 32-bit items as an array of long, which is 8 bytes each on 64-bit
            // Linux, so they can't be read as uint32_t.
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            out.assign(items, items + count);
        }
        if (data) XFree(data);
        return out;
    }
    // The window manager has taken the screen: it names its check window on the root.
    bool managed() const {
        const auto check = windows(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        return !check.empty() && !windows(Window(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
    }
};

XServer::XServer() : m_connection(std::make_unique<Connection>()) {
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = "no pipe for the X server's display number";
        return;
    }
    m_server = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, fds[1]);
    // While this process held the write end, the read would see no end of the pipe if Xvfb died,
    // and would wait out the full limit.
    close(fds[1]);
    const std::string number =
        m_server->started() ? readDisplayNumber(fds[0], Clock::now() + std::chrono::seconds(10)) : std::string();
    close(fds[0]);
    if (!m_server->started()) {
        m_error = "Xvfb could not be started (is the xvfb package installed?)";
        return;
    }
    if (number.empty()) {
        m_error = m_server->exited() ? "Xvfb ended at once" : "Xvfb named no display within 10 s";
        return;
    }
    m_display = ":" + number;
    m_connection->display = XOpenDisplay(m_display.c_str());
    if (!m_connection->display) {
        m_error = "Xvfb's display " + m_display + " takes no connection";
        return;
    }
    // Xlib's default handler ends the process on an error such as BadWindow. The handler is one
    // for the whole process, not for this connection alone.
    XSetErrorHandler(ignoreErrors);
    // openbox finds its display where every X program does.
    setenv("DISPLAY", m_display.c_str(), 1);
    m_manager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"});
    if (!m_manager->started()) {
        m_error = "openbox could not be started (is the openbox package installed?)";
        return;
    }
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < limit && !m_manager->exited() && !m_connection->managed())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Asked once more, since the loop may have ended by the limit or by openbox's exit.
    m_ready = m_connection->managed();
    if (!m_ready) m_error = m_manager->exited() ? "openbox ended at once" : "openbox took no screen within 10 s";
}

XServer::~XServer() {
    // The connection closes while its server still runs, because Xlib ends the process when it
    // finds the server gone. The server goes last, after its window manager.
    m_connection.reset();
    m_manager.reset();
    m_server.reset();
}

std::vector<uint64_t> XServer::stackingOrder() const {
    if (!m_connection->display) return {};
    return m_connection->windows(DefaultRootWindow(m_connection->display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

uint64_t XServer::transientFor(uint64_t window) const {
    if (!m_connection->display) return 0;
    const auto owner = m_connection->windows(Window(window), "WM_TRANSIENT_FOR", XA_WINDOW);
    return owner.empty() ? 0 : owner[0];
}

uint64_t XServer::activeWindow() const {
    if (!m_connection->display) return 0;
    const auto active = m_connection->windows(DefaultRootWindow(m_connection->display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active[0];
}

bool XServer::viewable(uint64_t window) const {
    XWindowAttributes attributes{};
    // IsViewable needs the window and all its ancestors mapped, so a window mapped inside an
    // unmapped frame counts as not viewable.
    return m_connection->display && XGetWindowAttributes(m_connection->display, Window(window), &attributes) &&
           attributes.map_state == IsViewable;
}

void XServer::iconify(uint64_t window) const {
    Display* d = m_connection->display;
    if (!d) return;
    XIconifyWindow(d, Window(window), DefaultScreen(d));
    // No reply is awaited here, so without the flush the request could stay in Xlib's buffer.
    XFlush(d);
}

void XServer::activate(uint64_t window) const {
    Display* d = m_connection->display;
    if (!d) return;
    // As a task bar asks (source 2): the window manager maps, raises and focuses it.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = m_connection->atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root with these masks, the message reaches the window manager, which listens
    // there for redirected requests.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(d);
}

void XServer::click(int x, int y) const {
    Display* d = m_connection->display;
    if (!d) return;
    // The pointer moves first so that the press lands at the point (-1 means the screen it is on);
    // the release leaves no button held.
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

}  // namespace testsupport
