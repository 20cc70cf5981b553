/*
 * Tests the settings window as a whole: which tabs it offers, its captions in two languages, its
 * modal life and the colours it shows on screen. Most tests open it through the fixture without a
 * modal loop and call its click handlers directly. Those that need the real modal window queue a
 * zero-delay timer first, because the call that opens the window returns only after it has closed;
 * the queued code then runs inside that loop and has to close the window itself. Values seen there
 * are copied to locals and compared afterwards.
 */
#include "tests/settings/SettingsFixture.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/settings/SettingsWindows.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"

#include <QApplication>
#include <QImage>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <vector>

using namespace editor;
using testsupport::block;
using testsupport::cmd;
using testsupport::Journal;

namespace {

// Fill and border must both have changed. A shape with only one of them switched fails this check
// and the dark one too, so the dark check is not simply the opposite of this one.
bool litFillAndBorder(const platform::Shape* shape) {
    return shape->fillColor() == platform::kSwitchOnColor && shape->borderColor() == platform::kSwitchOnColor;
}
bool darkFillAndBorder(const platform::Shape* shape) {
    return shape->fillColor() == platform::kSwitchOffFill && shape->borderColor() == platform::kSwitchOffBorder;
}

TEST_F(SettingsUnits, OpensOnAccessPointWithOnlyItsTabLit) {
    addUnit(1, 0);
    FrmSettings& w = openSettings(1);
    EXPECT_EQ(w.windowTitle(), "Settings");
    EXPECT_EQ(w.CurrentPage, 0);
    EXPECT_EQ(w.SettingsDevice, 1);
    EXPECT_TRUE(w.FramePage[0]->isVisible());
    EXPECT_EQ(w.ShapeSetup[3], nullptr);  // the SAT window has no DEVICE NAME tab
    // The tabs of the SAT window by index. Index 3 is left out because its pointer is null here
    // and the colour checks would follow it.
    for (int k : {0, 1, 2, 4, 5, 6, 7, 8, 10}) {
        SCOPED_TRACE(k);
        if (k == 0) EXPECT_TRUE(litFillAndBorder(w.ShapeSetup[size_t(k)]));
        else EXPECT_TRUE(darkFillAndBorder(w.ShapeSetup[size_t(k)]));
    }
    // Choosing a page moves the lit tab and the visible frame together, and the old page must be
    // hidden again.
    w.LblSetup_Click(4);
    EXPECT_EQ(w.CurrentPage, 4);
    EXPECT_TRUE(litFillAndBorder(w.ShapeSetup[4]));
    EXPECT_TRUE(darkFillAndBorder(w.ShapeSetup[0]));
    EXPECT_TRUE(w.FramePage[4]->isVisible());
    EXPECT_FALSE(w.FramePage[0]->isVisible());
    EXPECT_EQ(w.Timer1->interval(), 500);
    // Opening the window and turning its pages is done from the editor's image, without a frame to
    // the unit.
    EXPECT_TRUE(journal(1).empty());
}

// Of the variants tried, 1, 3 and 6 show the LAN tab, label and shape alike. The WLAN tab at index
// 2 stays visible for them all, so the variant takes away nothing else there.
TEST_F(SettingsUnits, LanTabOnlyForItsModelVariantsBridgeTabOnlyForTheAdministrator) {
    addUnit(1, 6);
    const std::pair<int16_t, bool> variants[] = {{0, false}, {1, true}, {2, false}, {3, true}, {6, true}, {7, false}};
    for (const auto& [variant, shown] : variants) {
        SCOPED_TRACE(variant);
        // The variant is changed before a new window is opened, so that the window is set up from
        // it.
        Devices::record(1).ModelVariant = variant;
        FrmSettings& w = openSettings(1);
        EXPECT_EQ(w.LblSetup[1]->isVisible(), shown);
        EXPECT_EQ(w.ShapeSetup[1]->isVisible(), shown);
        EXPECT_TRUE(w.LblSetup[2]->isVisible());
        EXPECT_FALSE(w.LblSetup[6]->isVisible());
    }
    // The level is given per device: here slot 1 gets level 1, which brings up tab 6 in the next
    // window opened.
    ViewStates::SetUserLevel(1, 1);
    FrmSettings& admin = openSettings(1);
    EXPECT_TRUE(admin.LblSetup[6]->isVisible());
    EXPECT_EQ(admin.LblSetupFix[6]->text(), "BRIDGE / LOAD");
}

TEST_F(SettingsUnits, SubWindowHasNoBridgePageAndADeviceNameTab) {
    addUnit(2, 1);
    FrmSettings& w = openSettings(2);
    EXPECT_EQ(w.objectName(), "FrmSettingsSUB");
    EXPECT_EQ(w.FramePage[6], nullptr);
    EXPECT_EQ(w.LblSetup[6], nullptr);
    ASSERT_NE(w.LblSetup[3], nullptr);
    // The SUB window has no page 6, and 9 is no page either. Both clicks must leave page 0 chosen
    // and not touch a null frame.
    w.LblSetup_Click(6);
    w.LblSetup_Click(9);
    EXPECT_EQ(w.CurrentPage, 0);
    w.LblSetup_Click(3);
    EXPECT_EQ(w.CurrentPage, 3);
    EXPECT_EQ(w.TextNameDev->text(), "SIM DEVICE");
}

// With the language flag at 1 the window title label, EXIT and the APPLY of page 0 are Chinese,
// while the POWER SAVE tab and the APPLY of page 4 stay English. The same table holds for the SAT
// window in slot 1 and the SUB window in slot 2.
TEST_F(SettingsUnits, CaptionsInBothLanguagesWithTheEnglishOnlyPages) {
    addUnit(1, 0);
    addUnit(2, 1);
    struct Case {
        int16_t language;
        const char* title;
        const char* apply0;
        const char* apply4;
        const char* exit;
        const char* power;
    } cases[] = {{0, "SETTINGS", "APPLY", "APPLY", "EXIT", "POWER SAVE"},
                 {1, "设置", "应用", "APPLY", "退出", "POWER SAVE"}};
    for (const Case& c : cases) {
        for (int16_t slot : {1, 2}) {
            SCOPED_TRACE(std::to_string(c.language) + " slot " + std::to_string(slot));
            // Set before the window is opened, so that it is built with the captions of this
            // language.
            globals().LanguageFlag = c.language;
            FrmSettings& w = openSettings(slot);
            EXPECT_EQ(w.Label1[2]->text(), QString::fromUtf8(c.title));
            EXPECT_EQ(w.LabelApplyFix[0]->text(), QString::fromUtf8(c.apply0));
            EXPECT_EQ(w.LabelApplyFix[4]->text(), QString::fromUtf8(c.apply4));
            EXPECT_EQ(w.LblSetup[22]->text(), QString::fromUtf8(c.exit));
            EXPECT_EQ(w.LblSetupFix[4]->text(), QString::fromUtf8(c.power));
            EXPECT_EQ(w.Label1[5]->text(), "DEVICE NAME");
            EXPECT_EQ(w.windowTitle(), "Settings");
        }
    }
    // The bridge page mixes both: its buttons are translated, but LOAD LOW WAY is not. Level 1 is
    // set because the page is for the administrator.
    globals().LanguageFlag = 1;
    ViewStates::SetUserLevel(1, 1);
    FrmSettings& sat = openSettings(1);
    EXPECT_EQ(sat.LabelApplyFix[6]->text(), QString::fromUtf8("应用"));
    EXPECT_EQ(sat.LabelCancelFix[6]->text(), QString::fromUtf8("取消"));
    EXPECT_EQ(sat.Label5[0]->text(), "LOAD LOW WAY");
    EXPECT_EQ(sat.LabelRecallMode[0]->text(), QString::fromUtf8("允许"));
}

// The edit window's settings button opens the window modally; EXIT closes it, nothing is sent,
// and the flags it raised are back as they were.
TEST_F(SettingsUnits, SettingsButtonOfTheSatWindowOpensAndExitCloses) {
    addUnit(1, 0);
    auto* edit = qobject_cast<FrmEditSat*>(openWindow(1));
    ASSERT_NE(edit, nullptr);
    unit(1).clearReceived();
    int16_t busyInside = 0, openInside = 0, deviceInside = 0;
    // Runs once ImageBtn_Click below has entered the modal loop. The flags are read here because
    // they are up only while the window is open, and the click on EXIT at the end is what lets
    // ImageBtn_Click return.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<FrmSettings*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        busyInside = ModTxRx::state().CommBusy[0];
        openInside = ServiceWindows::state().SettingsSatOpen;
        deviceInside = shown->SettingsDevice;
        EXPECT_TRUE(SettingsWindows::IsSettingsWindowOpen(1));
        QTest::mouseClick(shown->LblSetup[22], Qt::LeftButton);
    });
    edit->ImageBtn_Click(13);
    // The flags use -1 for on and 0 for off.
    EXPECT_EQ(busyInside, -1);
    EXPECT_EQ(openInside, -1);
    EXPECT_EQ(deviceInside, 1);
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(ModTxRx::state().CommBusy[1], 0);
    EXPECT_EQ(ServiceWindows::state().SettingsSatOpen, 0);
    EXPECT_FALSE(SettingsWindows::IsSettingsWindowOpen(1));
    EXPECT_TRUE(journal(1).empty());
}

// An automatic update of another unit leaves the pending edits of the window alone; one of the
// window's own unit reloads every page.
TEST_F(SettingsUnits, AutomaticUpdateReloadsOnlyForTheWindowsOwnUnit) {
    addUnit(1, 0);
    addUnit(3, 0);
    QString afterOther, afterOwn;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<FrmSettings*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        shown->TextAPSSID->setText("PENDING");
        auto& images = DeviceImages::state();
        // The refresh is preceded by filling the readback buffer, as an update leaves it. Here it
        // holds the block of unit 3, so a reload by mistake would replace the pending text.
        images.SatInfoReadback = images.SatInfoBlocks[3];
        ModAutoUpdate::RefreshSatWindows(3);
        afterOther = shown->TextAPSSID->text();
        // The unit's own access point name changed on the unit itself.
        images.SatInfoReadback = images.SatInfoBlocks[1];
        const char name[] = "FRONTAP";
        for (int j = 0; j < 7; ++j) images.SatInfoReadback[size_t(135 + j)] = uint8_t(name[j]);
        ModAutoUpdate::RefreshSatWindows(1);
        afterOwn = shown->TextAPSSID->text();
        // Index 22 is EXIT; without this click ShowSettings would not return.
        shown->LblSetup_Click(22);
    });
    EXPECT_TRUE(SettingsWindows::ShowSettings(1));
    EXPECT_EQ(afterOther, "PENDING");
    EXPECT_EQ(afterOwn, "FRONTAP");
}

}  // namespace

namespace {

// What the user sees of a shape: a pixel of the rendered window inside its left edge, clear of the
// caption drawn over its middle.
QColor seenColour(QWidget& window, const platform::Shape* shape) {
    const QImage picture = window.grab().toImage();
    // The point is given in the shape's own coordinates and has to be mapped, since the picture is
    // of the whole window.
    const QPoint inside = shape->mapTo(&window, QPoint(8, shape->height() / 2));
    return picture.pixelColor(inside);
}

// Allows a difference of 3 per channel, so a red of 250 is met by 247 to 253.
bool near(const QColor& c, int r, int g, int b) {
    return std::abs(c.red() - r) <= 3 && std::abs(c.green() - g) <= 3 && std::abs(c.blue() - b) <= 3;
}

// The window as drawn: the chosen tab orange, the others grey, and the APPLY of a changed page
// blinking, not hidden under the captions' labels.
TEST_F(SettingsUnits, TheChosenTabAndAPendingApplyShowOnScreen) {
    addUnit(1, 0);
    FrmSettings& w = openSettings(1);
    w.show();
    QColor c = seenColour(w, w.ShapeSetup[0]);
    EXPECT_TRUE(near(c, 250, 160, 28)) << c.name().toStdString();
    c = seenColour(w, w.ShapeSetup[4]);
    EXPECT_TRUE(near(c, 100, 100, 100)) << c.name().toStdString();

    // A change on page 0 that is not applied. It stays pending through the four ticks below and
    // keeps APPLY blinking.
    w.LabelAPEnable_Click();
    std::vector<bool> orange;
    for (int i = 0; i < 4; ++i) {
        tick(w);
        orange.push_back(near(seenColour(w, w.ShapeApply[0]), 250, 160, 28));
    }
    // The tick that finds the change leaves the button grey and the next one turns it orange. It
    // changes on every tick, so at 500 ms a full blink takes one second.
    EXPECT_EQ(orange, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
