/*
 * Checks the key filter of numeric fields and the lookup of the user's decimal separator. Each
 * KeyCase row describes a field, the typed key and the two flags, and says what key, text and
 * result must come back. The filter gets the key by reference and may keep, replace or zero it; on
 * Enter it may also rewrite the field's text. The separator flag and Qt's default locale are
 * shared by the whole process, so the tests put both back.
 */
#include "platform/ui/Locale.h"

#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using platform::Locale::ValidateNumericKey;

struct KeyCase {
    const char* name;
    const char* text;     // field text before the key
    int caret;            // caret position
    int16_t key;          // typed character code
    int16_t allowDecimal;
    int16_t strict;
    int32_t decimalComma; // the user's separator: -1 ",", 0 "."
    int16_t keyAfter;     // 0 dropped, else the character the field receives
    const char* textAfter;
    int16_t result;
    // A negative start means the row has no selection.
    int selectFrom = -1;  // with a selection the key replaces it: from here, selectLength long
    int selectLength = 0;
};

class KeyFilter : public ::testing::TestWithParam<KeyCase> {
protected:
    // Puts back the shared separator flag, which would otherwise carry over into the next row.
    void TearDown() override { platform::Locale::reset(); }
};

TEST_P(KeyFilter, KeepsDropsOrTidiesAsTheFieldExpects) {
    const KeyCase& c = GetParam();
    platform::Locale::state().DecimalCommaFlag = c.decimalComma;
    QLineEdit field;
    field.setText(QString::fromUtf8(c.text));
    field.setCursorPosition(c.caret);
    // Comes after the caret is set, since moving the cursor clears a selection.
    if (c.selectFrom >= 0) field.setSelection(c.selectFrom, c.selectLength);
    // A copy, because the filter changes it in place and the row is const.
    int16_t key = c.key;
    EXPECT_EQ(ValidateNumericKey(field, key, c.allowDecimal, c.strict), c.result);
    EXPECT_EQ(key, c.keyAfter);
    // The filter does not insert the character itself: typing 5 into "12" leaves "12" and returns
    // the 5 for the field to insert.
    EXPECT_EQ(field.text(), QString::fromUtf8(c.textAfter));
}

// Control keys 8, 13 and 22 pass even in strict rows. Result 1 appears in the Enter rows alone,
// where "1:4" and "4:1" both become "4" and "-00" becomes "-90.5". Selection rows judge the text
// that would remain: in "1.5" with ".5" selected a new point is kept, while in "1.25" with "25"
// selected the old point stays and the new one is dropped.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFilter,
    ::testing::Values(
        KeyCase{"Digit", "12", 2, '5', 0, -1, 0, '5', "12", 0},
        KeyCase{"Backspace", "12", 2, 8, 0, -1, 0, 8, "12", 0},
        KeyCase{"Paste", "12", 2, 22, 0, -1, 0, 22, "12", 0},
        KeyCase{"LetterStrictDropped", "12", 2, 'a', 0, -1, 0, 0, "12", 0},
        KeyCase{"LetterLooseKept", "12", 2, 'a', 0, 0, 0, 'a', "12", 0},
        KeyCase{"MinusAtStart", "12", 0, '-', 0, -1, 0, '-', "12", 0},
        KeyCase{"MinusAfterFirstChar", "12", 1, '-', 0, -1, 0, 0, "12", 0},
        KeyCase{"SecondMinus", "-12", 0, '-', 0, -1, 0, 0, "-12", 0},
        KeyCase{"CommaBecomesPoint", "1", 1, ',', -1, -1, 0, '.', "1", 0},
        KeyCase{"SecondPointDropped", "1.5", 3, ',', -1, -1, 0, 0, "1.5", 0},
        KeyCase{"PointBecomesCommaUnderCommaLocale", "1", 1, '.', -1, -1, -1, ',', "1", 0},
        KeyCase{"PointWithoutDecimals", "1", 1, '.', 0, -1, 0, 0, "1", 0},
        KeyCase{"Space", "1", 1, ' ', -1, -1, 0, 0, "1", 0},
        KeyCase{"Plus", "1", 1, '+', -1, -1, 0, 0, "1", 0},
        KeyCase{"EnterRatioOneTo", "1:4", 3, 13, 0, -1, 0, 13, "4", 1},
        KeyCase{"EnterRatioToOne", "4:1", 3, 13, 0, -1, 0, 13, "4", 1},
        KeyCase{"EnterOneToOne", "1:1", 3, 13, 0, -1, 0, 13, "1", 1},
        KeyCase{"EnterMinusInfinity", "-00", 3, 13, 0, -1, 0, 13, "-90.5", 1},
        KeyCase{"EnterMinusInfinityLonger", "-005", 4, 13, 0, -1, 0, 13, "-90.5", 1},
        KeyCase{"EnterZero", "0", 1, 13, 0, -1, 0, 13, "0", 1},
        KeyCase{"MinusOverWholeSelection", "7", 1, '-', -1, -1, 0, '-', "7", 0, 0, 1},
        KeyCase{"MinusOverSelectedSign", "-7", 2, '-', -1, -1, 0, '-', "-7", 0, 0, 2},
        KeyCase{"MinusOverSelectionNotAtStart", "17", 2, '-', -1, -1, 0, 0, "17", 0, 1, 1},
        KeyCase{"MinusOverSelectionLeavingSign", "-17", 3, '-', -1, -1, 0, 0, "-17", 0, 1, 2},
        KeyCase{"PointOverSelectedPoint", "1.5", 3, '.', -1, -1, 0, '.', "1.5", 0, 1, 2},
        KeyCase{"PointOverSelectionKeepingPoint", "1.25", 4, '.', -1, -1, 0, 0, "1.25", 0, 2, 2},
        KeyCase{"EnterWithSelectionTidiesWholeText", "1:4", 3, 13, 0, -1, 0, 13, "4", 1, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocaleString, DecimalSeparatorFollowsTheUsersLocale) {
    // A default-constructed QLocale is the current default, kept here to be restored at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(platform::Locale::GetLocaleString(0, platform::Locale::LOCALE_SDECIMAL), ".");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(platform::Locale::GetLocaleString(0, platform::Locale::LOCALE_SDECIMAL), ",");
    // An unknown item number gives an empty string.
    EXPECT_EQ(platform::Locale::GetLocaleString(0, 9999), "");
    QLocale::setDefault(saved);
}

}  // namespace
