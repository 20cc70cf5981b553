/*
 * Checks that calls meant for a device's edit window reach the port registered for that device's
 * kind, and that titles, resets and the main window's menus work through the same lookup. Recorder
 * ports take the place of the SAT and SUB windows and log each call as a line of text, so a test
 * can compare whole lists. Plumbing works on bare device records, while MenuRelays triggers real
 * menu actions. Ports are registered by address after the set-up's reset, since a reset drops
 * them.
 */
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "tests/mainwindow/MainWindowHarness.h"
#include "editor/devicemodel/EditWindowPort.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace editor;

// A window port that writes down what reached it.
struct Recorder : editor::EditWindowPort {
    // Port methods not overridden below keep the base's behaviour and leave no entry in the log.
    explicit Recorder(std::string kind) : kind(std::move(kind)) {}
    std::string kind;
    std::vector<std::string> calls;
    // An entry reads "SUB shape 2:4" for item 4 of device 2. The default item of -1 marks a call
    // without one and leaves the colon part out; item 0 is still written.
    void note(const char* what, int16_t device, int16_t item = -1) {
        std::string call = kind + " " + what + " " + std::to_string(device);
        if (item >= 0) call.append(":").append(std::to_string(item));
        calls.push_back(call);
    }
    // The title goes in front of the device number, so an entry ends with the device. The
    // temporary string lives until note returns, which has copied its text by then.
    void ShowTitle(int16_t d, const QString& title) override { note((std::string("title ") + title.toStdString()).c_str(), d); }
    void DelayItemSelected(int16_t d, int16_t item) override { note("delay", d, item); }
    void PeqTypeSelectedItem(int16_t d, int16_t item) override { note("shape", d, item); }
    void FirMenuItemSelected(int16_t d, int16_t item) override { note("fir", d, item); }
    void XoverOutModeMenuItemSelected(int16_t d, int16_t item) override { note("mode", d, item); }
    void XoverHpLpMenuItemSelected(int16_t d, int16_t item) override { note("hplp", d, item); }
    void FIRParMenuItemSelected(int16_t d, int16_t item) override { note("firpar", d, item); }
    void ShowDeviceParams(int16_t d) override { note("show", d); }
};

class Plumbing : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come before the registrations, because it clears the ports as well.
        resetAll();
        registerEditWindowPort(EditKind::Sat, &sat);
        registerEditWindowPort(EditKind::Sub, &sub);
        // Device 1 a SAT, 2 a SUB, 3 an amplifier (kind 2, no edit window), 4 a SAT of kind 7.
        const uint8_t kinds[] = {0, 1, 2, 7};
        for (int16_t d = 1; d <= 4; ++d) {
            Devices::record(d).InUse = -1;
            Devices::record(d).Kind = kinds[d - 1];
        }
    }
    // The recorders are members of the fixture and are destroyed with it, so the registry must let
    // go of their addresses first.
    void TearDown() override { resetAll(); }
    // Puts the SAT entries before the SUB ones whatever order the calls came in; only the order
    // within one port is kept.
    std::vector<std::string> calls() const {
        std::vector<std::string> all = sat.calls;
        all.insert(all.end(), sub.calls.begin(), sub.calls.end());
        return all;
    }
    Recorder sat{"SAT"}, sub{"SUB"};
};

TEST_F(Plumbing, EachDeviceReachesThePortOfItsKind) {
    // Devices 0, 3 and 25 must leave no entry: the lookup still returns a port for them, so
    // callers need no check of their own.
    for (int16_t d : {0, 1, 2, 3, 4, 25}) editWindowPort(d).ShowDeviceParams(d);
    EXPECT_EQ(calls(), (std::vector<std::string>{"SAT show 1", "SAT show 4", "SUB show 2"}));
    // A kind without a window, or one not registered, is answered by a port that shows nothing.
    EXPECT_FALSE(editWindowPort(3).AdministratorLoggedIn(3));
    // The device records still name their kinds, but with no port registered the call for device 1
    // adds nothing to the three entries.
    resetEditWindowPorts();
    editWindowPort(1).ShowDeviceParams(1);
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(Plumbing, TheTitleIsComposedOnceForEveryKind) {
    // The worked example of the SUB window: a device named "Sub 1" in no group, on LAN at
    // 10.0.0.5, running program 3 named Live.
    auto& devices = Devices::state();
    // The title is prefix, name, " - ", link and program in that order. Blanks after the name are
    // dropped and those before it kept, so "  FILL  " behind "SUB - " gives "SUB -   FILL". The
    // link starts with "IP:" for LAN and WLAN, but reads just "USB" for the third case.
    struct Case { int16_t device; const char* name; int16_t interface; const char* address; const char* prefix;
                  const char* program; const char* title; };
    const Case cases[] = {
        {2, "Sub 1           ", InterfaceLan, "10.0.0.5", "", " - P3: Live", "Sub 1 - IP:10.0.0.5 - P3: Live"},
        {1, "STAGE L", InterfaceWlan, "192.168.0.7", "LEFT - ", " - P1: ", "LEFT - STAGE L - IP:192.168.0.7 - P1: "},
        {4, "  FILL  ", InterfaceUsb, "USB", "SUB - ", " - SHOW", "SUB -   FILL - USB - SHOW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DeviceRecord& r = Devices::record(c.device);
        r.Name = QString::fromLatin1(c.name);
        r.Interface = c.interface;
        r.Address = QString::fromLatin1(c.address);
        devices.EditCaptionPrefix[size_t(c.device)] = QString::fromLatin1(c.prefix);
        // The link text is made from the record's interface and address, so both are set before
        // this.
        devices.EditCaptionLink[size_t(c.device)] = ComposeEditCaptionLink(c.device);
        devices.EditCaptionProgram[size_t(c.device)] = QString::fromLatin1(c.program);
        EXPECT_EQ(ComposeEditTitle(c.device), QString::fromLatin1(c.title));
    }
    // No device gives an empty title, not the separators of an empty one.
    EXPECT_EQ(ComposeEditTitle(0), QString());
    // Shown only on an open window, through its kind's port.
    ShowEditTitle(2);
    Devices::record(2).EditWindowOpen = -1;
    ShowEditTitle(2);
    EXPECT_EQ(calls(), (std::vector<std::string>{"SUB title Sub 1 - IP:10.0.0.5 - P3: Live 2"}));
}

TEST_F(Plumbing, OneResetPutsBackEveryHookAndCloses) {
    installHooks();
    // Comparing addresses tells the two apart: device 1 has the SAT recorder, device 3 the port
    // that shows nothing. After the reset both lookups must return the same object.
    EXPECT_NE(&editWindowPort(1), &editWindowPort(3));
    // These are set to values other than zero so that the zeros checked below can only come from
    // the reset.
    EditState::state().CurrentDevice = 4;
    EditState::state().EditPage[4] = 2;
    EditState::state().DragActive = -1;
    resetAll();
    EXPECT_EQ(&editWindowPort(1), &editWindowPort(3));  // no port registered: nothing is shown
    EXPECT_EQ(EditState::state().CurrentDevice, 0);
    EXPECT_EQ(EditState::editPage(4), 0);
    EXPECT_EQ(EditState::state().DragActive, 0);
}

// The main window's shared menus answer the window that popped them up, of whichever kind.
class MenuRelays : public mainwindowtest::MainWindowSim {
protected:
    void SetUp() override {
        MainWindowSim::SetUp();
        // Ports and kinds are set after the base set-up, so that they replace whatever it put
        // there.
        registerEditWindowPort(EditKind::Sat, &sat);
        registerEditWindowPort(EditKind::Sub, &sub);
        Devices::record(1).Kind = 0;
        Devices::record(2).Kind = 1;
        Devices::record(3).Kind = 2;
    }
    // Makes one pick in each of the six menus. The item number logged is the index used here, so
    // ShapeEQ's action 4 must arrive as "shape" with item 4.
    void pickAll() {
        main->ShapeEQ->actions()[4]->trigger();
        main->DelayUnitItem[1]->trigger();
        main->MenuFIRItem[2]->trigger();
        main->XoverOutModeMenuItem[1]->trigger();
        main->XoverHpLpMenuItem[3]->trigger();
        main->FIRParMenuItem[5]->trigger();
    }
    Recorder sat{"SAT"}, sub{"SUB"};
};

TEST_F(MenuRelays, PicksGoToThePortOfTheCurrentDevice) {
    // The menus carry no device of their own; the current device alone decides which port hears
    // the pick.
    EditState::state().CurrentDevice = 2;
    pickAll();
    EXPECT_EQ(sub.calls, (std::vector<std::string>{"SUB shape 2:4", "SUB delay 2:1", "SUB fir 2:2", "SUB mode 2:1",
                                                   "SUB hplp 2:3", "SUB firpar 2:5"}));
    EXPECT_TRUE(sat.calls.empty());
    sub.calls.clear();
    EditState::state().CurrentDevice = 1;
    pickAll();
    EXPECT_EQ(sat.calls.size(), 6u);
    EXPECT_TRUE(sub.calls.empty());

    // The crossover-mode window's own picks, and a device without a window, reach no port.
    sat.calls.clear();
    // With owner code 31 the pick stays away from the SAT port although device 1 is still current.
    // The code goes back to 0 before the next check, so that device 3's silence comes from its
    // kind and not from the popup's owner.
    globals().PopupOwnerCode = 31;
    main->XoverHpLpMenuItem[3]->trigger();
    globals().PopupOwnerCode = 0;
    EditState::state().CurrentDevice = 3;
    pickAll();
    EXPECT_TRUE(sat.calls.empty());
    EXPECT_TRUE(sub.calls.empty());
}

}  // namespace
