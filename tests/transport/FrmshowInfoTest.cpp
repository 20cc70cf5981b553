/*
 * Checks the reconnect window as its accessor hands it out: one shared instance of 280 by 96
 * pixels (4200 / 15 by 1440 / 15), black and frameless, its labels reachable by name, and hidden
 * until a retry needs it.
 */
#include "editor/transport/FrmshowInfo.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(FrmshowInfoWindow, SmallBlackBorderlessWindowWithTheAbortHint) {
    editor::FrmshowInfo& w = editor::showInfoWindow();
    EXPECT_EQ(&w, &editor::showInfoWindow());  // one instance
    EXPECT_EQ(w.windowTitle(), "Reconnect");
    EXPECT_EQ(w.size(), QSize(4200 / 15, 1440 / 15));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(w.LabelAbort->text(), "Press \"ALT\" to abort");
    EXPECT_TRUE(w.LabelRetry->font().bold());
    EXPECT_EQ(w.findChild<QLabel*>("LabelRetry"), w.LabelRetry);
    EXPECT_FALSE(w.isVisible());  // created hidden
}

}  // namespace
