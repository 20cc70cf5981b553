/*
 * Checks saving FIR taps to a file and reading such files back. The save tests put tap counts into
 * a unit's parameter image and taps into the shared tap store, script the file dialog's answer,
 * then judge the file, the dialog and the message boxes. One test decodes files with its own small
 * reader, so a mistake made alike in the module's writer and reader would still show. The last
 * test skips dialogs and images, and damages bytes built in memory to see that the reader turns
 * them down.
 */
#include "editor/sat/SafFile.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "platform/packer/BlockPacker.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace SF = editor::SafFile;
namespace FT = editor::FirTaps;

namespace {
constexpr int16_t kDevice = 4;

// The file layout read back independently of the module's reader: bounds, then the packed array.
struct Decoded {
    // Stays -1 when the file is too short for its four header bytes; a file holding the marker
    // alone gives 0.
    int rawBound = -1;
    std::vector<uint8_t> raw;
};
// Both bounds are signed 16-bit numbers, low byte first, and name the last index rather than the
// length. A set of 1024 taps has 1 marker byte and 3 * 1024 tap bytes, 3073 in all, so its raw
// bound is 3072.
Decoded decode(const QByteArray& file) {
    Decoded d;
    if (file.size() < 4) return d;
    const auto* b = reinterpret_cast<const uint8_t*>(file.constData());
    d.rawBound = int16_t(b[0] | (b[1] << 8));
    const int packedBound = int16_t(b[2] | (b[3] << 8));
    EXPECT_EQ(file.size(), 4 + packedBound + 1);
    auto raw = platform::BlockPacker::unpack(std::span<const uint8_t>(b + 4, size_t(file.size() - 4)));
    if (raw) d.raw = *raw;
    return d;
}

class SafFileTest : public ::testing::Test {
protected:
    // The images, device records and taps are global and outlive a test, so they are reset before
    // the device is set up.
    void SetUp() override {
        editor::DeviceImages::reset();
        editor::Devices::reset();
        FT::reset();
        editor::Devices::record(kDevice).InUse = -1;
        editor::Devices::record(kDevice).Kind = 0;
        ASSERT_TRUE(dir.isValid());
    }
    uint8_t* params() { return editor::DeviceImages::state().SatParams[kDevice].data(); }
    QString path(const char* name) { return dir.filePath(QString::fromUtf8(name)); }
    QByteArray read(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::ScriptedMessageBoxes boxes;
};
}  // namespace

TEST_F(SafFileTest, SavesTheChosenSetWithItsCountAndMarker) {
    auto& taps = FT::state();
    // PRE X-OVER set: 1024 taps from bytes 324/326; a negative tap and 1.0.
    params()[324] = 4;
    // High byte 4 and low byte 0 give 4 * 256 + 0 = 1024 taps.
    params()[326] = 0;
    taps.InputFirTaps[kDevice][1][0] = 0x200000;
    taps.InputFirTaps[kDevice][1][1023] = 0xFFFFFF;
    // With byte 526 at 1 this save is expected to begin with 'A'; the saves below run with it at 0
    // and begin with 'S'.
    params()[526] = 1;
    dialogs.chooseNext(path("pre.saf"));
    ASSERT_EQ(SF::SaveFIRToPC_SAT(kDevice, 0, 1), SF::SaveResult::Saved);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].save);
    EXPECT_EQ(dialogs.shown()[0].filter, QString("FIR (*.Saf)|*.saf"));
    EXPECT_TRUE(dialogs.shown()[0].folder.endsWith("FIR"));
    Decoded d = decode(read(path("pre.saf")));
    ASSERT_EQ(d.rawBound, 3072);
    ASSERT_EQ(d.raw.size(), 3073u);
    EXPECT_EQ(d.raw[0], 'A');
    EXPECT_EQ(d.raw[1], 0x20);
    EXPECT_EQ(d.raw[2], 0x00);
    // Tap 1023 fills raw bytes 1 + 3 * 1023 = 3070 to 3072, so this is the last byte of the last
    // tap.
    EXPECT_EQ(d.raw[3072], 0xFF);

    // HIGH output: 512 taps from bytes 471/473, whatever input set is named; marker "S".
    params()[526] = 0;
    params()[471] = 2;
    params()[473] = 0;
    taps.OutputFirTaps[kDevice][1][5] = 0x123456;
    dialogs.chooseNext(path("high.saf"));
    ASSERT_EQ(SF::SaveFIRToPC_SAT(kDevice, 2, 1), SF::SaveResult::Saved);
    // Each read() returns a temporary that lives until the end of this statement, so the span
    // stays valid for the call.
    const auto back = SF::ReadSafBytes(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(read(path("high.saf")).constData()), size_t(read(path("high.saf")).size())));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->marker, 'S');
    ASSERT_EQ(back->taps.size(), 512u);
    EXPECT_EQ(back->taps[5], 0x123456);

    // No taps: the marker alone.
    params()[470] = 0;
    params()[472] = 0;
    dialogs.chooseNext(path("none.saf"));
    ASSERT_EQ(SF::SaveFIRToPC_SAT(kDevice, 1, 0), SF::SaveResult::Saved);
    d = decode(read(path("none.saf")));
    EXPECT_EQ(d.rawBound, 0);
    EXPECT_EQ(d.raw, std::vector<uint8_t>{'S'});
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SafFileTest, RefusalsTellTheUserAndWriteNothing) {
    struct Case { int16_t channel; int16_t set; uint8_t hi; uint8_t lo; SF::SaveResult result; const char* text; };
    const Case cases[] = {
        {0, 0, 4, 1, SF::SaveResult::WrongCoefficients, "Can't save file, wrong FIR Coefficients"},  // 1025 taps
        {1, 0, 2, 1, SF::SaveResult::WrongCoefficients, "Can't save file, wrong FIR Coefficients"},  // 513 taps
        {2, 0, 128, 0, SF::SaveResult::WrongTapCount, "Can't save file, wrong number of Taps"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // The count's high and low bytes sit two apart: 323 and 325 plus the set for the input,
        // 470 and 472 plus channel - 1 for the outputs. The third case gives 128 * 256 = 32768,
        // one more than a signed 16-bit number holds.
        if (c.channel == 0) { params()[323 + c.set] = c.hi; params()[325 + c.set] = c.lo; }
        else { params()[470 + c.channel - 1] = c.hi; params()[472 + c.channel - 1] = c.lo; }
        // A usable path is scripted, so a save that got past the check would leave a file to be
        // found below.
        dialogs.chooseNext(path("refused.saf"));
        EXPECT_EQ(SF::SaveFIRToPC_SAT(kDevice, c.channel, c.set), c.result) << c.text;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.text;
        EXPECT_EQ(boxes.shown()[0].text, QString(c.text));
        EXPECT_EQ(boxes.shown()[0].title, QString("Save FIR"));
        EXPECT_FALSE(QFile::exists(path("refused.saf"))) << c.text;
    }
    // A cancelled dialog: no message, no file.
    boxes.clear();
    // Bytes 470 and 472 still say 513 taps from the second case. Expecting Cancelled therefore
    // also fixes the order: the dialog is asked before that count is refused.
    dialogs.cancelNext();
    EXPECT_EQ(SF::SaveFIRToPC_SAT(kDevice, 1, 0), SF::SaveResult::Cancelled);
    EXPECT_TRUE(boxes.shown().empty());
    // A folder that cannot be written: the file message.
    boxes.clear();
    // 256 taps is a count the output accepts, which leaves the folder as the reason for the
    // failure.
    params()[470] = 1;
    params()[472] = 0;
    dialogs.chooseNext(dir.filePath("missing/sub/x.saf"));
    EXPECT_EQ(SF::SaveFIRToPC_SAT(kDevice, 1, 0), SF::SaveResult::FileFailed);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString("Can't save file"));
}

TEST_F(SafFileTest, TheReaderRefusesEveryDamagedFile) {
    // The taps are 24-bit patterns held in 32-bit integers. 0xFFFFFF and 0x800000 must come back
    // as they are, without sign extension.
    std::vector<int32_t> taps = {0x200000, 0xFFFFFF, 0x7FFFFF, 0x800000};
    const auto good = SF::BuildSafBytes('A', taps);
    ASSERT_TRUE(good.has_value());
    ASSERT_GT(good->size(), 2u);  // the damaged copies below cut and change its first bytes
    const auto back = SF::ReadSafBytes(*good);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->marker, 'A');
    EXPECT_EQ(back->taps, taps);

    // The builder has to accept a marker the reader does not know, so that the refusal is the
    // reader's.
    auto withMarker = [&](char m) { return *SF::BuildSafBytes(m, taps); };
    auto shortFile = *good; shortFile.pop_back();
    auto longFile = *good; longFile.push_back(0);
    // Four taps have the raw bound 12; 13 is not a multiple of 3.
    auto oddBound = *good; oddBound[0] = uint8_t(oddBound[0] + 1);  // not a whole number of taps
    auto wrongRaw = *good; wrongRaw[0] = uint8_t(wrongRaw[0] + 3);  // says one tap more than packed
    // Sets the sign bit of the raw bound, which then reads as a negative number.
    auto negative = *good; negative[1] = 0x80;
    // The header agrees with itself: raw bound 12 is four taps, and packed bound 3 matches the
    // four bytes that follow. Only the packed bytes can give this file away.
    std::vector<uint8_t> foreign = {12, 0, 3, 0, 1, 2, 3, 4};
    const std::vector<int32_t> tooMany(1025, 0);
    for (const auto& bad : {withMarker('X'), shortFile, longFile, oddBound, wrongRaw, negative, foreign,
                            std::vector<uint8_t>{}, std::vector<uint8_t>{0, 0}}) {
        EXPECT_FALSE(SF::ReadSafBytes(bad).has_value()) << bad.size();
    }
    // More taps than a unit holds cannot come from a unit: refused on reading.
    const auto big = SF::BuildSafBytes('S', tooMany);
    ASSERT_TRUE(big.has_value());
    EXPECT_FALSE(SF::ReadSafBytes(*big).has_value());
}
