/*
 * Sends wheel turns into an active window and checks which of them the mouse-wheel hook passes on.
 * The fixture shows a WidgetHost, which installs the hook when it becomes active, and puts a
 * counting filter on the surface of one tab. Tests then compare the turns recorded by the host
 * with those that still reach the child. The hook is state outside the fixture, so it is removed
 * after each test.
 */
#include "platform/ui/ClickableLabel.h"
#include "tests/zaz/WidgetHost.h"
#include "zaz/widgets/ModZAZWheelMouse.h"
#include "zaz/widgets/UCVerticalPic.h"
#include "zaz/widgets/UCvScroll.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using zaztest::WidgetHost;
namespace Wheel = zaz::ModZAZWheelMouse;

// Counts the wheel turns a control receives.
class WheelCounter : public QObject {
public:
    int turns = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Wheel) ++turns;
        // Returning false lets the turn go on to the control, so counting does not change the
        // routing under test.
        return false;
    }
};

// A turn of the wheel as the window system hands it to a window: at a point of `target`.
void turn(QWidget* target, int delta, Qt::MouseButtons buttons = Qt::NoButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* top = target->window();
    const QPoint local = target->mapTo(top, target->rect().center());
    QWheelEvent wheel(local, top->mapToGlobal(local), QPoint(), QPoint(0, delta), buttons, modifiers,
                      Qt::NoScrollPhase, false);
    // The event goes to the native window, not to `target`, so Qt itself finds the widget under
    // the point. The window must have been shown, since windowHandle() is null before.
    QCoreApplication::sendEvent(top->windowHandle(), &wheel);
}

class WheelRouting : public ::testing::Test {
protected:
    void SetUp() override {
        host.registerPanels();
        // These panels start closed, so one toggle opens each. Their open heights add up to 25495
        // twips against 11145 visible.
        for (int16_t n = 0; n < 6; ++n) host.togglePanel(WidgetHost::Calculate, n);  // overflows
        host.show();
        host.activateWindow();
        // The host installs the hook on its activation change, so a turn sent earlier would not be
        // recorded.
        ASSERT_TRUE(QTest::qWaitFor([this] { return host.isActiveWindow(); }));
        // The surface of a tab of the strip: it stays under the pointer while the column scrolls.
        control = host.column(WidgetHost::Calculate).tabs[1]->PictureVertical;
        control->installEventFilter(&counter);
    }
    void TearDown() override { Wheel::UnhookMouseWheel(); }

    WidgetHost host;
    QWidget* control = nullptr;
    WheelCounter counter;
};

TEST_F(WheelRouting, ATurnOverAChildReachesTheHookOnceAndStillTheChild) {
    zaz::UCvScroll* bar = host.column(WidgetHost::Calculate).frames.bar;
    const QPoint global = control->mapToGlobal(control->rect().center());
    turn(control, -120);
    ASSERT_EQ(host.wheelCalls.size(), 1u);
    const WidgetHost::WheelCall& call = host.wheelCalls[0];
    EXPECT_EQ(call.delta, -120);
    EXPECT_EQ(call.keys, 0);
    EXPECT_EQ(call.x, global.x());
    EXPECT_EQ(call.y, global.y());
    EXPECT_EQ(counter.turns, 1);
    EXPECT_EQ(bar->ucmValue(), 2);  // the column under the pointer moved two positions
    turn(control, 120);
    EXPECT_EQ(bar->ucmValue(), 0);
}

TEST_F(WheelRouting, TheKeysCarryTheButtonsAndShiftAndControl) {
    turn(control, -120, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(host.wheelCalls.size(), 1u);
    EXPECT_EQ(host.wheelCalls[0].keys, 0x0001 | 0x0004 | 0x0008);
    struct Case { Qt::MouseButtons buttons; Qt::KeyboardModifiers modifiers; int32_t keys; };
    // Each key has a bit of its own and the bits add up: middle 0x0010 with Shift 0x0004 gives
    // 0x0014. Alt has no bit.
    const Case cases[] = {
        {Qt::NoButton, Qt::NoModifier, 0},
        {Qt::RightButton, Qt::NoModifier, 0x0002},
        {Qt::MiddleButton, Qt::ShiftModifier, 0x0014},
        {Qt::BackButton | Qt::ForwardButton, Qt::AltModifier, 0x0060},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(Wheel::wheelKeys(c.buttons, c.modifiers), c.keys);
    }
}

TEST_F(WheelRouting, TwoActivationsRouteEachTurnOnce) {
    QEvent activated(QEvent::ActivationChange);
    // The host unhooks before it hooks again, so the repeated notice must not leave a second hook
    // that records the turn twice.
    QApplication::sendEvent(&host, &activated);  // the window is told once more that it is active
    turn(control, -120);
    EXPECT_EQ(host.wheelCalls.size(), 1u);
    EXPECT_EQ(counter.turns, 1);
}

TEST_F(WheelRouting, NothingIsRoutedWhileADialogIsActive) {
    QDialog dialog(&host);
    auto* field = new QLabel(QStringLiteral("dialog"), &dialog);
    dialog.show();
    dialog.activateWindow();
    // Activation reaches the widgets a moment after the window system reports it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !host.isActiveWindow(); }));
    turn(control, -120);
    // This turn enters through the dialog's own window, so the filter on `control` does not count
    // it.
    turn(field, -120);
    EXPECT_TRUE(host.wheelCalls.empty());
    EXPECT_EQ(counter.turns, 1);  // the turn still reached the control
    dialog.close();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return host.isActiveWindow(); }));
    turn(control, -120);
    EXPECT_EQ(host.wheelCalls.size(), 1u);
}

TEST_F(WheelRouting, NothingIsRoutedOnceTheWindowIsClosed) {
    // Closing removes the hook but keeps the widget and its native window, so a turn can still be
    // sent.
    host.close();
    turn(control, -120);
    EXPECT_TRUE(host.wheelCalls.empty());
}

TEST(WheelRoutingUnhooked, AnUnhookWithoutAHookLeavesTheNextHookWorking) {
    Wheel::UnhookMouseWheel();
    Wheel::UnhookMouseWheel();
    QWidget window;
    window.show();
    int calls = 0;
    Wheel::HookMouseWheel(&window, [&calls](int32_t, int32_t, int32_t, int32_t) { ++calls; });
    turn(&window, 120);
    Wheel::UnhookMouseWheel();
    turn(&window, 120);
    // Only the turn between hook and unhook counts.
    EXPECT_EQ(calls, 1);
}

}  // namespace
