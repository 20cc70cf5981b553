/*
 * Tests the routing cell and the bar meter closely, then puts the skinned controls together on one
 * host. The cell keeps a whole step from 0 to 30 and shows it as a gain of step minus 30; drags,
 * typed text and SetValues all lead to that one value, and the signals tell which of them report.
 * The meter turns a level in dB into lit rows of its face, checked row by row against hand-worked
 * tables. Rows count from the bottom of the face, while grabbed pictures count from the top.
 */
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"
#include "tests/support/Gestures.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SteppedTicks.h"
#include "zaz/widgets/frmImages.h"
#include "zaz/widgets/skin/NumberTextBox.h"
#include "zaz/widgets/skin/UCBarMeterHCtrl.h"
#include "zaz/widgets/skin/UCButtonPage.h"
#include "zaz/widgets/skin/UCRout.h"
#include "zaz/widgets/skin/UCShapeText.h"
#include "zaz/widgets/skin/UCShapeTextCtrl.h"
#include "zaz/widgets/skin/UCSliderCtrl.h"
#include "zaz/widgets/skin/UCStateButtonCtrl.h"
#include "zaz/widgets/skin/UCUpDownTextCtrl.h"
#include "tests/support/HandPointer.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zaz::UCBarMeterHCtrl;
using zaz::UCRout;

// ---- the routing cell ----

class RoutingCell : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Locale::reset();
        // Step 0 with the switch off, shown as -30.
        cell.Inizialize(0, 0);
        cell.show();
    }
    void TearDown() override { platform::Locale::reset(); }
    void mouse(QEvent::Type type, int y) {
        const QPoint at(5, y);
        // The button fields follow Qt's own pattern: a move names no button but has the left one
        // held, and a release names the left one with none held any more. Sending the event
        // directly lets y lie far outside the label, as in a real drag.
        QMouseEvent event(type, at, cell.Text1->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell.Text1, &event);
    }
    // Declared before the cell, so it is in place when the cell is built and is destroyed after
    // it.
    testsupport::ScriptedMessageBoxes boxes;
    UCRout cell;
};

TEST_F(RoutingCell, DraggedUpInSmallMovesItReachesZeroDbAndStays) {
    QSignalSpy changes(&cell, &UCRout::RoutValueChanged);
    EXPECT_EQ(cell.Text1->text(), QStringLiteral("-30"));
    mouse(QEvent::MouseButtonPress, 7);
    for (int y = 6; y > -40; --y) mouse(QEvent::MouseMove, y);  // 46 moves of one pixel
    EXPECT_EQ(cell.Text1->cursor().shape(), Qt::SizeVerCursor);
    mouse(QEvent::MouseButtonRelease, -40);
    EXPECT_EQ(cell.ucValue, 30);
    EXPECT_EQ(cell.Text1->text(), QStringLiteral("0"));
    // There are 46 moves but 30 reports: once the step reaches 30, further moves upwards report
    // nothing.
    ASSERT_EQ(changes.count(), 30);
    EXPECT_EQ(changes.at(29).at(0).toInt(), 30);
    EXPECT_TRUE(testsupport::isHandPointer(cell.Text1->cursor()));

    // One step per move however far it goes; no move without the press.
    mouse(QEvent::MouseButtonPress, 7);
    // A move to the same height does nothing, and the 53 pixels down that follow count as a single
    // step, 30 to 29. The move after the release is ignored, so one report is added to the 30.
    mouse(QEvent::MouseMove, 7);
    mouse(QEvent::MouseMove, 60);
    mouse(QEvent::MouseButtonRelease, 60);
    mouse(QEvent::MouseMove, 0);
    EXPECT_EQ(cell.ucValue, 29);
    EXPECT_EQ(cell.Text1->text(), QStringLiteral("-1"));
    EXPECT_EQ(changes.count(), 31);
}

TEST_F(RoutingCell, TypedGainsAreHeldInsideTheRangeAndTakenToWholeSteps) {
    struct Case { const char* typed; int32_t commaFlag; QString shown; int value; };
    // The value is the shown gain plus 30, with the gain held between -30 and 0. Halves go up,
    // towards zero: -12.5 gives -12 and -7,5 gives -7, while -12.6 gives -13.
    for (const Case& c : {Case{"5", 0, "0", 30}, Case{"-40", 0, "-30", 0}, Case{"-12.4", 0, "-12", 18},
                          Case{"-12.5", 0, "-12", 18}, Case{"-12.6", 0, "-13", 17}, Case{"-7,5", -1, "-7", 23},
                          Case{"0.2", 0, "0", 30}}) {
        SCOPED_TRACE(c.typed);
        platform::Locale::state().DecimalCommaFlag = c.commaFlag;
        QSignalSpy changes(&cell, &UCRout::RoutValueChanged);
        testsupport::typeInto(cell.Text1, QString::fromLatin1(c.typed));
        EXPECT_EQ(cell.Text1->text(), c.shown);
        EXPECT_EQ(cell.ucValue, c.value);
        // An entry is reported even when the step does not change: -12.4 and -12.5 both end at 18,
        // and each gives one report.
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.at(0).at(0).toInt(), c.value);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RoutingCell, ARefusedKeyWarnsAndIsDroppedAndPastedTextKeepsTheValue) {
    cell.SetValues(18, 0);
    cell.Text1->setFocus();
    // The text is made to differ from the stored gain of -12, so the check below can tell a
    // dropped key from a restored value. The cell keeps what was typed, unlike a UCShapeTextCtrl
    // box, which goes back to its set text.
    cell.Text1->setText(QStringLiteral("-1"));
    QTest::keyClick(cell.Text1, Qt::Key_X);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wrong value"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("GAIN"));
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);
    EXPECT_EQ(cell.Text1->text(), QStringLiteral("-1"));  // no "?" in its place

    QSignalSpy changes(&cell, &UCRout::RoutValueChanged);
    QApplication::clipboard()->setText(QStringLiteral("-1x"));
    cell.Text1->clear();
    QTest::keyClick(cell.Text1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell.Text1->text(), QStringLiteral("-1x"));
    QTest::keyClick(cell.Text1, Qt::Key_Return);
    // The pasted text got in without a warning and is judged at Enter. It is no number, so a
    // second warning appears, the gain of step 18 returns as -12, and nothing is reported.
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(cell.ucValue, 18);
    EXPECT_EQ(cell.Text1->text(), QStringLiteral("-12"));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(RoutingCell, APictureClickTogglesTheSwitch) {
    QSignalSpy toggles(&cell, &UCRout::RoutStatusChanged);
    const zaz::frmImages& store = zaz::pictureStore();
    const auto picture = [](int status) {
        return zaz::pictureStore().Picture(zaz::frmImages::Skin::ImgRoutOnOff, status).toImage();
    };
    // The picture checks below would prove nothing if the two states looked alike.
    EXPECT_NE(picture(0), picture(1));
    EXPECT_EQ(cell.Image1->picture().toImage(), picture(0));
    QTest::mouseClick(cell.Image1, Qt::LeftButton);
    QTest::mouseClick(cell.Image1, Qt::LeftButton);
    QTest::mouseClick(cell.Image1, Qt::LeftButton);
    ASSERT_EQ(toggles.count(), 3);
    EXPECT_EQ(toggles.at(0).at(0).toInt(), 1);
    EXPECT_EQ(toggles.at(1).at(0).toInt(), 0);
    EXPECT_EQ(cell.ucStatus, 1);
    EXPECT_EQ(cell.Image1->picture().toImage(), store.Picture(zaz::frmImages::Skin::ImgRoutOnOff, 1).toImage());
    // Values set by the owner update the gain (3 - 30 = -27) and the picture without a signal, so
    // the toggle count stays at 3.
    cell.SetValues(3, 0);
    EXPECT_EQ(cell.Text1->text(), QStringLiteral("-27"));
    EXPECT_EQ(cell.Image1->picture().toImage(), picture(0));
    EXPECT_EQ(toggles.count(), 3);
}

// ---- the bar meter ----

// Expected rows, from the top row down: what each lit row shows, worked from the segment table.
enum Lit { Dark = 5, Green = 12, Red = 13, Orange = 15 };

UCBarMeterHCtrl* shownMeter(QWidget& host, int height) {
    // The host owns the meter and deletes it. The meter gets its size before the host is shown, as
    // it is laid out at the show.
    auto* meter = new UCBarMeterHCtrl(&host);
    meter->resize(10, height);
    host.show();
    return meter;
}

void expectRows(const UCBarMeterHCtrl& meter, const std::vector<std::pair<int, Lit>>& fromRow) {
    // fromRow: (row, colour) pairs, each colour holding down to the next pair's row.
    for (int y = meter.H - 1; y >= 0; --y) {
        // The pairs must come in falling row order, because the last one that reaches down to y
        // wins. With 25 red, 24 orange, 20 green and 0 dark, row 25 is red, 24 to 21 orange, 20 to
        // 1 green and row 0 dark. An empty list means a dark bar.
        Lit wanted = Dark;
        for (const auto& [row, colour] : fromRow)
            if (y <= row) wanted = colour;
        // The face of a meter 10 pixels wide has 4 x 2 - 1 = 7 columns.
        for (int x = 0; x < 7; ++x) ASSERT_EQ(meter.face().pixel(x, y), wanted) << "row " << y << " column " << x;
    }
}

TEST(BarMeter, TheSegmentsOfATwentySixRowBar) {
    QWidget host;
    UCBarMeterHCtrl* meter = shownMeter(host, 26);
    EXPECT_EQ(meter->H, 26);
    EXPECT_EQ(meter->e, 2.0f);
    // B holds the row of each segment boundary, counted from 1 and falling by e: B[1] is 24 and
    // B[12] is 2, which leaves two rows down to the bottom at 0.
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(meter->B[size_t(k)], 26 - 2 * k) << k;
    EXPECT_EQ(meter->bottom, 0);
    expectRows(*meter, {});  // laid out empty

    struct Case { float dB; std::vector<std::pair<int, Lit>> rows; };
    // Levels of -1 and above draw this same full bar, so a level over 0 dB does not run past the
    // top.
    const std::vector<std::pair<int, Lit>> full = {{25, Red}, {24, Orange}, {20, Green}, {0, Dark}};
    for (const Case& c : {Case{-1, full}, Case{0, full}, Case{3, full},
                          Case{-20, {{12, Green}, {0, Dark}}},
                          Case{-3.5f, {{23, Orange}, {20, Green}, {0, Dark}}},  // 24 + 1.5 x 2 / 3 = 23
                          Case{-45, {{1, Green}, {0, Dark}}},                   // 2 - 10 x 2 / 15 = 0.67
                          Case{-50, {}}, Case{-70, {}}}) {
        SCOPED_TRACE(c.dB);
        // One meter takes the levels in turn, so the step from a full bar to -20 also proves that
        // rows are darkened again. -20 lands on a boundary: B[7] = 26 - 14 = 12.
        meter->printMeter(c.dB);
        expectRows(*meter, c.rows);
    }
    // As shown: row 25 is the top pixel row, row 0 the bottom one.
    meter->printMeter(-1);
    const QImage shown = meter->grab().toImage();
    // Pixel row y shows face row 25 - y, so pixel row 24 is the lowest lit row, 1, and pixel row
    // 25 is the dark row 0.
    EXPECT_EQ(shown.pixelColor(3, 0), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(3, 1), QColor(255, 128, 0));
    EXPECT_EQ(shown.pixelColor(3, 24), QColor(0, 255, 0));
    EXPECT_EQ(shown.pixelColor(3, 25), QColor(32, 32, 32));
    EXPECT_EQ(shown.pixelColor(8, 10), QColor(57, 87, 128));  // the control's own ground
}

TEST(BarMeter, AnOddHeightLightsTheBottomRowAndTwentyRowsAreNeverLaidOut) {
    QWidget host;
    UCBarMeterHCtrl* odd = shownMeter(host, 27);
    EXPECT_EQ(odd->H, 26);
    // The bottom is 26 - 27 = -1, which gives the lowest segment three rows to cover instead of
    // two. That is how a level can light row 0, which stays dark at a height of 26.
    EXPECT_EQ(odd->bottom, -1);
    EXPECT_TRUE(odd->oddHeight);
    odd->printMeter(-45);  // 2 - 10 x 3 / 15 = 0
    expectRows(*odd, {{0, Green}});
    odd->printMeter(-49);  // 2 - 14 x 3 / 15 = -0.8 -> -1
    expectRows(*odd, {});

    QWidget other;
    UCBarMeterHCtrl* low = shownMeter(other, 20);
    // Printing before any layout must do no harm: there are no rows, and the face stays empty.
    low->printMeter(-1);
    EXPECT_EQ(low->H, 0);
    EXPECT_EQ(low->face().H(), 0);
    low->resize(1, 22);  // a bar too narrow for the least width
    EXPECT_EQ(low->width(), 2);
    EXPECT_EQ(low->H, 22);
}

// ---- every control on one host ----

TEST(SkinnedControlsHost, EachControlInBothStatesAndTwoSizes) {
    // Created before the host so that it is there when the steppers are built, and still there
    // when the host deletes them.
    testsupport::SteppedTicks ticks;
    QWidget host;
    host.setStyleSheet(QString());
    host.resize(960, 260);
    int left = 4;
    std::vector<UCBarMeterHCtrl*> meters;
    // Sets a control at the running left edge and moves that edge on by its width and a gap of 8.
    // It reads the width, so it has to come after the control has been initialised.
    const auto next = [&left](QWidget* w) { w->move(left, 4); left += w->width() + 8; };
    // The first pass makes the small controls switched off or disabled, the second the larger ones
    // switched on.
    for (int i = 0; i < 2; ++i) {
        const bool on = i == 1;
        auto* text = new zaz::UCShapeTextCtrl(&host);
        text->Inizialize(8, QStringLiteral("12.5"), true, on ? 390 : 300, on ? 1200 : 900);
        text->Enabled(on);
        next(text);
        auto* button = new zaz::UCStateButtonCtrl(&host);
        button->Inizialize(8, on ? 1 : 0, on ? QStringLiteral("ON") : QStringLiteral("OFF"), QString(), 0xFFFFFF,
                           on ? 450 : 360, on ? 1200 : 900);
        next(button);
        auto* page = new zaz::UCButtonPage(&host);
        page->Initialize(QStringLiteral("PAGE"), 8, QString(), on ? 1 : 0, 0x141414, 0xFFFFFF, true, on ? 450 : 360,
                         on ? 1200 : 900);
        next(page);
        auto* stepper = new zaz::UCUpDownTextCtrl(&host);
        stepper->Inizialize(8, 5, false, on ? 600 : 450, on ? 1200 : 900, 0, 7, 5, true);
        stepper->Enabled(on);
        next(stepper);
        auto* rout = new UCRout(&host);
        rout->Inizialize(on ? 30 : 12, on ? 1 : 0);
        next(rout);
    }
    // Back to the left edge for a second row, which holds the sliders and meters at y = 60.
    left = 4;
    for (int i = 0; i < 2; ++i) {
        const bool on = i == 1;
        auto* slider = new zaz::UCSliderCtrl(&host);
        slider->Inizialize(10, 0, on ? 8 : 2, on, on ? 2925 : 2400, on ? 690 : 600, 8, QStringLiteral("3"), false,
                           false, 0);
        slider->move(left, 60);
        left += slider->width() + 8;
        auto* meter = new UCBarMeterHCtrl(&host);
        meter->resize(8, on ? 180 : 120);
        meter->move(left, 60);
        // The meter's 8 pixels plus the gap of 8.
        left += 16;
        meters.push_back(meter);
    }
    host.show();  // the meters lay out once shown at their size
    meters[0]->printMeter(-20);
    meters[1]->printMeter(-1);
    const QImage shot = host.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Somewhere on the host: an active button's orange, a lit meter's red and green.
    const auto has = [&shot](const QColor& colour) {
        // The match is exact in all three channels, so a shade close to the wanted colour does not
        // count.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == colour) return true;
        return false;
    };
    EXPECT_TRUE(has(QColor(250, 160, 28)));
    // The red comes with the bar at -1 dB; in the segment test above, a level of -20 lights green
    // rows and no red.
    EXPECT_TRUE(has(QColor(255, 0, 0)));
    EXPECT_TRUE(has(QColor(0, 255, 0)));
    // The picture goes to the current directory for viewing by eye, replacing that of an earlier
    // run. The test fails if the directory cannot be written.
    EXPECT_TRUE(shot.save(QDir::current().filePath(QStringLiteral("SkinnedControls_host.png"))));
}

}  // namespace
