#pragma once
#include "editor/devicemodel/DeviceImages.h"

#include <QString>
#include <cstdint>

// The EQ target of the FIR wizard as its window edits it: a working copy of the device's record
// that is committed or taken back when the window closes, and the target files.
namespace editor::firwizard {

class FirDesigner;

namespace EqTargets {

struct State {
    DeviceImages::FirEqTarget EqTargetEdit;  // the working copy
    DeviceImages::FirEqTarget Spare;         // what an opened file held, before it is taken
};
State& state();
void reset();

// Fills the working copy from the device's record, as the window's load does.
void loadWorkingCopy(int16_t device);
// The working copy differs from the device's record in any field (numbers compared exactly).
bool IsEqTargetEdited(int16_t device);
// The window is asked to close: commits (Yes), takes back with the designer told each value
// taken back (No) or keeps the window open (Cancel: false, nothing written). Then the device's
// record is written whole to DefEqTarget.ini in programFolder.
bool closeWorkingCopy(int16_t device, FirDesigner& designer, const QString& programFolder);
// The save and open buttons; a cancelled dialog or a failed read does nothing, a failed write
// says so and leaves any file already there as it was.
// An opened file must be a whole target (264 bytes of finite numbers): anything else is
// refused and changes nothing; no file is ever created or removed by opening.
bool SaveEqTargetFile(const QString& programFolder);
bool OpenEqTargetFile(FirDesigner& designer, const QString& programFolder);

QString defaultTargetPath(const QString& programFolder);

}  // namespace EqTargets
}  // namespace editor::firwizard
