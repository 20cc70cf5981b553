// The editor's executable answers its command line on a terminal with no display at all.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#ifdef NAXO_EDITOR_PROGRAM
namespace {

struct Outcome {
    int code = -1;
    QString out, err;
};

// The program as a user starts it over ssh: no display, and no platform a window could use.
Outcome runWithoutDisplay(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NAXO_EDITOR_PROGRAM), arguments);
    Outcome run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST(CommandLine, HelpAndWrongOptionsAreAnsweredWithoutADisplay) {
    struct Case {
        QStringList arguments;
        int code;
        bool helpOnOut;  // else the help (or the parser's message) goes to the error stream
    };
    const Case cases[] = {
        {{"--help"}, 0, true},
        {{"-h"}, 0, true},
        {{"--device-port", "70000"}, 2, true},
        {{"--no-such-option"}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = runWithoutDisplay(c.arguments);
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        const QString& text = c.helpOnOut ? run.out : run.err;
        EXPECT_FALSE(text.isEmpty());
        if (c.code != 1) {
            EXPECT_TRUE(text.contains("--simulated-room")) << text.toStdString();
            EXPECT_TRUE(text.contains("--device-port")) << text.toStdString();
        }
    }
}

}  // namespace
#endif
