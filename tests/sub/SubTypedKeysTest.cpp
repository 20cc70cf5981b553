// The SUB window's typed fields answer a key they do not take: the warning box, and the mark the
// field types in its place; an Enter on such a text warns again and sends nothing.
#include "tests/sub/SubWindowFixture.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/SubEntryKeys.h"

#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

using namespace editor;
using namespace subtest;
namespace Keys = SubEntryKeys;

// These tests type into the window's fields with simulated keys and check three things: the text
// left in the field, the warning boxes raised, and that units and parameter image stay untouched.
// The fixture's scripted boxes record each warning, and texts() returns them in order, so one
// comparison covers both their wording and their number. One test asks the key rule directly,
// without the window, for the character and warning it gives for a key. The language and
// control-event flags are globals, so the test that changes them sets them back itself.
class TypedKeys : public SubWindowA {
protected:
    // Clears the field as a user would and types `text` key by key, without Enter.
    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        // Emptied by a key and not by setText, so a warning raised by the Backspace itself would
        // show up in the counts.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    std::vector<QString> texts() const {
        std::vector<QString> out;
        for (const platform::Message& m : boxes.shown()) out.push_back(m.text);
        return out;
    }
};

// The two leading blanks belong to the message, since the texts are compared whole.
const QString kValue = QStringLiteral("  Incorrect value");
const QString kQ = QStringLiteral("  Incorrect Q value");

struct RefusedCase {
    const char* name;
    int16_t page;
    // A function, so that the field is looked up in the window after the page has been switched.
    std::function<QLineEdit*(FrmEditSub*)> field;
    const char* typed;
    const char* shown;         // after the keys
    // The Enter is answered like a refused key, so fields that put a mark in place of a key gain
    // one more.
    const char* afterEnter;    // after an Enter on that text
    QString warning;
    size_t warnings;           // boxes while typing
};

TEST_F(TypedKeys, ARefusedKeyIsToldMarkedAndNothingReachesTheUnits) {
    const RefusedCase cases[] = {
        {"gate threshold", 0, [](FrmEditSub* w) { return w->NGText[0]; }, "6x", "6?", "6??", kValue, 1},
        {"compressor ratio: the colon itself", 0, [](FrmEditSub* w) { return w->CmpText[1]; }, "4:", "4?", "4??", kValue, 1},
        {"Lo-Boost", 0, [](FrmEditSub* w) { return w->TextDLF[0]; }, "4a", "4?", "4??", kValue, 1},
        {"source gain", 0, [](FrmEditSub* w) { return w->TextGainSrc[0]; }, "-6dB", "-6??", "-6???", kValue, 2},
        {"noise level", 0, [](FrmEditSub* w) { return w->TextNoiseLev; }, "-3x", "-3?", "-3??", kValue, 1},
        {"gain fader", 0, [](FrmEditSub* w) { return w->TextInGain[0]; }, "1x", "1?", "1??", kValue, 1},
        {"PEQ gain", 0, [](FrmEditSub* w) { return w->EqStrip[0].gain; }, "3x", "3?", "3??", kValue, 1},
        {"PEQ frequency: the key stays", 0, [](FrmEditSub* w) { return w->EqStrip[0].frequency; }, "1k", "1k", "1k", kValue, 1},
        {"PEQ Q: a blank instead", 0, [](FrmEditSub* w) { return w->EqStrip[0].q; }, "x", " ", "  ", kQ, 1},
        {"hard limiter", 1, [](FrmEditSub* w) { return w->HLimText[0]; }, "-1/", "-1?", "-1??", kValue, 1},
        {"output makeup", 1, [](FrmEditSub* w) { return w->HLimText[1]; }, "2_", "2?", "2??", kValue, 1},
    };
    logInAdmin(A);
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        window->SetPageTab(A, c.page);
        QLineEdit* box = c.field(window);
        ASSERT_TRUE(box->isEnabled());
        // Cleared after the page switch, so that only what the typing causes is counted.
        clearAll();
        boxes.clear();
        const auto before = params(A);
        type(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
        ASSERT_EQ(boxes.shown().size(), c.warnings);
        for (const platform::Message& m : boxes.shown()) {
            EXPECT_EQ(m.text, c.warning);
            EXPECT_EQ(m.title, "Warning");
            EXPECT_EQ(m.icon, platform::Icon::None);
        }
        const size_t warned = boxes.shown().size();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.afterEnter));
        ASSERT_EQ(boxes.shown().size(), warned + 1) << "the Enter on a text that is no number";
        EXPECT_EQ(boxes.shown().back().text, c.warning);
        EXPECT_TRUE(frames(A).empty());
        // B is linked to A, so a change passed on to the linked units would show here.
        EXPECT_TRUE(frames(B).empty());
        EXPECT_EQ(params(A), before);
    }
}

TEST_F(TypedKeys, TheWarningSpeaksTheUsersLanguageAndWaitsWhileTheWindowFillsItself) {
    globals().LanguageFlag = 1;
    type(window->CmpText[0], QStringLiteral("x"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("  不正确的值"));
    EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8("警告"));
    type(window->EqStrip[1].q, QStringLiteral("x"));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, QString::fromUtf8("  不正确的 Q 值"));
    // Back to English before the last check, which compares with kValue.
    globals().LanguageFlag = 0;
    boxes.clear();

    // While the program sets the controls the compressor and PEQ fields take keys as they come;
    // the gate's field answers all the same.
    globals().SuppressControlEvents = -1;
    type(window->CmpText[0], QStringLiteral("x"));
    type(window->EqStrip[1].gain, QStringLiteral("y"));
    EXPECT_EQ(window->CmpText[0]->text(), "x");
    EXPECT_EQ(window->EqStrip[1].gain->text(), "y");
    EXPECT_TRUE(boxes.shown().empty());
    type(window->NGText[0], QStringLiteral("x"));
    // Set back as soon as the typing is done, because the flag is global and other controls heed
    // it.
    globals().SuppressControlEvents = 0;
    EXPECT_EQ(window->NGText[0]->text(), "?");
    EXPECT_EQ(texts(), std::vector<QString>{kValue});
}

TEST_F(TypedKeys, SignsAndSeparatorsPassWhereTheFieldTakesThem) {
    struct Case {
        Keys::Field field;
        int16_t key;
        int16_t typed;
        Keys::Warning warning;
    };
    // A comma turns into the decimal separator in Value and Q fields but stays a comma in
    // Loudness. Frequency warns even about a point or a minus and still passes the key on, so a
    // warning does not imply a replaced character; Q turns a minus into a blank.
    const Case cases[] = {
        {Keys::Field::Value, '-', '-', Keys::Warning::None},
        {Keys::Field::Value, '+', '+', Keys::Warning::None},
        {Keys::Field::Value, ',', '.', Keys::Warning::None},
        {Keys::Field::Value, 22, 22, Keys::Warning::None},
        {Keys::Field::Value, 'e', '?', Keys::Warning::Value},
        {Keys::Field::Loudness, ',', ',', Keys::Warning::None},
        {Keys::Field::Frequency, '.', '.', Keys::Warning::Value},
        {Keys::Field::Frequency, '-', '-', Keys::Warning::Value},
        {Keys::Field::Q, ',', '.', Keys::Warning::None},
        {Keys::Field::Q, '-', ' ', Keys::Warning::QValue},
        {Keys::Field::Q, 13, 13, Keys::Warning::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.field) << " key " << c.key);
        // The separator is handed in, so these cases do not depend on the user's regional
        // settings.
        const Keys::Key got = Keys::ruleFor(c.field, c.key, QLatin1Char('.'));
        EXPECT_EQ(got.type, c.typed);
        EXPECT_EQ(got.warning, c.warning);
    }
    // Typed in the window: a comma in a gain field comes out as the user's separator and the
    // value is taken.
    type(window->CmpText[5], QStringLiteral("1,5"));
    EXPECT_EQ(window->CmpText[5]->text(), "1.5");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TypedKeys, AnEmptyDelayIsToldAndLeftAsItIs) {
    type(window->TextDly[0], QStringLiteral("   "));
    QTest::keyClick(window->TextDly[0], Qt::Key_Return);
    // Exactly one box: the three blanks pass silently and only the Enter warns. Unlike the fields
    // above, this one gets no mark added.
    EXPECT_EQ(texts(), std::vector<QString>{kValue});
    EXPECT_EQ(window->TextDly[0]->text(), "   ");
    EXPECT_TRUE(frames(A).empty());
}

}  // namespace
