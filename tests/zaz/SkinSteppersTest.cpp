#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Units.h"
#include "tests/support/Gestures.h"
#include "tests/support/SteppedTicks.h"
#include "zaz/widgets/skin/NumberTextBox.h"
#include "zaz/widgets/skin/UCShapeText.h"
#include "zaz/widgets/skin/UCSliderCtrl.h"
#include "zaz/widgets/skin/UCUpDownTextCtrl.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zaz::UCSliderCtrl;
using zaz::UCUpDownTextCtrl;

// ---- the stepper box ----

// A 60 x 30 pixel box with the 8-point font, worked by hand: W 59, H 30; the text box 13 high at
// 30 x 0.33 - 6.5 = 3.4; the buttons from row a = 18.4 -> 18 to e = 29 counted from the top,
// that is bitmap rows 12 down to 1; left button columns 1 to m = 28.5 -> 28, right 30.5 -> 30 to
// 57; glyph rows from q = 4.5 -> 4, left glyph at d = 12.5 -> 12, right at h = 42.5 -> 42.
std::vector<std::vector<int>> expectedStepperFace(bool leftPressed, bool rightPressed) {
    const int W = 59, H = 30;
    std::vector<std::vector<int>> face(size_t(H), std::vector<int>(size_t(W), 16));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool edgeRow = y == 0 || y == H - 1, edgeColumn = x == 0 || x == W - 1;
            if (edgeRow || edgeColumn) face[size_t(y)][size_t(x)] = edgeRow && edgeColumn ? 0 : 17;
        }
    const auto button = [&face](int left, int right, bool pressed) {
        for (int y = 1; y <= 12; ++y)
            for (int x = left; x <= right; ++x) {
                const bool edge = y == 1 || y == 12 || x == left || x == right;
                face[size_t(y)][size_t(x)] = edge ? (pressed ? 18 : 20) : (pressed ? 19 : 21);
            }
    };
    button(1, 28, leftPressed);
    button(30, 57, rightPressed);
    for (int y = 4; y <= 8; ++y) face[size_t(y)][14] = face[size_t(y)][42] = 16;
    for (int y = 5; y <= 7; ++y) face[size_t(y)][13] = face[size_t(y)][43] = 16;
    face[6][12] = face[6][44] = 16;
    return face;
}

void expectFace(const zaz::SkinFace& face, const std::vector<std::vector<int>>& wanted) {
    ASSERT_EQ(face.H(), int(wanted.size()));
    ASSERT_EQ(face.W(), int(wanted[0].size()));
    for (int y = 0; y < face.H(); ++y)
        for (int x = 0; x < face.W(); ++x) ASSERT_EQ(face.pixel(x, y), wanted[size_t(y)][size_t(x)]) << x << "," << y;
}

class StepperBox : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Locale::reset();
        box = std::make_unique<UCUpDownTextCtrl>();
        box->Inizialize(8, 5, false, platform::toTwips(30), platform::toTwips(60), 0, 7, 5, true);
        box->show();
        steps = std::make_unique<QSignalSpy>(box.get(), &UCUpDownTextCtrl::UpDownClick);
    }
    std::vector<std::pair<int, int>> reported() const {
        std::vector<std::pair<int, int>> out;
        for (const QList<QVariant>& s : *steps) out.emplace_back(s.at(0).toInt(), s.at(1).toInt());
        return out;
    }
    using Steps = std::vector<std::pair<int, int>>;

    testsupport::SteppedTicks ticks;  // before the box: its stepper's timer comes from here
    std::unique_ptr<UCUpDownTextCtrl> box;
    std::unique_ptr<QSignalSpy> steps;
};

TEST_F(StepperBox, TheFaceWithItsButtonsAndGlyphs) {
    expectFace(box->face(), expectedStepperFace(false, false));
    EXPECT_EQ(box->Text1->text(), QStringLiteral("5"));
    // The press areas over the buttons, top a, e - a high.
    EXPECT_EQ(box->Label1[0]->geometry(), QRect(1, 18, 27, 11));
    EXPECT_EQ(box->Label1[1]->geometry(), QRect(30, 18, 27, 11));
    // As shown, beside the right glyph: the inside of the button.
    EXPECT_EQ(box->grab().toImage().pixelColor(50, 30 - 1 - 6), QColor(100, 100, 100));
}

TEST_F(StepperBox, AHeldRightArrowStepsOnceAtThePressThenEveryTwoHundredMsUpToTheBound) {
    QTest::mousePress(box->Label1[1], Qt::LeftButton);
    EXPECT_EQ(reported(), (Steps{{1, 6}}));
    expectFace(box->face(), expectedStepperFace(false, true));
    ticks.advance(199);
    EXPECT_EQ(reported(), (Steps{{1, 6}}));
    ticks.advance(1);
    EXPECT_EQ(reported(), (Steps{{1, 6}, {1, 7}}));
    ticks.advance(1000);
    EXPECT_EQ(box->UpDownVal(), 7);
    EXPECT_EQ(steps->count(), 2);
    QTest::mouseRelease(box->Label1[1], Qt::LeftButton);
    expectFace(box->face(), expectedStepperFace(false, false));

    // At the bound a press changes nothing, shows no pressed look and repeats nothing.
    QTest::mousePress(box->Label1[1], Qt::LeftButton);
    ticks.advance(1000);
    EXPECT_EQ(steps->count(), 2);
    expectFace(box->face(), expectedStepperFace(false, false));
    QTest::mouseRelease(box->Label1[1], Qt::LeftButton);

    // The left arrow steps down with its own pressed look.
    QTest::mousePress(box->Label1[0], Qt::LeftButton);
    EXPECT_EQ(reported().back(), (std::pair<int, int>{0, 6}));
    expectFace(box->face(), expectedStepperFace(true, false));
    QTest::mouseRelease(box->Label1[0], Qt::LeftButton);
    ticks.advance(1000);
    EXPECT_EQ(steps->count(), 3);
}

TEST_F(StepperBox, DisabledItShowsTwoDashesAndIgnoresPressesAndKeys) {
    QSignalSpy typed(box.get(), &UCUpDownTextCtrl::TextEntered);
    box->Enabled(false);
    EXPECT_EQ(box->Text1->text(), QStringLiteral("--"));
    QTest::mousePress(box->Label1[0], Qt::LeftButton);
    ticks.advance(1000);
    QTest::mouseRelease(box->Label1[0], Qt::LeftButton);
    box->Text1->setFocus();
    QTest::keyClicks(box->Text1, QStringLiteral("4x"));
    QTest::keyClick(box->Text1, Qt::Key_Return);
    EXPECT_EQ(steps->count(), 0);
    EXPECT_EQ(typed.count(), 0);
    EXPECT_EQ(box->Text1->text(), QStringLiteral("--"));
    box->Text(QStringLiteral("9"));
    EXPECT_EQ(box->Text1->text(), QStringLiteral("--"));
    box->Enabled(true);
    EXPECT_EQ(box->Text1->text(), QStringLiteral("5"));

    // Initialised disabled: the number shows, locked.
    box->Inizialize(8, 2.5, true, platform::toTwips(30), platform::toTwips(60), 0, 7, 3, false);
    EXPECT_EQ(box->Text1->text(), QStringLiteral("2.5"));
    QTest::keyClicks(box->Text1, QStringLiteral("1"));
    QTest::mousePress(box->Label1[1], Qt::LeftButton);
    QTest::mouseRelease(box->Label1[1], Qt::LeftButton);
    EXPECT_EQ(box->Text1->text(), QStringLiteral("2.5"));
    EXPECT_EQ(box->UpDownVal(), 3);
    EXPECT_EQ(steps->count(), 0);
}

TEST_F(StepperBox, HoldingThroughADisableLetsGoOfTheArrow) {
    QTest::mousePress(box->Label1[0], Qt::LeftButton);
    box->Enabled(false);
    box->Enabled(true);
    ticks.advance(1000);
    EXPECT_EQ(reported(), (Steps{{0, 4}}));
    expectFace(box->face(), expectedStepperFace(false, false));
}

TEST_F(StepperBox, ARefusedKeyPutsBackTheNumberAndValuesComeFromTheOwner) {
    QSignalSpy typed(box.get(), &UCUpDownTextCtrl::TextEntered);
    box->SetValues(2, QStringLiteral("12.5"));
    EXPECT_EQ(box->UpDownVal(), 2);
    EXPECT_EQ(box->valText, 12.5);
    EXPECT_EQ(steps->count(), 0);
    box->Text1->setFocus();
    box->Text1->setText(QStringLiteral("12"));
    QTest::keyClick(box->Text1, Qt::Key_X);
    ASSERT_EQ(typed.count(), 1);
    EXPECT_EQ(typed.at(0).at(0).toString(), QStringLiteral("x"));
    EXPECT_EQ(box->Text1->text(), QStringLiteral("12.5"));
    box->Text(QStringLiteral("7.25"));
    EXPECT_EQ(box->valText, 7.25);
    testsupport::typeInto(box->Text1, QStringLiteral("3"));
    EXPECT_EQ(typed.at(typed.count() - 1).at(0).toString(), QStringLiteral("3"));
}

// ---- the slider ----

// The design size, 690 x 2925 twips = 46 x 195 pixels, worked by hand: the number box 255
// twips = 17 pixels high, so the track starts at 27; H = 2 x floor(168 / 2) = 168, W = 43,
// drawn at 46 / 2 - 43 / 2 = 1.5 -> 2. The thumb is 15 x 28: c = 19.5 -> 20, f = 14,
// g = floor((154 - 14) / 10) = 14, n = 7, l = 32; ThumbTopMax = 14 + 153 - 2 = 165.
class Slider : public ::testing::Test {
protected:
    void SetUp() override {
        slider.Inizialize(10, 0, 5, true, 2925, 690, 8, QStringLiteral("5"), false, false, 0);
        slider.show();
        QApplication::setActiveWindow(&slider);
    }
    int thumbTop() const { return slider.Fader->Knob->y(); }
    UCSliderCtrl slider;
};

TEST_F(Slider, TrackScaleAndTheThumbsTravel) {
    const zaz::SkinFace& face = slider.face();
    ASSERT_EQ(QSize(face.W(), face.H()), QSize(43, 168));
    EXPECT_EQ(slider.faceOrigin(), QPoint(2, 27));
    EXPECT_EQ(slider.ThumbTopMin, 27);
    EXPECT_EQ(slider.ThumbTopMax, 165);
    // The track: columns 20 to 22 from row 4 to 164, and its two single ends.
    for (int y : {4, 80, 164})
        for (int x : {20, 21, 22}) EXPECT_EQ(face.pixel(x, y), 16) << x << "," << y;
    EXPECT_EQ(face.pixel(21, 165), 16);
    EXPECT_EQ(face.pixel(21, 3), 16);
    EXPECT_EQ(face.pixel(20, 165), 0);
    EXPECT_EQ(face.pixel(21, 2), 0);
    // Eleven marks on rows 168 - (15 + 14k), left over columns 3 to 10, right over 32 to 39.
    for (int k = 0; k <= 10; ++k) {
        const int y = 153 - 14 * k;
        SCOPED_TRACE(k);
        for (int x : {3, 10, 32, 39}) EXPECT_EQ(face.pixel(x, y), 3);
        for (int x : {2, 11, 31, 40}) EXPECT_EQ(face.pixel(x, y), 0);
        EXPECT_EQ(face.pixel(3, y + 1), 0);
    }
    // The number box across the face, above the track.
    EXPECT_EQ(slider.UCShapeTextCtrl1->geometry().top(), 0);
    EXPECT_EQ(slider.UCShapeTextCtrl1->width(), 43);

    // Hidden range 1 to 11, the value running the other way; the thumb from the value.
    EXPECT_EQ(slider.Fader->Slider->minimum(), 1);
    EXPECT_EQ(slider.Fader->Slider->maximum(), 11);
    EXPECT_EQ(slider.Fader->Slider->value(), 6);
    EXPECT_EQ(thumbTop(), 96);  // 5 / 10 x 138 + 27
    QSignalSpy changes(&slider, &UCSliderCtrl::SliderValueChanged);
    slider.Value(10, QStringLiteral("10"));
    EXPECT_EQ(thumbTop(), 27);
    slider.Value(0, QStringLiteral("0"));
    EXPECT_EQ(thumbTop(), 165);
    EXPECT_EQ(slider.valueText, QStringLiteral("0"));
    EXPECT_EQ(slider.UCShapeTextCtrl1->Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(Slider, DraggedAboveTheTrackItStopsAtTheTopAndReportsTheMaximum) {
    QSignalSpy changes(&slider, &UCSliderCtrl::SliderValueChanged);
    testsupport::dragVertically(slider.Fader->Knob, {-20, -300});
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 7);  // 96 - 20 = 76: Int(10 x 49 / 138) + 1 = 4 -> 11 - 4
    EXPECT_EQ(changes.at(1).at(0).toInt(), 10);
    EXPECT_EQ(slider.SlVal, 10);
    EXPECT_EQ(thumbTop(), 27);
}

TEST_F(Slider, DoubleClickResetsOnlyWithTheFlagAndKeysMoveTheThumb) {
    QSignalSpy changes(&slider, &UCSliderCtrl::SliderValueChanged);
    QTest::mouseDClick(slider.Fader->Knob, Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(slider.SlVal, 5);

    slider.Inizialize(10, 0, 5, true, 2925, 690, 8, QStringLiteral("5"), false, true, 2);
    QTest::mouseDClick(slider.Fader->Knob, Qt::LeftButton);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);
    EXPECT_EQ(thumbTop(), 137);  // 8 of 11: 7 / 10 x 138 + 27 = 123.6 + 27, whole twips

    slider.Fader->Knob->clearFocus();  // the double click gave it the focus
    EXPECT_EQ(slider.Fader->look(), platform::KnobFader::Look::Normal);
    slider.setFocus();  // passes to the thumb
    EXPECT_EQ(slider.Fader->look(), platform::KnobFader::Look::Selected);
    QTest::keyClick(slider.Fader->Knob, Qt::Key_Up);
    EXPECT_EQ(changes.at(changes.count() - 1).at(0).toInt(), 3);
    QTest::keyClick(slider.Fader->Knob, Qt::Key_Home);
    EXPECT_EQ(slider.SlVal, 10);
    EXPECT_EQ(thumbTop(), 27);
    QTest::keyClick(slider.Fader->Knob, Qt::Key_End);
    EXPECT_EQ(changes.at(changes.count() - 1).at(0).toInt(), 0);
    EXPECT_EQ(thumbTop(), 165);
}

TEST_F(Slider, InitialisedAgainWithASmallerMaximumItReportsNothing) {
    // Cases where the old hidden position lies beyond the new range, and one inside it.
    struct Case { int16_t oldValue, newMax, newValue; int hidden, thumb; };
    const Case cases[] = {
        {0, 3, 2, 2, 73},    // hidden 11 of 1..11 clamps into 1..4: 1 / 3 x 138 + 27
        {5, 4, 0, 5, 165},   // hidden 6 into 1..5, then placed at the bottom
        {10, 6, 6, 1, 27},   // hidden 1: inside the new range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newMax);
        slider.Inizialize(10, 0, c.oldValue, true, 2925, 690, 8, QString::number(c.oldValue), false, false, 0);
        QSignalSpy changes(&slider, &UCSliderCtrl::SliderValueChanged);
        slider.Inizialize(c.newMax, 0, c.newValue, true, 2925, 690, 8, QString::number(c.newValue), false, false, 0);
        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(slider.SlVal, c.newValue);
        EXPECT_EQ(slider.Fader->Slider->maximum(), c.newMax + 1);
        EXPECT_EQ(slider.Fader->Slider->value(), c.hidden);
        EXPECT_EQ(thumbTop(), c.thumb);
    }
}

TEST_F(Slider, DisabledTheThumbGreysAndTheBoxFollows) {
    slider.Enabled(false);
    EXPECT_EQ(slider.Fader->look(), platform::KnobFader::Look::Greyed);
    EXPECT_FALSE(slider.Fader->Slider->isEnabled());
    EXPECT_FALSE(slider.UCShapeTextCtrl1->isEnabled());
    slider.Enabled(true);
    EXPECT_EQ(slider.Fader->look(), platform::KnobFader::Look::Normal);

    QSignalSpy typed(&slider, &UCSliderCtrl::TextKeyPress);
    testsupport::typeInto(slider.UCShapeTextCtrl1->Text1, QStringLiteral("8"));
    ASSERT_EQ(typed.count(), 1);
    EXPECT_EQ(typed.at(0).at(0).toString(), QStringLiteral("8"));
    slider.Text(QStringLiteral("4"));
    EXPECT_EQ(slider.valueText, QStringLiteral("4"));

    EXPECT_FALSE(slider.ImageLedLim->isVisible());
    slider.LedVisible(true);
    EXPECT_TRUE(slider.ImageLedLim->isVisible());
    EXPECT_EQ(slider.ImageLedLim->pos(), QPoint(35, 24));
}

}  // namespace
