/*
 * Keeps the one State and Hooks that callers share, supplying the default program exit whenever
 * none is installed; reset renews only the State.
 */
#include "editor/mainwindow/MainWindowState.h"

#include <QCoreApplication>

namespace editor::MainWindowState {
namespace {
State g_state;
Hooks g_hooks;
}

Hooks& hooks() {
    if (!g_hooks.endProgram) g_hooks.endProgram = [](int code) { QCoreApplication::exit(code); };
    return g_hooks;
}

State& state() { return g_state; }


void reset() {
    g_state = State{};
    g_state.FirmwareVersionNumber.fill(255);
}

}  // namespace editor::MainWindowState
