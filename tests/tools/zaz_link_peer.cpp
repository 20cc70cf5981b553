// A room-EQ program reduced to its link client, for tests that run the real client against the
// editor: it reads its start file (the one given, or bin.ini beside itself), connects with the
// file's port, id and token, and then acts on one line of standard input at a time, writing one
// line of standard output for each result:
//   send C V [N F]        command C with value V (N payload bytes, each F)  -> "send C ok online"
//   taps N                command 34 with N taps of 3 bytes                 -> "send 34 ok online"
//   tunnel C p1..p8 [d0..d8]  device command C (d: data of command 7)       -> "tunnel C result online hex"
//   quit                  disconnects and ends                              -> "bye"
// It also writes "sending C" just before a request goes out, "refreshed A B" when a command 35
// of the editor was taken over (A, B: its two change flags), and "disconnected" when the editor
// went away, after which it ends.
#include "tests/tools/StdinLines.h"
#include "zaz/app/ZazLink.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

namespace L = zaz::ZazLink;

void say(const QString& line) {
    std::fputs((line + '\n').toLatin1().constData(), stdout);
    std::fflush(stdout);
}

QString hex(const std::vector<uint8_t>& bytes) {
    QString out;
    for (uint8_t b : bytes) out += QString::asprintf("%02X", b);
    return out;
}

void act(const QStringList& words) {
    auto& s = L::state();
    const QString verb = words.value(0);
    auto number = [&](int i) { return uint8_t(words.value(i).toUInt()); };
    if (verb == "send" || verb == "taps") {
        uint8_t command = 0, value = 0;
        size_t n = 0;
        uint8_t fill = 0;
        if (verb == "taps") {
            command = 34;
            n = size_t(words.value(1).toUInt()) * 3;
            fill = 0x11;
        } else {
            command = number(1);
            value = number(2);
            n = words.value(3).toUInt();
            fill = number(4);
        }
        s.ZazPayloadBuffer.assign(n, fill);
        say(QString("sending %1").arg(command));
        const bool ok = L::SendEditorCommand(s.ClientId, s.LinkMarker, command, uint16_t(n), value);
        say(QString("send %1 %2 %3").arg(command).arg(ok ? 1 : 0).arg(s.ZazDeviceRecord.IsOnline));
    } else if (verb == "tunnel") {
        const uint8_t command = number(1);
        for (int i = 0; i < 9; ++i) s.TunnelDataBuffer[size_t(i)] = number(10 + i);
        say(QString("sending 13"));
        const int16_t result =
            L::TunnelDeviceCommand(command, number(2), number(3), number(4), number(5), number(6), number(7), number(8), number(9));
        say(QString("tunnel %1 %2 %3 %4").arg(command).arg(result).arg(s.ZazDeviceRecord.IsOnline).arg(hex(s.LinkReplyBuffer)));
    } else if (verb == "quit") {
        L::ClientDisconnect();
        say("bye");
        QCoreApplication::quit();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    L::reset();
    if (argc > 1) L::settings().startFilePath = QString::fromLocal8Bit(argv[1]);
    if (!L::hooks().ReadZazStartFile()) {
        say("startfile 0");
        return 1;
    }
    L::hooks().UnloadMainWindow = [] {
        say("disconnected");
        QCoreApplication::quit();
    };
    L::createClient();
    const bool connected = L::ConnectToServer(L::state().ZazPort);
    say(QString("ready %1 %2").arg(L::state().ClientId).arg(connected ? 1 : 0));
    if (!connected) return 2;

    // What the window's mouse-display timer does with a command 35 it finds taken over.
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, [] {
        auto& s = L::state();
        if (s.DeviceRefreshPending != -1) return;
        say(QString("refreshed %1 %2").arg(s.EditorRefreshFlags[0]).arg(s.EditorRefreshFlags[1]));
        s.DeviceRefreshPending = 0;
        s.EditorRefreshFlags = {0, 0};
    });
    refresh.start(10);

    const auto input = testtools::readStdinLines(act, [] { act({"quit"}); });
    return app.exec();
}
