#pragma once
#include "zaz/measure/MeasureProcesses.h"

#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QRectF;
class QWidget;
namespace platform {
class ClickableLabel;
}

// What the two measuring dialogs share: switching the unit's processing through the editor
// around a measurement, the intervals of their poll and time-out, and their three option marks.
namespace zaz::MeasureLink {

struct Settings {
    int pollMs = 150;
    int timeOutMs = 50000;
};
Settings& settings();  // tests shorten them

// Switches the chosen processing of the unit off (on = false) or back on, from the program's
// parameter image of its section. Off stops at the first command the link does not carry and
// puts back what it had switched, the failed block included: false then, and the measurement
// must not start. On sends every command and is false when any of them failed.
bool SetMeasureProcesses(const MeasureProcesses::Options& options, int16_t measureMode, bool on);

// Asks the editor whether the unit is on line before a run; when it is not (or the editor does
// not answer) shows the off-line text under `title` and is false: a run through a unit that is
// not there would take whatever it plays for the room, and nothing it switches would reach it.
bool UnitOnLine(const QString& title);

// The end of a dialog's run: StopMeasurer stops the measuring object when the run started it;
// RestoreProcesses switches back on what the run switched off, a failure told under `title`.
// Each clears its flag, so a second end does nothing.
void StopMeasurer(bool& started);
void RestoreProcesses(bool& switchedOff, const MeasureProcesses::Options& options, int16_t measureMode,
                      const QString& title);

// The texts a failed switch shows, in the run's language.
QString switchOffFailedText();
QString restoreFailedText();

// The option rows of a measuring dialog: a click on the mark or the caption turns the option over.
struct OptionControls {
    std::array<platform::ClickableLabel*, 3> LabelOptionCorr{};
    std::array<platform::ClickableLabel*, 3> ImgOptions{};
};
// Builds the rows under `top` (twips) with the captions "strMisWin_7".."_9"; the FIR row is
// hidden where the section's FIR cannot be switched.
OptionControls buildOptions(QWidget* parent, double left, double top, MeasureProcesses::Options& options, bool firShown);
void showOptions(const OptionControls& controls, const MeasureProcesses::Options& options);

// The measuring dialogs' back colour and their orange read-outs (&H00BBGGRR).
constexpr uint32_t kDialogBack = 0x202020;
constexpr uint32_t kDialogOrange = 0x0080FF;

// A label of a measuring dialog: its place in twips, its colour (&H00BBGGRR), its size in points
// (0: the dialog's).
QLabel* dialogLabel(QWidget* parent, const QString& name, const QRectF& twips, uint32_t colour, int points);

}  // namespace zaz::MeasureLink
