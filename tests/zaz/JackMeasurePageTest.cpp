// The measure page's measurement through the real sound-card layer, on a JACK server of the
// test's own with a room client between the card's output and input: the page clicked through as
// a user does, the room recovered as the engine's acceptance asks.
#include "platform/audio/RtAudioIo.h"
#include "platform/audio/SweepMeasurement.h"
#include "platform/audio/ZazEngine.h"
#include "platform/roomeq/Sweep.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "tests/roomeq/MeasureCompare.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/JackServer.h"
#include "tests/zaz/MeasurePageFixture.h"
#include "zaz/app/FrmMeasure.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CalcResultArrays.h"

#include <QCoreApplication>
#include <QTest>
#include <unistd.h>

namespace {

using zaztest::MeasurePage;
namespace CI = zaz::CurrentIr;
namespace Asio = zaz::ModZAZAsio;
using platform::audio::RtAudioIo;
using platform::audio::RtAudioSettings;

// The path is resolved from two levels above the folder of the running test binary, so the working
// directory does not matter: from <build>/tests/zaz, "tests/tools/jroom" becomes
// <build>/tests/tools/jroom.
std::string programFile(const QString& relative) {
    return QDir(QCoreApplication::applicationDirPath() + "/../..").absoluteFilePath(relative).toStdString();
}

class JackMeasurePage : public MeasurePage {
protected:
    // As a fixture member the server outlives the room client, which is a local of the test body
    // and so is destroyed first.
    testsupport::JackDummyServer server;
};

TEST_F(JackMeasurePage, MeasuresARoomClientFromThePage) {
    ASSERT_TRUE(server.ready()) << server.error();
    std::vector<double> room = platform::roomeq::makeRoom(platform::roomeq::RoomKind::Speaker, 4);
    // The response is held to exactly 256 samples: a longer one is cut, a shorter one padded with
    // zeros.
    room.resize(256);
    QFile file(QDir(dir.path()).filePath("room.f32"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (double& v : room) {
        const float f = float(v);
        v = f;  // the truth is what the client holds
        file.write(reinterpret_cast<const char*>(&f), sizeof f);
    }
    // Closing flushes Qt's write buffer, so the client process started below finds all 256 floats
    // (1024 bytes) on disk.
    file.close();
    // The process id keeps the port names of test runs going on at the same time apart.
    const std::string client = "naxo-zaz-room-" + std::to_string(getpid());
    testsupport::ChildProcess roomClient({programFile("tests/tools/jroom"), client, file.fileName().toStdString()});
    ASSERT_TRUE(roomClient.started());
    // A started process may not have registered its ports yet, and the card is wired to them by
    // name.
    ASSERT_TRUE(testsupport::waitForJackPort(client + ":out"));
    // The hook has to be in place before open() builds the window. The ports cross over: what the
    // card plays goes into the client's "in", and the client's "out" is what the card records.
    zaz::windowHooks().CreateAsioDriverHost = [client](zaz::FrmWizZunfeld&) {
        RtAudioSettings through;
        // With ALSA cards left out, the JACK card can be expected at index 0, as checked after
        // open().
        through.listAlsa = false;
        through.jackOutputPorts = {client + ":in"};
        through.jackInputPorts = {client + ":out"};
        Asio::state().Enumerator = std::make_unique<Asio::AsioEnumerator>(std::make_shared<RtAudioIo>(through));
    };
    zaz::MeasureLink::settings().pollMs = 20;
    zaz::FrmWizZunfeld& w = open();
    ASSERT_EQ(Asio::state().AsioDriverNames.value(0), QString::fromLatin1(RtAudioIo::kJackCardName));
    chooseAll(w);
    platform::audio::ZazEngine& engine = *w.gAudio().gZaz();
    ASSERT_TRUE(measureWithNothingSwitched(w.UCBtnAsio[0]));
    EXPECT_TRUE(boxes.shown().empty()) << (boxes.shown().empty() ? "" : boxes.shown()[0].text.toStdString());
    EXPECT_EQ(CI::state().MeasureDone, -1);
    EXPECT_EQ(w.LabelImportExportIR->text(), "tmpIRMis *");
    const std::optional<std::vector<double>> ir = zaz::audioMeasurer()->Samples();
    ASSERT_TRUE(ir);
    ASSERT_EQ(ir->size(), size_t(52800));
    // The peak must fall on this exact sample, so a delay left over from the trip through JACK
    // fails here even if the shape is right.
    EXPECT_EQ(roomeqtest::peakOf(*ir), size_t(platform::roomeq::sweep::kPreSamples));  // 100 ms
    // The room compared with is the one already cut and rounded to float, so neither step counts
    // as error.
    EXPECT_LE(zaztest::errorAgainstRoomDb(*ir, room), -60.0);
    // The saved file is read back from disk, apart from the samples held in memory above.
    const std::optional<zaz::IrResponse> saved = CI::readIrFile(CI::irTmpPath(zaz::ZazMain::state().ZazRootPath));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "tmpIRMis");

    // After the dialog the engine computes from the measured response and the measure plots draw it.
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    ASSERT_TRUE(zaz::state::calcResults().IrCEqMagn.size() > 1 && w.ResultsDrawn);
    // Checked first because the next line dereferences it.
    ASSERT_TRUE(engine.results().ir);
    EXPECT_EQ(zaz::state::calcResults().IrTime, engine.results().ir->time);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(w.UCPlotMis[i]->ucPlotEnabled()) << i;
        EXPECT_FALSE(w.UCPlotMis[i]->model().picture.curves.empty()) << i;
    }
}

}  // namespace
