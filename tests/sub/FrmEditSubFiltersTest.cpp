// Pass filters, PEQ bands, EQ switches and FLAT of the SUB window: what each control sends to the
// unit and its linked SUBs, and what their memories hold after.
#include "tests/sub/SubWindowFixture.h"

#include "common/SubParamMap.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/SatGraph.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/graphs/SubResponses.h"
#include "editor/editwindow/PeqStrip.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSub.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/UCUpDown.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

using namespace editor;
using namespace subtest;
namespace SubParam = common::SubParam;
using testsupport::dragThrough;
using testsupport::typeInto;

// A change of A reaches A itself, B through bit 0, C through bit 2; D and the SAT nothing.
class SubFilters : public SubWindowA {
protected:
    const PeqStrips::PeqStrip& strip(int b) { return window->EqStrip[size_t(b)]; }
};

// ---- Pass filters ----------------------------------------------------------------------------------

struct HpLpCase {
    int16_t filter;
    const char* typed;
    const char* shown;
    int hz;
};

TEST_F(SubFilters, TypedPassFilterFrequenciesAreHeldTo20To20000Hz) {
    const int typeBytes[3] = {SubParam::OutputHighPassType, SubParam::OutputLowPassType, SubParam::InputHighPassType};
    bool onOutput = false;
    for (const HpLpCase& c : {HpLpCase{2, "25000", "20000", 20000}, HpLpCase{2, "5", "20", 20},
                              HpLpCase{2, "1000.7", "1000", 1000}, HpLpCase{0, "5", "20", 20},
                              HpLpCase{1, "25000", "20000", 20000}, HpLpCase{1, "5", "20", 20}}) {
        SCOPED_TRACE(testing::Message() << c.filter << " " << c.typed);
        if (c.filter != 2 && !onOutput) {
            goToOutput();
            onOutput = true;
        }
        typeInto(window->TextHpLpF[size_t(c.filter)], QString::fromLatin1(c.typed));
        EXPECT_EQ(window->TextHpLpF[size_t(c.filter)]->text(), QString::fromLatin1(c.shown));
        const int type = typeBytes[c.filter];
        const uint8_t slope = params(A)[size_t(type)];
        expectReached(10, {uint8_t(c.filter == 2 ? 0 : 1), 0, uint8_t(c.filter == 1), uint8_t(c.hz >> 8),
                           uint8_t(c.hz & 255), slope, 0, 0});
        expectHeld(type + 1, uint8_t(c.hz >> 8));
        expectHeld(type + 2, uint8_t(c.hz & 255));
        clearAll();
    }
}

// A letter is refused with the message and leaves "?"; Enter on that text is refused again.
TEST_F(SubFilters, ALetterInAFrequencyFieldIsRefused) {
    QLineEdit* box = window->TextHpLpF[2];
    typeInto(box, QStringLiteral("1x"));
    EXPECT_EQ(box->text(), QStringLiteral("1?"));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("  Incorrect f value"));
    for (int16_t slot : {A, B, C}) EXPECT_TRUE(frames(slot).empty());
}

// A low-pass typed without Enter went out as typed; every path holds it to 20 Hz now.
TEST_F(SubFilters, APickedSlopeSendsTheFrequencyHeldToItsRange) {
    goToOutput();
    QLineEdit* box = window->TextHpLpF[1];
    box->setText(QStringLiteral("5"));
    QComboBox* combo = window->ComboHpLp[1];
    combo->setCurrentIndex(6);
    emit combo->activated(6);
    EXPECT_EQ(box->text(), QStringLiteral("20"));
    expectReached(10, {1, 0, 1, 0, 20, 6, 0, 0});
    expectHeld(SubParam::OutputLowPassType, 6);
    // A text of letters takes the stored frequency back before it is sent.
    box->setText(QStringLiteral("abc"));
    emit combo->activated(6);
    EXPECT_EQ(box->text(), QStringLiteral("20"));
}

// A unit holding its input high pass at 10 Hz: the window's refresh shows the box's end and sends
// nothing, a slope picked goes out with the 10 Hz the unit holds, and only a typed value, even the
// box's end, replaces it.
TEST_F(SubFilters, AFrequencyHeldBeyondTheBoxStaysUntilOneIsTyped) {
    const std::vector<uint8_t> held{2, 0, 10};
    for (size_t i = 0; i < held.size(); ++i) params(A)[SubParam::InputHighPassType + i] = held[i];
    unit(A).write(uint32_t(common::kSubParamsAddress + SubParam::InputHighPassType), held);
    EditSubRefresh::ShowImages_SUB(A);
    QLineEdit* box = window->TextHpLpF[2];
    EXPECT_EQ(box->text(), QStringLiteral("20"));
    for (int16_t slot : {A, B, C, D, Sat}) EXPECT_TRUE(frames(slot).empty()) << "unit " << slot;
    EXPECT_EQ(params(A)[SubParam::InputHighPassFreqLow], 10);

    QComboBox* combo = window->ComboHpLp[2];
    combo->setCurrentIndex(6);
    emit combo->activated(6);
    EXPECT_EQ(box->text(), QStringLiteral("20"));
    expectReached(10, {0, 0, 0, 0, 10, 6, 0, 0});
    expectHeld(SubParam::InputHighPassFreqLow, 10);

    clearAll();
    typeInto(box, QStringLiteral("20"));
    expectReached(10, {0, 0, 0, 0, 20, 6, 0, 0});
    expectHeld(SubParam::InputHighPassFreqLow, 20);
}

// ---- PEQ bands --------------------------------------------------------------------------------------

struct GainCase {
    const char* typed;
    const char* shown;
    int position;
};

TEST_F(SubFilters, TypedGainsLandOnTheHalfDecibelGrid) {
    for (const GainCase& c : {GainCase{"20", "15", 1}, GainCase{"-3.25", "-3.5", 38}, GainCase{"-20", "-15", 61},
                              GainCase{"0.25", "0", 31}}) {
        SCOPED_TRACE(c.typed);
        typeInto(strip(2).gain, QString::fromLatin1(c.typed));
        EXPECT_EQ(strip(2).gain->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(strip(2).fader->Slider->value(), c.position);
        const uint8_t code = uint8_t(61 - c.position);
        expectHeld(SubParam::InputPeqGain + 2, code);
        const auto& p = params(A);
        expectReached(5, {0, 0, 2, p[SubParam::InputPeqType + 2], p[SubParam::InputPeqFreqHigh + 2],
                          p[SubParam::InputPeqFreqLow + 2], p[SubParam::InputPeqQ + 2], code});
        clearAll();
    }
}

// The Bell code whose Q lies nearest on a log scale.
uint8_t nearestBellCode(double q) {
    size_t best = 0;
    for (size_t c = 1; c < platform::dsp::BellQTable.size(); ++c)
        if (std::fabs(std::log(platform::dsp::BellQTable[c] / q)) < std::fabs(std::log(platform::dsp::BellQTable[best] / q)))
            best = c;
    return uint8_t(best);
}

// With "." as separator only the first four characters are read: 1.4499 is 1.44.
TEST_F(SubFilters, TypedQTakesTheNearestCodeOfItsFirstFourCharacters) {
    ASSERT_NE(nearestBellCode(1.44), nearestBellCode(1.4499));
    params(A)[SubParam::InputPeqType + 1] = 0;  // Bell
    for (const auto& [typed, read] : {std::pair<const char*, double>{"1.4499", 1.44}, {"1.234", 1.23}, {"4", 4.0}}) {
        SCOPED_TRACE(typed);
        typeInto(strip(1).q, QString::fromLatin1(typed));
        expectHeld(SubParam::InputPeqQ + 1, nearestBellCode(read));
    }
}

// The menu hides band pass, checks the band's shape, and a pick puts the gain back to 0 dB.
TEST_F(SubFilters, ShapeMenuOffersNoBandPassAndResetsTheGain) {
    goToOutput();
    typeInto(strip(7).gain, QStringLiteral("6"));
    clearAll();
    params(A)[SubParam::OutputPeqType + 2] = 3;
    MDIFrmMain main;  // owns the shape menu and relays its pick to the SUB window
    QTest::mouseClick(strip(7).type, Qt::LeftButton);
    const QList<QAction*> items = main.ShapeEQ->actions();
    ASSERT_EQ(items.size(), 17);
    EXPECT_FALSE(items[13]->isVisible());
    EXPECT_TRUE(items[16]->isVisible());
    EXPECT_TRUE(items[3]->isChecked());
    items[14]->trigger();
    main.ShapeEQ->hide();
    EXPECT_EQ(strip(7).fader->Slider->value(), 31);
    EXPECT_EQ(strip(7).type->text(), QStringLiteral("Notch"));
    expectHeld(SubParam::OutputPeqType + 2, 14);
    expectHeld(SubParam::OutputPeqGain + 2, 30);
    const auto& p = params(A);
    expectReached(5, {1, 0, 2, 14, p[SubParam::OutputPeqFreqHigh + 2], p[SubParam::OutputPeqFreqLow + 2],
                      p[SubParam::OutputPeqQ + 2], 30});
}

TEST_F(SubFilters, BypassTwiceRestoresTheGainByte) {
    const uint8_t before = params(A)[SubParam::InputPeqGain];
    window->LblEQsByp_Click(0);
    expectHeld(SubParam::InputPeqGain, uint8_t(before ^ 0x80));
    window->LblEQsByp_Click(0);
    expectHeld(SubParam::InputPeqGain, before);
}

// A handle dragged beyond the graph stops at 20 Hz and +15 dB; a pass shape moves only sideways.
TEST_F(SubFilters, HandleDragsAreHeldInsideTheGraph) {
    // The handles show only while the cursor is on and the page's EQ is not bypassed.
    ViewStates::record(A)->ViewWords[0] = 0;
    params(A)[SubParam::InputEqBypass] = 1;
    window->LabelCursor_Click();
    platform::ClickableLabel* handle = strip(0).handle;
    EXPECT_FALSE(handle->isVisibleTo(window));
    window->LabelEqByp_Click(0);
    ASSERT_TRUE(handle->isVisibleTo(window));
    // A Bell at 1000 Hz.
    params(A)[SubParam::InputPeqType] = 0;
    typeInto(strip(0).frequency, QStringLiteral("1000"));
    expectHeld(SubParam::InputPeqFreqLow, 232);
    clearAll();
    // Grabbed by its middle, which sits on the band's point, and moved straight up: only the gain
    // changes, the units keep the band's frequency.
    const QPoint centre(handle->width() / 2, handle->height() / 2);
    EXPECT_EQ(handle->width(), handle->height());
    dragThrough(handle, centre, {centre - QPoint(0, 20)});
    EXPECT_EQ(strip(0).frequency->text(), QStringLiteral("1000"));
    EXPECT_GT(strip(0).gain->text().toDouble(), 0);
    expectHeld(SubParam::InputPeqFreqHigh, 3);
    expectHeld(SubParam::InputPeqFreqLow, 232);
    clearAll();
    dragThrough(handle, centre, {QPoint(-3000, -3000)});
    EXPECT_EQ(strip(0).frequency->text(), QStringLiteral("20"));
    EXPECT_EQ(strip(0).fader->Slider->value(), 1);
    expectHeld(SubParam::InputPeqGain, 60);
    expectHeld(SubParam::InputPeqFreqLow, 20);
    clearAll();
    params(A)[SubParam::InputPeqType] = 10;  // High Pass 1st: no gain
    const int top = handle->y();
    dragThrough(handle, centre, {QPoint(centre.x() + 3000, centre.y() + 3000)});
    EXPECT_EQ(handle->y(), top);
    EXPECT_EQ(strip(0).frequency->text(), QStringLiteral("20000"));
    expectHeld(SubParam::InputPeqFreqHigh, 78);
    expectHeld(SubParam::InputPeqFreqLow, 32);
}

// ---- EQ switches and FLAT -------------------------------------------------------------------------

TEST_F(SubFilters, EqSwitchFlipsBitZeroOnly) {
    params(A)[SubParam::InputEqBypass] = 0;
    window->LabelEqByp_Click(0);
    expectReached(6, {0, 0, 1, 0, 0, 0, 0, 0});
    expectHeld(SubParam::InputEqBypass, 1);
    EXPECT_EQ(window->LabelEqByp[0]->text(), QStringLiteral("OFF"));
    clearAll();
    window->LabelEqByp_Click(0);
    expectReached(6, {0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(window->LabelEqByp[0]->text(), QStringLiteral("ON"));
    goToOutput();
    for (int16_t slot : {A, B, C}) params(slot)[SubParam::OutputEqBypass] = 6;
    window->LabelEqByp_Click(1);
    EXPECT_EQ(params(A)[SubParam::OutputEqBypass], 7);
    expectReached(6, {1, 0, 1, 0, 0, 0, 0, 0});
}

// An output page with a bell at +6 dB, a high-pass and a bypassed bell: the bell goes to 0 dB, the
// high-pass is bypassed at 0 dB (158), the bypassed bell stays so; No changes nothing.
TEST_F(SubFilters, FlatZeroesBellsAndBypassesFiltersWithoutGain) {
    goToOutput();
    auto& p = params(A);
    p[SubParam::OutputPeqType + 0] = 0;
    p[SubParam::OutputPeqGain + 0] = 42;
    p[SubParam::OutputPeqType + 1] = 11;
    p[SubParam::OutputPeqGain + 1] = 30;
    p[SubParam::OutputPeqType + 2] = 0;
    p[SubParam::OutputPeqGain + 2] = 158 + 4;
    const auto before = p;
    boxes.answerNext(platform::Answer::No);
    window->LabelEqFlat_Click(1);
    EXPECT_EQ(params(A), before);
    EXPECT_TRUE(frames(A).empty());

    boxes.answerNext(platform::Answer::Yes);
    window->LabelEqFlat_Click(1);
    EXPECT_EQ(p[SubParam::OutputPeqGain + 0], 30);
    EXPECT_EQ(p[SubParam::OutputPeqGain + 1], 158);
    EXPECT_EQ(p[SubParam::OutputPeqGain + 2], 158);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(unitParam(A, SubParam::OutputPeqGain + k), p[size_t(SubParam::OutputPeqGain + k)]) << k;
    EXPECT_EQ(unitParam(B, SubParam::OutputPeqGain + 1), 158);
    EXPECT_EQ(frames(A).size(), 8u);
    EXPECT_EQ(frames(B).size(), 8u);
}

}  // namespace
