/*
 * Checks the buttons, combos and steppers that a WidgetHost keeps by name, first as they stand
 * when shown and then under mouse input. The fixture shows the host before each test, so sizes and
 * states are read from live widgets. The tables give sizes in twips, the clicks take pixels, and
 * 15 twips make one pixel. Time moves only through the stepped clock, so a held stepper repeats a
 * known number of times.
 */
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCUpDown.h"
#include "tests/support/SteppedTicks.h"
#include "tests/zaz/WidgetHost.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::twipsGeometry;
using zaztest::WidgetHost;

class MainWindowControls : public ::testing::Test {
protected:
    void SetUp() override { host.show(); }
    // Members are built in the order declared, so the stepped clock is there before the host's
    // widgets and outlives them.
    testsupport::SteppedTicks ticks;
    WidgetHost host;
};

// The sizes and first states the main window gives its controls, in twips.
TEST_F(MainWindowControls, EveryInstanceHasItsSizeAndFirstState) {
    struct Case { const char* name; double width, height; bool enabled; };
    const Case cases[] = {
        {"UCBtnSelPage(0)", 1185, 465, true}, {"UCBtnSelPage(3)", 1185, 465, true},
        {"UCBtnAsio(1)", 1455, 315, true},    {"UCBtnAsio(2)", 1065, 315, true},
        {"UCBtnAsio(3)", 1065, 315, false},   {"UCBtnCtrlPnl(1)", 945, 285, true},
        {"UCBtnSession(5)", 1065, 315, true}, {"UCBtnByp(0)", 1065, 315, true},
        {"UCLabelAutotIrCutWin", 1095, 285, true}, {"UCLabelAutoFreq(1)", 1095, 285, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UCButton* button = host.buttons.at(QString::fromLatin1(c.name));
        EXPECT_EQ(twipsGeometry(button).size(), QSizeF(c.width, c.height));
        // Pixels are twips over 15 and every size in the table divides evenly: 1185 x 465 twips
        // must come out as 79 x 31 pixels.
        EXPECT_EQ(button->size(), QSize(int(c.width / 15), int(c.height / 15)));
        EXPECT_EQ(button->myEnable, c.enabled);
    }
    EXPECT_EQ(host.buttons.at("UCBtnSelPage(0)")->myStatus, 1);
    EXPECT_EQ(host.buttons.at("UCBtnSelPage(1)")->myStatus, 0);
    EXPECT_EQ(host.buttons.at("UCBtnByp(1)")->MyCaption, "FIR");

    struct ComboCase { const char* name; double width, height; bool enabled; double raise; };
    const ComboCase combos[] = {
        {"UCComboZAZMode", 3735, 435, true, 0},     {"UCComboAsio(0)", 3285, 345, true, 15},
        {"UCComboAsio(1)", 3285, 345, false, 15},   {"UCComboAsio(3)", 3285, 345, true, 15},
        {"UCComboSession", 2265, 345, true, 15},    {"UCLabelFileList", 3210, 315, true, 0},
        {"UCComboLabelSession", 2220, 315, true, 15}, {"UCComboLabelFIRMax", 1920, 315, false, 15},
    };
    for (const ComboCase& c : combos) {
        SCOPED_TRACE(c.name);
        platform::ComboFace* face = host.combos.at(QString::fromLatin1(c.name));
        EXPECT_EQ(twipsGeometry(face).size(), QSizeF(c.width, c.height));
        EXPECT_EQ(face->myEnable, c.enabled);
        const QRectF caption = twipsGeometry(face->LabelComboFix);
        // The caption is centred on the combo's height and then lifted by raise. For a height of
        // 345 its top is 172.5 less half the caption's height, less 15 twips, which is one pixel.
        EXPECT_DOUBLE_EQ(caption.top(), c.height / 2 - caption.height() / 2 - c.raise);
        EXPECT_DOUBLE_EQ(caption.left(), 60);
    }
    EXPECT_EQ(host.combos.at("UCComboLabelChannel")->MyCaption, "IN.A");
    EXPECT_EQ(host.combos.at("UCComboLabelIIRMax")->MyCaption, "30 PEQ");
    EXPECT_TRUE(host.combos.at("UCLabelFileListPPeq")->MyCaption.isEmpty());

    for (const char* name : {"UCUpDownBoost", "UCUpDownnFilterIIR", "UCUpDownTargetLevel", "UCUpDownTaper"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(twipsGeometry(host.steppers.at(QString::fromLatin1(name))).size(), QSizeF(285, 255));
    }
    EXPECT_EQ(host.steppers.at("UCUpDownnFilterIIR")->UpDownVal, 1);
}

TEST_F(MainWindowControls, AUserSelectsAPageOpensACombosMenuAndHoldsAStepper) {
    platform::UCButton* page2 = host.buttons.at("UCBtnSelPage(2)");
    QTest::mouseClick(page2, Qt::LeftButton);
    EXPECT_EQ(page2->myStatus, 1);
    EXPECT_EQ(host.buttons.at("UCBtnSelPage(0)")->myStatus, 0);

    platform::ComboFace* asio0 = host.combos.at("UCComboAsio(0)");
    auto* combo = static_cast<platform::UCCombo*>(asio0);
    QTest::mouseClick(asio0, Qt::LeftButton, {}, combo->ImageArrow->geometry().center());
    EXPECT_EQ(host.comboClicked, "UCComboAsio(0)");
    // Cleared so that the check after the next click can only see what that click reported.
    host.comboClicked.clear();
    QTest::mouseClick(host.combos.at("UCComboAsio(1)"), Qt::LeftButton);  // starts disabled
    EXPECT_TRUE(host.comboClicked.isEmpty());

    platform::UCUpDown* level = host.steppers.at("UCUpDownTargetLevel");
    QSignalSpy steps(level, &platform::UCUpDown::UpDownClick);
    // The label's rectangle is kept in twips while mouse events take pixels, so its centre is
    // converted before the press.
    const QPoint up(platform::pixelsOf(level->Label1[1].center().x()), platform::pixelsOf(level->Label1[1].center().y()));
    QTest::mousePress(level, Qt::LeftButton, {}, up);
    // The button stays down for one second of stepped time, and the release comes before the
    // counts are read.
    ticks.advance(1000);
    QTest::mouseRelease(level, Qt::LeftButton, {}, up);
    EXPECT_EQ(level->UpDownVal, 6);  // one at the press, five repeats
    EXPECT_EQ(steps.count(), 6);
}

}  // namespace
