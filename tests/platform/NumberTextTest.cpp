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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::numeric::ParseDecimal(c.text), c.value);
    }
}
