#include "editor/sat/FrmOutXoverMode.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/sat/ModEditSat.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCTextUpDown.h"

#include <QLineEdit>
#include <algorithm>

namespace editor {

void setComboCaption(platform::UCCombo* combo, const QString& caption);  // FrmOutXoverMode.cpp

namespace {
uint8_t* params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)].data(); }

// The attenuation index of a window type: the stored one for the adjustable types, else fixed.
struct WindowAttenuation {
    bool adjustable;
    int index;
};
WindowAttenuation windowAttenuation(uint8_t type, uint8_t stored) {
    switch (type) {
    case 1: case 2: case 10: return {true, stored};
    case 0: return {false, 0};
    case 3: return {false, 22};
    case 4: return {false, 32};
    case 5: return {false, 54};
    case 6: return {false, 87};
    case 7: return {false, 51};
    case 8: return {false, 91};
    case 9: return {false, 43};
    default: return {false, -1};
    }
}
}  // namespace

void FrmOutXoverMode::menuItemPicked(int menu, int16_t index) {
    if (menu == 2) FIRParMenuItemSelected(index);
}

void FrmOutXoverMode::UpdateFIRFrm(int16_t device, int16_t output) {
    if (!ModEditSat::validDevice(device) || (output != 1 && output != 2)) return;
    const uint8_t* p = params(device);
    const int o = output - 1;
    const int taps = p[470 + o] * 256 + p[472 + o];
    const int tapIndex = (taps - 256) / 32;
    if (tapIndex >= 0 && tapIndex < int(ValueTables::FirTapsList.size()) && (taps - 256) % 32 == 0)
        setComboCaption(UCComboNtaps, QString::fromLatin1(ValueTables::FirTapsList[size_t(tapIndex)]));
    const uint8_t type = p[515 + o];
    setComboCaption(UCComboWinType, type < ValueTables::FirWindowNames.size()
                                        ? QString::fromLatin1(ValueTables::FirWindowNames[type])
                                        : QStringLiteral("---"));
    TextFirFreq->setText(QString::number(output == 1 ? p[505] * 256 + p[507] : p[510] * 256 + p[512]));
    WindowAttenuation a = windowAttenuation(type, p[513 + o]);
    if (a.index < 0) a.index = 0;  // an unknown type keeps the box's enabled state
    else if (a.adjustable && UCWinAtt->eEnable == 0) UCWinAtt->eEnabled(-1);
    else if (!a.adjustable && UCWinAtt->eEnable != 0) UCWinAtt->eEnabled(0);
    const int index = std::clamp(a.index, 0, 99);
    UCWinAtt->SetValues(QString::number(-(index + 21)), int16_t(99 - index));
}

void FrmOutXoverMode::UpdateMIRFrm(int16_t device, int16_t output) {
    if (!ModEditSat::validDevice(device) || (output != 1 && output != 2)) return;
    const bool on = ParamBytes::TestBit(int16_t(output - 1), 0, 0, 0, params(device)[525]) == 1;
    UCBtnMirMinLatency->setCaption(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    UCBtnMirMinLatency->setStatus(on ? 1 : 0);
}

}  // namespace editor
