// The colour dialog the programs show, driven inside its modal loop.
#include "platform/ui/ColorDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

TEST(ColorDialogs, TheQtDialogGivesThePickedColourAsBgrOrACancel) {
    struct Case {
        const char* what;
        bool accept;
        QColor set;
        platform::ColorOutcome outcome;
        uint32_t bgr;
    };
    // The expected value keeps red in the lowest byte and blue in the third, so QColor(0x12, 0x34,
    // 0x56) must come back as 0x563412. A cancelled dialog must give 0, not the blue that was set
    // before the reject.
    const Case cases[] = {
        {"red", true, QColor(255, 0, 0), platform::ColorOutcome::Picked, 0x0000FF},
        {"mixed", true, QColor(0x12, 0x34, 0x56), platform::ColorOutcome::Picked, 0x563412},
        {"cancel", false, QColor(0, 0, 255), platform::ColorOutcome::Cancelled, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool seen = false;
        // show() does not return until the dialog closes, so the answer is queued first; the zero
        // timer fires inside the dialog's own event loop, when it is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            seen = dialog != nullptr;
            if (!dialog) return;
            dialog->setCurrentColor(c.set);
            if (c.accept) dialog->accept();
            else dialog->reject();
        });
        const platform::ColorChoice choice = platform::colorDialogs().show({});
        EXPECT_TRUE(seen);
        EXPECT_EQ(choice.outcome, c.outcome);
        EXPECT_EQ(choice.color, c.bgr);
    }
}

TEST(ColorDialogs, AnInitialColourIsWhereTheDialogStarts) {
    QColor started;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            started = dialog->currentColor();
            dialog->accept();
        }
    });
    // 0x00804020 is blue 0x80, green 0x40, red 0x20. Accepting without a change must return the
    // same number, which checks the conversion in both directions.
    const platform::ColorChoice choice = platform::colorDialogs().show({.fullOpen = true, .hasInitialColor = true, .initialColor = 0x00804020});
    EXPECT_EQ(started, QColor(0x20, 0x40, 0x80));
    EXPECT_EQ(choice.outcome, platform::ColorOutcome::Picked);
    EXPECT_EQ(choice.color, 0x00804020u);
}
