#include "platform/ui/KnobFader.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Units.h"
#include "tests/support/Gestures.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::KnobFader;

TEST(KnobFaderMapping, PositionsAndKnobTopsOfTheGainTravel) {
    // Int((maximum - 1) x (top - upper) / span) + 1, the top held inside the travel, worked by hand.
    struct Case { int top, maximum, upper, span, position; };
    for (const Case& c : {Case{1000, 192, 1060, 2460, 1},  // the gain fader's travel; above it
                          Case{1060, 192, 1060, 2460, 1},
                          Case{2290, 192, 1060, 2460, 96},  // 191 x 1230 / 2460 = 95.5
                          Case{3520, 192, 1060, 2460, 192}}) {
        SCOPED_TRACE(std::to_string(c.top) + " of " + std::to_string(c.maximum));
        EXPECT_EQ(KnobFader::positionFromKnobTop(c.top, c.maximum, c.upper, c.span), c.position);
    }
    // (position - 1) / (maximum - 1) x span + upper, cut to whole twips.
    EXPECT_EQ(KnobFader::knobTop(96, 192, 1060, 2460), 2283);  // 95 / 191 x 2460 = 1223.56
}

class Faders : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(400, 300);
        for (int i = 0; i < 2; ++i) {
            fader[i] = new KnobFader(&host);
            fader[i]->setGeometry(i * 60, 0, platform::twips(540), platform::twips(2600));
            fader[i]->setTravel(400, 1960, 7);
            fader[i]->shareDrag(dragActive, dragStartY);
            QObject::connect(fader[i], &KnobFader::knobPressed, &host, [this, i] {
                events.push_back("press " + std::to_string(i) + " drag " + std::to_string(dragActive));
            });
            QObject::connect(fader[i], &KnobFader::knobDragged, &host,
                             [this, i](int p) { events.push_back("drag " + std::to_string(i) + " to " + std::to_string(p)); });
            QObject::connect(fader[i], &KnobFader::knobReleased, &host,
                             [this, i] { events.push_back("release " + std::to_string(i)); });
        }
        other = new QLineEdit(&host);
        other->move(200, 0);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    QWidget host;
    KnobFader* fader[2]{};
    QLineEdit* other = nullptr;
    int16_t dragActive = 0;
    int dragStartY = 0;
    std::vector<std::string> events;
};

TEST_F(Faders, DragSetsTheSliderOnEveryMoveAndSnapsTheKnob) {
    int sliderSignals = 0;
    QObject::connect(fader[0]->Slider, &QSlider::valueChanged, &host, [&] { ++sliderSignals; });
    fader[0]->Slider->setValue(1);
    fader[0]->placeKnob();
    sliderSignals = 0;
    // The knob rests at 26 pixels (390 twips). 66 pixels down puts its top at 1380 twips, three
    // steps of 1960 / 6 down the travel; the pointer then follows the knob (no move within it),
    // then goes 66 pixels on, past the bottom of the travel.
    testsupport::dragVertically(fader[0]->Knob, {66, 0, 66});
    EXPECT_EQ(events, (std::vector<std::string>{"press 0 drag 0", "drag 0 to 4", "drag 0 to 4", "drag 0 to 7",
                                                "release 0"}));
    EXPECT_EQ(fader[0]->Slider->value(), 7);
    EXPECT_EQ(fader[0]->knobTopTwips(), 2355);  // 2360 on the pixel grid of 15 twips
    EXPECT_EQ(sliderSignals, 0);                // the host applies the drag, not the slider
    EXPECT_EQ(dragActive, 0);
}

TEST_F(Faders, AMoveWithoutAPressOnAKnobDoesNothing) {
    fader[1]->Slider->setValue(3);
    fader[1]->placeKnob();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), fader[1]->Knob->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fader[1]->Knob, &move);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(fader[1]->Slider->value(), 3);
}

TEST_F(Faders, TheKnobWorkedOnShowsTheFocusedPictureAndTakesTheKeys) {
    fader[1]->setKnobLook(false);
    fader[0]->Slider->setValue(4);
    testsupport::dragVertically(fader[0]->Knob, {});
    EXPECT_EQ(fader[0]->look(), KnobFader::Look::Selected);
    EXPECT_EQ(fader[1]->look(), KnobFader::Look::Greyed);
    const int before = fader[0]->Slider->value();
    QTest::keyClick(fader[0]->Knob, Qt::Key_Down);
    EXPECT_EQ(fader[0]->Slider->value(), before - 1);  // the slider's own step, not inverted here

    // The focus moves on: the first rests again; a greyed fader worked on comes back greyed.
    testsupport::dragVertically(fader[1]->Knob, {});
    EXPECT_EQ(fader[0]->look(), KnobFader::Look::Normal);
    EXPECT_EQ(fader[1]->look(), KnobFader::Look::Selected);
    other->setFocus();
    EXPECT_EQ(fader[1]->look(), KnobFader::Look::Greyed);

    // A host that keeps the picture on leaving.
    fader[0]->setFocusOutLook([] { return std::optional<KnobFader::Look>(); });
    testsupport::dragVertically(fader[0]->Knob, {});
    other->setFocus();
    EXPECT_EQ(fader[0]->look(), KnobFader::Look::Selected);
}

}  // namespace
