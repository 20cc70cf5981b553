/*
 * Implements the fixtures' shared steps: addPair sets link byte 260 in the editor's images only,
 * so a test comparing them with the units writes it there too, and openFirst then opens the window
 * and empties both logs.
 */
#include "tests/sat/SatWindowFixture.h"

#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"

using namespace editor;

FrmEditSat* SatWindows::open(int16_t slot) {
    openWindow(slot);
    return EditSatTables::windowOf(slot);
}

void LinkedSatWindows::addPair(uint8_t kind) {
    addSat(1, kind);
    addSat(2, kind);
    for (int16_t d : {1, 2}) sattest::info(d)[260] = 0x01;
}

void LinkedSatWindows::openFirst() {
    window = open(1);
    ASSERT_NE(window, nullptr);
    clear();
}

void LinkedSatWindows::clear() {
    sim(1).clearReceived();
    sim(2).clearReceived();
}

sattest::Frames LinkedSatWindows::frames(int16_t slot) {
    sim(slot).waitForFrames(1000, 30);
    sattest::Frames out;
    for (const auto& f : sim(slot).received()) out.push_back(f.raw);
    return out;
}
