// The SUB window's input source, source gains and noise generator: clicks and entries, the frames
// at the unit and its linked SUBs, and each unit's memory after.
#include "tests/sub/SubWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSub.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"
#include "tests/support/SwitchLamps.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace editor;
using namespace subtest;
namespace SubParam = common::SubParam;
namespace Info = common::Info;

using testsupport::lit;

// Every unit's source bytes 17..19 in memory and image, before the window opens.
class InputSource : public SubWindows {
protected:
    void SetUp() override {
        SubWindows::SetUp();
        for (int16_t slot = A; slot <= D; ++slot) setSource(slot, 0x07, uint8_t(100 + slot), uint8_t(110 + slot));
        for (int16_t slot = A; slot <= D; ++slot) info(slot)[Info::NoiseOn] = 0;
        window = open(A);
        ASSERT_NE(window, nullptr);
        clearAll();
    }
    void setSource(int16_t slot, uint8_t bits, uint8_t gain0, uint8_t gain1) {
        const std::vector<uint8_t> bytes{bits, gain0, gain1};
        for (size_t i = 0; i < 3; ++i) params(slot)[SubParam::InputSource + i] = bytes[i];
        unit(slot).write(common::kSubParamsAddress + SubParam::InputSource, bytes);
    }
    FrmEditSub* window = nullptr;
};

TEST_F(InputSource, ClicksKeepOneBitOfEachPairAndLinkByTheSecondSource) {
    window->LabelInpSource_Click(0);  // ANALOG is the only input: it stays
    EXPECT_EQ(params(A)[17], 0x07);
    for (int16_t slot = A; slot <= Sat; ++slot) EXPECT_TRUE(frames(slot).empty());

    // Choosing the second source reaches only units that have one (C, variant 6); B has none.
    window->LabelInpSource_Click(1);
    EXPECT_EQ(params(A)[17], 0x0F);
    EXPECT_EQ(frames(A), (Frames{frame(A, 11, {0, 0x0F, 101, 111})}));
    EXPECT_EQ(frames(C), (Frames{frame(C, 11, {0, 0x0F, 103, 113})}));  // C's own gains
    EXPECT_TRUE(frames(B).empty());
    EXPECT_EQ(unitParam(C, 17), 0x0F);
    EXPECT_EQ(unitParam(B, 17), 0x07);
    EXPECT_TRUE(lit(window->ShapeInpSource[1]));
    clearAll();

    // The second source stays selected: still only C takes the byte.
    window->LabelInpSource_Click(0);
    EXPECT_EQ(params(A)[17], 0x0E);
    EXPECT_TRUE(frames(B).empty());
    EXPECT_EQ(unitParam(C, 17), 0x0E);
    EXPECT_FALSE(lit(window->ShapeInpSource[0]));
}

TEST_F(InputSource, APairWithNeitherBitSetTakesTheClick) {
    params(A)[17] = 0x06;
    window->InitGUI(A);
    EXPECT_FALSE(lit(window->ShapeAnalogLR[0]));  // ANALOG not chosen: its channels stay dark
    EXPECT_FALSE(window->TextGainSrc[0]->isEnabled());
    clearAll();
    window->LabelInpSource_Click(0);
    EXPECT_EQ(params(A)[17], 0x07);
    EXPECT_EQ(unitParam(A, 17), 0x07);
    EXPECT_TRUE(window->TextGainSrc[0]->isEnabled());
}

TEST_F(InputSource, ChannelClicksFlipTheirBit) {
    window->LabelAnalogLR_Click(0);
    EXPECT_EQ(params(A)[17], 0x05);
    window->LabelAnalogLR_Click(1);  // RIGHT is the last channel left
    EXPECT_EQ(params(A)[17], 0x05);
    EXPECT_EQ(unitParam(B, 17), 0x05);
}

TEST_F(InputSource, TheSecondSourceShowsByModelVariant) {
    EXPECT_EQ(window->LabelInpSourceFix[1]->text(), "DANTE");
    FrmEditSub* b = open(B);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LabelInpSourceFix[1]->text(), "BLUETOOTH");
    FrmEditSub* d = open(D);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->LabelInpSource[1]->isVisibleTo(d));
    EXPECT_FALSE(d->UpDownGainSrc[1]->isVisibleTo(d));
}

TEST_F(InputSource, SourceGainsTypedAndSteppedKeepEachTargetsOtherBytes) {
    testsupport::typeInto(window->TextGainSrc[0], "-6");
    EXPECT_EQ(frames(A), (Frames{frame(A, 11, {0, 0x07, 101, 111})}));
    EXPECT_EQ(frames(B), (Frames{frame(B, 11, {0, 0x07, 101, 112})}));
    EXPECT_EQ(unitParam(B, 18), 101);
    EXPECT_EQ(window->TextGainSrc[0]->text(), "-6");
    clearAll();
    testsupport::typeInto(window->TextGainSrc[0], "3");
    EXPECT_EQ(params(A)[18], 131);
    EXPECT_EQ(window->TextGainSrc[0]->text(), "0");
    clearAll();
    // The second source's gain, once that source is chosen, reaches only units with one.
    params(A)[17] = 0x0F;
    window->InitGUI(A);
    EXPECT_TRUE(window->TextGainSrc[1]->isEnabled());
    clearAll();
    window->UpDownGainSrc[1]->Label1_MouseDown(1);
    window->UpDownGainSrc[1]->Label1_MouseUp(1);
    EXPECT_EQ(params(A)[19], 112);
    EXPECT_EQ(frames(C), (Frames{frame(C, 11, {0, 0x07, 131, 112})}));
    EXPECT_TRUE(frames(B).empty());
    EXPECT_EQ(unitParam(B, 19), 112);
}

TEST_F(InputSource, TheNoiseGeneratorSwitchTypeAndLevel) {
    info(A)[Info::NoiseType] = 0;
    info(A)[Info::NoiseLevel] = 20;
    window->LabelNoiseGenEnable_Click();
    EXPECT_EQ(frames(A), (Frames{frame(A, 12, {1, 0, 20})}));
    EXPECT_EQ(frames(B), (Frames{frame(B, 12, {1, 0, 20})}));
    EXPECT_EQ(unit(B).read(Info::NoiseOn, 1)[0], 1);
    EXPECT_EQ(window->LabelNoiseGenEnable->text(), "ON");
    EXPECT_FALSE(lit(window->ShapeInpSource[0]));  // the generator greys the inputs
    EXPECT_FALSE(window->LabelInpSource[0]->isEnabled());
    EXPECT_TRUE(lit(window->ShapeOptionNoiseGenType[0]));
    clearAll();
    window->LabelOptionNoiseGenType_Click(1);
    window->LabelOptionNoiseGenType_Click(1);  // PINK twice sends once
    EXPECT_EQ(frames(A), (Frames{frame(A, 12, {1, 1, 20})}));
    clearAll();
    testsupport::typeInto(window->TextNoiseLev, "-35.4");
    EXPECT_EQ(info(A)[Info::NoiseLevel], 15);
    EXPECT_EQ(frames(A), (Frames{frame(A, 12, {1, 1, 15})}));
    EXPECT_EQ(unit(C).read(Info::NoiseLevel, 1)[0], 15);
    testsupport::typeInto(window->TextNoiseLev, "-5");
    EXPECT_EQ(info(A)[Info::NoiseLevel], 40);
    EXPECT_EQ(window->TextNoiseLev->text(), "-10");
    clearAll();
    window->LabelNoiseGenEnable_Click();
    EXPECT_EQ(window->LabelNoiseGenEnable->text(), "OFF");
    EXPECT_TRUE(lit(window->ShapeInpSource[0]));  // off: the inputs come back
}

TEST_F(InputSource, ByteTwoOfTheGeneratorShowsOffAndPinkUntilWhiteIsClicked) {
    info(A)[Info::NoiseOn] = 2;
    info(A)[Info::NoiseType] = 2;
    window->InitGUI(A);
    EXPECT_EQ(window->LabelNoiseGenEnable->text(), "OFF");
    info(A)[Info::NoiseOn] = 1;
    window->InitGUI(A);
    EXPECT_TRUE(lit(window->ShapeOptionNoiseGenType[1]));
    for (int16_t slot = A; slot <= Sat; ++slot) EXPECT_TRUE(frames(slot).empty());
    // PINK shown does nothing more; WHITE replaces the 2, here and on the linked unit.
    window->LabelOptionNoiseGenType_Click(1);
    EXPECT_TRUE(frames(A).empty());
    window->LabelOptionNoiseGenType_Click(0);
    EXPECT_EQ(info(A)[Info::NoiseType], 0);
    EXPECT_EQ(frames(A), (Frames{frame(A, 12, {1, 0, info(A)[Info::NoiseLevel]})}));
    EXPECT_EQ(unit(B).read(Info::NoiseType, 1)[0], 0);
    EXPECT_TRUE(lit(window->ShapeOptionNoiseGenType[0]));
}

}  // namespace
