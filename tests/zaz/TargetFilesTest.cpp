// The target and post-EQ preset files: what a file must hold to be taken, what it fills, and
// what the writers make of the rows, with either decimal mark.
#include "zaz/state/TargetFiles.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

namespace S = zaz::state;
namespace rq = platform::roomeq;

// Numbers as a user's settings write them: shortest, 15 digits, the user's mark.
S::NumberWriter writer(char separator) {
    // The mark is captured by value, so the returned writer stays valid after this call ends.
    return [separator](double value) {
        char text[64];
        // 15 digits keep typed decimals short: 0.7 gives "0.7", where 17 digits would give
        // "0.69999999999999996". The loop below looks for a point, so this relies on a C locale
        // whose decimal mark is a point.
        std::snprintf(text, sizeof text, "%.15g", value);
        std::string out = text;
        for (char& c : out)
            if (c == '.') c = separator;
        return out;
    };
}

// Ends each line with CR LF, the last one too. An empty string thus becomes an empty line, which
// is what closes the segment part before EQ.
std::string lines(std::initializer_list<const char*> all) {
    std::string out;
    for (const char* line : all) out += std::string(line) + "\r\n";
    return out;
}

std::string repeated(const char* line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += std::string(line) + "\r\n";
    return out;
}

TEST(TargetFiles, WhatATargetFileMustHold) {
    struct Case {
        const char* what;
        std::string text;
        bool taken;
        size_t segments, filters;
        int base;  // -1: no base line
    };
    // A segment line is start, stop, gain; a filter line is frequency, Q, gain. Refused cases
    // leave their counts at 0 and the base at -1, which are not compared. Twelve filters are all
    // returned, and a bad line far down still refuses the whole file, so the reader must not stop
    // checking once a grid would be full.
    const Case cases[] = {
        {"segments and a filter", lines({"TC", "2", "20 200 -3", "200 2000 1.5", "", "EQ", "1000 0.7 -3", ""}), true, 2, 1, 2},
        {"AUTO as base", lines({"TC", "1", "100 1000 -1", "", "EQ", ""}), true, 1, 0, 1},
        {"Q 25 is refused", lines({"TC", "0", "", "EQ", "1000 25 0", ""}), false, 0, 0, -1},
        {"Q 20 is taken", lines({"TC", "0", "", "EQ", "1000 20 0", ""}), true, 0, 1, 0},
        {"gain 15.5 is refused", lines({"EQ", "1000 1 15.5", ""}), false, 0, 0, -1},
        {"19 Hz is refused", lines({"EQ", "19 1 0", ""}), false, 0, 0, -1},
        {"stop below start", lines({"TC", "0", "200 100 0", ""}), false, 0, 0, -1},
        {"start -1 is taken", lines({"TC", "0", "-1 0 0", ""}), true, 1, 0, 0},
        {"start beyond 24000", lines({"TC", "0", "24001 24001 0", ""}), false, 0, 0, -1},
        {"tabs part numbers as spaces do", lines({"TC", "0", "20\t200\t-3", ""}), true, 1, 0, 0},
        {"runs of blanks part numbers", lines({"TC", "0", "20  200 \t -3", ""}), true, 1, 0, 0},
        {"a fourth number is refused", lines({"TC", "0", "20 200 -3 5", ""}), false, 0, 0, -1},
        {"a missing number is refused", lines({"TC", "0", "20 200", ""}), false, 0, 0, -1},
        {"a word is refused", lines({"TC", "0", "20 200 steep", ""}), false, 0, 0, -1},
        {"another first line", lines({"XX", "0", ""}), false, 0, 0, -1},
        {"a first line in small letters with blanks", lines({"  tc ", "0", "20 200 -3", ""}), true, 1, 0, 0},
        {"a later small eq is no header", lines({"TC", "0", "20 200 -3", "eq", "1000 1 0", ""}), false, 0, 0, -1},
        {"after an empty line until EQ is skipped", lines({"TC", "0", "20 200 -3", "", "rubbish", "EQ", "1000 1 0", ""}),
         true, 1, 1, 0},
        {"only filters", lines({"EQ", "1000 1 0", "2000 2 -2", ""}), true, 0, 2, -1},
        {"an empty file", "", false, 0, 0, -1},
        {"twelve filters, all checked", "EQ\r\n" + repeated("1000 1 0", 12), true, 0, 12, -1},
        {"a bad twelfth filter", "EQ\r\n" + repeated("1000 1 0", 11) + "1000 1 99\r\n", false, 0, 0, -1},
        {"a bad forty-fifth segment", "TC\r\n0\r\n" + repeated("20 200 0", 44) + "200 20 0\r\n", false, 0, 0, -1},
        {"commas", lines({"TC", "0", "20,5 200 -1,5", "", "EQ", "1000 0,7 -3,5", ""}), true, 1, 1, 0},
    };
    // The expected results are the same under both marks: the user's mark may change the texts
    // shown, never whether a file is taken.
    for (char separator : {'.', ','}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", mark " << separator);
            const auto file = S::readTargetFile(c.text, S::TargetFileKind::Target, separator);
            ASSERT_EQ(file.has_value(), c.taken);
            if (!file) continue;
            EXPECT_EQ(file->Segments.size(), c.segments);
            EXPECT_EQ(file->Filters.size(), c.filters);
            // Keeps a file without a base line, which gives -1, apart from one whose base is 0.
            EXPECT_EQ(file->Base.value_or(-1), c.base);
        }
    }
}

TEST(TargetFiles, NumbersReadWithEitherMarkAndShowTheUsersMark) {
    // Mixes both marks, even within one line, so neither pass can succeed by accepting just the
    // user's own.
    const std::string text = lines({"TC", "0", "20,5 200.25 -1,5", "", "EQ", "1000 0.7 -3,5", ""});
    for (char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        const auto file = S::readTargetFile(text, S::TargetFileKind::Target, separator);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Segments[0].Value1, 20.5);
        EXPECT_EQ(file->Segments[0].Value2, 200.25);
        EXPECT_EQ(file->Filters[0].Value3, -3.5);
        const std::string mark(1, separator);
        // The text is rewritten, not copied from the file: "20,5" becomes "20.5" for a user with a
        // point, and below "0.7" becomes "0,7" for one with a comma.
        EXPECT_EQ(file->Segments[0].Text1, "20" + mark + "5");
        EXPECT_EQ(file->Filters[0].Text2, "0" + mark + "7");
    }
}

TEST(TargetFiles, APostFileTakesOnlyItsFilters) {
    EXPECT_TRUE(S::readTargetFile(lines({"EQ", "63 1.5 2.5", ""}), S::TargetFileKind::PostTarget, '.'));
    // A base line means nothing in a post-EQ file: as a data line it is refused.
    EXPECT_FALSE(S::readTargetFile(lines({"TC", "1", "20 200 0", ""}), S::TargetFileKind::PostTarget, '.'));
    // The Q of 0.05 is what gets this refused; the same 63 Hz was taken above.
    EXPECT_FALSE(S::readTargetFile(lines({"EQ", "63 0.05 0", ""}), S::TargetFileKind::PostTarget, '.'));
}

TEST(TargetFiles, ATakenFileFillsTheRowsTheCurveAndTheFilters) {
    rq::TargetSettings target;
    target.filters.assign(10, rq::PeqFilter{});
    S::ZazGridTable segments = S::makeGridTable(39), peq = S::makeGridTable(9);
    // Stands for a longer target loaded earlier. Without these ten rows the check that row 3 is
    // emptied would pass even if nothing were cleared.
    for (int16_t i = 0; i < 10; ++i) segments.Rows[size_t(i)] = {"1", "2", "3", -1, -1, 0};
    segments.LastRow = 9;
    S::ThreeArrays stored;
    const auto file = S::readTargetFile(
        lines({"TC", "0", "20 200 -3", "200 2000 1.5", "2000 20000 0", "", "EQ", "1000 0.7 -3", "63 2 4", ""}),
        S::TargetFileKind::Target, '.');
    ASSERT_TRUE(file);
    // The result is false here, where the file brings filter lines, and true further down, where
    // it brings none.
    EXPECT_FALSE(S::takeTargetFile(*file, target, segments, peq, &stored));
    ASSERT_EQ(target.segments.size(), 3u);
    EXPECT_EQ(target.segments[1], (rq::TargetSegment{200, 2000, 1.5}));
    // LastRow is an index, so three segments give 2 and an empty table gives -1.
    EXPECT_EQ(segments.LastRow, 2);
    EXPECT_EQ(segments.Rows[2].Col2, "20000");
    EXPECT_EQ(segments.Rows[3], S::ZazGridRow{}) << "rows of the longer target before are emptied";
    EXPECT_EQ(stored.c, (std::vector<double>{-3, 1.5, 0}));
    // The file's order changes on the way in: "63 2 4" is frequency, Q, gain, while filter and
    // grid row put the gain first, giving 63, 4, 2.
    EXPECT_EQ(target.filters[1], (rq::PeqFilter{true, 0, 63, 4, 2}));
    EXPECT_EQ(peq.Rows[1].Col1, "63");
    EXPECT_EQ(peq.Rows[1].Col2, "4");
    EXPECT_EQ(peq.Rows[1].Col3, "2");
    EXPECT_EQ(peq.LastRow, 1);
    // Filters beyond the file's two stay switched on and are made neutral by a gain of 0 dB.
    EXPECT_EQ(target.filters[5].gain, 0);
    EXPECT_TRUE(target.filters[5].on);

    // Without filter lines every PEQ row is emptied, every filter a 0 dB one.
    const auto noFilters = S::readTargetFile(lines({"TC", "0", "20 200 -3", ""}), S::TargetFileKind::Target, '.');
    ASSERT_TRUE(noFilters);
    EXPECT_TRUE(S::takeTargetFile(*noFilters, target, segments, peq));
    EXPECT_EQ(peq.LastRow, -1);
    for (const auto& f : target.filters) EXPECT_EQ(f.gain, 0);
}

// A saved empty target (its one point -1, 0, 0) comes back empty: the blank entry row.
TEST(TargetFiles, AnEmptyTargetWrittenAndReadIsEmptyAgain) {
    const rq::TargetSettings empty;
    S::ZazGridTable peq = S::makeGridTable(9);
    // The ten filters meet a table without rows in use, so no filter line is written; the EQ
    // header still is.
    const std::string text = S::targetFileText(0, empty.segments, std::vector<rq::PeqFilter>(10), peq, writer('.'));
    EXPECT_EQ(text, lines({"TC", "0", "-1 0 0", "", "EQ", ""}));
    const auto file = S::readTargetFile(text, S::TargetFileKind::Target, '.');
    ASSERT_TRUE(file);
    rq::TargetSettings back;
    S::ZazGridTable segments = S::makeGridTable(39);
    S::takeTargetFile(*file, back, segments, peq);
    EXPECT_EQ(back.segments, std::vector<rq::TargetSegment>{rq::TargetSegment{}});
    // The blank entry row counts as row 0, so LastRow is 0 and not -1, and its cells stay empty
    // instead of showing -1, 0 and 0.
    EXPECT_EQ(segments.LastRow, 0);
    EXPECT_EQ(segments.Rows[0], (S::ZazGridRow{"", "", "", -1, 0, 0}));
}

TEST(TargetFiles, WritersKeepTheFiltersInUseAndTheUsersMark) {
    std::vector<rq::PeqFilter> filters(10);
    filters[0] = {true, 0, 1000.5, -3.25, 0.7};
    filters[3] = {true, 0, 63, 2, 1.5};
    S::ZazGridTable rows = S::makeGridTable(9);
    // The rows decide which filters are written, the filters supply the numbers. Filter 3 is on at
    // 2 dB but is left out because its row's second flag is 0, and the commas in these texts do
    // not reach the file that the point writer makes below.
    rows.Rows[0] = {"1000,5", "-3,25", "0,7", -1, -1, 0};
    rows.Rows[3] = {"63", "2", "1,5", -1, 0, 0};  // not yet complete: not written
    const std::vector<rq::TargetSegment> curve{{20, 200, -3}};
    EXPECT_EQ(S::targetFileText(2, curve, filters, rows, writer(',')),
              lines({"TC", "2", "20 200 -3", "", "EQ", "1000,5 0,7 -3,25", ""}));
    EXPECT_EQ(S::postTargetFileText(filters, rows, writer('.')), lines({"EQ", "1000.5 0.7 -3.25", ""}));
    // Written under one mark and read under the other, the values are the same.
    const auto back = S::readTargetFile(S::postTargetFileText(filters, rows, writer(',')),
                                        S::TargetFileKind::PostTarget, '.');
    ASSERT_TRUE(back);
    rq::PostEqSettings post;
    S::ZazGridTable postRows = S::makeGridTable(9);
    S::takePostTargetFile(*back, post, postRows);
    // Exact equality holds because 1000.5, -3.25 and 0.7 survive being written with 15 digits and
    // read again.
    EXPECT_EQ(post.filters[0], filters[0]);
    EXPECT_EQ(postRows.Rows[0].Col1, "1000.5");
}

}  // namespace
