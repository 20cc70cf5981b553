#pragma once
#include "platform/audio/ZazEngine.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ModZAZSession.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/sessions/ListenCorrection.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionOptions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zaz::test {

// The room-EQ program's window started as the program starts it, without sound cards or an
// editor, in a folder of its own with the language file: every program state reset before and
// after, so that tests of different windows and pages start alike.
class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgram();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(NAXO_ZAZ_LANGUAGE_FILE),
                                QDir(dir.path()).filePath("SarnixLanguagesZaz.ini")));
        inFolder();
    }
    // The program's folder and the hooks that keep sound cards and the process's end out of a test.
    void inFolder() {
        auto& s = zaz::ZazMain::state();
        s.ProgramFolder = dir.path();
        s.ZazRootPath = QDir(dir.path()).filePath("ZAZ");
        s.ZazKind = 3;
        auto& h = zaz::windowHooks();
        h.CreateAsioDriverHost = [](zaz::FrmWizZunfeld&) {};
        h.FillAsioDriverList = [](zaz::FrmWizZunfeld&) {};
        h.EndProgram = [] {};
    }
    // A new run of the program in the same folder once its window has closed: every module as a
    // new process finds it, and only the files kept.
    void newRun() {
        window.reset();
        resetProgram();
        inFolder();
    }
    void TearDown() override {
        window.reset();
        resetProgram();
        zaz::installLangLookup({});
    }
    static void resetProgram() {
        zaz::ZazLink::reset();
        zaz::ZazMain::reset();
        zaz::resetWindowHooks();
        zaz::zazAudioSettings() = {};
        zaz::ModZAZPlotCalcolate::reset();
        zaz::ModZAZDevice::reset();
        zaz::ModZAZAsio::reset();
        zaz::state::resetStateImages();
        zaz::state::resetCorrectionState();
        zaz::state::resetGridTables();
        zaz::state::resetCorrectionOptions();
        zaz::plots::resetCalcPlots();  // the result store with them
        zaz::ModZAZSession::projectStaging() = {};
        zaz::ModZAZSession::settings() = {};
        zaz::sessions::listenSelection() = {};
        zaz::sessions::listenCorrection() = {};
        zaz::CurrentIr::state().VerifyDone = 0;
    }
    // What the program's next start finds afresh once its window has closed; the folders, the
    // language and the hooks stay.
    static void resetWindowState() {
        zaz::ModZAZAsio::reset();
        zaz::state::resetStateImages();
        zaz::state::resetCorrectionState();
        zaz::state::resetGridTables();
        zaz::plots::calcPlotShared() = {};
        zaz::plots::plotMenuOwner() = {};
        zaz::ModZAZSession::projectStaging() = {};
    }
    // The window, shown, the engine's journal still holding what its start handed over.
    zaz::FrmWizZunfeld& start() {
        window = std::make_unique<zaz::FrmWizZunfeld>();
        window->show();
        return *window;
    }
    // The window, shown, with the engine's journal of its start cleared.
    zaz::FrmWizZunfeld& open() {
        start();
        window->gAudio().gZaz()->clearJournal();
        return *window;
    }
    // The target panel as a user fills it: one segment, 20 to 200 Hz at -2.5 dB, handed to the
    // engine, and the first PEQ filter at 250.5 Hz, -4 dB, Q 2.
    static void fillTarget(zaz::FrmWizZunfeld& w) {
        auto& tables = zaz::state::gridTables();
        tables.TabTargetSeg.Rows[0] = {"20", "200", "-2.5", -1, -1, 0};
        tables.TabTargetSeg.LastRow = 0;
        w.SendTargetPoint();
        zaz::state::correctionState().ZazSetup.target.filters[0] = {true, 0, 250.5, -4, 2};
        tables.TabEQTarget.Rows[0] = {"250.5", "-4", "2", -1, -1, 0};
        tables.TabEQTarget.LastRow = 0;
    }
    // The folders of the program's data and a measured response, as a program that has measured
    // finds them: entering LISTEN then keeps a correction.
    void makeFoldersAndAResponse() {
        zaz::ZazMain::makeZazFolders(root());
        const zaz::IrResponse ir{{10, 100, 1000, 10000}, {-3, 0, 1, -2}, {0, 10, 20, 30}, "Hall"};
        ASSERT_TRUE(zaz::CurrentIr::writeIrFile(zaz::CurrentIr::irTmpPath(root()), ir));
    }
    platform::audio::ZazEngine& engine() { return *window->gAudio().gZaz(); }
    // The engine members the window handed over since the journal was last cleared, in order.
    std::vector<std::string> handOvers() {
        std::vector<std::string> members;
        for (const auto& entry : engine().journal()) members.push_back(entry.member);
        return members;
    }
    QString root() const { return zaz::ZazMain::state().ZazRootPath; }
    QString path(const QString& relative) const { return QDir(root()).filePath(relative); }

    QTemporaryDir dir;
    std::unique_ptr<zaz::FrmWizZunfeld> window;
};

}  // namespace zaz::test
