#pragma once
#include "editor/graphs/SatGraphModel.h"
#include "editor/editwindow/PeqBands.h"
#include "platform/ui/KnobFader.h"

#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QSlider;
class QWidget;

namespace platform {
class ClickableImage;
class ClickableLabel;
class Shape;
class UCUpDown;
}  // namespace platform

// The controls of one PEQ band in an edit window, SAT or SUB, and what they do alike: the strip's
// shape caption, gain fader with its knob, gain, frequency and Q fields with the Q arrows, the
// bypass switch, and the numbered handle on the graph. The windows keep the controls in their
// arrays and hand a strip of them to these.
namespace editor::PeqStrips {

struct PeqStrip {
    platform::ClickableLabel* type = nullptr;   // LblEQType(b)
    platform::KnobFader* fader = nullptr;       // FaderEq(b): Slider2(b) and ImgEQGain(b)
    QLineEdit* gain = nullptr;                  // TxtEqGain(b)
    QLineEdit* frequency = nullptr;             // TxtEqFreq(b)
    QLineEdit* q = nullptr;                     // TxtEqQ(b)
    platform::UCUpDown* qArrows = nullptr;      // UDEqQ(b)
    platform::Shape* bypassShape = nullptr;     // ShapeEQSByps(b)
    platform::ClickableLabel* bypass = nullptr; // LblEQsByp(b)
    platform::ClickableLabel* handle = nullptr; // Label5(b), on the graph's plot
    bool complete() const;
};

// Tops of a strip's rows, twips from the strip's top: the shape caption and the gain, frequency
// and Q fields. A window that heads its rows spaces them for the heads and puts the fields in the
// section beside the strip, so a head reaching across the strips lies between rows, on none.
struct StripRows {
    int type = 60;
    int gain = 2190;
    int frequency = 2520;
    int q = 2850;
    bool fieldsInSection = false;
};

// The controls of band b in `strip` (its column frame, width twips wide) with the bypass switch
// in `switchParent` (the section) at `switchLeft`, the strip's left there; the handle, captioned
// `number`, on `plot`.
PeqStrip makePeqStrip(QWidget* strip, QWidget* switchParent, QWidget* plot, int b, int switchLeft, int width,
                      int number, const StripRows& rows = {});

// Shape classes: a gain both ways; no gain, a handle that moves only sideways.
bool shapeHasGain(int shape);
bool shapeWithoutGain(int shape);
// The knob picture of a shape at rest; none for a shape with no rule ("Ext").
std::optional<platform::KnobFader::Look> restingLook(int shape);

std::optional<PeqBands::PeqControls> controlsOf(const PeqStrip& s);
void setControls(const PeqStrip& s, const PeqBands::PeqControls& controls);
// The band as Send shows it: texts, knob, the handle on the window's own scale, enabled controls.
void paint(const PeqStrip& s, const PeqBands::PeqLook& look);
void paintBypass(const PeqStrip& s, bool bypassed);
// The fader at a position without its change handler running.
void setFader(const PeqStrip& s, int position);

// The read-out over the graph while a handle is held: "Freq=...Hz; Gain=...dB".
void showReadout(QLabel* readout, const QString& frequencyText, const QString& gainText);
// One step of a handle drag on `scale`, the pointer at (x, y) on the handle: gain field and fader
// (shapes with a gain), frequency field, read-out and handle. `pressX` is where the handle was
// pressed, in plot pixels: a pointer still there keeps the band's frequency. False, with nothing
// changed, for a shape without a drag rule or a scale not yet drawn.
bool dragHandle(const PeqStrip& s, QLabel* readout, const graphs::GraphScale& scale, int shape, double x, double y,
                int pressX);
// Where a press at `at` on the strip's handle lies, in plot pixels.
int handlePressX(const PeqStrip& s, QPoint at);

// The strip's controls for a shape pick (PeqBands::peqControlsForShape), no handler run.
void startShape(const PeqStrip& s, int storedHz);

// Typed values after Enter. A refused text shows the message and puts back `held`; a held one shows
// its bound. True when the band should be applied. A typed gain or Q goes into the band's byte
// (`gainByte`, its bypass bit kept; `qByte`) as well: typing replaces a value the unit holds beyond
// the control even where the control, already at its end, does not move.
bool enterGain(const PeqStrip& s, uint8_t& gainByte);
bool enterFrequency(const PeqStrip& s, int storedHz);
// FLAT's question, the device announces held off while it is asked; true on Yes.
bool askFlat();

// The Q field: the code of the typed Q set on the arrows and into `qByte`. True when the band's
// code changed. With `readChars` above 0 only that many characters of the trimmed text are read.
bool enterQ(const PeqStrip& s, int shape, uint8_t& qByte, int readChars = 0);

}  // namespace editor::PeqStrips
