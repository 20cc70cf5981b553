// Numbers as the user types and reads them, under a point and a comma separator.
#include "platform/ui/Locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The separator is state shared by the whole process. Resetting it after each test keeps a comma
// chosen by the last case from changing how later tests read numbers.
class LocaleNumbers : public ::testing::Test {
protected:
    void TearDown() override { platform::Locale::reset(); }
    static void useComma(bool comma) { platform::Locale::state().DecimalCommaFlag = comma ? -1 : 0; }
};

// The other separator is refused, not tolerated: "0,1" is 0.1 under a comma and nothing under a
// point. One digit on either side of the separator is enough, so ".5" and "5." pass while "." does
// not.
TEST_F(LocaleNumbers, ATextIsANumberOnlyInTheUsersOwnFormat) {
    struct Case { const char* text; bool comma; std::optional<double> value; };
    const std::vector<Case> cases{
        {"24000", false, 24000.0}, {"-15", false, -15.0},     {"+3", false, 3.0},
        {"0.1", false, 0.1},       {".5", false, 0.5},        {"5.", false, 5.0},
        {" 20 ", false, 20.0},     {"0,1", true, 0.1},        {"-2,5", true, -2.5},
        {"0,1", false, std::nullopt}, {"0.1", true, std::nullopt}, {"", false, std::nullopt},
        {"-", false, std::nullopt},   {".", false, std::nullopt},  {",", true, std::nullopt},
        {"1.2.3", false, std::nullopt}, {"1-2", false, std::nullopt}, {"--1", false, std::nullopt},
        {"1e3", false, std::nullopt},   {"abc", false, std::nullopt}, {"1 000", false, std::nullopt},
        {"0x10", false, std::nullopt},  {"1/3", false, std::nullopt}, {"OFF", false, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" comma " << c.comma);
        useComma(c.comma);
        // Comparing the optionals covers both outcomes at once: a refusal equals only nullopt, and
        // a number must match exactly.
        EXPECT_EQ(platform::Locale::numberOf(QString::fromUtf8(c.text)), c.value);
    }
    // So many digits that the value is no longer finite.
    useComma(false);
    // 400 nines come to about 1e400, above the largest double of about 1.8e308. The text is well
    // formed but is still refused.
    EXPECT_EQ(platform::Locale::numberOf(QString(400, QLatin1Char('9'))), std::nullopt);
}

// Octet fields also take an exponent after the digits.
TEST_F(LocaleNumbers, AnExponentOnlyWhereTheFieldTakesOne) {
    struct Case { const char* text; bool comma; std::optional<double> value; };
    // The exponent must be a whole number with at least one digit, and digits must come before the
    // "e". "1e999" is well formed but not finite, so it is refused too.
    const std::vector<Case> cases{
        {"1e2", false, 100.0},  {"9e9", false, 9e9},        {"1.5E-1", false, 0.15}, {"-2e+1", false, -20.0},
        {"1,5e1", true, 15.0},  {"1e", false, std::nullopt}, {"e2", false, std::nullopt}, {"1e2.5", false, std::nullopt},
        {"1e2e3", false, std::nullopt}, {"1e-", false, std::nullopt}, {"1e999", false, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" comma " << c.comma);
        useComma(c.comma);
        EXPECT_EQ(platform::Locale::numberOf(QString::fromUtf8(c.text), true), c.value);
    }
}

TEST_F(LocaleNumbers, ANumberIsWrittenShortWithTheUsersSeparator) {
    struct Case { double value; bool comma; const char* text; };
    // This form has no exponent at either end of the scale: 1e21 is written with all 21 zeros and
    // 1e-7 as "0.0000001". That lets it be read back without the exponent option. Negative zero
    // loses its sign.
    const std::vector<Case> cases{
        {24000, false, "24000"}, {20, false, "20"},     {0.1, false, "0.1"},   {0.1, true, "0,1"},
        {-15, false, "-15"},     {-2.5, true, "-2,5"},  {120, false, "120"},   {0.333, false, "0.333"},
        {-0.0, false, "0"},      {1e21, false, "1000000000000000000000"},    {1e-7, false, "0.0000001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        useComma(c.comma);
        EXPECT_EQ(platform::Locale::numberText(c.value), QString::fromUtf8(c.text));
        // What is written reads back as the same number.
        EXPECT_EQ(platform::Locale::numberOf(platform::Locale::numberText(c.value)), c.value == 0 ? 0.0 : c.value);
    }
}

// The editor's text of a Double in files: 15 significant digits and an exponent where needed.
TEST_F(LocaleNumbers, ADoubleIsWrittenInFifteenDigits) {
    struct Case { double value; bool comma; const char* text; };
    // The sixteenth digit decides the rounding: 123456789012345678 keeps 1.23456789012346, as the
    // 6 after the 5 rounds it up. 0.0001 is still written plainly, while 1.5e-5 takes an exponent,
    // padded to two digits.
    const std::vector<Case> cases{
        {0.1, false, "0.1"},          {1.0 / 3, true, "0,333333333333333"}, {-2.5e-9, false, "-2.5E-09"},
        {-0.0, false, "0"},           {1, false, "1"},                       {0.0001, false, "0.0001"},
        {1.5e-5, true, "1,5E-05"},    {123456789012345678.0, false, "1.23456789012346E+17"},
        {-0.123456789012345678, false, "-0.123456789012346"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        useComma(c.comma);
        EXPECT_EQ(platform::Locale::doubleText(c.value), QString::fromUtf8(c.text));
        // What is written reads back within the 15 digits kept.
        const auto back = platform::Locale::numberOf(platform::Locale::doubleText(c.value), true);
        // Stops the test before the next line would read an empty optional.
        ASSERT_TRUE(back.has_value());
        // Rounding to 15 significant digits moves a value by at most 5 parts in 1e15, so the
        // relative tolerance of 1e-14 covers it. For zero the tolerance is zero as well, and the
        // text must read back as exactly 0.
        EXPECT_NEAR(*back, c.value, std::fabs(c.value) * 1e-14);
    }
}

}  // namespace
