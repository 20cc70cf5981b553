#pragma once
#include "editor/graphs/SatGraphModel.h"
#include "editor/editwindow/FamilyValues.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// A parametric band as every kind's edit window shows it: five bytes (shape, frequency high,
// frequency low, Q code, gain code with the bypass in bit 7), the controls that hold them and what
// Send shows of them. A kind says where its bands lie in its image and where its windows' band
// controls are met (PeqKind); the band procedures below run on that.
namespace editor::PeqBands {

using FamilyValues::Entry;

constexpr int16_t kPeqSliderMax = 61;  // gain slider: 1 is +15 dB, 31 is 0 dB, 61 is -15 dB
constexpr int16_t kPeqSliderZeroDb = 31;
// The gain knob's travel in its strip, twips: its top at position 1 and the span to the last.
constexpr int kPeqKnobTopTwips = 660;
constexpr int kPeqKnobSpanTwips = 1200;
constexpr int16_t kPeqQCodeLast = 100; // the Q up-down's last position
constexpr int16_t kPeqLastShape = 17;  // "Ext"

// What the band's controls hold: the frequency text, the Q up-down and the gain slider.
struct PeqControls {
    QString frequencyText;
    int16_t qCode = 0;
    int16_t gainPosition = 31;
};

// What Send shows of a band. Handle position in graph plot units (its label's top-left).
struct PeqLook {
    QString shapeName, qText, gainText, frequencyText;
    double knobTopTwips = 0;
    double handleLeft = 0, handleTop = 0;
    // No value: shape 17 leaves the controls' enabled state as it is.
    std::optional<bool> qEnabled, gainEnabled;
    bool bypassed = false;
};

// Where the band procedures meet the window's band controls. Empty members: the device has no
// window with band controls; Send then takes the controls' values from the image. Setting
// controls through setControls happens under SuppressControlEvents.
struct PeqView {
    std::function<std::optional<PeqControls>(int16_t device, int16_t band)> controls;
    std::function<void(int16_t device, int16_t band, const PeqControls&)> setControls;
    std::function<void(int16_t device, int16_t band, const PeqLook&)> paint;
    std::function<void(int16_t device, int16_t band, bool bypassed)> paintBypass;
    // The scale of the graph the band's handle lies on.
    std::function<graphs::GraphScale(int16_t device)> handleScale;
};

// What the band procedures of a device kind share: where its windows' band controls are met and
// where a band's five bytes lie in its image (-1: no such band on that channel).
struct PeqKind {
    PeqView& (*view)();
    int (*byteOf)(int band, int channel, int field);
    uint8_t* (*image)(int16_t device);
};
std::array<uint8_t, 5> peqBandBytesOf(const PeqKind& kind, int16_t device, int16_t band, int16_t channel);
// Send's step: frequency, Q code and gain from the band's controls (the image's without a window),
// shape and bypass from the image; stored and shown.
void takePeqBand(const PeqKind& kind, int16_t device, int16_t channel, int16_t band);
// The image's band on its controls, SuppressControlEvents held.
void putPeqBandOnControls(const PeqKind& kind, int16_t device, int16_t band, int16_t channel);
void showPeqBandBypass(const PeqKind& kind, int16_t device, int16_t band, int16_t channel);
// The band's shape as its controls use it: a byte past the table reads as 17 ("Ext").
int peqShapeOf(const PeqKind& kind, int16_t device, int16_t band, int16_t channel);

// The coding, held within the tables: a shape above 17 reads as "Ext", a Q code above 100 as 100.
QString peqShapeName(int shape);
QString peqQText(int shape, int qCode);       // the user's decimal separator, up to 15 digits
QString peqGainText(int16_t gainPosition);    // (61 - position) / 2 - 15 dB
// The controls' values for a band's bytes, as Sync and Link put them: Q up-down 0..100, slider
// 1..61, so a byte out of range shows the nearest end.
PeqControls peqControlsFromBytes(const std::array<uint8_t, 5>& bytes);
// A shape pick's controls: the gain starts at 0 dB and a frequency text that is not a number shows
// the band's own (`storedHz`); the frequency and Q stand where they are, so Send keeps a frequency
// or Q the band holds beyond them.
PeqControls peqControlsForShape(PeqControls controls, int storedHz);
// Send's steps on the values: the frequency text that is not a number takes the image's frequency,
// it is held within 20..20000 Hz and cut to whole Hz; the gain keeps the image's bypass bit.
// Returns the band's five new bytes; fills `look` with what the window shows, the handle placed on
// `scale`.
std::array<uint8_t, 5> peqBandFromControls(const PeqControls& controls, const std::array<uint8_t, 5>& image,
                                           PeqLook& look, const graphs::GraphScale& scale = {});

// ---- Typed band values ------------------------------------------------------------------------

// Gain in dB, held within -15..+15 and put on the 0.5 dB grid (half-way takes the lower step):
// index = the gain slider's position, clampedText = the text the box shows.
std::optional<Entry> PeqGainEntry(const QString& text);
// Frequency, held within 20..20000 Hz (Send cuts it to whole Hz): clampedText only when held.
std::optional<Entry> PeqFrequencyEntry(const QString& text);
// The Q code whose Q for the shape lies nearest the typed Q; the whole text counts.
std::optional<int16_t> PeqQEntry(int shape, const QString& text);
// How a shape reads its Q code: 0 Bell table, 1 code x 0.05 + 0.1, 2 code + 4, 3 all-pass table.
int16_t peqQKind(int shape);

}  // namespace editor::PeqBands
