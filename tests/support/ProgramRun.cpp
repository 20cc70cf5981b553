/*
 * Starts a child process with the display variables taken out of its environment, waits for it
 * within a limit and gathers its exit code and output.
 */
#include "tests/support/ProgramRun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace testsupport {

ProgramRun runWithoutDisplay(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        // Lets the kill take effect, so that the process has ended before its QProcess is
        // destroyed.
        process.waitForFinished();
        return run;
    }
    // exitCode() means something only after a normal exit.
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

}  // namespace testsupport
