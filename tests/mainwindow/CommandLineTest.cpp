// The editor's executable answers its command line on a terminal with no display at all.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#ifdef NAXO_EDITOR_PROGRAM
namespace {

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
        const testsupport::ProgramRun run = testsupport::runWithoutDisplay(QStringLiteral(NAXO_EDITOR_PROGRAM), c.arguments);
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
