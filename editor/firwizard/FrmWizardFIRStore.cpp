// Storing the calculated FIR into the unit that opened the wizard, and copying it to the units
// linked with it.
#include "editor/firwizard/FrmWizardFIR.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/editwindow/EditState.h"
#include "editor/firwizard/WizardMessages.h"
#include "editor/firwizard/WizardState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sat/EditSatServices.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"

#include <QDate>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace editor::firwizard {

namespace {

namespace SP = common::SatParam;
namespace P = common::Protocol;
WizardState& ws() { return WizardModule::state(); }

constexpr int kNameBytes = 16;
constexpr uint32_t kFirNameAddress = 675;  // + 16 x slot
constexpr uint32_t kFirTapCountAddress = 707;

DeviceImages::SatParamImage& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }

bool sent(int16_t device, uint8_t command, const ModTxRx::Params& p) {
    return ModTxRx::TxCommand(device, command, p) == 0;
}

// A block of the unit's memory from bytes of its parameter image.
bool writeBlock(int16_t device, uint32_t address, const std::vector<uint8_t>& bytes) {
    auto& buffer = ModTxRx::state().TxDataBuffer;
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return sent(device, P::kCmdBlockWrite,
                {uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address), uint8_t(bytes.size() >> 8),
                 uint8_t(bytes.size()), 0, 0, 0});
}

bool sendName(int16_t device, int16_t slot) {
    std::vector<uint8_t> name(kNameBytes);
    for (int i = 0; i < kNameBytes; ++i) name[size_t(i)] = params(device)[size_t(SP::InputFirNames + slot + 2 * i)];
    return writeBlock(device, kFirNameAddress + 16 * uint32_t(slot), name);
}

bool sendTapCounts(int16_t device) {
    const auto& p = params(device);
    return writeBlock(device, kFirTapCountAddress,
                      {p[SP::InputFirTapsHigh], p[SP::InputFirTapsHigh + 1], p[SP::InputFirTapsLow], p[SP::InputFirTapsLow + 1]});
}

// Command 17: the input slot with its peak position, or the pre-crossover slot.
bool sendLoad(int16_t device, int16_t slot) {
    const auto& p = params(device);
    if (slot == 0) return sent(device, P::kCmdLoadFir, {0, 0, p[SP::InputFirValue], p[SP::InputFirValue + 1], p[SP::InputFirFlag], 0, 0, 0});
    return sent(device, P::kCmdLoadFir, {0, 1, 0, 0, 0, 0, 0, 0});
}

bool online(int16_t device) { return Devices::record(device).IsOnline == -1; }

}  // namespace

int FrmWizardFIR::PeakTapIndex(const double* taps, int count) {
    int best = 0;
    double largest = count > 0 ? std::fabs(taps[0]) : 0.0;
    for (int i = 1; i < count; ++i) {
        if (std::fabs(taps[i]) > largest) {
            largest = std::fabs(taps[i]);
            best = i;
        }
    }
    return best;
}

void FrmWizardFIR::ImgStoreFIR_Click() {
    if (ws().FirCalculated == 0 || ws().CalculatedFir.empty()) return;
    if (ws().ParamsChanged != 0) {
        platform::showMessage(QStringLiteral("Can't store, please recalculate the FIR first"), QStringLiteral("Store FIR"),
                              platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    ConfirmStoreFir();
}

void FrmWizardFIR::ConfirmStoreFir() {
    WizardState& s = ws();
    s.FirStoredMatches = -1;
    for (size_t i = 0; i < s.CalculatedFir.size(); ++i) {
        if (i >= s.StoredFir.size() || s.StoredFir[i] != s.CalculatedFir[i]) {
            s.FirStoredMatches = 0;
            break;
        }
    }
    const platform::Answer answer = platform::showMessage(
        QString::fromUtf8(s.FirStoredMatches != 0
                              ? tr2("The current FIR is already stored, do you want to continue?", "当前 FIR 已存储,是否继续?")
                              : tr2("            Are you sure?", "            确定吗?")),
        QString::fromUtf8(tr2("Store FIR", "存储 FIR")), platform::Buttons::YesNo, platform::Icon::Question);
    if (answer != platform::Answer::Yes) return;
    if (StoreWizardFir()) {
        s.FirStoredMatches = -1;
        CopyFirToLinkedDevices(EditState::state().CurrentDevice);
    } else {
        warn("Communication problem, can't store FIR.", "通讯故障,无法存储 FIR.", "Store FIR", "存储 FIR",
             platform::Icon::Critical);
    }
}

bool FrmWizardFIR::StoreWizardFir() {
    WizardState& s = ws();
    const int16_t d = EditState::state().CurrentDevice;
    const int16_t c = EditSatServices::state().FirInputSet == 1 ? 1 : 0;
    const int taps = std::max(0, int(s.FirTaps));
    if (d < 1 || d >= int16_t(kDeviceSlots)) return false;
    std::vector<double> stored(size_t(std::max(taps, int(s.CalculatedFir.size()))), 0.0);
    std::copy(s.CalculatedFir.begin(), s.CalculatedFir.end(), stored.begin());
    if (!isSatKind(Devices::record(d).Kind)) {
        s.StoredFir = stored;
        return true;
    }
    // Taps beyond the 24-bit range are held at its ends, never sent wrapped round.
    auto& slotTaps = FirTaps::state().InputFirTaps[size_t(d)][size_t(c)];
    for (int i = 0; i < FirTaps::kInputFirTaps; ++i) slotTaps[size_t(i)] = i < taps ? FirTaps::ValueToTap(stored[size_t(i)]) : 0;
    ModFirTransfer::hooks().ComputeFirResponse(d, 0, c);

    const bool wasOnline = online(d);
    ProgressBar2->setMaximum(taps * 3 / 384 + 4);
    ProgressBar2->setValue(0);
    ProgressBar2->show();
    LblWait->show();
    setEnabled(false);
    bool ok = true;
    {
        const QString name = QStringLiteral("Wiz-") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        auto& p = params(d);
        for (int i = 0; i < kNameBytes; ++i)
            p[size_t(SP::InputFirNames + c + 2 * i)] = i < name.size() ? uint8_t(name[i].unicode()) : uint8_t(' ');
        ok = sendName(d, c);
        ProgressBar2->setValue(1);
        SmallHelpers::SetFirNameToolTip(d, c, 0);
        if (ok) {
            p[size_t(SP::InputFirTapsHigh + c)] = uint8_t(taps / 256);
            p[size_t(SP::InputFirTapsLow + c)] = uint8_t(taps % 256);
            ok = sendTapCounts(d);
        }
        if (ok) {
            ProgressBar2->setValue(2);
            ok = ModFirTransfer::WriteSatFirBlock(d, 0, c) == -1;
        }
        if (ok && c == 0) {
            std::vector<double> values(FirTaps::kInputFirTaps, 0.0);
            for (size_t i = 0; i < values.size(); ++i) values[i] = FirTaps::TapToValue(slotTaps[i]);
            const int peak = PeakTapIndex(values.data(), int(values.size()));
            p[SP::InputFirValue] = uint8_t(peak / 256);
            p[SP::InputFirValue + 1] = uint8_t(peak % 256);
            p[SP::InputFirFlag] = 1;
        }
        if (ok) ok = sendLoad(d, c);
        if (ok && ProgressBar2->value() < ProgressBar2->maximum() - 1) ProgressBar2->setValue(ProgressBar2->value() + 1);
    }
    setEnabled(true);
    ProgressBar2->hide();
    LblWait->hide();
    // A unit on line has the FIR only when it took every command; one off-line from the start
    // takes it into its image, as every change made while it is off line.
    if (wasOnline && (!ok || !online(d))) return false;
    s.StoredFir = stored;
    return true;
}

void FrmWizardFIR::CopyFirToLinkedDevices(int16_t source) {
    const int16_t c = EditSatServices::state().FirInputSet == 1 ? 1 : 0;
    ModEditSat::ForEachLinkedDeviceUntil(source, ModEditSat::LinkRule{}, [source, c](int16_t t) {
        const bool wasOnline = online(t);
        auto& from = params(source);
        auto& to = params(t);
        for (int i = 0; i < kNameBytes; ++i) to[size_t(SP::InputFirNames + c + 2 * i)] = from[size_t(SP::InputFirNames + c + 2 * i)];
        FirTaps::state().FirNames[size_t(t)][size_t(c)] = FirTaps::state().FirNames[size_t(source)][size_t(c)];
        if (!sendName(t, c)) return false;
        to[size_t(SP::InputFirTapsHigh + c)] = from[size_t(SP::InputFirTapsHigh + c)];
        to[size_t(SP::InputFirTapsLow + c)] = from[size_t(SP::InputFirTapsLow + c)];
        if (!sendTapCounts(t)) return false;
        const bool window = ModEditSat::windowOpen(t);
        if (window) SmallHelpers::SetFirNameToolTip(t, c, 0);
        FirTaps::state().InputFirTaps[size_t(t)][size_t(c)] = FirTaps::state().InputFirTaps[size_t(source)][size_t(c)];
        ModFirTransfer::hooks().ComputeFirResponse(t, 0, c);
        if (ModFirTransfer::WriteSatFirBlock(t, 0, c) != -1) return false;
        if (c == 0)
            for (int b : {SP::InputFirValue, SP::InputFirValue + 1, SP::InputFirFlag}) to[size_t(b)] = from[size_t(b)];
        if (!sendLoad(t, c)) return false;
        if (window) graphs::RefreshGraph(t, 0);
        // A unit that dropped off line on the way ends this group too.
        return !wasOnline || online(t);
    });
}

}  // namespace editor::firwizard
