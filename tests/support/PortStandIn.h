/*
 * Gives the editor's window port empty bodies, so that code reporting to a window can run in a
 * test without one. The calls leave no trace: a derived class has to override a method to record
 * it. The one method that returns a value gives a fixed answer.
 */
#pragma once
#include "editor/editwindow/EditWindowPort.h"

namespace testsupport {

// A window port that shows nothing; a test overrides what it wants to see called.
class PortStandIn : public editor::EditWindowPort {
public:
    void ShowDeviceParams(int16_t) override {}
    void ShowOutputParams(int16_t) override {}
    void RefreshGraph(int16_t, int16_t) override {}
    void InitGUI(int16_t) override {}
    void SyncNoiseGenerator(int16_t) override {}
    void SyncParams(int16_t) override {}
    void ShowInputSource(int16_t) override {}
    void ComputeGroupEqBandResponse(int16_t, int16_t) override {}
    void SumGroupEqResponse(int16_t) override {}
    void ShowTitle(int16_t, const QString&) override {}
    // Denies a login whatever the argument; a test of behaviour that depends on an administrator
    // must override this to return true.
    bool AdministratorLoggedIn(int16_t) override { return false; }
    void ShowGuiLock(int16_t) override {}
    void ShowPanelLock(int16_t) override {}
    void ShowGroupGainOffset(int16_t) override {}
    void ShowGroupDelayOffset(int16_t) override {}
    void ShowEditStatus(int16_t, const editor::EditStatus&) override {}
    void DrawMeters2(int16_t, std::span<const uint8_t>) override {}
    void DrawInputGainReduction(int16_t, std::span<const uint8_t>) override {}
    void DrawOutputGainReduction(int16_t, int16_t, std::span<const uint8_t>) override {}
    void DelayItemSelected(int16_t, int16_t) override {}
    void PeqTypeSelectedItem(int16_t, int16_t) override {}
    void FirMenuItemSelected(int16_t, int16_t) override {}
    void XoverOutModeMenuItemSelected(int16_t, int16_t) override {}
    void XoverHpLpMenuItemSelected(int16_t, int16_t) override {}
    void FIRParMenuItemSelected(int16_t, int16_t) override {}
};

}  // namespace testsupport
