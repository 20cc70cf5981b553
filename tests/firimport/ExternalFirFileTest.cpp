// Reading coefficient files of FIRs made elsewhere: every layout, limit and refusal.
#include "common/ZazPayload.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/firimport/ExternalFirFile.h"
#include "editor/sat/SafFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ZP = common::ZazPayload;

using namespace editor;
using namespace editor::firimport;

namespace {

// Copies the characters alone, with no terminating zero, so the byte counts that decide some cases
// below are the lengths of the texts as written.
std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The last line gets its end too, so text appended to the result starts a new line: lines(512,
// "0.001") + "x" has 513 entries.
std::string lines(int count, const char* value, const char* end = "\r\n") {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(value) + end;
    return text;
}

}  // namespace

TEST(ExternalFirFile, KindComesFromTheLastThreeLetters) {
    struct Case {
        const char* path;
        bool feqAllowed;
        std::optional<FirFileKind> kind;
    };
    // No dot is needed before the three letters, and their case does not matter. "room.text" ends
    // in "ext" and "tx" is too short, so neither has a kind. The FEQ ending counts only where the
    // caller allows it.
    const Case cases[] = {
        {"/home/u/FIR/Room.txt", false, FirFileKind::Txt}, {"ROOM.TXT", false, FirFileKind::Txt},
        {"room.Txt", false, FirFileKind::Txt},             {"roomtxt", false, FirFileKind::Txt},
        {"room.text", false, std::nullopt},                {"a.csv", false, FirFileKind::Csv},
        {"a.Saf", false, FirFileKind::Saf},                {"a.feq", true, FirFileKind::Feq},
        {"a.FEQ", false, std::nullopt},                    {"tx", false, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FirFileKindOfName(c.path, c.feqAllowed), c.kind);
    }
}

TEST(ExternalFirFile, TextLayoutsLimitsAndRefusals) {
    struct Case {
        const char* what;
        FirFileKind kind;
        std::string text;
        int limit;
        FirReadFailure failure;
        std::vector<double> taps;
        // Stays empty unless a case names it, so the accepted TXT and CSV cases also check that no
        // delay is reported for them.
        std::optional<double> delay = std::nullopt;
    };
    using F = FirReadFailure;
    const FirFileKind txt = FirFileKind::Txt, csv = FirFileKind::Csv, feq = FirFileKind::Feq;
    const std::vector<double> two = {0.25, -0.5};
    // Several cases fix the order of the checks. "limit before conversion" has 513 entries, the
    // last of them no number, and must fail on the count, not on the "x". The range is open at
    // both ends: 3.9999999 passes and 4 does not. In CSV text the layout is judged before the
    // values, so "0.1;0.2;3" with its 9 bytes is refused although each entry is a number.
    const Case cases[] = {
        {"two lines", txt, "0.25\r\n-0.5\r\n", 1024, F::None, two},
        {"no last line end", txt, "0.25\r\n-0.5", 1024, F::None, two},
        {"LF only", txt, "0.25\n-0.5\n", 1024, F::None, two},
        {"empty lines skipped", txt, "0.25\r\n\r\n\n-0.5\r\n\r\n", 1024, F::None, two},
        {"empty first line", txt, "\r\n0.25\r\n-0.5", 1024, F::WrongFile, {}},
        {"comma decimal", txt, "0,25\r\n-0,5", 1024, F::None, two},
        {"blanks and exponent", txt, " 1.5E-07 \r\n+2e-1", 1024, F::None, {1.5e-7, 0.2}},
        {"just inside the range", txt, "3.9999999\r\n-3.9999999", 1024, F::None, {3.9999999, -3.9999999}},
        {"4 is out of range", txt, "0.5\r\n4", 1024, F::Range, {}},
        {"-4 is out of range", txt, "-4.0\r\n0.5", 1024, F::Range, {}},
        {"not a number", txt, "0.5\r\nhalf", 1024, F::WrongFile, {}},
        {"thousands mark", txt, "1.000,5\r\n0.5", 1024, F::WrongFile, {}},
        {"no number at all", txt, "inf\r\nnan", 1024, F::WrongFile, {}},
        {"one byte", txt, "1", 1024, F::WrongFile, {}},
        {"1024 taps", txt, lines(1024, "0.001"), 1024, F::None, std::vector<double>(1024, 0.001)},
        {"1025 taps", txt, lines(1025, "0.001"), 1024, F::TapLimit, {}},
        {"513 output taps", txt, lines(513, "0.001"), 512, F::TapLimit, {}},
        {"limit before conversion", txt, lines(512, "0.001") + "x", 512, F::TapLimit, {}},
        {"comma-ended lines", csv, "1,0.5,\r\n0.25,\r\n0.125,\r\n", 1024, F::None, {1, 0.5, 0.25, 0.125}},
        {"semicolon-ended lines", csv, "0.125;\r\n0.25;\r\n-0.5;\r\n", 1024, F::None, {0.125, 0.25, -0.5}},
        {"one value a line", csv, "0.125\r\n0.25\r\n-0.5\r\n", 1024, F::None, {0.125, 0.25, -0.5}},
        {"semicolon list", csv, "0.125;0.25;-0.5;1", 1024, F::None, {0.125, 0.25, -0.5, 1}},
        {"comma list", csv, "0.125,0.25,-0.5,1", 1024, F::None, {0.125, 0.25, -0.5, 1}},
        {"comma list with a line end", csv, "0.125,0.25,-0.5,1\r\n", 1024, F::None, {0.125, 0.25, -0.5, 1}},
        {"two numbers a line", csv, "1,0.5\r\n2,0.25\r\n", 1024, F::WrongFile, {}},
        {"integers by commas", csv, "1,2,3,4,5,6,7", 1024, F::WrongFile, {}},
        {"shorter than 10 bytes", csv, "0.1;0.2;3", 1024, F::WrongFile, {}},
        // The last nine bytes are not examined: the line ends stand there, so this is a comma list.
        {"line ends past the examined bytes", csv, "0.5\r\n0.25\r\n", 1024, F::WrongFile, {}},
        {"FEQ delay capped", feq, "600\r\n0.5\r\n0.25", 1024, F::None, {0.5, 0.25}, 513.0},
        {"FEQ delay kept", feq, "40.5\r\n0.5", 1024, F::None, {0.5}, 40.5},
        {"FEQ delay unchecked", feq, "-7\r\n0.5", 1024, F::None, {0.5}, -7.0},
        {"FEQ delay no number", feq, "x\r\n0.5", 1024, F::WrongFile, {}},
        {"FEQ delay alone", feq, "600\r\n", 1024, F::WrongFile, {}},
        {"FEQ taps after the delay", feq, "1\r\n" + lines(1024, "0.01"), 1024, F::None, std::vector<double>(1024, 0.01), 1.0},
        {"FEQ 1025 taps", feq, "1\r\n" + lines(1025, "0.01"), 1024, F::TapLimit, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FirRead read = ReadExternalFirBytes(c.kind, bytesOf(c.text), c.limit);
        EXPECT_EQ(read.failure, c.failure);
        // After a refusal only the reason is compared; what the contents hold then is left open.
        if (c.failure != FirReadFailure::None) continue;
        EXPECT_EQ(read.contents.kind, c.kind);
        // Compared without tolerance: a parsed decimal must give the same double as the literal in
        // the table.
        EXPECT_EQ(read.contents.taps, c.taps);
        EXPECT_EQ(read.contents.feqDelay, c.delay);
    }
    // More lines than any FIR has are not read through.
    std::vector<uint8_t> manyLines(size_t(kMaxTextLines), '\n');
    // The text is now "0.5" followed by kMaxTextLines line feeds. The empty lines are skipped as
    // values, so one tap is read and the file passes.
    manyLines.insert(manyLines.begin(), {'0', '.', '5'});
    EXPECT_EQ(ReadExternalFirBytes(txt, manyLines, 1024).failure, FirReadFailure::None);
    // One line feed more passes the bound. Empty lines therefore count towards it, though they add
    // no taps.
    manyLines.push_back('\n');
    EXPECT_EQ(ReadExternalFirBytes(txt, manyLines, 1024).failure, FirReadFailure::WrongFile);
}

// The packed file the SAT window saves reads back with the unit's very taps; a header that
// announces too many taps is told from a damaged file.
TEST(ExternalFirFile, PackedFilesReadBackExactly) {
    std::vector<int32_t> taps(512);
    // Multiplying and masking spreads repeatable values over the 24-bit range, negative ones
    // included: i = 2 gives 0x6EF362.
    for (size_t i = 0; i < taps.size(); ++i) taps[i] = int32_t((i * 2654435761u) & 0xFFFFFF);
    taps[0] = 0x800000;  // -4.0 exactly: the packed file may hold it
    // The largest positive 24-bit tap. With 0x800000 standing for -4.0 one step is 4 / 8388608, so
    // this is one step below +4.
    taps[1] = 0x7FFFFF;
    const auto file = SafFile::BuildSafBytes('A', taps);
    ASSERT_TRUE(file.has_value());
    // The word is stored low byte first: 3 x 512 = 1536 = 0x0600, so the file starts with the
    // bytes 00 06.
    EXPECT_EQ((*file)[0] | ((*file)[1] << 8), 1536) << "first word: 3 x taps";
    // 512 taps fill the smaller limit exactly and must still pass.
    for (int limit : {512, 1024}) {
        const FirRead read = ReadExternalFirBytes(FirFileKind::Saf, *file, limit);
        ASSERT_EQ(read.failure, FirReadFailure::None);
        EXPECT_EQ(read.contents.safMarker, 'A');
        ASSERT_EQ(read.contents.taps.size(), 512u);
        // The way from tap to double and back must lose nothing. ValueToTap gives the bare 24-bit
        // pattern, so negative taps compare as values from 0x800000 up, not as negative integers.
        for (size_t i = 0; i < taps.size(); ++i) ASSERT_EQ(ZP::ValueToTap(read.contents.taps[i]), taps[i]) << i;
        EXPECT_EQ(read.contents.taps[0], -4.0);
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int limit;
        FirReadFailure failure;
    };
    auto damaged = *file;
    // An exclusive or with a value other than zero is sure to change the byte. The header stays
    // whole, so the announced 512 taps are within the limit and the refusal must come from the
    // content.
    damaged[damaged.size() / 2] ^= 0x5A;
    auto marker = *SafFile::BuildSafBytes('S', taps);
    // Only a file announcing more taps than the limit gives TapLimit. An unknown marker, a count
    // of zero, a missing last byte and a file too short for its header all give WrongFile.
    const Case cases[] = {
        {"513 taps into 512", *SafFile::BuildSafBytes('S', std::vector<int32_t>(513)), 512, FirReadFailure::TapLimit},
        {"1025 taps into 1024", *SafFile::BuildSafBytes('S', std::vector<int32_t>(1025)), 1024, FirReadFailure::TapLimit},
        {"damaged", damaged, 1024, FirReadFailure::WrongFile},
        {"other marker", *SafFile::BuildSafBytes('X', taps), 1024, FirReadFailure::WrongFile},
        {"no taps", *SafFile::BuildSafBytes('S', std::vector<int32_t>()), 1024, FirReadFailure::WrongFile},
        {"one byte", {0}, 1024, FirReadFailure::WrongFile},
        {"cut short", std::vector<uint8_t>(file->begin(), file->end() - 1), 1024, FirReadFailure::WrongFile},
        {"editor's marker", marker, 1024, FirReadFailure::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FirRead read = ReadExternalFirBytes(FirFileKind::Saf, c.bytes, c.limit);
        EXPECT_EQ(read.failure, c.failure);
        // The marker is looked at only for the accepted file, which must report 'S' where the file
        // read above reported 'A'.
        if (c.failure == FirReadFailure::None) {
            EXPECT_EQ(read.contents.safMarker, 'S');
        }
    }
}
