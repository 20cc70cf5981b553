/*
 * Checks the conversion between bands 10 to 40 of a device's parameter record and a text file
 * holding frequency, gain, Q and type for a band on four lines. Some tests call FormatGeqText and
 * ParseGeqText directly; others run ExportGeqTable and ImportGeqTable, with hooks supplying the
 * path that a file dialog would give. An import that is taken returns -1 and one that is refused
 * or cancelled returns 0. The record, the locale and the hooks are global state, so the fixture
 * resets them and gives the test an empty folder of its own.
 */
#include "editor/devicemodel/GeqTextFile.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "platform/ui/Locale.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

using namespace editor;
using editor::GeqTextFile::Band;

// Index into SatParams as well as the argument for import and export. It has to be a device number
// that import accepts; 0 and 25 are refused in a later test.
constexpr int16_t kDevice = 3;

class GeqTextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceImages::reset();
        ParamBytes::reset();
        platform::Locale::reset();
        resetGlobals();
        GeqTextFile::resetHooks();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a usable folder.
        ASSERT_TRUE(dir.isValid());
    }
    // The hooks set by the tests capture local variables by reference, and those are gone once the
    // test body ends. Dropping the hooks here keeps a later call from reaching them, and resetting
    // the locale keeps a decimal comma from leaking into other tests.
    void TearDown() override { GeqTextFile::resetHooks(); platform::Locale::reset(); }

    // Returns a reference to the live record that import and export work on, so writes through it
    // take effect at once. A test that needs a snapshot must copy it into a value, as the tests
    // with "before" do.
    DeviceImages::SatParamImage& params() { return DeviceImages::state().SatParams[kDevice]; }

    // The byte positions come from the same index functions that the tested code offers, so the
    // tests hold whatever the record layout is. The bytes are stored raw, without limits, which
    // lets a test set up values that an import would never produce.
    void setBand(int b, Band band) {
        params()[size_t(GeqTextFile::typeByte(b))] = band.Type;
        params()[size_t(GeqTextFile::freqHiByte(b))] = band.FreqHi;
        params()[size_t(GeqTextFile::freqLoByte(b))] = band.FreqLo;
        params()[size_t(GeqTextFile::qCodeByte(b))] = band.QCode;
        params()[size_t(GeqTextFile::gainCodeByte(b))] = band.GainCode;
    }
    Band band(int b) {
        Band out;
        out.Type = params()[size_t(GeqTextFile::typeByte(b))];
        out.FreqHi = params()[size_t(GeqTextFile::freqHiByte(b))];
        out.FreqLo = params()[size_t(GeqTextFile::freqLoByte(b))];
        out.QCode = params()[size_t(GeqTextFile::qCodeByte(b))];
        out.GainCode = params()[size_t(GeqTextFile::gainCodeByte(b))];
        return out;
    }
    // The file is opened without text mode, so CR LF, NUL and other bytes reach the disk as given.
    // Its destructor closes and flushes it on return, before any import reads the path. The open
    // is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    QString writeText(const QByteArray& text, const QString& name = "room.txt") {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // The last item gets a CR LF too, and an empty item becomes an empty line.
    static QByteArray lines(std::initializer_list<const char*> items) {
        QByteArray text;
        for (const char* item : items) text += QByteArray(item) + "\r\n";
        return text;
    }
    // Every band at its factory value, then a recognisable pattern in bands 10..40.
    void fillPattern() {
        // The casts wrap: band 40 gets high byte 10 and low byte 280 - 256 = 24, which is 2584 Hz,
        // with Q code 80 and gain code 45 (7.5 dB). All these values lie within the import limits,
        // so they can survive a round trip unchanged.
        for (int b = 10; b <= 40; ++b)
            setBand(b, Band{0, uint8_t(b / 4), uint8_t(b * 7), uint8_t(b * 2), uint8_t(b + 5)});
    }

    // Removes the folder and its contents when the fixture is destroyed. The framework builds a
    // new fixture for each test, which is why tests can count the files in it.
    QTemporaryDir dir;
};

// Band bytes and the four lines each is written as; the expected texts were worked out by hand
// from the file layout (frequency hi x 256 + lo, (code And 127) x 0.5 - 15, Q by type, type + 128).
struct ExportCase {
    const char* what;
    Band band;
    // In file order and without the line end, which the comparison adds.
    const char* lines[4];
};

// Bit 7 of the gain code is the bypass flag and moves to the type line: code 158 leaves 158 - 128
// = 30, so 0 dB, and type 13 is written as 141. Code 255 leaves 127, so 127 x 0.5 - 15 = 48.5 dB,
// which shows that export does not cap the gain at 15 dB.
TEST_F(GeqTextFileTest, ExportWritesFourLinesPerBandByType) {
    const ExportCase cases[] = {
        {"bell 1 kHz -7.5 dB Q 1", {0, 3, 232, 16, 15}, {"1000", "-7.5", "1", "0"}},
        {"bell 20 kHz +15 dB Q 128", {0, 78, 32, 100, 60}, {"20000", "15", "128", "0"}},
        {"band pass bypassed, Q code + 4", {13, 0, 100, 0, 30 + 128}, {"100", "0", "4", "141"}},
        {"shelf, Q code x 0.05 + 0.1", {2, 1, 244, 82, 0}, {"500", "-15", "4.2", "2"}},
        {"all-pass 2, first all-pass Q", {16, 0, 50, 0, 31}, {"50", "0.5", "0.27", "16"}},
        {"all-pass 1 at code 21", {15, 0, 50, 21, 1}, {"50", "-14.5", "1", "15"}},
        {"notch bypassed at the top code", {14, 0, 20, 100, 255}, {"20", "48.5", "104", "142"}},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceImages::reset();
        setBand(10, c.band);
        // Band 10 comes first in the text, so its lines are entries 0 to 3. Splitting at LF leaves
        // the CR on each line and adds one empty entry after the last LF.
        const QList<QByteArray> out = GeqTextFile::FormatGeqText(params()).split('\n');
        ASSERT_EQ(out.size(), 125);  // 124 lines, each closed by CR LF
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], QByteArray(c.lines[i]) + "\r");
    }
}

TEST_F(GeqTextFileTest, ExportUsesTheUsersDecimalSeparator) {
    // -1 switches the decimal comma on.
    platform::Locale::state().DecimalCommaFlag = -1;
    setBand(10, Band{2, 0, 100, 82, 15});
    const QList<QByteArray> out = GeqTextFile::FormatGeqText(params()).split('\n');
    EXPECT_EQ(out[1], "-7,5\r");
    EXPECT_EQ(out[2], "4,2\r");
}

// Files of a few lines and the band-10 (and band-11) bytes they give; expected bytes from the
// file rules: frequency limited to 20..20000 and split high/low, gain code 2 x dB + 30 (+128
// bypassed) rounded half to even; the type line 0..255 with its type part above 16 limited to 16
// and its bypass bit kept; what a last, partial band lacks comes from its factory band.
struct ImportCase {
    const char* what;
    QByteArray text;
    Band band10;
    Band band11;
};

TEST_F(GeqTextFileTest, ImportLimitsAndConvertsEachBand) {
    // Factory band 11 is a bell at 25 Hz with gain code 30, which is 0 dB, and Q code 16, which is
    // Q 1.
    const Band factory11{0, 0, 25, 16, 30};
    const ImportCase cases[] = {
        {"25000 Hz is limited to 20000", lines({"25000", "0", "1", "0"}), {0, 78, 32, 16, 30}, factory11},
        {"-20 dB gives code 0", lines({"1000", "-20", "1", "0"}), {0, 3, 232, 16, 0}, factory11},
        {"7.25 dB rounds half to even: code 44", lines({"1000", "7.25", "1", "0"}), {0, 3, 232, 16, 44}, factory11},
        {"7.75 dB rounds half to even: code 46", lines({"1000", "7.75", "1", "0"}), {0, 3, 232, 16, 46}, factory11},
        {"141 is band pass, bypassed", lines({"1000", "0", "4", "141"}), {13, 3, 232, 0, 158}, factory11},
        {"type 20 becomes 16", lines({"1000", "0", "1", "20"}), {16, 3, 232, 21, 30}, factory11},
        {"148 becomes 16 and stays bypassed", lines({"1000", "0", "1", "148"}), {16, 3, 232, 21, 158}, factory11},
        {"255 becomes 16 and stays bypassed", lines({"1000", "0", "1", "255"}), {16, 3, 232, 21, 158}, factory11},
        {"128 is a bypassed bell", lines({"1000", "0", "1", "128"}), {0, 3, 232, 16, 158}, factory11},
        {"-0.4 rounds to 0, a bell", lines({"1000", "0", "1", "-0.4"}), {0, 3, 232, 16, 30}, factory11},
        {"16.5 rounds half to even: 16", lines({"1000", "0", "1", "16.5"}), {16, 3, 232, 21, 30}, factory11},
        {"bell Q 0.1 gives code 0", lines({"1000", "0", "0.1", "0"}), {0, 3, 232, 0, 30}, factory11},
        {"bell Q 500 gives code 100", lines({"1000", "0", "500", "0"}), {0, 3, 232, 100, 30}, factory11},
        {"frequency 1000.5 rounds to 1000", lines({"1000.5", "0", "1", "0"}), {0, 3, 232, 16, 30}, factory11},
        {"blanks around numbers are ignored", lines({"  1000 ", "\t0", "1", "0 "}), {0, 3, 232, 16, 30}, factory11},
        {"a fifth line starts band 11, the rest of it factory", lines({"1000", "0", "1", "0", "2000"}),
         {0, 3, 232, 16, 30}, {0, 7, 208, 16, 30}},
        {"six lines give band 11 its gain too", lines({"1000", "0", "1", "0", "2000", "-3"}),
         {0, 3, 232, 16, 30}, {0, 7, 208, 16, 24}},
        {"seven lines give band 11 its Q too", lines({"1000", "0", "1", "0", "2000", "-3", "0.1"}),
         {0, 3, 232, 16, 30}, {0, 7, 208, 0, 24}},
        {"LF line ends and no final line end", QByteArray("1000\n3\n1\n0"), {0, 3, 232, 16, 36}, factory11},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Index 0 stands for band 10, so index 30 is band 40. Parsing fills only this local value
        // and not the device record; a new one for each case keeps earlier results out.
        GeqTextFile::Bands bands;
        QString why;
        ASSERT_TRUE(GeqTextFile::ParseGeqText(c.text, bands, &why)) << why.toStdString();
        EXPECT_EQ(bands[0], c.band10);
        EXPECT_EQ(bands[1], c.band11);
        // Bands the file does not reach are reset to the factory third-octave bands: band 40 is
        // 20 kHz (78 x 256 + 32), 0 dB, Q code 16, bell.
        EXPECT_EQ(bands[30], (Band{0, 78, 32, 16, 30}));
    }
}

// A non-bell band keeps its Q through the Q grid of its own kind, so a file of any band types
// reads back to the bytes it was written from.
TEST_F(GeqTextFileTest, NonBellBandsKeepTheirQCode) {
    // The Q line comes before the type line in the file, yet the type decides which grid turns Q
    // into a code. The conversion therefore depends on the whole band having been read: Q 1 is
    // code 16 for a bell but 21 for type 16.
    struct Case { const char* q; const char* type; uint8_t typeCode; uint8_t qCode; };
    const Case cases[] = {
        {"4.2", "2", 2, 82},     // 82 x 0.05 + 0.1
        {"0.27", "15", 15, 0},   // first all-pass Q
        {"10", "13", 13, 6},     // code + 4
        {"1", "16", 16, 21},     // all-pass grid, 1.0 at code 21
        {"0.1", "7", 7, 0},      // low end of the 0.05 grid, below the bell range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        GeqTextFile::Bands bands;
        ASSERT_TRUE(GeqTextFile::ParseGeqText(lines({"1000", "0", c.q, c.type}), bands));
        EXPECT_EQ(bands[0].Type, c.typeCode);
        EXPECT_EQ(bands[0].QCode, c.qCode);
    }
}

TEST_F(GeqTextFileTest, ExportThenImportGivesBackTheSameBytes) {
    fillPattern();
    // Mixed types, bypass bits, every Q kind.
    setBand(12, Band{13, 1, 0, 40, 128 + 12});
    setBand(20, Band{15, 4, 0, 3, 45});
    setBand(21, Band{16, 4, 100, 99, 128 + 60});
    setBand(30, Band{5, 10, 0, 50, 0});
    setBand(40, Band{12, 78, 32, 100, 59});
    // Indexed by band number, so entries 0 to 9 stay unused.
    std::array<Band, 41> expected{};
    for (int b = 10; b <= 40; ++b) expected[size_t(b)] = band(b);
    const QString path = dir.filePath("all.txt");

    GeqTextFile::hooks().chooseSaveFile = [&] { return path; };
    GeqTextFile::ExportGeqTable(kDevice);
    // Wipes the record so that the bytes compared below can only have come from the file.
    params().fill(0);
    GeqTextFile::hooks().chooseOpenFile = [&] { return path; };
    testsupport::ScriptedMessageBoxes boxes;
    EXPECT_EQ(GeqTextFile::ImportGeqTable(kDevice), -1);
    EXPECT_TRUE(boxes.shown().empty());
    for (int b = 10; b <= 40; ++b) EXPECT_EQ(band(b), expected[size_t(b)]) << "band " << b;
}

TEST_F(GeqTextFileTest, EveryExportedFileImportsAndReadsBackToItself) {
    // Any bytes the record may hold, bypass bits and type bytes past the known types included.
    // A name typed without ".txt" gets it.
    std::mt19937 rng(27);
    testsupport::ScriptedMessageBoxes boxes;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Values in a braced list are evaluated from left to right and the seed is fixed, so every
        // run tests the same bytes.
        for (int b = 10; b <= 40; ++b)
            setBand(b, Band{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
        GeqTextFile::hooks().chooseSaveFile = [&] { return dir.filePath("any"); };
        GeqTextFile::ExportGeqTable(kDevice);
        const QString path = dir.filePath("any.txt");
        ASSERT_TRUE(QFile::exists(path));
        GeqTextFile::hooks().chooseOpenFile = [&] { return path; };
        // This first import may change the record, since the file rules limit what is read: a
        // frequency of 65280 Hz (high byte 255, low byte 0) comes back as 20000 Hz. For that
        // reason the bytes are compared only after a second pass.
        ASSERT_EQ(GeqTextFile::ImportGeqTable(kDevice), -1);
        // What was read is what the file format holds: written and read again, it stays.
        std::array<Band, 41> taken{};
        for (int b = 10; b <= 40; ++b) taken[size_t(b)] = band(b);
        // The save hook still returns the name without its ending, so this overwrites the file
        // that the open hook reads.
        GeqTextFile::ExportGeqTable(kDevice);
        ASSERT_EQ(GeqTextFile::ImportGeqTable(kDevice), -1);
        for (int b = 10; b <= 40; ++b) EXPECT_EQ(band(b), taken[size_t(b)]) << "band " << b;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(GeqTextFileTest, ImportWorksInTheUsersDecimalFormat) {
    platform::Locale::state().DecimalCommaFlag = -1;
    GeqTextFile::Bands bands;
    // With the comma in use, -7,5 gives gain code 2 x -7.5 + 30 = 15, and 4,2 gives (4.2 - 0.1) /
    // 0.05 = 82 on the grid of type 2.
    ASSERT_TRUE(GeqTextFile::ParseGeqText(lines({"1000", "-7,5", "4,2", "2"}), bands));
    EXPECT_EQ(bands[0].GainCode, 15);
    EXPECT_EQ(bands[0].QCode, 82);
    // A point is not the separator of this format.
    EXPECT_FALSE(GeqTextFile::ParseGeqText(lines({"1000", "-7.5", "1", "0"}), bands));
}

TEST_F(GeqTextFileTest, ImportSetsEveryBandAndReportsEachToTheWindow) {
    // Moves the bands away from their factory values, so the check that bands missing from the
    // file are reset has something to detect.
    fillPattern();
    std::vector<int> shown;
    int after = 0;
    GeqTextFile::hooks().applyImportedBand = [&](int16_t device, int16_t b) {
        EXPECT_EQ(device, kDevice);
        shown.push_back(b);
    };
    GeqTextFile::hooks().afterImport = [&](int16_t device) { EXPECT_EQ(device, kDevice); ++after; };
    const QString path = writeText(lines({"1000", "3", "1", "0"}));
    GeqTextFile::hooks().chooseOpenFile = [&] { return path; };
    EXPECT_EQ(GeqTextFile::ImportGeqTable(kDevice), -1);
    EXPECT_EQ(band(10), (Band{0, 3, 232, 16, 36}));
    EXPECT_EQ(band(11), (Band{0, 0, 25, 16, 30}));
    EXPECT_EQ(band(25), (Band{0, 2, 118, 16, 30}));  // 630 Hz, the 16th third-octave from 20 Hz
    // One call for each of bands 10 to 40, although the file holds only band 10: the reset bands
    // are reported as well. The closing hook runs once for the whole import.
    ASSERT_EQ(shown.size(), 31u);
    EXPECT_EQ(shown.front(), 10);
    EXPECT_EQ(shown.back(), 40);
    EXPECT_EQ(after, 1);
    // Band 9 and band 41 are not room-EQ bands.
    EXPECT_EQ(params()[size_t(GeqTextFile::typeByte(9))], 0);
    EXPECT_EQ(params()[size_t(GeqTextFile::gainCodeByte(41))], 0);
}

TEST_F(GeqTextFileTest, RefusedFilesChangeNothingAndSaySo) {
    QByteArray full;
    // Builds 31 bands of four lines, with the frequency on every fourth line. Parsing it
    // successfully below shows that the 125-line case is refused for its extra line and not for
    // its contents.
    for (int i = 0; i < 124; ++i) full += (i % 4 == 0 ? "1000\r\n" : "0\r\n");
    // A first band must be complete, so three lines are refused, while a later band may be
    // partial. The case with a bad type in its second band shows that a valid first band is not
    // applied before the whole file has been accepted. The binary case passes its length, 16,
    // because the text would otherwise end at the NUL.
    struct Case { const char* what; QByteArray text; };
    const Case cases[] = {
        {"125 lines", full + "0\r\n"},
        {"3 lines", lines({"1000", "0", "1"})},
        {"empty file", QByteArray()},
        {"an empty line", lines({"1000", "", "1", "0"})},
        {"a word", lines({"1000", "0", "one", "0"})},
        {"an exponent", lines({"1e3", "0", "1", "0"})},
        {"two separators", lines({"1000", "0.5.", "1", "0"})},
        {"a sign alone", lines({"1000", "-", "1", "0"})},
        {"a type past 255 after the limit", lines({"1000", "0", "1", "256"})},
        {"a negative type", lines({"1000", "0", "1", "-128"})},
        {"type -1", lines({"1000", "0", "1", "-1"})},
        {"type 300", lines({"1000", "0", "1", "300"})},
        {"type 255.5 rounds to 256", lines({"1000", "0", "1", "255.5"})},
        {"a bad type in a later band", lines({"1000", "0", "1", "0", "2000", "0", "1", "400"})},
        {"a type beyond 16 bits", lines({"1000", "0", "1", "99999999"})},
        {"binary bytes", QByteArray("1000\r\n\0\x01\r\n1\r\n0\r\n", 16)},
    };
    GeqTextFile::Bands accepted;
    ASSERT_TRUE(GeqTextFile::ParseGeqText(full, accepted));  // 124 lines are a whole file
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillPattern();
        // A copy, not a reference, so it keeps the state from before the import.
        const DeviceImages::SatParamImage before = params();
        int bandsShown = 0;
        GeqTextFile::hooks().applyImportedBand = [&](int16_t, int16_t) { ++bandsShown; };
        const QString path = writeText(c.text);
        GeqTextFile::hooks().chooseOpenFile = [&] { return path; };
        // Created anew for each case, so the count of one below belongs to this file alone.
        testsupport::ScriptedMessageBoxes boxes;
        EXPECT_EQ(GeqTextFile::ImportGeqTable(kDevice), 0);
        EXPECT_EQ(params(), before);
        EXPECT_EQ(bandsShown, 0);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Wrong File format");
        EXPECT_EQ(boxes.shown()[0].title, "Import GEQ");
    }
}

TEST_F(GeqTextFileTest, CancelledOrMissingFilesChangeNothing) {
    fillPattern();
    const DeviceImages::SatParamImage before = params();
    testsupport::ScriptedMessageBoxes boxes;
    // Cancelling is silent, whereas a chosen file that cannot be read brings up one message; the
    // shared box list therefore still holds just one entry after both.
    EXPECT_EQ(GeqTextFile::ImportGeqTable(kDevice), 0);  // default hook: cancelled
    EXPECT_TRUE(boxes.shown().empty());
    GeqTextFile::hooks().chooseOpenFile = [&] { return dir.filePath("missing.txt"); };
    EXPECT_EQ(GeqTextFile::ImportGeqTable(kDevice), 0);
    EXPECT_EQ(params(), before);
    EXPECT_EQ(boxes.shown().size(), 1u);
    // Device numbers outside the list change nothing and ask for no file.
    int asked = 0;
    // Counts the requests for a file, to show that the device number is checked before the user is
    // asked for one.
    GeqTextFile::hooks().chooseOpenFile = [&] { ++asked; return QString(); };
    EXPECT_EQ(GeqTextFile::ImportGeqTable(0), 0);
    EXPECT_EQ(GeqTextFile::ImportGeqTable(25), 0);
    EXPECT_EQ(asked, 0);
}

TEST_F(GeqTextFileTest, FailedExportSaysSoAndLeavesNoFile) {
    fillPattern();
    // The parent folder does not exist, so the file cannot be created there.
    const QString path = dir.filePath("no-such-folder/room.txt");
    GeqTextFile::hooks().chooseSaveFile = [&] { return path; };
    testsupport::ScriptedMessageBoxes boxes;
    GeqTextFile::ExportGeqTable(kDevice);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Export GEQ");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(GeqTextFileTest, ExportReplacesAnOldFileWhole) {
    fillPattern();
    // The old content is far longer than 124 short lines, so if export wrote over it without
    // truncating, a tail of x bytes would remain and the comparison would fail.
    const QString path = writeText(QByteArray(5000, 'x'), "old.txt");
    GeqTextFile::hooks().chooseSaveFile = [&] { return path; };
    GeqTextFile::ExportGeqTable(kDevice);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), GeqTextFile::FormatGeqText(params()));
    // Only the exported file may remain, with no temporary or backup copy listed beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

}  // namespace
