#include "editor/aeqlink/ZazResults.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatPeq.h"
#include "editor/sat/ModEditSatXover.h"
#include "editor/transport/ModBlockTransfer.h"

#include <algorithm>

namespace editor::ZazResults {
namespace {

namespace ZP = common::ZazPayload;
namespace MES = ModEditSat;

DeviceImages::SatParamImage& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }

// Results go only to the unit the program was started for, while its SAT edit window is open:
// a window closed meanwhile, or a unit that is not (or no longer) a SAT, takes nothing.
bool accepts(int16_t device) {
    if (device < 1 || device > kMaxDevices || device != globals().LinkDeviceIndex) return false;
    const DeviceRecord& r = Devices::record(device);
    return r.InUse == -1 && isSatKind(r.Kind) && MES::windowOpen(device);
}

void setBypassBit(int16_t device, int byte, int bit, uint8_t value) {
    uint8_t& b = params(device)[size_t(byte)];
    ParamBytes::SetBitInBytes(int16_t(bit), value, 0, 0, 0, b);
    b = ParamBytes::state().CmdParamBuffer[3];
}

// The ZAZ mark tells later loads and backups that the unit holds a room-EQ result.
bool setZazMark(int16_t device) {
    auto& p = params(device);
    p[common::SatParam::InputFirSource] = 1;
    const int32_t address = common::kSatParamsAddress + common::satParamDevicePosition(common::SatParam::InputFirSource);
    return ModBlockTransfer::WriteSatBlocks(device, address, 1, &p[common::SatParam::InputFirSource]) == -1;
}

Hooks defaults() {
    Hooks h;
    h.SetZazIirBypass = SetZazIirBypass;
    h.SetZazFirBypass = SetZazFirBypass;
    h.ApplyZazPeqBands = ApplyZazPeqBands;
    h.ApplyZazFirTaps = [](int16_t, int16_t, std::span<const uint8_t>) { return false; };
    return h;
}

Hooks g_hooks = defaults();

}  // namespace

bool SetZazIirBypass(int16_t device, int16_t zazKind, uint8_t value) {
    const ZP::Section* s = ZP::section(zazKind);
    if (!s || !accepts(device)) return false;
    setBypassBit(device, s->eqBypassByte, s->eqBypassBit, value);
    // The input's three sections are told apart by their bit; an output has one section.
    const int16_t section = s->output == 0 ? int16_t(s->eqBypassBit) : int16_t(3);
    MES::SendEqBypass_SAT(device, section, s->output);
    graphs::RefreshGraph(device, s->output);
    MES::LinkEqBypass_SAT(device, section, s->output);
    return true;
}

bool SetZazFirBypass(int16_t device, int16_t zazKind, uint8_t value) {
    const ZP::Section* s = ZP::section(zazKind);
    if (!s || s->firBypassByte < 0 || !accepts(device)) return false;
    setBypassBit(device, s->firBypassByte, s->firBypassBit, value);
    const int16_t channel = s->output;
    const int16_t fir = s->output == 0 ? s->firChannel : int16_t(2);
    MES::SendFirEnable_SAT(device, channel, fir);
    graphs::RefreshGraph(device, channel);
    MES::LinkFirEnable_SAT(device, channel, fir);
    return true;
}

bool ApplyZazPeqBands(int16_t device, int16_t zazKind, std::span<const uint8_t> bands) {
    const ZP::Section* s = ZP::section(zazKind);
    if (!s || zazKind != globals().ZazKind || !accepts(device)) return false;
    const size_t count = std::min(ZP::bandCount(bands), size_t(s->maxBands));
    if (count == 0) return false;
    const int16_t channel = s->output;
    auto& p = params(device);
    for (size_t k = 0; k < count; ++k) {
        const int16_t band = int16_t(channel == 0 ? s->firstBand + int(k) : MES::kFirstOutputPeqBand + int(k));
        const ZP::Band b = ZP::band(bands, k);
        for (int field = 0; field < int(ZP::kBandBytes); ++field) p[size_t(MES::peqByte(band, channel, field))] = b[size_t(field)];
        MES::putPeqBandOnControls(MES::kSatPeq, device, band, channel);
        MES::ShowPeqBandBypass_SAT(device, band, channel);
        MES::SendPeqBand_SAT(device, band, channel);
        graphs::ComputeSatPeqBandResponse(device, band, channel);
        MES::LinkPeqBand_SAT(device, band, channel);
    }
    setZazMark(device);
    graphs::RefreshGraph(device, channel);
    return true;
}

Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = defaults(); }

}  // namespace editor::ZazResults
