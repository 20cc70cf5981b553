// Numbers in text files of other tools, whichever decimal mark their locale wrote.
#include "platform/numeric/NumberText.h"

#include <gtest/gtest.h>

#include <optional>

TEST(NumberText, EitherMarkSignExponentAndBlanks) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"0.25", 0.25},   {"0,25", 0.25},      {"-0,5", -0.5},     {"+2", 2.0},      {" 1.5E-07\r\n", 1.5e-7},
        {"3e2", 300.0},   {".5", 0.5},         {"5.", 5.0},        {"-1e+3", -1000.0}, {"", std::nullopt},
        {"  ", std::nullopt}, {"1.000,5", std::nullopt}, {"1,2,3", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"0x10", std::nullopt}, {"+-1", std::nullopt},  {"1e999", std::nullopt},
        {"2 3", std::nullopt}, {"12a", std::nullopt},  {"-", std::nullopt},    {"e5", std::nullopt},
        // Beyond a double's range reads as nothing whatever the exponent's sign; below it, as 0.
        {"1e-999", 0.0}, {"-1e-999", 0.0}, {"0.0001e-999", 0.0}, {"0e999", 0.0}, {"1e-99999999999999999999", 0.0},
        {"1e99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::numeric::ParseDecimal(c.text), c.value);
    }
    // The order is the mantissa's and the exponent's together: a long mantissa with a small
    // negative exponent is still far above the range, and many zeros after the mark below it.
    // Built by append: GCC 12 at -O3 takes operator+ on long strings for an overflow of the
    // small-string buffer and stops the build.
    const auto text = [](const char* head, char fill, const char* tail) {
        std::string s(head);
        s.append(400, fill).append(tail);
        return s;
    };
    const std::pair<std::string, std::optional<double>> orders[] = {
        {text("1", '0', "e-1"), std::nullopt}, {text("-1", '0', "e-50"), std::nullopt},
        {text("1", '0', "e-500"), 1e-100},      {text("0.", '0', "1e-10"), 0.0},
        {text("0.", '0', "1e350"), 1e-51},
    };
    for (const auto& [text, value] : orders) {
        SCOPED_TRACE(text.substr(0, 8) + "..." + text.substr(text.size() - 6));
        EXPECT_EQ(platform::numeric::ParseDecimal(text), value);
        EXPECT_EQ(platform::numeric::IsNonFiniteNumber(text), !value.has_value());
    }
}
