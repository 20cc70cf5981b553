#include "editor/sat/ModEditSatPeq.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraphModel.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatSection.h"
#include "platform/base/FlagScope.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Locale.h"

#include <algorithm>
#include <cmath>

// Send takes frequency, Q code and gain from the band's controls and shape and bypass from the
// image, so a caller puts the new value where Send reads it first. Sync and Link put the image's
// values on the controls with SuppressControlEvents held, so the controls' own change handlers
// do not apply the band a second time: one frame per change.
namespace editor::ModEditSat {

namespace {

namespace dsp = platform::dsp;
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

PeqView g_view;

constexpr int kShape = 0, kFreqHigh = 1, kFreqLow = 2, kQ = 3, kGain = 4;
constexpr int kInputBase[5] = {SatParam::InputPeqType, SatParam::InputPeqFreqHigh, SatParam::InputPeqFreqLow,
                               SatParam::InputPeqQ, SatParam::InputPeqGain};
constexpr int kOutputBase[5] = {SatParam::OutputPeqType, SatParam::OutputPeqFreqHigh, SatParam::OutputPeqFreqLow,
                                SatParam::OutputPeqQ, SatParam::OutputPeqGain};

auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }

bool isOutputBand(int16_t band) { return band >= kFirstOutputPeqBand && band <= kLastPeqBand; }
bool isInputBand(int16_t band) { return band >= 0 && band < kFirstOutputPeqBand; }

// Sync and Link address by the channel: 0 an input band, 1 or 2 a band of that output.
bool bandOfChannel(int16_t band, int16_t channel) {
    return channel == 0 ? isInputBand(band) : (channel == 1 || channel == 2) && isOutputBand(band);
}

uint8_t* satImage(int16_t device) { return params(device).data(); }

void storeBand(const PeqKind& kind, int16_t device, int16_t band, int16_t channel, const std::array<uint8_t, 5>& bytes) {
    uint8_t* p = kind.image(device);
    for (int f = 0; f < 5; ++f) p[size_t(kind.byteOf(band, channel, f))] = bytes[size_t(f)];
}

std::array<uint8_t, 8> bandFrame(int16_t device, int16_t channel, int16_t band) {
    const std::array<uint8_t, 5> b = peqBandBytes(device, band, channel);
    if (isInputBand(band)) return {0, 0, uint8_t(band), b[0], b[1], b[2], b[3], b[4]};
    return {1, uint8_t(channel - 1), uint8_t(band - kFirstOutputPeqBand), b[0], b[1], b[2], b[3], b[4]};
}

void putOnControls(int16_t device, int16_t band, int16_t channel) { putPeqBandOnControls(kSatPeq, device, band, channel); }

void takeBand(int16_t device, int16_t channel, int16_t band) { takePeqBand(kSatPeq, device, channel, band); }

void placeBand(int16_t device, int16_t channel, int16_t band) {
    putOnControls(device, band, channel);
    ShowPeqBandBypass_SAT(device, band, channel);
}

// A linked input band goes through any open window, whose graph follows on an input page; an
// output band's response is computed whichever way it went.
void linkShowBand(int16_t t, int16_t channel, int16_t band) {
    graphs::ComputeSatPeqBandResponse(t, band, channel);
    placeBand(t, channel, band);
    SendPeqBand_SAT(t, band, channel);
    if (channel == 0 && windowShowsInput(t)) graphs::RefreshGraph(t, channel);
}

void afterBandLink(int16_t, int16_t t, int16_t channel, int16_t band, bool shown) {
    if (channel == 0) return;
    if (!shown) graphs::ComputeSatPeqBandResponse(t, band, channel);
    if (windowOnOutputPage(t)) graphs::RefreshGraph(t, channel);
}

// A window refresh from the image shows the bands without sending them back.
const Section kPeqBand{.bytes = [](int16_t channel, int16_t band) -> SectionBytes {
                           if (peqByte(band, channel, 0) < 0) return {};
                           SectionBytes b{.count = 5};
                           for (int f = 0; f < 5; ++f) b.at[size_t(f)] = int16_t(peqByte(band, channel, f));
                           return b;
                       },
                       .shownOn = ShownOn::InputAlways,
                       .command = Protocol::kCmdPeqBand,
                       .frame = bandFrame,
                       .take = takeBand,
                       .place = placeBand,
                       .linkShow = linkShowBand,
                       .holdsBack = [](int16_t) { return globals().RecallRefresh == -1; },
                       .afterLink = afterBandLink};

QString withSeparator(QString text) {
    text.replace('.', platform::Locale::decimalSeparator());
    return text;
}

}  // namespace

PeqView& peqView() { return g_view; }
void resetPeqView() { g_view = PeqView{}; }

const PeqKind kSatPeq{peqView, peqByte, satImage};

std::array<uint8_t, 5> peqBandBytesOf(const PeqKind& kind, int16_t device, int16_t band, int16_t channel) {
    std::array<uint8_t, 5> b{};
    if (!validDevice(device) || kind.byteOf(band, channel, 0) < 0) return b;
    const uint8_t* p = kind.image(device);
    for (int f = 0; f < 5; ++f) b[size_t(f)] = p[size_t(kind.byteOf(band, channel, f))];
    return b;
}

void putPeqBandOnControls(const PeqKind& kind, int16_t device, int16_t band, int16_t channel) {
    const PeqView& view = kind.view();
    if (!view.setControls || kind.byteOf(band, channel, 0) < 0) return;
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    view.setControls(device, band, peqControlsFromBytes(peqBandBytesOf(kind, device, band, channel)));
}

// Frequency, Q code and gain from the band's controls, shape and bypass from the image.
void takePeqBand(const PeqKind& kind, int16_t device, int16_t channel, int16_t band) {
    if (!validDevice(device) || kind.byteOf(band, channel, 0) < 0) return;
    const PeqView& view = kind.view();
    const std::array<uint8_t, 5> image = peqBandBytesOf(kind, device, band, channel);
    std::optional<PeqControls> controls;
    if (view.controls) controls = view.controls(device, band);
    PeqLook look;
    const graphs::GraphScale scale = view.handleScale ? view.handleScale(device) : graphs::GraphScale{};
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
    if (!validDevice(device) || byte < 0) return kPeqLastShape;
    return std::min<int>(kind.image(device)[size_t(byte)], kPeqLastShape);
}

int peqByte(int16_t band, int16_t channel, int field) {
    if (field < 0 || field > 4) return -1;
    if (isInputBand(band)) return kInputBase[field] + band;
    if (isOutputBand(band) && (channel == 1 || channel == 2))
        return kOutputBase[field] + 2 * (band - kFirstOutputPeqBand) + channel - 1;
    return -1;
}

std::array<uint8_t, 5> peqBandBytes(int16_t device, int16_t band, int16_t channel) {
    return peqBandBytesOf(kSatPeq, device, band, channel);
}

QString peqShapeName(int shape) {
    return QString::fromLatin1(ValueTables::PeqShapeNames[size_t(std::clamp<int>(shape, 0, kPeqLastShape))]);
}

QString peqQText(int shape, int qCode) {
    const int s = std::clamp<int>(shape, 0, kPeqLastShape);
    const uint8_t code = uint8_t(std::clamp(qCode, 0, int(kPeqQCodeLast)));
    if (s == 13 || s == 14) return QString::number(code + 4);
    return withSeparator(QString::number(dsp::PeqQFromCode(int16_t(s), code), 'g', 15));
}

QString peqGainText(int16_t gainPosition) {
    const int code = kPeqSliderMax - std::clamp<int>(gainPosition, 1, kPeqSliderMax);
    return decimalText(dsp::PeqGainDbFromCode(uint8_t(code)));
}

PeqControls peqControlsFromBytes(const std::array<uint8_t, 5>& bytes) {
    PeqControls c;
    c.frequencyText = QString::number(dsp::PeqFrequencyFromBytes(bytes[kFreqHigh], bytes[kFreqLow]));
    c.qCode = int16_t(std::min<int>(bytes[kQ], kPeqQCodeLast));
    c.gainPosition = positionOfIndex(bytes[kGain] & 0x7F, kPeqSliderMax);
    return c;
}

std::array<uint8_t, 5> peqBandFromControls(const PeqControls& controls, const std::array<uint8_t, 5>& image,
                                           PeqLook& look, const graphs::GraphScale& scale) {
    const std::optional<double> typed = parseEntryNumber(controls.frequencyText);
    const double frequency = typed ? *typed : double(dsp::PeqFrequencyFromBytes(image[kFreqHigh], image[kFreqLow]));
    const int hz = int(std::trunc(std::clamp(frequency, double(dsp::kPeqFrequencyMinHz), double(dsp::kPeqFrequencyMaxHz))));
    const bool bypassed = dsp::PeqBandBypassed(image[kGain]);
    const int shape = image[kShape];
    const int16_t position = int16_t(std::clamp<int>(controls.gainPosition, 1, kPeqSliderMax));
    const uint8_t qCode = uint8_t(std::clamp<int>(controls.qCode, 0, kPeqQCodeLast));
    const uint8_t gainCode = uint8_t(kPeqSliderMax - position);

    look.shapeName = peqShapeName(shape);
    look.qText = peqQText(shape, qCode);
    look.gainText = peqGainText(position);
    look.frequencyText = QString::number(hz);
    look.knobTopTwips = platform::KnobFader::knobTop(position, kPeqSliderMax, kPeqKnobTopTwips, kPeqKnobSpanTwips);
    look.handleTop = scale.handleTop(dsp::PeqGainDbFromCode(gainCode));
    look.handleLeft = scale.handleLeft(hz);
    look.bypassed = bypassed;
    look.qEnabled.reset();
    look.gainEnabled.reset();
    if (shape < kPeqLastShape) {
        // Q on: Bell, the Q shelves, LP-Q, HP-Q, BP, Notch, AP-2; gain on: Bell, the shelves, BP.
        static constexpr std::array<bool, 17> qOn{true,  false, false, true,  false, false, true,  false, false,
                                                  true,  false, false, true,  true,  true,  false, true};
        look.qEnabled = qOn[size_t(shape)];
        look.gainEnabled = shape <= 6 || shape == 13;
    }

    const std::array<uint8_t, 2> f = dsp::PeqFrequencyBytes(hz);
    return {uint8_t(shape), f[0], f[1], qCode, uint8_t(gainCode + (bypassed ? dsp::kPeqBypassBit : 0))};
}

void ShowPeqBandBypass_SAT(int16_t device, int16_t band, int16_t channel) {
    showPeqBandBypass(kSatPeq, device, band, channel);
}

void SendPeqBand_SAT(int16_t device, int16_t band, int16_t channel) {
    SendSection(kPeqBand, device, channel, band);
}

// The band's response follows whether or not the window shows it.
void SyncPeqBand_SAT(int16_t device, int16_t band, int16_t channel) {
    if (bandOfChannel(band, channel) && SyncSection(kPeqBand, device, channel, band))
        graphs::ComputeSatPeqBandResponse(device, band, channel);
}

void SyncPeqBands_SAT(int16_t device) {
    for (int16_t b = 0; b < kFirstOutputPeqBand; ++b) SyncPeqBand_SAT(device, b, 0);
    for (int16_t c = 1; c <= 2; ++c)
        for (int16_t b = kFirstOutputPeqBand; b <= kLastPeqBand; ++b) SyncPeqBand_SAT(device, b, c);
}

void ShowPeqSide_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !validChannel(channel)) return;
    // Showing what the image holds must not go back to the device, whoever calls.
    platform::FlagScope recall(globals().RecallRefresh, -1);
    const int16_t first = channel == 0 ? 0 : kFirstOutputPeqBand;
    const int16_t last = channel == 0 ? kFirstOutputPeqBand - 1 : kLastPeqBand;
    for (int16_t b = first; b <= last; ++b) {
        putOnControls(device, b, channel);
        ShowPeqBandBypass_SAT(device, b, channel);
        SendPeqBand_SAT(device, b, channel);
    }
    if (channel == 0) for (int16_t s = 0; s < 3; ++s) ShowEqBypass_SAT(device, s, 0);
    else ShowEqBypass_SAT(device, 3, channel);
}

std::optional<Entry> PeqGainEntry(const QString& text) {
    const std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    const double db = ParamBytes::RoundEqGain(std::clamp(*x, -15.0, 15.0));
    Entry entry;
    entry.index = int16_t(std::lround(31 - 2 * db));
    entry.clampedText = decimalText(db);
    return entry;
}

std::optional<Entry> PeqFrequencyEntry(const QString& text) {
    const std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry;
    if (*x > dsp::kPeqFrequencyMaxHz) entry.clampedText = QString::number(dsp::kPeqFrequencyMaxHz);
    else if (*x < dsp::kPeqFrequencyMinHz) entry.clampedText = QString::number(dsp::kPeqFrequencyMinHz);
    entry.index = int16_t(std::clamp(*x, double(dsp::kPeqFrequencyMinHz), double(dsp::kPeqFrequencyMaxHz)));
    return entry;
}

int16_t peqQKind(int shape) {
    if (shape == 0) return 0;
    if (shape == 13 || shape == 14) return 2;
    if (shape == 15 || shape == 16) return 3;
    return 1;
}

std::optional<int16_t> PeqQEntry(int shape, const QString& text) {
    const std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    return int16_t(std::clamp<int>(ParamBytes::EqQToIndex(*x, peqQKind(shape)), 0, kPeqQCodeLast));
}

int peqShape(int16_t device, int16_t band, int16_t channel) { return peqShapeOf(kSatPeq, device, band, channel); }

void LinkPeqBand_SAT(int16_t device, int16_t band, int16_t channel) {
    if (validDevice(device) && bandOfChannel(band, channel)) LinkSection(kPeqBand, device, channel, band);
}

}  // namespace editor::ModEditSat
