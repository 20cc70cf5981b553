// The room-EQ program's start, from its process start to a connected window painted on the
// screen: the start file read, the window loaded with its texts, controls and engine, the link
// made with the editor (a listening socket that takes its hello here) and the first paint
// reported through the program's diagnostics folder. Beside it, in the same run, a bare Qt
// program opening one window and reporting it the same way gives the floor: `ratio` is the
// program's time over the bare one's.
#include "common/ZazStartFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

double g_programSeconds = 0;
double g_bareSeconds = 0;

// Waits for the report "link=1" in folder; false after 20 s.
bool waitForReport(const QDir& folder) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        QFile file(folder.filePath(QStringLiteral("state.txt")));
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("link=1")) return true;
        QThread::usleep(500);
    }
    return false;
}

// A loopback listener standing for the editor: it takes one connection and keeps it until closed.
class Listener {
public:
    Listener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    int port() const { return m_port; }
    int accept() const { return ::accept(m_fd, nullptr, nullptr); }

private:
    int m_fd = -1;
    int m_port = 0;
};

void VordalStart(benchmark::State& state) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    folder.mkpath(QStringLiteral("Bin"));
    folder.mkpath(QStringLiteral("report"));
    const QString program = folder.filePath(QStringLiteral("Bin/Vordal"));
    QFile::copy(QStringLiteral(NAXO_VORDAL_PROGRAM), program);
    QFile::copy(QStringLiteral(NAXO_ZAZ_LANGUAGE_FILE), folder.filePath(QStringLiteral("SarnixLanguagesZaz.ini")));
    const QDir report(folder.filePath(QStringLiteral("report")));
    Listener editor;
    common::ZazStartFile::Contents contents;
    contents.Device = 1;
    contents.ZazKind = 3;
    contents.Port = editor.port();
    contents.Record.Name = "BENCH";
    contents.Record.Interface = 2;
    contents.Record.Address = "127.0.0.2";
    contents.Token.assign(16, 0x42);
    const std::vector<uint8_t> startFile = common::ZazStartFile::encode(contents);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VORDAL_DIAGNOSTICS"), report.path());
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(report.filePath(QStringLiteral("state.txt")));
        QFile::remove(report.filePath(QStringLiteral("close")));
        QFile file(folder.filePath(QStringLiteral("Bin/bin.ini")));
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(startFile.data()), qint64(startFile.size()));
        file.close();
        QProcess process;
        process.setProcessEnvironment(environment);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        process.start(program, {QStringLiteral("1"), QString::number(editor.port())});
        const int connection = editor.accept();
        if (!waitForReport(report)) state.SkipWithError("the program reported no connected window");
        seconds += double(clock.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        ::close(connection);  // the editor goes: the program closes and ends
        process.waitForFinished(5000);
        state.ResumeTiming();
    }
    g_programSeconds = seconds / double(state.iterations());
    state.counters["ms"] = g_programSeconds * 1000;
}

void BareQtWindow(benchmark::State& state) {
    QTemporaryDir dir;
    const QDir report(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(report.filePath(QStringLiteral("state.txt")));
        QProcess process;
        process.setProcessEnvironment(environment);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(NAXO_BARE_QT_WINDOW), {report.path()});
        if (!waitForReport(report)) state.SkipWithError("the bare program reported no window");
        seconds += double(clock.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        process.waitForFinished(5000);
        state.ResumeTiming();
    }
    g_bareSeconds = seconds / double(state.iterations());
    state.counters["ms"] = g_bareSeconds * 1000;
}

// Runs after both: the program's start over the bare window's.
void Ratio(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(g_bareSeconds);
    state.counters["ratio"] = g_bareSeconds > 0 ? g_programSeconds / g_bareSeconds : 0;
}

}  // namespace

BENCHMARK(BareQtWindow)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VordalStart)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ratio)->Iterations(1);
