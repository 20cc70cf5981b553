#pragma once
// The room-EQ program's main window as it starts, on cards a test chooses, for the measure page's
// tests: a scripted measuring object, the menus picked as a user picks them, and a modal dialog
// driven while it is up.
#include "platform/audio/AudioIo.h"
#include "platform/audio/SimAudioIo.h"
#include "platform/audio/ZazEngine.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "zaz/app/FrmMeasure.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/MeasureLink.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/AudioMeasurer.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/plots/PlotScales.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "tests/roomeq/MeasureCompare.h"
#include "tests/zaz/EditorPeerProcess.h"
#include "tests/zaz/EngineAtRest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zaztest {

using zaz::FrmWizZunfeld;
namespace CI = zaz::CurrentIr;
namespace Asio = zaz::ModZAZAsio;

// Error of a measured IR against the room, the room placed where the IR's peak lies, in dB.
inline double errorAgainstRoomDb(const std::vector<double>& ir, const std::vector<double>& room) {
    std::vector<double> truth(ir.size(), 0.0);
    const size_t peak = roomeqtest::peakOf(ir), roomPeak = roomeqtest::peakOf(room);
    for (size_t i = 0; i < room.size(); ++i)
        if (i + peak >= roomPeak && i + peak - roomPeak < truth.size()) truth[i + peak - roomPeak] = room[i];
    return roomeqtest::bandLimitedErrorDb(ir, roomeqtest::bandLimited(truth, ir.size()));
}

inline QString text(const char* key) { return QString::fromStdString(zaz::GetLangString(key)); }

// A measuring object whose answers the test sets, counting what it was asked.
class ScriptedMeasurer final : public zaz::AudioMeasurer {
public:
    QString refusal;
    int32_t state = 0;
    int32_t testRunning = 0;
    float peak = 0.5f;
    int32_t progress = 0;
    std::optional<std::vector<double>> samples;
    QString error;
    int starts = 0, tests = 0, stops = 0;
    std::array<int32_t, 3> channels{};
    int32_t lengthMs = 0;
    QString sweep, inverse;

    QString StartIrMeasurement(int32_t driver, int32_t input, int32_t output, int32_t& rate, int32_t length,
                               const QString& sweepPath, const QString& inversePath) override {
        ++starts;
        channels = {driver, input, output};
        lengthMs = length;
        sweep = sweepPath;
        inverse = inversePath;
        rate = 48000;
        return refusal;
    }
    QString StartMicTest(int32_t driver, int32_t input, int32_t output, int32_t& rate, const QString& sweepPath) override {
        ++tests;
        channels = {driver, input, output};
        sweep = sweepPath;
        rate = 48000;
        if (refusal.isEmpty()) testRunning = 1;
        return refusal;
    }
    int32_t State() override { return state; }
    int32_t TestRunning() override { return testRunning; }
    float Peak() override { return peak; }
    int32_t Progress() override { return progress; }
    std::optional<std::vector<double>> Samples() override { return samples; }
    QString ErrorText() override { return error; }
    void Stop() override { ++stops; }
};

// The window as the program starts it, on cards of the test's own (two simulated rooms, so a
// second card can be chosen), the state files left out and the correction and its results as
// the program starts them.
class MeasurePage : public testing::Test {
protected:
    void SetUp() override {
        resetStore();
        zaz::ZazLink::reset();
        zaz::ZazMain::reset();
        zaz::resetWindowHooks();
        zaz::ModZAZPlotCalcolate::reset();
        Asio::reset();
        CI::reset();
        zaz::MeasureLink::settings() = {};
        ASSERT_TRUE(dir.isValid());
        const QDir root(dir.path());
        ASSERT_TRUE(QFile::copy(QStringLiteral(NAXO_ZAZ_LANGUAGE_FILE), root.filePath("SarnixLanguagesZaz.ini")));
        ASSERT_TRUE(root.mkpath("TS"));
        for (const char* name : {"SW.wav", "ISW.wav"})
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(NAXO_TEST_SIGNAL_DIR)).filePath(name), root.filePath(QStringLiteral("TS/") + name)));
        auto& m = zaz::ZazMain::state();
        m.ProgramFolder = dir.path();
        m.ZazRootPath = root.filePath("ZAZ");
        m.ZazKind = 3;
        auto& h = zaz::windowHooks();
        h.CreateAsioDriverHost = [this](FrmWizZunfeld&) {
            Asio::state().Enumerator = std::make_unique<Asio::AsioEnumerator>(cards);
        };
        h.EndProgram = [] {};
    }
    void TearDown() override {
        window.reset();
        zaz::installAudioMeasurer(nullptr);
        zaz::ZazLink::reset();
        zaz::ZazMain::reset();
        zaz::resetWindowHooks();
        Asio::reset();
        CI::reset();
        zaz::MeasureLink::settings() = {};
        zaz::installLangLookup({});
        zaz::ModZAZDevice::reset();
        resetStore();
    }
    static void resetStore() {
        zaz::state::resetCalcResults();
        zaz::state::resetCorrectionState();
        zaz::state::resetGridTables();
        zaz::state::resetStateImages();
        zaz::plots::resetPlotRanges();
    }
    static platform::audio::ZazEngine& engine(FrmWizZunfeld& w) { return *w.gAudio().gZaz(); }

    FrmWizZunfeld& open() {
        window = std::make_unique<FrmWizZunfeld>();
        window->show();
        window->SelectPage(1);
        return *window;
    }
    ScriptedMeasurer& scripted() {
        auto measurer = std::make_unique<ScriptedMeasurer>();
        ScriptedMeasurer& m = *measurer;
        zaz::installAudioMeasurer(std::move(measurer));
        return m;
    }
    // Picks item `item` of the menu that combo `combo` opens.
    void choose(FrmWizZunfeld& w, int combo, int item) {
        QTest::mouseClick(w.UCComboAsio[size_t(combo)], Qt::LeftButton);
        ASSERT_GT(w.MenuAsio->actions().size(), item);
        w.MenuAsio->actions()[item]->trigger();
        w.MenuAsio->hide();
    }
    void chooseAll(FrmWizZunfeld& w) {
        choose(w, 0, 0);
        choose(w, 1, 0);
        choose(w, 2, 0);
    }
    // Runs `drive` on the modal dialog of type D once it is up, while `open` shows it.
    template <class D>
    bool whileModal(const std::function<void(D&)>& drive, const std::function<void()>& open) {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d) return;
            driven = true;
            drive(*d);
        });
        open();
        return driven;
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Unticks the options the dialog opened with: nothing of the unit is switched.
    template <class D>
    static void untickAll(D& d) {
        for (size_t i = 0; i < 3; ++i)
            if (d.ProcessOptions[i] != 0) click(d.LabelOptionCorr[i]);
    }
    // A measurement asks the editor first whether the unit is there. Unless the test brought an
    // editor of its own, this starts one with a simulated unit on line for the program's section
    // and links the program to it; the program's view of its unit stays as the test made it.
    // False when the editor could not be started.
    bool unitOnLine() {
#ifdef NAXO_ZAZ_EDITOR_PEER
        if (unitEditor) return true;
        if (zaz::ZazLink::state().ZazPort != 0) return true;
        const zaz::ZazMain::State kept = zaz::ZazMain::state();
        unitEditor = std::make_unique<zaz::test::EditorProcess>();
        const bool started = unitEditorFolder.isValid() &&
                             unitEditor->startForProgram(kept.ZazKind, 0, unitEditorFolder.path());
        zaz::ZazMain::state() = kept;
        return started;
#else
        return false;
#endif
    }
    // The unit of the editor unitOnLine started: its tile On-line or Off-line.
#ifdef NAXO_ZAZ_EDITOR_PEER
    bool setUnitOnLine(bool on) { return unitEditor && unitEditor->online(on); }
#else
    bool setUnitOnLine(bool) { return false; }
#endif
    // Clicks `button` (the page's measure button, or VERIFY) and, in the measuring dialog it
    // opens, starts a measurement with nothing of the unit switched; whether the dialog came.
    bool measureWithNothingSwitched(QWidget* button) {
        if (!unitOnLine()) return false;
        return whileModal<zaz::FrmMeasure>(
            [](zaz::FrmMeasure& d) {
                untickAll(d);
                click(d.UCBtnStart);
            },
            [button] { click(button); });
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::audio::AudioIo> cards = std::make_shared<platform::audio::AudioIoSet>(
        std::vector<std::shared_ptr<platform::audio::AudioIo>>{std::make_shared<platform::audio::SimAudioIo>(), std::make_shared<platform::audio::SimAudioIo>()});
    std::unique_ptr<FrmWizZunfeld> window;
    testsupport::ScriptedMessageBoxes boxes;
#ifdef NAXO_ZAZ_EDITOR_PEER
    QTemporaryDir unitEditorFolder;
    std::unique_ptr<zaz::test::EditorProcess> unitEditor;
#endif
};

}  // namespace zaztest
