/*
 * Checks the button and combo faces without an owning program: their colours, caption placement,
 * pointer and Click signal. Each test builds its own control, usually calls Initialize to give it
 * a caption and size, then changes its state and reads the child shapes and labels back. Places
 * are compared in twips, 15 to a pixel, so that centres falling between two pixels can still be
 * checked exactly. Clicks go through QTest and are counted with a signal spy, and one test
 * searches a grabbed picture for a colour that must not show through.
 */
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "tests/support/HandPointer.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::twipsGeometry;

// The top is relative to the control that holds the caption. Comparing in twips keeps fractions:
// the middle of a face 285 high is 142.5, which is no whole pixel.
double captionTop(const QWidget* caption) { return twipsGeometry(caption).top(); }
double captionHeight(const QWidget* caption) { return twipsGeometry(caption).height(); }

// The test is for exactly 1, not for nonzero: 2 and -1 give the off look too, yet myStatus keeps
// the number as given. Passing a caption other than the one from Initialize shows that eStatus
// replaces it as well.
TEST(Button, StatusOneIsTheOnLookAndEveryOtherTheOffLook) {
    platform::UCButton button;
    button.Initialize("IIR", 10, QString(), 0, 0x181818, 0x000000, true, 315, 1065);
    struct Case { int16_t status; uint32_t fill, border; };
    for (const Case& c : {Case{1, 0x1CA0FA, 0x1CA0FA}, Case{0, 0x646464, 0x836352}, Case{2, 0x646464, 0x836352},
                          Case{-1, 0x646464, 0x836352}}) {
        SCOPED_TRACE(c.status);
        button.eStatus(c.status, "FIR");
        EXPECT_EQ(button.myStatus, c.status);
        EXPECT_EQ(button.Shape1->fillColor(), c.fill);
        EXPECT_EQ(button.Shape1->borderColor(), c.border);
        EXPECT_EQ(button.MyCaption, "FIR");
    }
}

TEST(Button, AClickRaisesClickOnlyWhileEnabledAndNeverChangesTheLook) {
    platform::UCButton button;
    button.Initialize("EDIT", 10, "tip", 0, 0x181818, 0x000000, true, 315, 1065);
    button.show();
    QSignalSpy clicks(&button, &platform::UCButton::Click);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // The button does not toggle itself. Its owner answers Click and sets the new look through
    // eStatus.
    EXPECT_EQ(button.myStatus, 0);
    EXPECT_EQ(button.Shape1->fillColor(), 0x646464u);
    EXPECT_TRUE(testsupport::isHandPointer(button.cursor()));
    EXPECT_EQ(button.toolTip(), "tip");

    // Grabbed while enabled, after the first click, so that the picture can be compared pixel by
    // pixel with the disabled one.
    const QImage enabledLook = button.grab().toImage();
    button.eEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button.myEnable);
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(button.grab().toImage(), enabledLook);  // a disabled button looks the same
    button.eEnabled(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(Button, ALongerCaptionGrowsToTheRightUntilTheNextStatusOrResize) {
    platform::UCButton button;
    // The last two arguments are the height and then the width, so the middle of this face is at
    // 547.5 across and 142.5 down.
    button.Initialize("ON", 8, QString(), 0, 0x202020, 0x000000, true, 285, 1095);
    const QRectF centred = twipsGeometry(button.Label1Fix);
    EXPECT_NEAR(centred.center().x(), 1095 / 2.0, 0.01);
    EXPECT_NEAR(centred.center().y(), 285 / 2.0, 0.01);
    // cCaption keeps the left edge of the label and lets its width grow, so a longer text is off
    // centre until something places it again.
    button.cCaption("SMOOTH");
    const QRectF grown = twipsGeometry(button.Label1Fix);
    EXPECT_DOUBLE_EQ(grown.left(), centred.left());
    EXPECT_GT(grown.width(), centred.width());
    // The text is the same as before; it is the status call that centres the label again.
    button.eStatus(1, "SMOOTH");
    EXPECT_NEAR(twipsGeometry(button.Label1Fix).center().x(), 1095 / 2.0, 0.01);

    const double left = twipsGeometry(button.Label1Fix).left();
    button.cCaption("SMOOTHING");
    EXPECT_DOUBLE_EQ(twipsGeometry(button.Label1Fix).left(), left);
    platform::setTwipsGeometry(&button, QRectF(0, 0, 1500, 285));
    // Qt holds back the resize event of a hidden widget until it is shown, so the new width of
    // 1500 reaches the layout here and the caption's middle moves to 750.
    button.show();
    EXPECT_NEAR(twipsGeometry(button.Label1Fix).center().x(), 750, 0.01);
    EXPECT_DOUBLE_EQ(twipsGeometry(button.Shape1).width(), 1500);
}

// The codes checked are 11 for the wait cursor, 0 for the arrow and 99 for the hand. Code 0 gives
// the same arrow as a disabled button, so myEnable is read to show that the pointer alone has
// changed.
TEST(Button, ThePointerFollowsItsCodeWithoutEnablingOrDisabling) {
    platform::UCButton button;
    button.myWait(11);
    EXPECT_EQ(button.cursor().shape(), Qt::WaitCursor);
    button.MousePointer(0);
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(button.myEnable);
    button.MousePointer(99);
    EXPECT_TRUE(testsupport::isHandPointer(button.cursor()));
}

TEST(Button, CaptionsStayOnTheFaceInAWindowThatColoursItsFrames) {
    QWidget window;
    // QLabel derives from QFrame, so this rule reaches the captions as well and would paint a box
    // behind each one unless the controls prevent it. The colour differs from every colour passed
    // to the controls below, so finding it means that the rule got through.
    window.setStyleSheet(QStringLiteral("QFrame { background-color: rgb(30, 30, 30); }"));
    auto* button = new platform::UCButton(&window);
    button->Initialize("OFF", 8, QString(), 0, 0x141414, 0x000000, true, 255, 615);
    auto* combo = new platform::UCCombo(&window);
    combo->Initialize("HpLp", 8, QString(), 0x000000, 0xFFFFFF, true, 285, 1815);
    // In pixels: the button is 255 twips or 17 pixels high, so the combo at 30 lies clear of it
    // and neither hides the other in the picture.
    combo->move(0, 30);
    window.show();
    const QImage picture = window.grab().toImage();
    for (const QWidget* w : {static_cast<QWidget*>(button->Label1Fix), static_cast<QWidget*>(combo->LabelComboFix),
                             static_cast<QWidget*>(combo->ImageArrow)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        // The labels are children of the controls, so their corners are mapped to the window,
        // whose picture is searched.
        const QRect area(w->mapTo(&window, QPoint(0, 0)), w->size());
        int frameColoured = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (picture.pixelColor(x, y) == QColor(30, 30, 30)) ++frameColoured;
        EXPECT_EQ(frameColoured, 0);
    }
}

TEST(Combo, CentreRaisesTheCaptionAPixelAStepUntilTheNextInitialize) {
    platform::UCCombo combo;
    combo.Initialize("ASIO", 10, QString(), 0x181818, 0xC0C0C0, true, 345, 3285);
    const double h = captionHeight(combo.LabelComboFix);
    const double centred = 345 / 2.0 - h / 2;
    EXPECT_DOUBLE_EQ(captionTop(combo.LabelComboFix), centred);
    EXPECT_DOUBLE_EQ(twipsGeometry(combo.LabelComboFix).left(), 60);
    combo.Center(1);
    EXPECT_DOUBLE_EQ(captionTop(combo.LabelComboFix), centred - 15);
    // Each call counts from the centred place, not from the last one. After Center(1), a step of
    // -2 gives 30 below the centre; added to the earlier step it would give 15.
    combo.Center(-2);
    EXPECT_DOUBLE_EQ(captionTop(combo.LabelComboFix), centred + 30);
    // Leaves a raised caption behind, so that the Initialize below has an offset to clear.
    combo.Center(1);
    combo.Initialize("ASIO", 10, QString(), 0x181818, 0xC0C0C0, true, 345, 3285);
    EXPECT_DOUBLE_EQ(captionTop(combo.LabelComboFix), centred);
    // The arrow 60 twips from the right, centred in height.
    EXPECT_EQ(twipsGeometry(combo.ImageArrow), QRectF(3285 - 255 - 60, 345 / 2.0 - 135 / 2.0, 255, 135));
}

TEST(Combo, TheCaptionLabelSitsFifteenTwipsAboveTheCentre) {
    platform::UCComboLabel label;
    label.Initialize("IN.A", 10, QString(), 0x202020, 0xC0C0C0, false, 315, 1920);
    const double h = captionHeight(label.LabelComboFix);
    // The caption starts where Center(1) would put it on a combo: 157.5 less half its height, less
    // one pixel of 15 twips.
    EXPECT_DOUBLE_EQ(captionTop(label.LabelComboFix), 315 / 2.0 - h / 2 - 15);
    EXPECT_EQ(label.MyCaption, "IN.A");
    EXPECT_EQ(label.ShapeCombo->borderColor(), 0x848182u);
}

TEST(Combo, OneClickAnywhereOnTheFaceTheArrowIncluded) {
    platform::UCCombo combo;
    combo.Initialize("Bypass", 10, QString(), 0x181818, 0xC0C0C0, true, 345, 2265);
    combo.show();
    QSignalSpy clicks(&combo, &platform::UCCombo::Click);
    const QPoint arrow = combo.ImageArrow->geometry().center();
    for (const QPoint& at : {QPoint(2, 2), combo.LabelComboFix->geometry().center(), arrow}) {
        // Exactly one more click is expected at each point, so a press on the caption or the arrow
        // must neither be lost nor be reported twice.
        const int before = clicks.count();
        QTest::mouseClick(&combo, Qt::LeftButton, {}, at);
        EXPECT_EQ(clicks.count(), before + 1) << at.x() << "," << at.y();
    }
    combo.cCaption("ASIO4ALL v2");
    EXPECT_EQ(combo.MyCaption, "ASIO4ALL v2");
    EXPECT_DOUBLE_EQ(twipsGeometry(combo.LabelComboFix).left(), 60);  // the caption keeps its left edge
    combo.eEnabled(false);
    QTest::mouseClick(&combo, Qt::LeftButton, {}, arrow);
    // Still the three clicks from the loop; the one on the disabled combo adds none.
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(combo.cursor().shape(), Qt::ArrowCursor);
}

TEST(Combo, TheEditorsFaceHasAGreyBorderAndAlwaysCentresItsCaption) {
    platform::UCCombo combo(nullptr, platform::UCCombo::Variant::Editor);
    combo.Initialize("HpLp", 8, QString(), 0x000000, 0xFFFFFF, true, 285, 1815);
    EXPECT_EQ(combo.ShapeCombo->borderColor(), 0x808080u);
    const double centred = captionTop(combo.LabelComboFix);
    // The editor variant ignores the step that raises the caption of the default one by 15 twips.
    combo.Center(1);
    EXPECT_DOUBLE_EQ(captionTop(combo.LabelComboFix), centred);
    EXPECT_DOUBLE_EQ(centred, 285 / 2.0 - captionHeight(combo.LabelComboFix) / 2);
}

}  // namespace
