// The sweep measurement through the real sound-card layer, on a JACK server of the test's own:
// the card's own loop and a room client in the graph.
#include "platform/audio/RtAudioIo.h"
#include "platform/audio/SweepMeasurement.h"
#include "platform/roomeq/Sweep.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "tests/roomeq/MeasureCompare.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/JackServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace platform::roomeq;
using namespace roomeqtest;
using platform::audio::AudioCard;
using platform::audio::RtAudioIo;
using platform::audio::RtAudioSettings;
using platform::audio::SweepMeasurement;
using testsupport::JackDummyServer;

namespace {

std::string programFile(const QString& relative) {
    return QDir(QCoreApplication::applicationDirPath() + "/../..").absoluteFilePath(relative).toStdString();
}

// The dummy driver runs in real time: a measurement takes its 7.5 s.
template <class Done>
bool pollUntil(Done done, int seconds = 30) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class JackMeasurement : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.ready()) << server.error(); }

    // Measures on the JACK card (card 0) through the given ports; the IR, empty on failure.
    std::vector<double> measure(const RtAudioSettings& settings) { return measureOnce(settings); }

    std::vector<double> measureOnce(RtAudioSettings settings, SweepMeasurement** running = nullptr) {
        settings.listAlsa = false;
        auto card = std::make_shared<RtAudioIo>(settings);
        measurement = std::make_unique<SweepMeasurement>(card);
        int32_t rate = 0;
        const std::string started = measurement->startMeasurement(0, 0, 0, rate, 1000, programFile("TS/SW.wav"),
                                                                  programFile("TS/ISW.wav"));
        EXPECT_EQ(started, "");
        if (!started.empty()) return {};
        if (running) {
            *running = measurement.get();
            return {};
        }
        EXPECT_TRUE(pollUntil([&] { return measurement->state() == SweepMeasurement::Finished; }));
        return measurement->impulseResponse();
    }

    // Error of the measured IR against the room where its delay puts it, in dB.
    double errorDb(const std::vector<double>& ir, const std::vector<double>& room) {
        SimulatedMeasurement found;
        found.ir = ir;
        found.deconvolvedPeak = measurement->delayFrames() + sweep::kLength - 1;
        const int delay = measurement->delayFrames() - int(peakOf(room));
        return bandLimitedErrorDb(ir, bandLimited(alignedTruth(room, found, delay), ir.size()));
    }

    JackDummyServer server;
    std::unique_ptr<SweepMeasurement> measurement;
};

}  // namespace

TEST_F(JackMeasurement, ListsTheServerAsOneCardOfItsSystemPorts) {
    RtAudioIo io;  // as the editor makes it
    std::string error;
    const std::vector<AudioCard> cards = io.cards(&error);
    ASSERT_FALSE(cards.empty()) << error;
    EXPECT_EQ(cards[0].name, RtAudioIo::kJackCardName);
    EXPECT_EQ(cards[0].inputs, (std::vector<std::string>{"system:capture_1", "system:capture_2"}));
    EXPECT_EQ(cards[0].outputs, (std::vector<std::string>{"system:playback_1", "system:playback_2"}));
}

TEST_F(JackMeasurement, RecoversTheCardsOwnLoopAndARoomClient) {
    // The stream's output joined to its own input: a wire one period long.
    RtAudioSettings loop;
    loop.jackStreamName = "naxo-loop-" + std::to_string(getpid());
    loop.jackOutputPorts = {loop.jackStreamName + ":inport 0"};
    loop.jackInputPorts = {loop.jackStreamName + ":outport 0"};
    const std::vector<double> wire = measure(loop);
    ASSERT_EQ(wire.size(), size_t(52800)) << measurement->error();
    EXPECT_EQ(measurement->delayFrames(), 256);
    EXPECT_LE(errorDb(wire, {1.0}), -60.0);

    // A room client between output and input, its IR known to the test.
    std::vector<double> room = makeRoom(RoomKind::Speaker, 4);
    room.resize(256);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath("room.f32"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (double& v : room) {
        const float f = float(v);
        v = f;  // the truth is what the client holds
        file.write(reinterpret_cast<const char*>(&f), sizeof f);
    }
    file.close();
    const std::string client = "naxo-room-" + std::to_string(getpid());
    testsupport::ChildProcess roomClient({programFile("tests/tools/jroom"), client, file.fileName().toStdString()});
    ASSERT_TRUE(roomClient.started());
    ASSERT_TRUE(testsupport::waitForJackPort(client + ":out"));
    RtAudioSettings through;
    through.jackOutputPorts = {client + ":in"};
    through.jackInputPorts = {client + ":out"};
    const std::vector<double> measured = measure(through);
    ASSERT_EQ(measured.size(), size_t(52800)) << measurement->error();
    EXPECT_EQ((measurement->delayFrames() - int(peakOf(room))) % 256, 0);
    EXPECT_LE(errorDb(measured, room), -60.0);
}

TEST_F(JackMeasurement, AServerThatEndsLeavesTheRunToItsTimeOut) {
    RtAudioSettings loop;
    loop.jackStreamName = "naxo-loop-" + std::to_string(getpid());
    loop.jackOutputPorts = {loop.jackStreamName + ":inport 0"};
    loop.jackInputPorts = {loop.jackStreamName + ":outport 0"};
    SweepMeasurement* running = nullptr;
    measureOnce(loop, &running);
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(pollUntil([&] { return running->progress() >= 10; }));
    server.kill();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int32_t progress = running->progress();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(running->progress(), progress);  // nothing is recorded any more
    EXPECT_EQ(running->state(), SweepMeasurement::Measuring);
    running->stop();  // what the time-out does; it must come back
    EXPECT_EQ(running->state(), SweepMeasurement::Idle);
}
