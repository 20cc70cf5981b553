#pragma once
#include <QString>
#include <QStringList>

namespace testsupport {

struct ProgramRun {
    bool finished = false;  // within the time allowed; a program still running then is killed
    int code = -1;          // its exit code, -1 when it crashed or was killed
    QString out, err;
};

// The program as a user starts it over ssh: no display, and only the window system's platform,
// which needs one. Blocks until it ends or `timeoutMs` passed.
ProgramRun runWithoutDisplay(const QString& program, const QStringList& arguments, int timeoutMs = 20000);

}  // namespace testsupport
