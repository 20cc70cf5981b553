// The sound-card listing of the room-EQ program says nothing of the sound-card libraries' own on
// stderr, with a JACK server of the test's own and with none; what they say reaches our log at
// debug level instead.
#include "tests/support/JackServer.h"
#include "zaz/app/ModZAZAsio.h"

#include <QLoggingCategory>
#include <QStringList>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace A = zaz::ModZAZAsio;

// Everything written to file descriptor 2 between construction and take().
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        m_saved = dup(2);
        m_file = std::tmpfile();
        if (m_file) dup2(fileno(m_file), 2);
    }
    ~StderrCapture() { take(); }
    std::string take() {
        std::string text;
        if (!m_file) return text;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        std::rewind(m_file);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;) text.append(buffer, n);
        std::fclose(m_file);
        m_file = nullptr;
        return text;
    }

private:
    int m_saved = -1;
    std::FILE* m_file = nullptr;
};

// What the window's card listing asks: the cards, then the channels of the first.
QStringList listCards() {
    A::reset();
    A::createEnumerator();
    const QStringList cards = A::state().Enumerator->driverNames();
    if (!cards.isEmpty()) {
        static_cast<void>(A::state().Enumerator->inputNames(0));
        static_cast<void>(A::state().Enumerator->outputNames(0));
    }
    return cards;
}

struct LogLine {
    QtMsgType type;
    std::string category, text;
};
std::vector<LogLine>* g_lines = nullptr;

void keepLine(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_lines) g_lines->push_back({type, context.category ? context.category : "", text.toStdString()});
}

class AudioLibraries : public ::testing::Test {
protected:
    void TearDown() override {
        A::reset();
        unsetenv("JACK_DEFAULT_SERVER");
    }
};

TEST_F(AudioLibraries, TheCardListingWritesNothingOfTheirsToStderr) {
    struct Case {
        const char* what;
        bool server;
    };
    for (const Case& c : {Case{"a JACK server of our own", true}, Case{"no JACK server", false}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<testsupport::JackDummyServer> server;
        if (c.server) {
            server = std::make_unique<testsupport::JackDummyServer>();
            ASSERT_TRUE(server->ready()) << server->error();
        } else {
            setenv("JACK_DEFAULT_SERVER", ("naxo-nobody-" + std::to_string(getpid())).c_str(), 1);
        }
        StderrCapture capture;
        const QStringList cards = listCards();
        const std::string said = capture.take();
        EXPECT_EQ(said, "");
        EXPECT_EQ(cards.contains(QStringLiteral("JACK")), c.server);
    }
}

TEST_F(AudioLibraries, WhatTheySayReachesOurLogAtDebugLevel) {
    setenv("JACK_DEFAULT_SERVER", ("naxo-nobody-" + std::to_string(getpid())).c_str(), 1);
    std::vector<LogLine> lines;
    g_lines = &lines;
    QLoggingCategory::setFilterRules(QStringLiteral("naxo.audio.libraries.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(&keepLine);
    listCards();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    g_lines = nullptr;
    // libjack cannot reach a server of that name and says so; we keep it as a debug line.
    bool jack = false;
    for (const LogLine& line : lines) {
        if (line.category != "naxo.audio.libraries") continue;
        EXPECT_EQ(line.type, QtDebugMsg) << line.text;
        jack = jack || line.text.rfind("JACK ", 0) == 0;
    }
    EXPECT_TRUE(jack);
}

}  // namespace
