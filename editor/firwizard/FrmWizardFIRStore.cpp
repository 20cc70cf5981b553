// Storing the calculated FIR into the unit that opened the wizard, and copying it to the units
// linked with it.
#include "editor/firwizard/FrmWizardFIR.h"

#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/WizardMessages.h"
#include "editor/firwizard/WizardState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/sat/SatFirStore.h"

#include <QDate>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace ZP = common::ZazPayload;

namespace editor::firwizard {

namespace {

// Gives the functions in this file the one wizard state they share.
WizardState& ws() { return WizardModule::state(); }

}  // namespace

int FrmWizardFIR::PeakTapIndex(const double* taps, int count) { return SatFirStore::PeakTapIndex(taps, count); }

// Nothing calculated ends the click silently, while a non-zero ParamsChanged refuses the store
// with a warning, so only a FIR that fits the current parameters reaches the question.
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
    // -1 stands for a match until the loop meets a tap that differs or has no stored counterpart.
    // Only the calculated length is compared: 300 calculated taps still match a stored 384 when
    // the first 300 are equal.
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
        // Reached only after a successful store, so a failed transfer is not followed by writes to
        // the linked units.
        CopyFirToLinkedDevices(EditState::state().CurrentDevice);
    } else {
        warn("Communication problem, can't store FIR.", "通讯故障,无法存储 FIR.", "Store FIR", "存储 FIR",
             platform::Icon::Critical);
    }
}

bool FrmWizardFIR::StoreWizardFir() {
    WizardState& s = ws();
    const int16_t d = EditState::state().CurrentDevice;
    const int16_t c = ServiceWindows::state().FirInputSet == 1 ? 1 : 0;
    const int taps = std::max(0, int(s.FirTaps));
    // Checked before the record lookup below; device numbers start at 1.
    if (d < 1 || d >= int16_t(kDeviceSlots)) return false;
    // Sized for the longer of the two lengths, so the copy always fits and a FIR shorter than
    // FirTaps is filled up with zeros.
    std::vector<double> stored(size_t(std::max(taps, int(s.CalculatedFir.size()))), 0.0);
    std::copy(s.CalculatedFir.begin(), s.CalculatedFir.end(), stored.begin());
    // Other kinds of unit are sent nothing here; the FIR is kept in the wizard's state and counts
    // as stored.
    if (!isSatKind(Devices::record(d).Kind)) {
        s.StoredFir = stored;
        return true;
    }
    // Taps beyond the 24-bit range are held at its ends, never sent wrapped round.
    SatFirStore::InputFir fir;
    fir.slot = c;
    fir.name = QStringLiteral("Wiz-") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    fir.tapCount = taps;
    for (int i = 0; i < FirTaps::kInputFirTaps; ++i) fir.taps[size_t(i)] = i < taps ? ZP::ValueToTap(stored[size_t(i)]) : 0;
    fir.nameBlock = SatFirStore::NameBlock::NameThenCounts;

    // Integer arithmetic: 384 taps give 3 + 4 = 7 steps, 100 taps give 0 + 4 = 4.
    ProgressBar2->setMaximum(taps * 3 / 384 + 4);
    ProgressBar2->setValue(0);
    ProgressBar2->show();
    LblWait->show();
    setEnabled(false);
    const bool ok = SatFirStore::StoreInputFir(d, fir, [this] {
        // Held one step below the maximum, so extra callbacks cannot fill the bar before the store
        // has returned.
        if (ProgressBar2->value() < ProgressBar2->maximum() - 1) ProgressBar2->setValue(ProgressBar2->value() + 1);
    });
    setEnabled(true);
    ProgressBar2->hide();
    LblWait->hide();
    if (!ok) return false;
    // Updated only on success, so the next comparison in ConfirmStoreFir is not made against taps
    // the unit failed to take.
    s.StoredFir = stored;
    return true;
}

void FrmWizardFIR::CopyFirToLinkedDevices(int16_t source) {
    // Must choose the slot the same way as StoreWizardFir, or the linked units would be given a
    // different FIR from the one just stored.
    const int16_t c = ServiceWindows::state().FirInputSet == 1 ? 1 : 0;
    SatFirStore::LinkInputFir(source, c, SatFirStore::NameBlock::NameThenCounts);
}

}  // namespace editor::firwizard
