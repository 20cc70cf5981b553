/*
 * Converts parametric EQ bands between their five stored bytes, the positions and text of their
 * controls, and the look painted for them. A PeqKind supplies the image, the byte offsets and a
 * view whose hooks may be absent. putPeqBandOnControls carries bytes to the controls; takePeqBand
 * carries the controls back, stores the bytes and then paints. Both rest on peqControlsFromBytes,
 * which also tells whether a control has moved since its bytes placed it. The entry functions turn
 * typed text into control values.
 */
#include "editor/editwindow/PeqBands.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/editwindow/FamilyValues.h"
#include "platform/base/FlagScope.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Locale.h"

#include <algorithm>
#include <cmath>

namespace editor::PeqBands {
namespace {

namespace dsp = platform::dsp;
using FamilyValues::decimalText;
using FamilyValues::parseEntryNumber;
using FamilyValues::positionOfIndex;

// The order of a band's bytes in every five-byte array here, and the field number given to byteOf;
// the list returned by peqBandFromControls has to follow it.
constexpr int kShape = 0, kFreqHigh = 1, kFreqLow = 2, kQ = 3, kGain = 4;

bool validDevice(int16_t device) { return device >= 1 && device <= 24; }

// Fields are placed one by one through byteOf, so they need not be adjacent in the image. The
// caller has already checked the device and that the band exists.
void storeBand(const PeqKind& kind, int16_t device, int16_t band, int16_t channel, const std::array<uint8_t, 5>& bytes) {
    uint8_t* p = kind.image(device);
    for (int f = 0; f < 5; ++f) p[size_t(kind.byteOf(band, channel, f))] = bytes[size_t(f)];
}

QString withSeparator(QString text) {
    // QString::number writes a point whatever the locale, so the user's separator is put in
    // afterwards.
    text.replace('.', platform::Locale::decimalSeparator());
    return text;
}

}  // namespace

std::array<uint8_t, 5> peqBandBytesOf(const PeqKind& kind, int16_t device, int16_t band, int16_t channel) {
    std::array<uint8_t, 5> b{};
    // A negative offset for the first field means the channel has no such band; the result is then
    // five zeros, which a caller can't tell from stored zeros.
    if (!validDevice(device) || kind.byteOf(band, channel, 0) < 0) return b;
    const uint8_t* p = kind.image(device);
    for (int f = 0; f < 5; ++f) b[size_t(f)] = p[size_t(kind.byteOf(band, channel, f))];
    return b;
}

void putPeqBandOnControls(const PeqKind& kind, int16_t device, int16_t band, int16_t channel) {
    const PeqView& view = kind.view();
    if (!view.setControls || kind.byteOf(band, channel, 0) < 0) return;
    // Keeps the control handlers quiet while the controls are set, so that showing a stored band
    // is not taken for a user's edit.
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    view.setControls(device, band, peqControlsFromBytes(peqBandBytesOf(kind, device, band, channel)));
}

// Frequency, Q code and gain from the band's controls, shape and bypass from the image.
void takePeqBand(const PeqKind& kind, int16_t device, int16_t channel, int16_t band) {
    if (!validDevice(device) || kind.byteOf(band, channel, 0) < 0) return;
    const PeqView& view = kind.view();
    const std::array<uint8_t, 5> image = peqBandBytesOf(kind, device, band, channel);
    // When the view supplies no controls, the image's own values stand in below; they count as
    // unmoved, so the bytes are kept and only the look is worked out.
    std::optional<PeqControls> controls;
    if (view.controls) controls = view.controls(device, band);
    PeqLook look;
    const graphs::GraphScale scale = view.handleScale ? view.handleScale(device) : graphs::GraphScale{};
    // This call also fills look, so the painting has to come after it.
    storeBand(kind, device, band, channel,
              peqBandFromControls(controls.value_or(peqControlsFromBytes(image)), image, look, scale));
    if (view.paint) view.paint(device, band, look);
}

void showPeqBandBypass(const PeqKind& kind, int16_t device, int16_t band, int16_t channel) {
    const int gain = kind.byteOf(band, channel, 4);
    const PeqView& view = kind.view();
    if (!validDevice(device) || gain < 0 || !view.paintBypass) return;
    view.paintBypass(device, band, dsp::PeqBandBypassed(kind.image(device)[size_t(gain)]));
}

int peqShapeOf(const PeqKind& kind, int16_t device, int16_t band, int16_t channel) {
    const int byte = kind.byteOf(band, channel, kShape);
    // A band that does not exist reads as the last shape, as does a stored shape beyond it.
    if (!validDevice(device) || byte < 0) return kPeqLastShape;
    return std::min<int>(kind.image(device)[size_t(byte)], kPeqLastShape);
}

QString peqShapeName(int shape) {
    return QString::fromLatin1(ValueTables::PeqShapeNames[size_t(std::clamp<int>(shape, 0, kPeqLastShape))]);
}

QString peqQText(int shape, int qCode) {
    const int s = std::clamp<int>(shape, 0, kPeqLastShape);
    const uint8_t code = uint8_t(std::clamp(qCode, 0, int(kPeqQCodeLast)));
    // These two shapes count in whole steps from 4, so code 0 reads 4 and code 10 reads 14; the
    // others go through the Q conversion for the shape.
    if (s == 13 || s == 14) return QString::number(code + 4);
    return withSeparator(QString::number(dsp::PeqQFromCode(int16_t(s), code), 'g', 15));
}

QString peqGainText(int16_t gainPosition) {
    // Positions run against the codes: position 1 is code kPeqSliderMax - 1, and position
    // kPeqSliderMax is code 0.
    const int code = kPeqSliderMax - std::clamp<int>(gainPosition, 1, kPeqSliderMax);
    return decimalText(dsp::PeqGainDbFromCode(uint8_t(code)));
}

// Q and gain are brought into the controls' range here, so the result may differ from the bytes.
// peqBandFromControls compares against this same conversion; a change to the text or rounding here
// alters what counts as moved.
PeqControls peqControlsFromBytes(const std::array<uint8_t, 5>& bytes) {
    PeqControls c;
    c.frequencyText = QString::number(dsp::PeqFrequencyFromBytes(bytes[kFreqHigh], bytes[kFreqLow]));
    c.qCode = int16_t(std::min<int>(bytes[kQ], kPeqQCodeLast));
    c.gainPosition = positionOfIndex(bytes[kGain] & 0x7F, kPeqSliderMax);
    return c;
}

// Sets the gain to 0 dB and leaves the Q alone; the stored frequency returns only when the text is
// not a number.
PeqControls peqControlsForShape(PeqControls controls, int storedHz) {
    if (!parseEntryNumber(controls.frequencyText)) controls.frequencyText = QString::number(storedHz);
    controls.gainPosition = kPeqSliderZeroDb;
    return controls;
}

std::array<uint8_t, 5> peqBandFromControls(const PeqControls& controls, const std::array<uint8_t, 5>& image,
                                           PeqLook& look, const graphs::GraphScale& scale) {
    // A control that still stands where the band's bytes placed it keeps those bytes: a frequency,
    // Q or gain a unit holds beyond the control's range stays until the control moves.
    const PeqControls placed = peqControlsFromBytes(image);
    // Compared as text, so typing the shown number again also keeps the stored bytes.
    const bool frequencyKept = controls.frequencyText == placed.frequencyText;
    const std::optional<double> typed = parseEntryNumber(controls.frequencyText);
    // Text that is no number falls back to the stored frequency instead of failing.
    const double frequency = typed ? *typed : double(dsp::PeqFrequencyFromBytes(image[kFreqHigh], image[kFreqLow]));
    // Clamped first, so the conversion to int stays in range; the fraction is then dropped, and
    // 1000.7 becomes 1000.
    const int hz = int(std::trunc(std::clamp(frequency, double(dsp::kPeqFrequencyMinHz), double(dsp::kPeqFrequencyMaxHz))));
    const bool bypassed = dsp::PeqBandBypassed(image[kGain]);
    // Kept raw so that it is stored back unchanged; only its name and Q text use a clamped shape.
    const int shape = image[kShape];
    const int16_t position = int16_t(std::clamp<int>(controls.gainPosition, 1, kPeqSliderMax));
    const uint8_t qCode = uint8_t(std::clamp<int>(controls.qCode, 0, kPeqQCodeLast));
    const uint8_t gainCode = uint8_t(kPeqSliderMax - position);
    const int qByte = FamilyValues::keptUnlessMoved(image[kQ], placed.qCode, controls.qCode, qCode);
    // Compared without the bypass bit, which would otherwise make the gain of a bypassed band look
    // moved.
    const int gainByte = FamilyValues::keptUnlessMoved(image[kGain] & 0x7F, placed.gainPosition, position, gainCode);

    look.shapeName = peqShapeName(shape);
    look.qText = peqQText(shape, qCode);
    look.gainText = peqGainText(position);
    look.frequencyText = frequencyKept ? placed.frequencyText : QString::number(hz);
    look.knobTopTwips = platform::KnobFader::knobTop(position, kPeqSliderMax, kPeqKnobTopTwips, kPeqKnobSpanTwips);
    // The handle is drawn from the clamped gain and frequency, even where the bytes kept for the
    // unit lie beyond those ranges.
    look.handleTop = scale.handleTop(dsp::PeqGainDbFromCode(gainCode));
    look.handleLeft = scale.handleLeft(hz);
    look.bypassed = bypassed;
    // Both stay empty for the last shape and beyond, which gives the painter no enable state; the
    // test below also keeps such shapes from indexing the table.
    look.qEnabled.reset();
    look.gainEnabled.reset();
    if (shape < kPeqLastShape) {
        // Q on: Bell, the Q shelves, LP-Q, HP-Q, BP, Notch, AP-2; gain on: Bell, the shelves, BP.
        static constexpr std::array<bool, 17> qOn{true,  false, false, true,  false, false, true,  false, false,
                                                  true,  false, false, true,  true,  true,  false, true};
        look.qEnabled = qOn[size_t(shape)];
        look.gainEnabled = shape <= 6 || shape == 13;
    }

    // An unmoved frequency returns its two original bytes, since hz has been clamped and could
    // differ from them.
    const std::array<uint8_t, 2> f =
        frequencyKept ? std::array<uint8_t, 2>{image[kFreqHigh], image[kFreqLow]} : dsp::PeqFrequencyBytes(hz);
    // The bypass switch taken off for the comparison is put back from the image, as no control
    // here carries it.
    return {uint8_t(shape), f[0], f[1], uint8_t(qByte), uint8_t(gainByte + (bypassed ? dsp::kPeqBypassBit : 0))};
}

std::optional<Entry> PeqGainEntry(const QString& text) {
    const std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    const double db = ParamBytes::RoundEqGain(std::clamp(*x, -15.0, 15.0));
    Entry entry;
    // Half-decibel steps counted downwards: 15 dB gives 1, 6.5 dB gives 31 - 13 = 18, 0 dB gives
    // 31 and -15 dB gives 61.
    entry.index = int16_t(std::lround(31 - 2 * db));
    entry.clampedText = decimalText(db);
    return entry;
}

std::optional<Entry> PeqFrequencyEntry(const QString& text) {
    const std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry;
    // The replacement text is set only when the entry was out of range, whereas the gain entry
    // always supplies one.
    if (*x > dsp::kPeqFrequencyMaxHz) entry.clampedText = QString::number(dsp::kPeqFrequencyMaxHz);
    else if (*x < dsp::kPeqFrequencyMinHz) entry.clampedText = QString::number(dsp::kPeqFrequencyMinHz);
    entry.index = int16_t(std::clamp(*x, double(dsp::kPeqFrequencyMinHz), double(dsp::kPeqFrequencyMaxHz)));
    return entry;
}

// Selects the conversion used by EqQToIndex. Shapes 13 and 14 are the ones peqQText shows as whole
// numbers, so the two functions must agree on them.
int16_t peqQKind(int shape) {
    if (shape == 0) return 0;
    if (shape == 13 || shape == 14) return 2;
    if (shape == 15 || shape == 16) return 3;
    return 1;
}

std::optional<int16_t> PeqQEntry(int shape, const QString& text) {
    const std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    // The shape matters because the same typed Q can stand for different codes; the result is held
    // to 0..kPeqQCodeLast.
    return int16_t(std::clamp<int>(ParamBytes::EqQToIndex(*x, peqQKind(shape)), 0, kPeqQCodeLast));
}

}  // namespace editor::PeqBands
