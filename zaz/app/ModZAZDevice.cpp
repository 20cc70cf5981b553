#include "zaz/app/ModZAZDevice.h"

#include "common/LinkFrame.h"
#include "common/SatParamMap.h"
#include "platform/base/FlagScope.h"
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "zaz/app/FrmWarning.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/ChannelLimits.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace zaz::ModZAZDevice {
namespace {

namespace ZP = common::ZazPayload;
namespace LF = common::LinkFrame;
using Reached = ZazLink::PartReached;

State g_state;

constexpr int16_t kBlocked = 255;


void tell(const char* key, platform::Icon icon) {
    platform::showMessage(langText(key), langText("StrSTORE"), platform::Buttons::Ok, icon);
}

const char* unfitKey(ZP::Unfit unfit) {
    switch (unfit) {
        case ZP::Unfit::NonFinite: return "StrMsgUploadNotNumbers";
        case ZP::Unfit::TooManyTaps: return "StrMsgUploadTooManyTaps";
        case ZP::Unfit::TooManyBands: return "StrMsgUploadTooManyBands";
        case ZP::Unfit::StoredTap: return "StrMsgUploadStoredTaps";
        case ZP::Unfit::BandArrays:
        case ZP::Unfit::Frequency:
        case ZP::Unfit::GainCode:
        case ZP::Unfit::QCode: return "StrMsgUploadBands";
        case ZP::Unfit::None: break;
    }
    return "";
}

// A design of more bands than the section takes is not cut to its first ones: the unit would
// hold another correction than the one computed and listed.
ZP::Unfit bandsUnfit(const ZP::Section& s, std::span<const int32_t> freq, std::span<const int32_t> gainCode,
                     std::span<const int32_t> qCode) {
    if (freq.size() > size_t(s.maxBands)) return ZP::Unfit::TooManyBands;
    return ZP::checkBands(freq, gainCode, qCode, freq.size());
}

// The part in flight, for the window's line while its request waits.
class Storing {
public:
    explicit Storing(StorePart part) : m_part(g_state.StoringPart, part) { g_state.StoringSince.start(); }

private:
    platform::FlagScope m_part;
};

Reached sendPart(int16_t device, uint8_t command, std::vector<uint8_t> payload) {
    auto& link = ZazLink::state();
    link.ZazPayloadBuffer = std::move(payload);
    const Storing storing(command == LF::FirTaps ? StoringFirTaps : StoringBands);
    const Reached reached = ZazLink::SendEditorPart(device, link.LinkMarker, command, uint16_t(link.ZazPayloadBuffer.size()));
    g_state.LastLinkResult = reached == Reached::Whole ? -1 : 0;
    return reached;
}

// Switches one part of the section in the unit and, once the editor acknowledged it, in the
// program's image.
bool switchPart(int16_t device, const state::BypassBit& bit, bool bypass) {
    auto& link = ZazLink::state();
    const Storing storing(StoringSwitches);
    const bool taken = ZazLink::SendEditorCommand(device, link.LinkMarker, bit.command, 0, bypass ? 1 : 0);
    g_state.LastLinkResult = taken ? -1 : 0;
    if (taken) bit.set(ZazMain::state().ZazSatParams, bypass);
    return taken;
}

// What of one part of an upload the unit may now hold.
enum class Held { Untouched, Kept, Maybe, Replaced };

// One upload: which parts go, the coefficients and bands they come from, the checks before
// anything is sent, and the parts in order, the first failure ending it.
class Upload {
public:
    Upload(int16_t device, int16_t zazKind, int32_t correctionType, int16_t page)
        : m_device(device), m_kind(zazKind), m_listen(page == kListenPage), m_bands(BandsToSend(page)) {
        const bool fir = correctionType == 0 || correctionType == 2;
        const bool iir = correctionType == 1 || correctionType == 2;
        m_sendFir = fir && FirBlockState(zazKind) != kBlocked;
        const bool iirPart = iir && IirBlockState(zazKind) != kBlocked;
        // A correction without bands has no IIR part: the section's IIR goes off rather than on
        // over whatever its slots held before, and with "Reset unused filters" on the band part
        // bypasses every slot, so no earlier band waits there for the IIR to come on again.
        m_iirOn = iirPart && !m_bands.none();
        m_sendBands = m_iirOn || (iirPart && m_sendFir && resetUnused());
        m_firHeld = m_sendFir ? Held::Kept : Held::Untouched;
        m_bandsHeld = m_sendBands ? Held::Kept : Held::Untouched;
    }

    // False when the upload did not bring every part it meant to send into the unit.
    bool run() {
        const ZP::Section* s = ZP::section(m_kind);
        if (!s || (!m_sendFir && !m_iirOn)) return refuse("StrMsgUploadNothing", platform::Icon::Information);
        if (m_sendFir) {
            const ZP::Unfit unfit = takeCoefficients(*s);
            if (unfit != ZP::Unfit::None) return refuse(unfitKey(unfit), platform::Icon::Warning);
        }
        if (m_sendBands) {
            const ZP::Unfit unfit = bandsUnfit(*s, m_bands.freq, m_bands.gain, m_bands.q);
            // A band the unit does not take is named here: the editor would refuse the band part
            // only once the taps had gone.
            const int unitKind = ZazLink::state().ZazDeviceRecord.Kind;
            if (unfit != ZP::Unfit::TooManyBands)
                if (const auto beyond = ZP::firstBandBeyondUnit(*s, unitKind, m_bands.freq, m_bands.gain, m_bands.q))
                    return refuseBand(*beyond);
            if (unfit != ZP::Unfit::None) return refuse(unfitKey(unfit), platform::Icon::Warning);
        }
        g_state.UploadCancelled = 0;
        if (g_state.DontAskAgain == 0 && AskOverwrite(m_device, m_kind) == -1) {
            g_state.WarningAnswer = 7;
            FrmWarning::ask();
            if (g_state.WarningAnswer == 7) return false;
        }
        if (m_sendFir) {
            const Reached taps = SendZazFir(m_device, m_kind, m_coefficients);
            m_firHeld = taps == Reached::Nothing ? Held::Kept : taps == Reached::Whole ? Held::Replaced : Held::Maybe;
            // Taps that may be in the unit have no band of theirs there either: kept as the ones
            // sent, a unit that holds other taps later does not match them and lets the rule go.
            if (taps != Reached::Nothing) NoteTapsWithoutBands(m_kind, m_coefficients);
            if (taps != Reached::Whole)
                return failed(m_firHeld == Held::Maybe ? "StrMsgUploadFirPart" : "StrMsgUploadFirFailed", false);
        }
        if (m_sendBands) {
            const Reached bands = SendZazIir(m_device, m_kind, m_bands.freq, m_bands.gain, m_bands.q);
            m_bandsHeld = bands == Reached::Nothing ? Held::Kept : bands == Reached::Whole ? Held::Replaced : Held::Maybe;
            if (bands != Reached::Whole) {
                // Refused whole with no taps before it, the unit took nothing of the correction.
                const char* key = m_bandsHeld == Held::Maybe ? "StrMsgUploadBandsPart"
                                  : m_sendFir               ? "StrMsgUploadBandsFailed"
                                                            : "StrMsgUploadBandsRefused";
                return failed(key, m_sendFir);
            }
        }
        if (m_iirOn) ForgetTapsWithoutBands(m_kind);
        const std::optional<SectionSwitches> on = SwitchSectionTo(m_device, m_kind, m_sendFir, m_iirOn);
        if (!on) {
            m_switchesKnown = false;
            return failed("StrMsgUploadSwitchFailed", false);
        }
        const int stillRunning = m_iirOn && !resetUnused() ? SlotsRunningBeyond(m_kind, m_bands.freq.size()) : 0;
        // The LISTEN page marks the correction as the one in the unit instead, unless band slots
        // of an earlier one still run beside it: the mark alone would tell otherwise.
        if (!m_listen || stillRunning > 0) {
            QString text = langText("StrMsgBox_24") + QStringLiteral("\r\n") + SwitchesText(*on);
            if (stillRunning > 0) text += QStringLiteral("\r\n") + SlotsStillRunningText(stillRunning);
            platform::showMessage(text, langText("StrSTORE"), platform::Buttons::Ok, platform::Icon::Information);
        }
        return true;
    }

private:
    static bool resetUnused() { return state::correctionState().ResetUnusedFilters == 1; }

    bool refuse(const char* key, platform::Icon icon) {
        tell(key, icon);
        return false;
    }

    // Names the band, counted from 1 as the lists count it, its value and what the unit takes.
    bool refuseBand(const ZP::BandBeyondUnit& beyond) {
        using Shown = common::UnitValues::Shown;
        const common::UnitValues::Field& f = beyond.field;
        const auto dB = [](int code) { return platform::Locale::numberText(code / 2.0 - 15.0); };
        const QString band = QString::number(beyond.band + 1);
        QString text;
        if (f.shown == Shown::Hz)
            text = langText("StrMsgUploadBandFreq")
                       .arg(band, QString::number(beyond.value), QString::number(f.first), QString::number(f.last));
        else if (f.shown == Shown::PeqGainDb)
            text = langText("StrMsgUploadBandGain").arg(band, dB(beyond.value), dB(f.first), dB(f.last));
        else
            text = langText("StrMsgUploadBandQ")
                       .arg(band, QString::number(beyond.value), QString::number(f.first), QString::number(f.last));
        platform::showMessage(text, langText("StrSTORE"), platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }

    // Whether any part may now be in the unit.
    bool unitChanged() const {
        const auto changed = [](Held h) { return h == Held::Maybe || h == Held::Replaced; };
        return changed(m_firHeld) || changed(m_bandsHeld) || !m_switchesKnown;
    }

    // A part the unit did not take. A unit that took nothing of the upload runs what it ran, and
    // the correction it holds stays marked as its own. Off line, the box says what the unit now
    // holds and that the correction is to be stored again once it is back. On line, the part is
    // named with what the unit may hold of it; new taps already in the unit do not play under the
    // bands of an earlier correction, so the section's IIR goes off, and the box says what now
    // runs, as it does when the unit may hold a part only.
    bool failed(const char* key, bool tapsTaken) {
        if (unitChanged()) {
            g_state.UnitChanged = -1;
            // Whatever was stored before may have been replaced in part: it is no longer the unit's.
            ModZAZPlotCalcolate::SetCurrentZaz("", "");
        }
        if (UnitOffLine(m_device)) {
            if (!unitChanged()) return refuse("StrMsgBox_0", platform::Icon::Warning);
            platform::showMessage(heldText(), langText("StrSTORE"), platform::Buttons::Ok, platform::Icon::Warning);
            return false;
        }
        QString text = langText(key);
        if (tapsTaken) {
            const auto iirBit = state::iirBypassBit(m_kind);
            const bool iirOff = iirBit && (iirBit->isSet(ZazMain::state().ZazSatParams) ||
                                           switchPart(m_device, *iirBit, true));
            const std::optional<SectionSwitches> now = SectionSwitchesNow(m_kind);
            if (iirOff && now) text += QStringLiteral("\r\n") + SwitchesText(*now);
            g_state.LastLinkResult = 0;
        } else if (m_firHeld == Held::Maybe || m_bandsHeld == Held::Maybe) {
            if (const std::optional<SectionSwitches> now = SectionSwitchesNow(m_kind))
                text += QStringLiteral("\r\n") + SwitchesText(*now);
        }
        platform::showMessage(text, langText("StrSTORE"), platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }

    // For a unit that dropped out with a part of the upload: what it holds of the FIR taps and
    // the bands sent, how its parts are switched, and what to do.
    QString heldText() const {
        constexpr const char* kFir[] = {nullptr, "StrMsgHeldFirOld", "StrMsgHeldFirPart", "StrMsgHeldFirNew"};
        constexpr const char* kBands[] = {nullptr, "StrMsgHeldBandsOld", "StrMsgHeldBandsPart", "StrMsgHeldBandsNew"};
        const QString line = QStringLiteral("\r\n");
        QString text = langText("StrMsgStoreLost");
        if (m_firHeld != Held::Untouched) text += line + QStringLiteral("- ") + langText(kFir[size_t(m_firHeld)]);
        if (m_bandsHeld != Held::Untouched) text += line + QStringLiteral("- ") + langText(kBands[size_t(m_bandsHeld)]);
        const std::optional<SectionSwitches> now = SectionSwitchesNow(m_kind);
        if (!m_switchesKnown) text += line + langText("StrMsgHeldSwitchesUnknown");
        else if (now) text += line + SwitchesText(*now);
        return text + line + langText("StrMsgStoreAgain");
    }

    ZP::Unfit takeCoefficients(const ZP::Section& s) {
        if (m_listen) {
            std::optional<std::vector<double>> stored = ZP::storedTapsToValues(g_state.StoredZazFirTaps);
            if (!stored) return ZP::Unfit::StoredTap;
            m_coefficients = std::move(*stored);
        } else {
            m_coefficients = state::calcResults().ZazFirTaps;
        }
        return ZP::checkFirUpload(m_coefficients, size_t(s.computedTaps));
    }

    int16_t m_device;
    int16_t m_kind;
    bool m_listen;
    CorrectionBands m_bands;
    bool m_sendFir = false;
    bool m_sendBands = false;  // the band part goes (the bands, or only the slots it bypasses)
    bool m_iirOn = false;      // the section's IIR runs the correction's bands afterwards
    std::vector<double> m_coefficients;
    // What the unit holds of each part to send: Kept until it went, then what the editor said.
    Held m_firHeld = Held::Untouched;
    Held m_bandsHeld = Held::Untouched;
    bool m_switchesKnown = true;  // false once a switch went out and was not acknowledged
};

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

bool UnitOffLine(int16_t device) {
    auto& link = ZazLink::state();
    ZazLink::SendEditorCommand(device, link.LinkMarker, LF::OnlineQuery, 0, 0);
    return link.ZazDeviceRecord.IsOnline == 0;
}

int16_t MaxIirBands(int16_t zazKind) {
    const ZP::Section* s = ZP::section(zazKind);
    return s ? s->maxBands : int16_t(0);
}

int16_t MaxFirTaps(int16_t zazKind) {
    const ZP::Section* s = ZP::section(zazKind);
    return s ? s->computedTaps : int16_t(0);
}

int16_t SetIirEngineLimits(platform::roomeq::IirOptions& options) {
    // The unit's bands run at 48 kHz and their gain byte spans -15 .. +15 dB.
    options.sampleRate = 48000.0;
    options.maxGain = 15.0;
    options.minGain = -15.0;
    return MaxIirBands(ZazMain::state().ZazKind);
}

int16_t CurrentFirTapLimit() { return MaxFirTaps(ZazMain::state().ZazKind); }

int16_t FirBlockState(int16_t zazKind) {
    const ZP::Section* s = ZP::section(zazKind);
    if (!s || s->firTaps == 0) return kBlocked;
    // Any crossover mode but 0 gives the outputs' FIR to the crossover.
    if (s->output != 0 && ZazMain::state().ZazSatParams[size_t(common::SatParam::XoverMode)] != 0) return kBlocked;
    return 0;
}

int16_t IirBlockState(int16_t) { return 0; }

int16_t AskOverwrite(int16_t, int16_t) { return 0; }

CorrectionBands BandsToSend(int16_t page) {
    if (page == kListenPage) return {g_state.StoredZazIirFreq, g_state.StoredZazIirGain, g_state.StoredZazIirQ};
    const auto& computed = state::calcResults();
    return {computed.IirBandFreq, computed.IirBandGain, computed.IirBandQ};
}

std::optional<SectionSwitches> SectionSwitchesNow(int16_t zazKind) {
    const auto& params = ZazMain::state().ZazSatParams;
    const auto iirBit = state::iirBypassBit(zazKind);
    if (!iirBit) return std::nullopt;
    const auto firBit = state::firBypassBit(zazKind, params[state::kOutputModeByte]);
    SectionSwitches now;
    now.iir = iirBit->isSet(params) ? 0 : 1;
    now.fir = firBit ? (firBit->isSet(params) ? 0 : 1) : -1;
    return now;
}

std::optional<SectionSwitches> SwitchSectionTo(int16_t device, int16_t zazKind, bool fir, bool iir) {
    const auto iirBit = state::iirBypassBit(zazKind);
    if (!iirBit) return std::nullopt;
    const auto firBit = state::firBypassBit(zazKind, ZazMain::state().ZazSatParams[state::kOutputModeByte]);
    // The part the correction does not use goes off first, so that at no moment the new part
    // runs under what an earlier correction left in the other one.
    std::vector<std::pair<state::BypassBit, bool>> order;
    if (firBit && !fir) order.push_back({*firBit, true});
    if (!iir) order.push_back({*iirBit, true});
    if (firBit && fir) order.push_back({*firBit, false});
    if (iir) order.push_back({*iirBit, false});
    for (const auto& [bit, bypass] : order)
        if (!switchPart(device, bit, bypass)) return std::nullopt;
    SectionSwitches on;
    on.iir = iir ? 1 : 0;
    on.fir = firBit ? (fir ? 1 : 0) : -1;
    return on;
}

QString SwitchesText(const SectionSwitches& on) {
    if (on.fir < 0) return langText(on.iir ? "StrMsgSectionIirOn" : "StrMsgSectionIirOff");
    if (on.fir && on.iir) return langText("StrMsgSectionBothOn");
    if (on.fir) return langText("StrMsgSectionFirOn");
    if (on.iir) return langText("StrMsgSectionIirOnFirOff");
    return langText("StrMsgSectionBothOff");
}

int SlotsRunningBeyond(int16_t zazKind, size_t bands) {
    const ZP::Section* s = ZP::section(zazKind);
    if (!s) return 0;
    const auto& params = ZazMain::state().ZazSatParams;
    // A bell or shelf at 0 dB changes nothing; a pass, notch or all-pass shape acts at any gain.
    constexpr uint8_t kFlatGainCode = 30;
    constexpr uint8_t kLastGainShape = 6;  // Bell, then the high and low shelves
    int running = 0;
    for (int k = int(bands); k < s->maxBands; ++k) {
        const uint8_t gain = params[size_t(ZP::bandByte(*s, k, ZP::GainCode))];
        const uint8_t shape = params[size_t(ZP::bandByte(*s, k, ZP::Shape))];
        if ((gain & 0x80) == 0 && (gain != kFlatGainCode || shape > kLastGainShape)) ++running;
    }
    return running;
}

QString SlotsStillRunningText(int count) {
    const char* key = count == 1 ? "StrMsgSectionSlotRuns" : "StrMsgSectionSlotsRun";
    return langText(key).arg(count).arg(langText("StrLabelFIRAEQ_6"));
}

QString StoringText() {
    constexpr const char* kKeys[] = {nullptr, "StrMsgStoringFir", "StrMsgStoringBands", "StrMsgStoringSwitches"};
    const int16_t part = g_state.StoringPart;
    if (part < StoringFirTaps || part > StoringSwitches) return {};
    return langText(kKeys[part]).arg(g_state.StoringSince.elapsed() / 1000);
}

void SendZazToDevice(int16_t device, int16_t zazKind, int32_t correctionType, int16_t page) {
    g_state.UnitChanged = 0;
    Upload upload(device, zazKind, correctionType, page);
    const bool whole = upload.run();
    if (!whole) g_state.UploadCancelled = -1;
}

Packed PackZazFir(int16_t zazKind, std::span<const double> coefficients) {
    Packed packed;
    const ZP::Section* s = ZP::section(zazKind);
    if (!s || s->firTaps == 0) {
        packed.unfit = ZP::Unfit::TooManyTaps;
        return packed;
    }
    packed.unfit = ZP::checkFirUpload(coefficients, size_t(s->computedTaps));
    if (packed.unfit == ZP::Unfit::None) packed.payload = ZP::encodeFirUpload(coefficients, size_t(s->computedTaps));
    return packed;
}

Packed PackZazIir(int16_t zazKind, std::span<const int32_t> freq, std::span<const int32_t> gainCode,
                  std::span<const int32_t> qCode, int16_t resetUnusedFilters, common::SatParamBytes& image) {
    Packed packed;
    const ZP::Section* s = ZP::section(zazKind);
    if (!s) {
        packed.unfit = ZP::Unfit::BandArrays;
        return packed;
    }
    const size_t count = freq.size();
    packed.unfit = bandsUnfit(*s, freq, gainCode, qCode);
    if (packed.unfit != ZP::Unfit::None) return packed;
    const size_t sent = resetUnusedFilters == 1 ? size_t(s->maxBands) : count;
    std::vector<ZP::Band> bands;
    bands.reserve(sent);
    for (size_t k = 0; k < sent; ++k) {
        ZP::Band b{};
        if (k < count) {
            b = *ZP::correctionBand(freq[k], gainCode[k], qCode[k]);
        } else {
            // A slot the correction leaves free keeps what the unit has there, bypassed.
            for (int field = 0; field < int(ZP::kBandBytes); ++field)
                b[size_t(field)] = image[size_t(ZP::bandByte(*s, int(k), ZP::BandField(field)))];
            b = ZP::bypassed(b);
        }
        for (int field = 0; field < int(ZP::kBandBytes); ++field)
            image[size_t(ZP::bandByte(*s, int(k), ZP::BandField(field)))] = b[size_t(field)];
        bands.push_back(b);
    }
    packed.payload = ZP::encodeBands(bands);
    return packed;
}

Reached SendZazFir(int16_t device, int16_t zazKind, std::span<const double> coefficients) {
    Packed packed = PackZazFir(zazKind, coefficients);
    if (packed.unfit != ZP::Unfit::None) return Reached::Nothing;
    return sendPart(device, LF::FirTaps, std::move(packed.payload));
}

Reached SendZazIir(int16_t device, int16_t zazKind, std::span<const int32_t> freq, std::span<const int32_t> gainCode,
                   std::span<const int32_t> qCode) {
    auto& kept = ZazMain::state().ZazSatParams;
    common::SatParamBytes image = kept;
    Packed packed = PackZazIir(zazKind, freq, gainCode, qCode, zaz::state::correctionState().ResetUnusedFilters, image);
    if (packed.unfit != ZP::Unfit::None || packed.payload.empty()) return Reached::Nothing;
    const Reached reached = sendPart(device, LF::PeqBands, std::move(packed.payload));
    // Only bands the unit took become the ones a later, smaller correction bypasses.
    if (reached == Reached::Whole) kept = image;
    return reached;
}

}  // namespace zaz::ModZAZDevice
