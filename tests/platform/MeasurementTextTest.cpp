// The analysers' text exports: impulse and frequency-response texts, and the impulse's peak.
#include "platform/numeric/MeasurementText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace platform::numeric;

namespace {

// An impulse text of `count` samples `spacingMs` apart: 1 at sample 3, 0.5 elsewhere... small.
std::string impulse(double spacingMs, int count, const char* end = "\r\n") {
    std::string text = std::string("Frequency,Values") + end;
    for (int i = 0; i < count; ++i) {
        char line[64];
        // Ten decimals keep the spacing fine enough to recover the rate: at 48 kHz it is written
        // as 0.0208333333 ms. Sample 3 is 1 where the ramp of 0.01 per sample would give 0.03, so
        // a reader one line off would find 0.02 or 0.04 there.
        std::snprintf(line, sizeof line, "%.10f,%g%s", i * spacingMs, i == 3 ? 1.0 : 0.01 * i, end);
        text += line;
    }
    return text;
}

}  // namespace

TEST(MeasurementText, ImpulseRateSamplesAndRefusals) {
    struct Case {
        const char* what;
        std::string text;
        // No rate means the text must be refused, and the sample count is then not looked at.
        std::optional<int> rate;
        size_t samples = 0;
    };
    // The rate is 1000 divided by the spacing in milliseconds: 0.5 ms gives 2000 Hz. A spacing of
    // 0.001 ms gives 1 MHz and 3000 ms a third of a hertz, both outside the accepted range. A
    // single data line has no spacing, and equal times would divide by zero. Empty lines are
    // accepted only after the data.
    const Case cases[] = {
        {"48 kHz spacing", impulse(1000.0 / 48000, 1000), 48000, 1000},
        {"44.1 kHz spacing", impulse(1000.0 / 44100, 1000), 44100, 1000},
        {"LF line ends", impulse(1000.0 / 48000, 10, "\n"), 48000, 10},
        {"CR line ends", impulse(1000.0 / 48000, 10, "\r"), 48000, 10},
        {"empty lines after the data", impulse(1000.0 / 48000, 10) + "\r\n\r\n", 48000, 10},
        {"further fields ignored", "FREQUENCY,VALUES\r\n0,0.5,9\r\n0.5,1,x\r\n", 2000, 2},
        {"header and one line", impulse(1000.0 / 48000, 1), std::nullopt},
        {"header alone", "Frequency,Values\r\n", std::nullopt},
        {"empty line among the data", "Frequency,Values\r\n0,1\r\n\r\n0.5,2\r\n1,3\r\n", std::nullopt},
        {"a line without a comma", "Frequency,Values\r\n0,1\r\n0.5\r\n", std::nullopt},
        {"not a number", "Frequency,Values\r\n0,1\r\n0.5,one\r\n", std::nullopt},
        {"equal times", "Frequency,Values\r\n0.5,1\r\n0.5,2\r\n", std::nullopt},
        {"rate above 384 kHz", impulse(0.001, 3), std::nullopt},
        {"rate below 1 Hz", impulse(3000, 3), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ImpulseText> read = ReadImpulseText(c.text);
        ASSERT_EQ(read.has_value(), c.rate.has_value());
        if (!read) continue;
        EXPECT_EQ(read->rate, *c.rate);
        ASSERT_EQ(read->samples.size(), c.samples);
        // The marked sample exists only in the longer texts; the case with two samples would be
        // read past its end.
        if (c.samples > 3) {
            EXPECT_EQ(read->samples[3], 1.0);
        }
    }
    // The two names may follow other text and be in either case, but a blank between them is
    // refused.
    EXPECT_TRUE(IsImpulseHeader("time, FREQUENCY,VALUES"));
    EXPECT_TRUE(IsImpulseHeader("frequency,values"));
    EXPECT_FALSE(IsImpulseHeader("Frequency, Values"));
    EXPECT_FALSE(IsImpulseHeader(""));
}

TEST(MeasurementText, PeakSampleTakesTheNegativePeakOnlyWhenTwiceAsLargeAndFirst) {
    struct Case {
        std::vector<double> x;
        int peak;
    };
    // In the first case 0.9 is more than twice 0.3 and comes earlier, so index 1 wins. Exactly
    // twice is not enough: -0.6 against 0.3 still gives the positive peak. Of equal peaks the
    // first counts. An empty input also gives 0, so the result is no valid index there.
    const Case cases[] = {{{0.2, -0.9, 0.3}, 1}, {{0.3, -0.9}, 0}, {{-0.6, 0.3}, 1}, {{0, 0, 0}, 0}, {{}, 0},
                          {{0.1, 0.5, 0.5}, 1}, {{-0.5, -0.9, 0.4}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x.size());
        EXPECT_EQ(FindPeakSample(c.x), c.peak);
    }
}

TEST(MeasurementText, ResponseColumnsFillFromTheRowAbove) {
    using V = std::vector<double>;
    struct Case {
        const char* what;
        std::string text;
        std::optional<V> magnitude;
        V frequency = {};
    };
    const std::string body = "100\t-3.5\t12\t1\r\n200\t-4\t13\t1\r\n300\t-5\t14\t1\r\n400\t-6\t15\t1\r\n";
    // The lone "-" in the row at 500 takes -6 from the row above. A first row has nothing above
    // it, so "x" there refuses the whole text. Infinite or overflowing values are refused, not
    // filled in: a 1 with 400 zeros and "e-1" is still 1e399.
    const Case cases[] = {
        {"points", "h\r\nh\r\n" + body + "500\t-\t16\t1\r\n", V{-3.5, -4, -5, -6, -6}, V{100, 200, 300, 400, 500}},
        {"commas", "h\r\nh\r\n100\t-3,5\t12\t1\r\n200\t-4\t13,0\t1\r\n", V{-3.5, -4}, V{100, 200}},
        {"LF and a fifth field", "h\nh\n100\t1\t2\t3\t4\n", V{1}, V{100}},
        {"CR only", "h\rh\r100\t1\t2\t3\r", V{1}, V{100}},
        {"three columns", "h\r\nh\r\n100\t1\t2\r\n", std::nullopt},
        {"headers only", "h\r\nh\r\n", std::nullopt},
        {"first row not a number", "h\r\nh\r\n100\tx\t2\t3\r\n", std::nullopt},
        {"an infinite value", "h\r\nh\r\n100\t1\t2\t3\r\n200\tinf\t2\t3\r\n", std::nullopt},
        {"a value beyond a double", "h\r\nh\r\n100\t1\t2\t3\r\n200\t1e999\t2\t3\r\n", std::nullopt},
        {"beyond a double with a negative exponent",
         "h\r\nh\r\n100\t1\t2\t3\r\n200\t1" + std::string(400, '0') + "e-1\t2\t3\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ResponseColumns> read = ReadResponseText(c.text);
        ASSERT_EQ(read.has_value(), c.magnitude.has_value());
        if (!read) continue;
        EXPECT_EQ(read->field2, *c.magnitude);
        // Checks that a filled-in magnitude has not shifted the frequencies beside it.
        EXPECT_EQ(read->field1, c.frequency);
    }
    // The limit counts the header lines too: two headers and two rows make four lines against 3,
    // while one row fewer just fits.
    EXPECT_FALSE(ReadResponseText("h\nh\n1\t2\t3\t4\n2\t2\t3\t4\n", 3).has_value()) << "more lines than allowed";
    EXPECT_TRUE(ReadResponseText("h\nh\n1\t2\t3\t4\n", 3).has_value());
}
