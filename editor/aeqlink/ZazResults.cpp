#include "editor/aeqlink/ZazResults.h"

#include "common/UnitValues.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/editwindow/PeqBands.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatPeq.h"
#include "editor/sat/ModEditSatXover.h"
#include "editor/sat/SatFirStore.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace editor::ZazResults {
namespace {

namespace ZP = common::ZazPayload;
namespace UV = common::UnitValues;
namespace MES = ModEditSat;

DeviceImages::SatParamImage& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }

// Results go only to the unit the program was started for, while its SAT edit window is open:
// a window closed meanwhile, or a unit that is not (or no longer) a SAT, takes nothing.
bool accepts(int16_t device) {
    if (device < 1 || device > kMaxDevices || device != globals().LinkDeviceIndex) return false;
    const DeviceRecord& r = Devices::record(device);
    return r.InUse == -1 && isSatKind(r.Kind) && EditState::windowOpen(device);
}

bool online(int16_t device) { return Devices::record(device).IsOnline == -1; }

// A unit off line would take a result into its image and its linked units only: a later
// load-mode connect would then write into the unit what the program was told failed.
bool takesResults(int16_t device) { return accepts(device) && online(device); }

// A unit still on line that refused only the mark holds the correction, and the program rightly
// hears so; the mark that it came from the program is missing there, which the next FIR saved
// from the unit would show as "S". A unit lost on the way is the program's to report, with what
// it may hold: the editor's own off-line box says the rest. Told once the reply has gone out: a
// box held open would keep the program waiting for it.
void markWritten(int16_t device) {
    if (SatFirStore::WriteZazMark(device) || !online(device)) return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        platform::showMessage(
            QString::fromUtf8(tr2("The correction is stored in the device, but the device did not take the mark "
                                  "that it came from the room-EQ program: a FIR saved from the device will be "
                                  "marked as one of its own.",
                                  "校正已存储到设备中，但设备未接收其来自房间均衡程序的标记：从设备保存的 FIR "
                                  "将被标记为设备自身的 FIR。")),
            QString::fromUtf8(tr2("Warning", "警告")), platform::Buttons::Ok, platform::Icon::Warning);
    });
}

void setBypassBit(int16_t device, int byte, int bit, uint8_t value) {
    uint8_t& b = params(device)[size_t(byte)];
    ParamBytes::SetBitInBytes(int16_t(bit), value, 0, 0, 0, b);
    b = ParamBytes::state().CmdParamBuffer[3];
}

// Sets a bypass bit and sends it (`send` shows and sends the byte) to the unit first. A unit lost
// on the way may or may not hold the switch: its byte and window go back to what they showed,
// sent nowhere, and the caller leaves the linked units alone, so that the program's refusal, the
// image and the linked units agree.
bool switchUnit(int16_t device, int byte, int bit, uint8_t value, int16_t channel, const std::function<void()>& send) {
    const uint8_t before = params(device)[size_t(byte)];
    setBypassBit(device, byte, bit, value);
    send();
    if (!online(device)) {
        params(device)[size_t(byte)] = before;
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        send();
        graphs::RefreshGraph(device, channel);
        return false;
    }
    graphs::RefreshGraph(device, channel);
    return true;
}

// The unit's image as it was before a band command, its bands shown again on the window (not
// sent) and their curves drawn from it.
void putBandsBack(int16_t device, const DeviceImages::SatParamImage& before, std::span<const int16_t> bands,
                  int16_t channel) {
    params(device) = before;
    {
        platform::FlagScope recall(globals().RecallRefresh, -1);
        for (int16_t band : bands) {
            PeqBands::putPeqBandOnControls(MES::kSatPeq, device, band, channel);
            MES::ShowPeqBandBypass_SAT(device, band, channel);
            MES::SendPeqBand_SAT(device, band, channel);
        }
    }
    // Showing takes a band back from its controls: a value held past them stays as it was.
    params(device) = before;
    for (int16_t band : bands) graphs::ComputeSatPeqBandResponse(device, band, channel);
    graphs::RefreshGraph(device, channel);
}

// Taps decoded from the link come back as the very bytes the program sent; missing ones are 0.
template <size_t N>
std::array<int32_t, N> devicePatterns(const std::vector<double>& taps) {
    std::array<int32_t, N> patterns{};
    for (size_t j = 0; j < N && j < taps.size(); ++j) patterns[j] = ZP::ValueToTap(taps[j]);
    return patterns;
}

// The program's FIRs carry its name, so the user sees on the unit where they came from.
bool StoreZazInputFir(int16_t device, int16_t kind, const std::vector<double>& taps) {
    SatFirStore::InputFir fir;
    fir.slot = ZP::section(kind)->firChannel;
    fir.name = QStringLiteral("ZUNFELD");
    fir.taps = devicePatterns<FirTaps::kInputFirTaps>(taps);
    fir.tapCount = int(fir.taps.size());
    return SatFirStore::StoreInputFir(device, fir);
}

bool StoreZazOutputFir(int16_t device, int16_t kind, const std::vector<double>& taps) {
    SatFirStore::OutputFir fir;
    fir.output = kind;
    fir.name = QStringLiteral("ZUNFELD OUT");
    fir.taps = devicePatterns<FirTaps::kOutputFirTaps>(taps);
    return SatFirStore::StoreOutputFir(device, fir);
}

// What storing a FIR changes in a unit's images: its names, tap counts and peak, its taps and
// their responses.
struct FirImage {
    DeviceImages::SatParamImage image{};
    FirTaps::InputTaps inputTaps{};
    FirTaps::OutputTaps outputTaps{};
    std::array<QString, 4> names;
    std::array<FirTaps::Response, 2> inputResponse;
    std::array<FirTaps::Response, 2> outputResponse;
    std::array<double, 2> outputLatency{};

    static FirImage of(int16_t device) {
        const auto& t = FirTaps::state();
        const auto d = size_t(device);
        return FirImage{params(device), t.InputFirTaps[d], t.OutputFirTaps[d], t.FirNames[d],
                        t.InputFirResponse[d], t.OutputFirResponse[d], t.OutputFirLatency[d]};
    }
    void restore(int16_t device, int16_t output, int16_t inputSlot) const {
        auto& t = FirTaps::state();
        const auto d = size_t(device);
        DeviceImages::state().SatParams[d] = image;
        t.InputFirTaps[d] = inputTaps;
        t.OutputFirTaps[d] = outputTaps;
        t.FirNames[d] = names;
        t.InputFirResponse[d] = inputResponse;
        t.OutputFirResponse[d] = outputResponse;
        t.OutputFirLatency[d] = outputLatency;
        SmallHelpers::SetFirNameToolTip(device, output == 0 ? inputSlot : int16_t(0), output);
        graphs::RefreshGraph(device, output);
    }
};

void LinkZazInputFir(int16_t device, int16_t kind) {
    SatFirStore::LinkInputFir(device, ZP::section(kind)->firChannel, SatFirStore::NameBlock::Whole, true);
}

void LinkZazOutputFir(int16_t device, int16_t kind) { SatFirStore::LinkOutputFir(device, kind); }

Hooks defaults() {
    Hooks h;
    h.SetZazIirBypass = SetZazIirBypass;
    h.SetZazFirBypass = SetZazFirBypass;
    h.ApplyZazPeqBands = ApplyZazPeqBands;
    h.ApplyZazFirTaps = ApplyZazFirTaps;
    return h;
}

Hooks g_hooks = defaults();

}  // namespace

bool SetZazIirBypass(int16_t device, int16_t zazKind, uint8_t value) {
    const ZP::Section* s = ZP::section(zazKind);
    if (!s || !takesResults(device)) return false;
    // The input's three sections are told apart by their bit; an output has one section.
    const int16_t section = s->output == 0 ? int16_t(s->eqBypassBit) : int16_t(3);
    const auto show = [&] { MES::SendEqBypass_SAT(device, section, s->output); };
    if (!switchUnit(device, s->eqBypassByte, s->eqBypassBit, value, s->output, show)) return false;
    MES::LinkEqBypass_SAT(device, section, s->output);
    return true;
}

bool SetZazFirBypass(int16_t device, int16_t zazKind, uint8_t value) {
    const ZP::Section* s = ZP::section(zazKind);
    if (!s || s->firBypassByte < 0 || !takesResults(device)) return false;
    const int16_t channel = s->output;
    const int16_t fir = s->output == 0 ? s->firChannel : int16_t(2);
    const auto show = [&] { MES::SendFirEnable_SAT(device, channel, fir); };
    if (!switchUnit(device, s->firBypassByte, s->firBypassBit, value, channel, show)) return false;
    MES::LinkFirEnable_SAT(device, channel, fir);
    return true;
}

Taken ApplyZazPeqBands(int16_t device, int16_t zazKind, std::span<const uint8_t> bands) {
    const ZP::Section* s = ZP::section(zazKind);
    if (!s || zazKind != globals().ZazKind || !takesResults(device)) return Taken::Nothing;
    const size_t count = std::min(ZP::bandCount(bands), size_t(s->maxBands));
    if (count == 0) return Taken::Nothing;
    const int16_t channel = s->output;
    auto bandAt = [&](size_t k) {
        return int16_t(channel == 0 ? s->firstBand + int(k) : MES::kFirstOutputPeqBand + int(k));
    };
    // The program is outside the editor: a band value no unit can hold is refused whole, before
    // any band reaches the unit or its linked units. Only what the command changes is judged: a
    // slot sent back as the unit holds it (a free slot under "Reset unused filters") passes.
    {
        const DeviceImages::SatParamImage& held = params(device);
        DeviceImages::SatParamImage taken = held;
        std::vector<int> written;
        for (size_t k = 0; k < count; ++k) {
            const ZP::Band b = ZP::band(bands, k);
            for (int field = 0; field < int(ZP::kBandBytes); ++field) {
                const int at = MES::peqByte(bandAt(k), channel, field);
                taken[size_t(at)] = b[size_t(field)];
                written.push_back(at);
            }
        }
        for (const UV::Field& field : UV::satFields(Devices::record(device).Kind)) {
            if (std::find(written.begin(), written.end(), field.at) == written.end()) continue;
            const int value = UV::valueOf(field, taken);
            if (value != UV::valueOf(field, held) && UV::judge(field, value)) return Taken::Nothing;
        }
    }
    // Every band reaches the unit before any reaches a linked unit: a unit lost at a band stops
    // the bands there, and its image and window go back to the bands they held (shown, not sent).
    const DeviceImages::SatParamImage before = params(device);
    std::vector<int16_t> sent;
    for (size_t k = 0; k < count; ++k) {
        const int16_t band = bandAt(k);
        const ZP::Band b = ZP::band(bands, k);
        auto& p = params(device);
        for (int field = 0; field < int(ZP::kBandBytes); ++field) p[size_t(MES::peqByte(band, channel, field))] = b[size_t(field)];
        sent.push_back(band);
        PeqBands::putPeqBandOnControls(MES::kSatPeq, device, band, channel);
        MES::ShowPeqBandBypass_SAT(device, band, channel);
        MES::SendPeqBand_SAT(device, band, channel);
        graphs::ComputeSatPeqBandResponse(device, band, channel);
        if (!online(device)) {
            putBandsBack(device, before, sent, channel);
            return Taken::Part;
        }
    }
    for (size_t k = 0; k < count; ++k) MES::LinkPeqBand_SAT(device, bandAt(k), channel);
    markWritten(device);
    graphs::RefreshGraph(device, channel);
    return Taken::Whole;
}

Taken ApplyZazFirTaps(int16_t device, int16_t zazKind, std::span<const uint8_t> taps) {
    const ZP::Section* s = ZP::section(zazKind);
    if (!s || s->firTaps == 0 || zazKind != globals().ZazKind || !takesResults(device)) return Taken::Nothing;
    const std::vector<double> values = ZP::decodeTaps(taps, size_t(s->firTaps));
    // A FIR the unit did not take in whole goes no further: the linked units would be copied
    // from an image holding only part of it, and the image itself goes back to the FIR it held,
    // so that it agrees with the refusal the program is sent.
    const FirImage before = FirImage::of(device);
    const bool stored = s->output == 0 ? StoreZazInputFir(device, zazKind, values)
                                       : StoreZazOutputFir(device, zazKind, values);
    if (!stored) {
        before.restore(device, s->output, s->firChannel);
        return Taken::Part;
    }
    if (s->output == 0) LinkZazInputFir(device, zazKind);
    else LinkZazOutputFir(device, zazKind);
    graphs::RefreshGraph(device, s->output);
    markWritten(device);
    return Taken::Whole;
}

Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = defaults(); }

}  // namespace editor::ZazResults
