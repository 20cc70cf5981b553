// The editor's windows on a real X server with a window manager: every edit, group, service and
// tool window is a transient of the main window (or of the window that opened it), so the window
// manager keeps it above its owner whatever the user clicks. The offscreen platform has no window
// manager; this program starts its own X server and runs the windows on the xcb platform.
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/groups/FrmSelGroup.h"
#include "editor/groups/ModGroups.h"
#include "editor/groups/ModSelGroup.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Fonts.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/XServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QScreen>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace editor;

testsupport::XServer* g_x = nullptr;

uint64_t id(const QWidget* w) { return w ? uint64_t(w->winId()) : 0; }

// Runs the event loop until `done` holds or `ms` have passed; false when it never held.
bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(5);
    }
    return true;
}

class Stacking : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // SATs on 1 and 2, a SUB on 3, and a unit on USB that is off-line.
        for (const auto& [slot, kind] : {std::pair<int16_t, uint8_t>{1, 0}, {2, 0}, {3, 1}}) addUnitWithTile(slot, kind);
        addOfflineUsbUnit(4);
        ASSERT_TRUE(waitUntil([this] { return managed(main); })) << "the main window never reached the window manager";
        // Maximised by the window manager: what the windows know of their places holds from here.
        ASSERT_TRUE(waitUntil([this] { return main->frameGeometry() == main->screen()->availableGeometry(); }))
            << "the main window was never maximised";
    }

    testsupport::XServer& x() { return *g_x; }

    // The window is mapped and listed by the window manager.
    bool managed(const QWidget* w) {
        if (!w || !w->isVisible()) return false;
        const auto order = x().stackingOrder();
        return std::find(order.begin(), order.end(), id(w)) != order.end();
    }
    // Where the window manager stacks the window: its place from the bottom, -1 when not listed.
    long place(const QWidget* w) {
        const auto order = x().stackingOrder();
        const auto at = std::find(order.begin(), order.end(), id(w));
        return at == order.end() ? -1 : long(at - order.begin());
    }
    ::testing::AssertionResult above(const QWidget* upper, const QWidget* lower) {
        const long u = place(upper), l = place(lower);
        if (u >= 0 && l >= 0 && u > l) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << (upper ? upper->objectName().toStdString() : "none") << " at " << u
                                             << ", " << (lower ? lower->objectName().toStdString() : "none") << " at "
                                             << l << " of " << x().stackingOrder().size();
    }
    // Every window given stays above the main window until the window manager has settled.
    void expectAboveMain(std::initializer_list<QWidget*> windows, const char* after) {
        SCOPED_TRACE(after);
        // The window manager restacks after the click: wait for it, then look again.
        QTest::qWait(150);
        for (QWidget* w : windows) EXPECT_TRUE(above(w, main)) << after;
    }
    // A left click where the user points at `w` (its middle unless told).
    void click(QWidget* w, QPoint at = QPoint(-1, -1)) {
        const QPoint global = w->mapToGlobal(at.x() < 0 ? w->rect().center() : at);
        x().click(global.x(), global.y());
    }
    // A click on the main window's own surface: its tile area, or its toolbar, where nothing of
    // another window lies.
    void clickMainWindow(bool toolbar) {
        QWidget* surface = toolbar ? static_cast<QWidget*>(main->Toolbar1) : main->MdiArea->viewport();
        const QPoint point = toolbar ? QPoint(surface->width() / 2, surface->height() / 2)
                                     : QPoint(20, surface->height() - 20);
        ASSERT_EQ(QApplication::widgetAt(surface->mapToGlobal(point))->window(), main.data());
        click(surface, point);
        ASSERT_TRUE(waitUntil([this] { return x().activeWindow() == id(main); })) << "the click never reached it";
    }
    // Waits until the window manager has placed the window: the window keeps its place for a
    // while, so that what the window knows of its place is where the user sees it.
    void settle(const QWidget* w) {
        QRect last;
        int same = 0;
        waitUntil([&] {
            QTest::qWait(30);
            same = w->frameGeometry() == last ? same + 1 : 0;
            last = w->frameGeometry();
            return same >= 3;
        });
    }
    // The unit's edit window, opened with a click on its tile's pencil.
    QWidget* openFromTile(int16_t slot) {
        click(tile(slot).ImageEditDev);
        EXPECT_TRUE(waitUntil([&] { return managed(EditState::windowOf(slot)); })) << "unit " << slot;
        if (QWidget* w = EditState::windowOf(slot)) settle(w);
        return EditState::windowOf(slot);
    }
    // Runs `inside` from the modal window's own loop once it is up and managed (within 5 s).
    void whenModal(std::function<void(QWidget*)> inside) {
        auto* timer = new QTimer(main);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, clock, inside] {
            QWidget* modal = QApplication::activeModalWidget();
            if ((!modal || !managed(modal)) && clock->elapsed() < 5000) return;
            timer->stop();
            timer->deleteLater();
            if (!modal) {
                ADD_FAILURE() << "no modal window came up";
                return;
            }
            settle(modal);
            inside(modal);
            // A click that missed would leave the window up and the test waiting under it.
            QTimer::singleShot(5000, modal, [modal] {
                if (!modal->isVisible()) return;
                ADD_FAILURE() << modal->objectName().toStdString() << " stayed open";
                modal->close();
            });
        });
        timer->start(20);
    }
};

TEST_F(Stacking, EditWindowsStayAboveTheMainWindowWhereverTheUserClicks) {
    QWidget* sat = openFromTile(1);
    ASSERT_NE(sat, nullptr);
    EXPECT_EQ(x().transientFor(id(sat)), id(main));
    expectAboveMain({sat}, "the SAT window opened");
    // Opening the SUB window from its tile on the main window hides neither.
    QWidget* sub = openFromTile(3);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(x().transientFor(id(sub)), id(main));
    expectAboveMain({sat, sub}, "the SUB window opened from its tile");
    EXPECT_TRUE(above(sub, sat)) << "the window just opened is on top";
    clickMainWindow(false);
    expectAboveMain({sat, sub}, "a click on the tile area");
    clickMainWindow(true);
    expectAboveMain({sat, sub}, "a click on the toolbar");
    // A click on a window brings it above its sibling, still above the main window.
    click(sat, QPoint(sat->width() / 2, 10));
    ASSERT_TRUE(waitUntil([&] { return above(sat, sub); }));
    expectAboveMain({sat, sub}, "a click on the SAT window");
}

TEST_F(Stacking, DialogsOfTheMainWindowLeaveTheEditAndGroupWindowsAboveIt) {
    QWidget* left = openFromTile(1);
    QWidget* right = openFromTile(2);
    ASSERT_TRUE(left && right);
    // Add Group: the dialog over everything, both edit windows still above the main window; the
    // group is formed with the dialog's own Add.
    bool dialogSeen = false;
    whenModal([&](QWidget* modal) {
        dialogSeen = true;
        auto* dialog = qobject_cast<FrmSelGroup*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(x().transientFor(id(dialog)), id(main));
        EXPECT_TRUE(above(dialog, left));
        EXPECT_TRUE(above(dialog, right));
        EXPECT_TRUE(above(left, main));
        EXPECT_TRUE(above(right, main));
        for (int16_t field : {0, 1}) {
            ModSelGroup::state().SelGroupSlot = field;
            dialog->SelectedDeviceListMenuItem(int16_t(field + 1));
        }
        boxes.answerNext(platform::Answer::Yes);
        click(dialog->LabelButton[0]);
    });
    click(main->ImageButton[2]);
    ASSERT_TRUE(waitUntil([&] { return dialogSeen && !QApplication::activeModalWidget(); }));
    QWidget* group = ModGroups::state().EditGroupWindows[0].data();
    ASSERT_TRUE(waitUntil([&] { return managed(group); })) << "the new group's window never showed";
    settle(group);
    EXPECT_EQ(x().transientFor(id(group)), id(main));
    expectAboveMain({left, right, group}, "Add Group closed");
    // The connect dialog of the off-line tile leaves the group window above the main window.
    bool connectSeen = false;
    whenModal([&](QWidget* dialog) {
        connectSeen = true;
        EXPECT_EQ(dialog->objectName(), "FrmConnect");
        EXPECT_EQ(x().transientFor(id(dialog)), id(main));
        EXPECT_TRUE(above(dialog, group));
        EXPECT_TRUE(above(group, main));
        dialog->close();
    });
    click(tile(4).LabelStatus);
    ASSERT_TRUE(waitUntil([&] { return connectSeen && !QApplication::activeModalWidget(); }));
    expectAboveMain({left, right, group}, "the connect dialog closed");
    clickMainWindow(false);
    expectAboveMain({left, right, group}, "a click on the tile area");
}

TEST_F(Stacking, TheExternalIrWindowBelongsToItsEditWindowAndLeavesItOnTop) {
    auto* sat = qobject_cast<FrmEditSat*>(openFromTile(1));
    ASSERT_NE(sat, nullptr);
    QWidget* sub = openFromTile(3);
    ASSERT_NE(sub, nullptr);
    click(sat, QPoint(sat->width() / 2, 10));
    ASSERT_TRUE(waitUntil([&] { return above(sat, sub) && x().activeWindow() == id(sat); }));
    bool seen = false;
    whenModal([&](QWidget* dialog) {
        seen = true;
        EXPECT_EQ(dialog->objectName(), "FrmImportFdt");
        EXPECT_EQ(x().transientFor(id(dialog)), id(sat));
        EXPECT_TRUE(above(dialog, sat));
        EXPECT_TRUE(above(sat, main)) << "the edit window stays in view while the window is open";
        dialog->close();
    });
    ASSERT_TRUE(sat->LabelExtIr[1]->isVisible());
    click(sat->LabelExtIr[1]);
    ASSERT_TRUE(waitUntil([&] { return seen && !QApplication::activeModalWidget(); }));
    expectAboveMain({sat, sub}, "the External IR window closed");
    EXPECT_TRUE(waitUntil([&] { return x().activeWindow() == id(sat); })) << "the focus goes back to its edit window";
}

// Minimising any window minimises the program with it, and bringing the main window back brings
// the group window back with it: the group window never stays out of reach.
TEST_F(Stacking, AMinimisedGroupWindowComesBackWithTheMainWindow) {
    QWidget* left = openFromTile(1);
    QWidget* right = openFromTile(2);
    ASSERT_TRUE(left && right);
    auto& g = Groups::state().ZelvoGroups[0];
    g.InUse = -1;
    g.Layout = 0;
    g.Name = "STAGE";
    g.Role = {1, 2, 0};
    g.Member[1] = g.Member[2] = -1;
    Groups::state().GroupSyncDeclined[0] = -1;  // its members' values are not asked about
    ModGroups::ShowGroupWindow(0);
    QWidget* group = ModGroups::state().EditGroupWindows[0].data();
    ASSERT_TRUE(waitUntil([&] { return managed(group); }));
    x().iconify(id(group));
    ASSERT_TRUE(waitUntil([&] { return !x().viewable(id(group)) && !x().viewable(id(main)); }))
        << "the group window went alone";
    x().activate(id(main));
    ASSERT_TRUE(waitUntil([&] { return x().viewable(id(group)) && x().viewable(id(main)); }))
        << "the group window stayed away";
    expectAboveMain({left, right, group}, "the program brought back");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::XServer server;
    if (!server.ready()) {
        std::fprintf(stderr, "The window-stacking tests need an X server of their own: %s.\n", server.error().c_str());
        return 1;
    }
    g_x = &server;
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", QByteArray::fromStdString(server.display()));
    QApplication app(argc, argv);
    platform::installFontSubstitutes();
    const int result = RUN_ALL_TESTS();
    g_x = nullptr;
    return result;
}
