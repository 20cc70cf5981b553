#pragma once
#include "platform/audio/ZazEngine.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <vector>

// The room-EQ program's window as the benchmarks run it: its folders under `folder`, no sound
// cards and no editor, the program's state as after a start, for the section `zazKind`.
namespace benchwindow {

inline void prepare(const QString& folder, int16_t zazKind = 0) {
    zaz::ZazLink::reset();
    zaz::ZazMain::reset();
    zaz::resetWindowHooks();
    zaz::ModZAZPlotCalcolate::reset();
    zaz::state::resetCalcResults();
    auto& m = zaz::ZazMain::state();
    m.ProgramFolder = folder;
    m.ZazKind = zazKind;
    m.ZazRootPath = QDir(folder).filePath("ZAZ");
    zaz::ZazMain::makeZazFolders(m.ZazRootPath);
    auto& h = zaz::windowHooks();
    h.CreateAsioDriverHost = [](zaz::FrmWizZunfeld&) {};
    h.FillAsioDriverList = [](zaz::FrmWizZunfeld&) {};
    h.EndProgram = [] {};
}

// Whether the engine finished a computation after `before` and its results were drawn, waiting
// at most two minutes from the start of `clock`.
inline bool waitUntilDrawn(zaz::FrmWizZunfeld& window, uint64_t before, const QElapsedTimer& clock) {
    platform::audio::ZazEngine& engine = *window.gAudio().gZaz();
    while (!(engine.computationCount() > before && zaz::state::calcResults().IrCEqMagn.size() > 1 &&
             !window.processingActive() && window.ResultsDrawn && !window.plotTimerActive())) {
        if (clock.elapsed() > 120000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The window on the calculate page with `room` as the current response, once the engine's first
// correction is drawn; null when none came.
inline std::unique_ptr<zaz::FrmWizZunfeld> openOnRoom(const QString& folder, const std::vector<double>& room,
                                                      int16_t zazKind = 0) {
    prepare(folder, zazKind);
    zaz::CurrentIr::SaveMyIr(zaz::ZazMain::state().ZazRootPath, QStringLiteral("room"), room);
    auto window = std::make_unique<zaz::FrmWizZunfeld>();
    window->show();
    window->SelectPage(2);
    QElapsedTimer clock;
    clock.start();
    if (!waitUntilDrawn(*window, 0, clock)) {
        window->abandon();
        window.release();
        return nullptr;
    }
    return window;
}

}  // namespace benchwindow
