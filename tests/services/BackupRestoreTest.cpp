// Backups of simulated units read back by a walker written from the file format, and restores
// into wiped units checked against what the units held before.
#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/services/BackupFile.h"
#include "editor/services/FrmBackup.h"
#include "editor/services/FrmRestore.h"
#include "editor/services/ModBackup.h"
#include "editor/services/ModProject.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/packer/BlockPacker.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/SimFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace servicestest {
namespace {

using namespace editor;
namespace Info = common::Info;

// The live area takes the first 0x4000 bytes and eight programs of 0x4000 follow, so the last one
// starts at 0x20000 and ends exactly at 0x24000.
constexpr uint32_t kMemory = 0x24000;
// The info block fills bytes 0 to 383, so the parameter image starts here, both in the live area
// and, as an offset, from the base of a program: 576 bytes for a SAT, 192 for a SUB.
constexpr uint32_t kParams = 384;
// `p` counts from 0, while the names used in messages count from 1: program 3 is p = 2 and starts
// at 0xC000.
uint32_t programBase(int p) { return 0x4000u + 0x4000u * uint32_t(p); }
// The four tap areas of a program from its base: input sets 0 and 1, outputs 1 and 2.
constexpr std::array<std::pair<uint32_t, uint32_t>, 4> kTapAreas{{{0x1000, 3072}, {0x2000, 3072}, {0x3000, 1536}, {0x3800, 1536}}};

// Does no range check: `at + n` must not pass the end of `v`. The tests slice unit memory at fixed
// addresses, and walked blocks only after `ok` was asserted.
std::vector<uint8_t> slice(const std::vector<uint8_t>& v, size_t at, size_t n) {
    return std::vector<uint8_t>(v.begin() + long(at), v.begin() + long(at + n));
}

// The file walked as the format lays it out, independent of the reader under test.
struct Walk {
    int16_t header = 0;
    // `first` is 961 bytes: one leading byte, then the info block at 1 and the parameters at 385.
    // `firstTaps` is 9217 bytes with its extra byte at the end instead.
    std::vector<uint8_t> first, firstTaps;               // packed layout
    std::vector<uint8_t> info, image;                    // SUB
    // A SAT program image is 577 bytes here with its data from index 1. A SUB program is its plain
    // 192 bytes, and its `programTaps` stay empty.
    std::array<std::vector<uint8_t>, 8> programs, programTaps;
    // Word 0 is the system data choice, word 1 the actual program, words 2 to 9 the program locks
    // and words 10 to 17 the ticked programs.
    std::array<int16_t, 18> trailer{};
    // Must be asserted before the blocks are sliced, because a walk that ran off the file leaves
    // some of them empty.
    bool ok = false;
};

// A cursor over the file bytes. A read past the end sets a flag that is never cleared and returns
// 0 or nothing, so a caller can walk the whole layout and ask once at the end whether it held.
class Walker {
public:
    // Keeps only a reference, so the bytes must outlive the walker.
    explicit Walker(const QByteArray& file) : m_f(file) {}
    int16_t i16() {
        if (m_at + 2 > m_f.size()) { m_bad = true; return 0; }
        // Words are stored low byte first: 0x13 0x00 reads as 19. The casts through uint8_t keep a
        // byte of 0x80 or more from being sign-extended into the high half.
        const int16_t v = int16_t(uint8_t(m_f[m_at]) | (uint8_t(m_f[m_at + 1]) << 8));
        m_at += 2;
        return v;
    }
    std::vector<uint8_t> raw(qsizetype n) {
        // The negative case matters because lengths come from the file itself: a text length of -1
        // is marked bad instead of moving the cursor backwards.
        if (n < 0 || m_at + n > m_f.size()) { m_bad = true; return {}; }
        std::vector<uint8_t> v(m_f.begin() + m_at, m_f.begin() + m_at + n);
        m_at += n;
        return v;
    }
    // A packed block opens with two last indexes, not lengths: that of the packed bytes, then that
    // of the unpacked ones. With a bound of 960 the block must unpack to 961 bytes.
    std::vector<uint8_t> packed(int expectedRawBound) {
        const int16_t up = i16();
        const int16_t ur = i16();
        if (ur != expectedRawBound) m_bad = true;
        const std::vector<uint8_t> bytes = raw(up + 1);
        auto rawBytes = platform::BlockPacker::unpack(bytes, size_t(ur) + 1);
        // The cursor already stands behind the packed bytes here, but the flag makes the final
        // verdict fail whatever follows.
        if (!rawBytes) { m_bad = true; return {}; }
        return *rawBytes;
    }
    // A view record: 39 words, 8 texts, then the SAT tail (16 words, 4 texts, 3072 tap words)
    // or the SUB tail (8 words). Returns whether every tap word was 0.
    bool view(bool sat) {
        // 39 words of 2 bytes. The contents are skipped, since only the size of the record matters
        // to the walk.
        raw(78);
        // Each text is a length word followed by that many bytes, so an empty text takes just two
        // bytes.
        for (int i = 0; i < 8; ++i) raw(i16());
        // A SUB record has no taps, so the answer is true without any being looked at.
        if (!sat) { raw(16); return true; }
        raw(32);
        for (int i = 0; i < 4; ++i) raw(i16());
        // Each tap takes 4 bytes here, 12288 in total, against 3 bytes in unit memory. If the read
        // fails the vector is empty and the test below yields true, so the result counts only
        // together with `bad()`.
        const std::vector<uint8_t> taps = raw(3072 * 4);
        return std::all_of(taps.begin(), taps.end(), [](uint8_t b) { return b == 0; });
    }
    bool atEnd() const { return m_at == m_f.size(); }
    bool bad() const { return m_bad; }

private:
    const QByteArray& m_f;
    qsizetype m_at = 0;
    bool m_bad = false;
};

// Follows one of two layouts. A SAT file has a packed block, a view and packed taps for the live
// part and again for eight programs; a SUB file has plain blocks with a view after each image and
// no taps. Both end in the same 18 words.
Walk walk(const QByteArray& file, bool sat, bool& viewTapsZero) {
    Walker w(file);
    Walk out;
    out.header = w.i16();
    viewTapsZero = true;
    if (sat) {
        out.first = w.packed(960);
        // The view is read on the left of && so that it is consumed even when an earlier one
        // already had a tap other than 0; the other way round the cursor would stay put and the
        // rest would be misread.
        viewTapsZero = w.view(true) && viewTapsZero;
        out.firstTaps = w.packed(9216);
        for (int p = 0; p < 8; ++p) {
            out.programs[size_t(p)] = w.packed(576);
            viewTapsZero = w.view(true) && viewTapsZero;
            out.programTaps[size_t(p)] = w.packed(9216);
        }
    } else {
        out.info = w.raw(384);
        out.image = w.raw(192);
        w.view(false);
        for (int p = 0; p < 8; ++p) {
            out.programs[size_t(p)] = w.raw(192);
            w.view(false);
        }
    }
    for (int16_t& t : out.trailer) t = w.i16();
    // Bytes left over after the trailer count as a failure just as a short file does.
    out.ok = !w.bad() && w.atEnd();
    return out;
}

// The 9217-byte tap block of the taps a program holds at `base`, as the unit keeps them.
std::vector<uint8_t> tapBlockAt(const std::vector<uint8_t>& memory, uint32_t base) {
    // Joins the areas in table order, 3072 + 3072 + 1536 + 1536 = 9216 bytes, leaving out the gaps
    // between them in memory.
    std::vector<uint8_t> block;
    for (const auto& [offset, length] : kTapAreas) {
        const auto part = slice(memory, base + offset, length);
        block.insert(block.end(), part.begin(), part.end());
    }
    // The closing 0 makes the block 9217 bytes, the size of the unpacked tap block in the file.
    block.push_back(0);
    return block;
}

// Shared ground for backup and restore tests: simulated units with known memory, a temporary
// program folder, and the file at `path` that the helpers write and read.
class Backups : public testsupport::SimFixture {
protected:
    void SetUp() override {
        // These two are set before the base SetUp so that they are in place when it runs.
        deviceImage = devicesim::Image::Distinct;
        configureUnits = [](devicesim::Config& c) {
            // Both passwords are six characters without spaces, so the blanks a backup puts in
            // their place can be told from the real ones.
            c.adminPassword = "ADM123";
            c.userPassword = "USR456";
        };
        SimFixture::SetUp();
        // The editor's backup folder then lies inside the temporary folder, which goes away with
        // the test.
        ModProject::settings().programFolder = folder.path();
        path = QDir(folder.path()).filePath("Backup/unit.bck");
    }

    // A unit in `slot` whose images, program names and live taps the editor has read.
    devicesim::SimDevice& connectUnit(int16_t slot, uint8_t kind) {
        devicesim::SimDevice& unit = addNetworkDevice(slot, kind, "127.0.0." + std::to_string(slot + 1));
        // Values the unit keeps as they are read (a SAT's group delay: 0, at most 70, any).
        const uint8_t delay[3] = {0, 50, 7};
        // Written before the editor reads the info block, so that the editor's images and the unit
        // agree from the start.
        unit.write(Info::GroupDelay, delay);
        auto& bt = ModBlockTransfer::state();
        bt.UniqueIdBytes[size_t(slot)] = unit.config().uniqueId;
        bt.ConnectHandshakeByte[size_t(slot)] = uint8_t(ModBlockTransfer::SendConnectHandshake(slot));
        // The transfer functions return -1 for success and 0 for failure, here and in the backup
        // and restore calls.
        EXPECT_EQ(ModBlockTransfer::ReadInfoBlock(slot, DeviceImages::Live), -1);
        EXPECT_EQ(ModBlockTransfer::ReadParams(slot, DeviceImages::Live), -1);
        EXPECT_EQ(ModBlockTransfer::ReadProgramNames(slot), -1);
        // A SUB backup has no tap blocks, so the live taps are read for SAT kinds only.
        if (isSatKind(kind)) {
            EXPECT_EQ(ModFirTransfer::ReadSatFirBlock(slot, 0, 0), -1);
            EXPECT_EQ(ModFirTransfer::ReadSatFirBlock(slot, 0, 1), -1);
            EXPECT_EQ(ModFirTransfer::ReadSatFirBlock(slot, 1, 2), -1);
            EXPECT_EQ(ModFirTransfer::ReadSatFirBlock(slot, 2, 2), -1);
        }
        // Frames still under way must have arrived before the list is cleared, or they would be
        // counted among those of the operation under test.
        settle(unit);
        unit.clearReceived();
        return unit;
    }
    // Asks for one event more than are recorded, with a short limit, so that late frames get a
    // chance to arrive before a test looks at `received()`.
    static void settle(devicesim::SimDevice& unit) { unit.waitForEvents(unit.events().size() + 1, 30); }

    // Ticks the eight programs and leaves the locks and the other two choices at the trailer's own
    // defaults.
    static BackupFile::Trailer everything() {
        BackupFile::Trailer t;
        t.selected.fill(1);
        return t;
    }
    // Gives no bytes when the file cannot be opened; a walk over that fails at the header, so such
    // a file shows up as `ok` being false.
    QByteArray fileBytes() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Makes the folder first, because the temporary one starts out empty. `BackupPath` stays set
    // afterwards, and `ScanBackupFile` in the restore tests picks the file up from it.
    int16_t backUp(int16_t slot, const BackupFile::Trailer& choices) {
        QDir().mkpath(QFileInfo(path).path());
        ModBackup::state().BackupPath = path;
        return ModBackup::WriteBackupFile(slot, choices);
    }

    QTemporaryDir folder;
    // Not fixed: a test that saves through the window points it at the name the window chose, so
    // that `fileBytes` reads that file.
    QString path;
    testsupport::ScriptedFileDialogs dialogs;
};

TEST_F(Backups, ASatBackupHoldsTheImagesTheTapsAndEveryProgramReadWithBlockReadsOnly) {
    devicesim::SimDevice& unit = connectUnit(1, 4);
    // Taken straight from the simulator before the backup, as the yardstick for what the file must
    // hold.
    const std::vector<uint8_t> memory = unit.read(0, kMemory);
    BackupFile::Trailer choices = everything();
    choices.actualProgram = 0;
    // A mixed pattern shows that the ticks are only recorded: program 2 is unticked, yet the loop
    // below finds its image and taps in the file like the others.
    choices.selected = {1, 0, 1, 0, 0, 0, 0, 1};
    choices.locks = ModBlockTransfer::state().ProgramLocks[1];
    ASSERT_EQ(backUp(1, choices), -1);
    settle(unit);
    for (const devicesim::Frame& f : unit.received()) EXPECT_EQ(f.command, 22) << "only block reads";

    bool viewTapsZero = false;
    const Walk w = walk(fileBytes(), true, viewTapsZero);
    ASSERT_TRUE(w.ok);
    // A SAT header is 98 plus the kind, so kind 4 gives 102.
    EXPECT_EQ(w.header, 4 + 98);
    EXPECT_TRUE(viewTapsZero);
    std::vector<uint8_t> info = slice(memory, 0, 384);
    // The file holds six spaces for each password, so the expected block is blanked before the
    // comparison.
    std::fill_n(info.begin() + Info::AdminPassword, 6, uint8_t(' '));
    std::fill_n(info.begin() + Info::UserPassword, 6, uint8_t(' '));
    EXPECT_EQ(slice(w.first, 1, 384), info);
    // The actual program records the output mode it was made for.
    std::vector<uint8_t> params = slice(memory, kParams, 576);
    params[common::SatParam::ProgramOutputMode] = memory[Info::OutputMode];
    EXPECT_EQ(slice(w.first, 385, 576), params);
    EXPECT_EQ(w.firstTaps, tapBlockAt(memory, 0));
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        // The stored programs are compared byte for byte: the output mode is filled in for the
        // actual program only.
        EXPECT_EQ(slice(w.programs[size_t(p)], 1, 576), slice(memory, programBase(p) + kParams, 576));
        EXPECT_EQ(w.programTaps[size_t(p)], tapBlockAt(memory, programBase(p)));
    }
    EXPECT_EQ(w.trailer[0], 1);
    EXPECT_EQ(w.trailer[1], 0);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(w.trailer[size_t(2 + p)], ModBlockTransfer::state().ProgramLocks[1][size_t(p)]);
        EXPECT_EQ(w.trailer[size_t(10 + p)], choices.selected[size_t(p)]);
    }
    const auto& images = DeviceImages::state();
    // The backup puts the output mode into the editor's live image too, not just into the file.
    EXPECT_EQ(images.SatParams[1][common::SatParam::ProgramOutputMode], images.SatInfoBlocks[1][Info::OutputMode]);
    // The programs pass through the readback image, which ends up holding the last one, p = 7. The
    // live images are therefore not overwritten by the programs as they are read.
    DeviceImages::PackParams(1, DeviceImages::Readback);
    EXPECT_TRUE(std::equal(images.TransferBuffer.begin(), images.TransferBuffer.begin() + 576,
                           memory.begin() + programBase(7) + kParams));
}

TEST_F(Backups, ASubBackupHoldsItsImagesAndTheEightProgramsUnderHeader19) {
    devicesim::SimDevice& unit = connectUnit(2, 1);
    const std::vector<uint8_t> memory = unit.read(0, kMemory);
    ASSERT_EQ(backUp(2, everything()), -1);
    settle(unit);
    for (const devicesim::Frame& f : unit.received()) EXPECT_EQ(f.command, 22);
    // Only there because `walk` wants it; a SUB file has no view taps to report on.
    bool unused = false;
    const Walk w = walk(fileBytes(), false, unused);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.header, 19);
    // The SUB file stores info and image as two plain blocks, so they are compared from index 0,
    // without the leading byte of the SAT layout.
    std::vector<uint8_t> info = slice(memory, 0, 384);
    std::fill_n(info.begin() + Info::AdminPassword, 6, uint8_t(' '));
    std::fill_n(info.begin() + Info::UserPassword, 6, uint8_t(' '));
    EXPECT_EQ(w.info, info);
    EXPECT_EQ(w.image, slice(memory, kParams, 192));
    for (int p = 0; p < 8; ++p) EXPECT_EQ(w.programs[size_t(p)], slice(memory, programBase(p) + kParams, 192)) << p;
}

TEST_F(Backups, TheWindowRefusesNothingChosenAndAnOffLineUnitAndAFailedReadLeavesTheEarlierFile) {
    devicesim::SimDevice& unit = connectUnit(1, 0);
    EditState::state().CurrentDevice = 1;
    FrmBackup window(1);
    EXPECT_EQ(window.windowTitle(), "Backup IP:127.0.0.2 ");
    // These three clicks take away the programs, the system data and the actual program, which
    // leaves nothing to save.
    window.LabelSel_Click(0);
    window.LabelOptionFix_Click(0);
    window.LabelOptionFix_Click(2);
    window.LabelButton1_Click(0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Please select an item");
    EXPECT_EQ(boxes.shown()[0].title, "can't Backup");
    EXPECT_FALSE(window.Timer1->isActive());
    // One ticked program gets past the first check, so that the next click reaches the off-line
    // check.
    window.Check1[4]->click();
    Devices::record(1).IsOnline = 0;
    window.LabelButton1_Click(0);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "Can't backup, Device off-line");
    Devices::record(1).IsOnline = -1;

    // SAVE arms the timer; its event asks for the file and writes it.
    window.LabelButton1_Click(0);
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 300);
    // The name is given without an ending; the window adds .bck to it.
    dialogs.chooseNext(QDir(folder.path()).filePath("Backup/first"));
    // Called directly, so the test does not depend on the 300 ms passing.
    window.Timer1_Timer();
    EXPECT_EQ(ModBackup::state().BackupPath, QDir(folder.path()).filePath("Backup/first.bck"));
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[2].text, "Backup file successfully saved");
    EXPECT_EQ(boxes.shown()[2].icon, platform::Icon::Information);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].filter, "file Bck (*.Bck)|*.bck");
    EXPECT_EQ(dialogs.shown()[0].folder, QDir(folder.path()).filePath("Backup"));
    path = ModBackup::state().BackupPath;
    // Kept to prove below that a backup that breaks off leaves the file on disk byte for byte as
    // it was, although it was to go to the same path.
    const QByteArray first = fileBytes();
    ASSERT_FALSE(first.isEmpty());

    // The unit stops answering in the middle of program 3: no new file, the earlier one whole.
    unit.clearReceived();
    unit.injectFaultAtFrame(30, devicesim::Fault::Silence, 1000);
    EXPECT_EQ(ModBackup::WriteBackupFile(1, everything()), 0);
    ASSERT_EQ(boxes.shown().size(), 4u);
    EXPECT_EQ(boxes.shown()[3].text, "Can't do Backup");
    EXPECT_TRUE(fileBytes() == first);
    window.hide();
}

// CLOSE asks "Are you sure?" only when closing would lose something: choices changed and not
// saved since, or a SAVE still waiting to run; not after a save, not with nothing done.
TEST_F(Backups, CloseAsksOnlyWhenClosingWouldLoseSomething) {
    connectUnit(1, 0);
    EditState::state().CurrentDevice = 1;
    // Button 1 is CLOSE and button 0 is SAVE.
    auto clickClose = [](FrmBackup& w) { QTest::mouseClick(w.LabelButton1[1], Qt::LeftButton); };
    {
        FrmBackup untouched(1);
        untouched.show();
        untouched.LabelOptionFix_Click(1);  // YES, as it stood: nothing changed
        clickClose(untouched);
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_FALSE(untouched.isVisible());
    }
    FrmBackup window(1);
    window.show();
    QTest::mouseClick(window.LabelOptionFix[0], Qt::LeftButton);  // system data: NO
    // Answers are queued before the click, because the question is asked and answered while the
    // click is being handled.
    boxes.answerNext(platform::Answer::No);
    clickClose(window);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Are you sure?");
    EXPECT_EQ(boxes.shown()[0].title, "Close");
    EXPECT_TRUE(window.isVisible()) << "No keeps the window";

    // Saved, the choices are in the file: closing asks nothing.
    QTest::mouseClick(window.LabelButton1[0], Qt::LeftButton);
    ASSERT_TRUE(window.Timer1->isActive());
    // Answering No again must leave the window open, as the save that follows still runs in it.
    boxes.answerNext(platform::Answer::No);
    clickClose(window);
    EXPECT_EQ(boxes.shown().size(), 2u) << "a SAVE still to run is asked about too";
    dialogs.chooseNext(QDir(folder.path()).filePath("Backup/kept"));
    window.Timer1_Timer();
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[2].text, "Backup file successfully saved");
    clickClose(window);
    // The count stays at three: one question for the change, one for the waiting SAVE and the
    // success message, but none for this last close.
    EXPECT_EQ(boxes.shown().size(), 3u);
    EXPECT_FALSE(window.isVisible());
}

// Adds to the backup fixture what a restore needs: a wiped unit, the file read back, and a
// readable list of what was written in which order.
class Restores : public Backups {
protected:
    // Zeros over the unit's whole memory, as a unit wiped of everything it held.
    static void wipe(devicesim::SimDevice& unit) { unit.write(0, std::vector<uint8_t>(kMemory, 0)); }

    // On failure the test is marked as failed and goes on with an empty backup, so an empty
    // optional is never dereferenced.
    BackupFile::Backup scanned(int16_t slot) {
        auto backup = ModBackup::ScanBackupFile(slot);
        EXPECT_TRUE(backup.has_value());
        return backup ? *backup : BackupFile::Backup{};
    }

    // The parts of the writes in the order they came: each command 23 named by its address.
    static std::vector<std::string> writeOrder(const devicesim::SimDevice& unit) {
        std::vector<std::string> parts;
        for (const devicesim::Frame& f : unit.received()) {
            std::string part;
            // Command 27 is the apply and 23 a block write; other commands appear under their
            // number, so a stray one breaks the comparison.
            if (f.command == 27) part = "apply";
            else if (f.command != 23) part = "other " + std::to_string(f.command);
            else if (f.blockAddress < kParams) part = "info";
            else if (f.blockAddress < 960) part = "params";
            else if (f.blockAddress < 0x4000) part = "taps";
            else {
                // For 0xC000 this gives p = 2 and offset 0, named "program 3 mark". An image block
                // starts at offset 384 or above and taps at 0x1000, so offset 0 can only be the
                // mark.
                const uint32_t p = (f.blockAddress - 0x4000) / 0x4000;
                const uint32_t at = (f.blockAddress - 0x4000) % 0x4000;
                part = "program " + std::to_string(p + 1) + (at == 0 ? " mark" : at < 0x1000 ? " image" : " taps");
            }
            // Neighbouring blocks of the same part fold into one entry, so the three blocks of an
            // image count once, while a part returned to later would show up a second time.
            if (parts.empty() || parts.back() != part) parts.push_back(part);
        }
        return parts;
    }
};

TEST_F(Restores, AWipedSatGetsBackEveryChosenPartInTheOrderOfTheFormatAndNothingElse) {
    devicesim::SimDevice& unit = connectUnit(1, 5);
    const std::vector<uint8_t> before = unit.read(0, kMemory);
    BackupFile::Trailer choices = everything();
    choices.locks = ModBlockTransfer::state().ProgramLocks[1];
    ASSERT_EQ(backUp(1, choices), -1);
    // The stored programs are compared with this second reading, taken after the backup; the
    // remaining parts are compared with the first.
    const std::vector<uint8_t> written = unit.read(0, kMemory);
    wipe(unit);
    unit.clearReceived();
    const BackupFile::Backup backup = scanned(1);
    // The choices come from the file's own trailer, as a restore starts from them, and are then
    // changed the way a user would.
    choices = backup.trailer;
    choices.selected[2] = 0;  // unticked in the window: stays out
    QString failed;
    ASSERT_EQ(ModBackup::RestoreBackup(1, backup, choices, failed), -1) << failed.toStdString();
    settle(unit);
    const std::vector<uint8_t> after = unit.read(0, kMemory);

    for (int i : {Info::RecallMode, Info::NoiseOn, Info::StandbyTime, Info::GroupGain, Info::GroupDelay + 1,
                  Info::GroupEqBypass, Info::GroupEqType, Info::GroupEqGain + 4, Info::LinkGroups, Info::OutputMode})
        EXPECT_EQ(after[size_t(i)], before[size_t(i)]) << "info " << i;
    // The passwords are the unit's, never the file's blanks.
    EXPECT_EQ(slice(after, Info::AdminPassword, 6), slice(before, Info::AdminPassword, 6));
    std::vector<uint8_t> params = slice(before, kParams, 576);
    params[common::SatParam::ProgramOutputMode] = before[Info::OutputMode];
    EXPECT_EQ(slice(after, kParams, 576), params);
    EXPECT_EQ(tapBlockAt(after, 0), tapBlockAt(before, 0));
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        const uint32_t base = programBase(p);
        if (p == 2) {
            // The whole 0x4000 bytes are still zero from the wipe, mark included.
            EXPECT_EQ(slice(after, base, 0x4000), std::vector<uint8_t>(0x4000, 0));
            continue;
        }
        EXPECT_EQ(slice(after, base + kParams, 576), slice(written, base + kParams, 576));
        EXPECT_EQ(tapBlockAt(after, base), tapBlockAt(before, base));
        // The mark at the base of a program is written last, after image and taps, as the expected
        // order below shows.
        EXPECT_EQ(after[base], 0x55);
        // Between the image and the taps nothing is written.
        EXPECT_EQ(slice(after, base + 960, 0x1000 - 960), std::vector<uint8_t>(0x1000 - 960, 0));
    }
    // One apply, sent after the live parts and before the first program.
    EXPECT_EQ(unit.appliedCount(), 1);
    std::vector<std::string> expected{"info", "params", "taps", "apply"};
    // Program 3 is left out because it was unticked.
    for (int p : {1, 2, 4, 5, 6, 7, 8}) {
        expected.push_back("program " + std::to_string(p) + " image");
        expected.push_back("program " + std::to_string(p) + " taps");
        expected.push_back("program " + std::to_string(p) + " mark");
    }
    EXPECT_EQ(writeOrder(unit), expected);
}

TEST_F(Restores, ProgramsAloneSendNoApplyAndTheAdministratorLocksEveryProgram) {
    for (uint8_t kind : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(kind));
        // Each kind gets its own slot, since the unit of the first round still occupies slot 1.
        const int16_t slot = kind == 1 ? 2 : 1;
        devicesim::SimDevice& unit = connectUnit(slot, kind);
        ASSERT_EQ(backUp(slot, everything()), -1);
        wipe(unit);
        unit.clearReceived();
        const int applied = unit.appliedCount();
        BackupFile::Backup backup = scanned(slot);
        BackupFile::Trailer choices = backup.trailer;
        choices.systemData = 0;
        choices.actualProgram = 0;
        // The choices ask for no locks, but with user level 1 set below the programs must come out
        // locked all the same.
        choices.locks.fill(0);
        ViewStates::SetUserLevel(slot, 1);
        QString failed;
        ASSERT_EQ(ModBackup::RestoreBackup(slot, backup, choices, failed), -1);
        settle(unit);
        EXPECT_EQ(unit.appliedCount(), applied);
        const std::vector<uint8_t> after = unit.read(0, kMemory);
        EXPECT_EQ(slice(after, 0, 960), std::vector<uint8_t>(960, 0)) << "info and live image untouched";
        for (int p = 0; p < 8; ++p) {
            // Byte 16 of a program's parameter image is its lock, for SAT and SUB alike; the
            // editor's own table must agree with it.
            EXPECT_EQ(after[programBase(p) + kParams + 16], 1) << p;
            EXPECT_EQ(ModBlockTransfer::state().ProgramLocks[size_t(slot)][size_t(p)], 1);
        }
        // Puts the slot back to level 0, so the level does not outlast this round.
        ViewStates::SetUserLevel(slot, 0);
    }
}

TEST_F(Restores, HeadersAreMatchedToKindsAndARefusedFileLeavesTheEarlierChoice) {
    struct Case { int16_t header; int kind; bool fits; };
    // 19 fits the SUB kind 1, 98 plus the kind fits exactly that SAT kind, and 18 fits the SAT
    // kinds. So 102 suits kind 4 but not 5, and 99 is refused although it is 98 + 1, because kind
    // 1 is no SAT.
    const Case cases[] = {{19, 1, true}, {19, 0, false}, {98, 0, true}, {98, 1, false}, {101, 3, true},
                          {106, 8, true}, {102, 4, true}, {102, 5, false}, {18, 0, true}, {18, 5, true},
                          {18, 8, true}, {18, 1, false}, {99, 1, false}, {100, 2, false}, {97, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.header) + " on kind " + std::to_string(c.kind));
        EXPECT_EQ(BackupFile::fitsKind(c.header, c.kind), c.fits);
    }
    EXPECT_EQ(BackupFile::headerFor(0), 98);
    EXPECT_EQ(BackupFile::headerFor(8), 106);
    EXPECT_EQ(BackupFile::headerFor(1), 19);

    connectUnit(1, 4);
    ASSERT_EQ(backUp(1, everything()), -1);
    const QString good = path;
    QFile other(QDir(folder.path()).filePath("Backup/sub.bck"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // Just the header word 19, low byte first, which does not fit the SAT of kind 4 in slot 1.
    other.write(QByteArray("\x13\x00", 2));
    other.close();
    dialogs.chooseNext(other.fileName());
    EXPECT_TRUE(ModBackup::OpenBackupFile(1).isEmpty());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Wrong format file");
    EXPECT_EQ(boxes.shown()[0].title, "Restore");
    // The refused file does not replace the path chosen earlier.
    EXPECT_EQ(ModBackup::state().BackupPath, good);
    dialogs.chooseNext(good);
    EXPECT_EQ(ModBackup::OpenBackupFile(1), "unit.bck");
}

TEST_F(Restores, ADamagedFileIsRefusedBeforeTheFirstWrite) {
    devicesim::SimDevice& unit = connectUnit(1, 0);
    ASSERT_EQ(backUp(1, everything()), -1);
    settle(unit);
    unit.clearReceived();
    const QByteArray whole = fileBytes();
    // The cuts fall one byte after the header, in the middle, and one byte before the end, where
    // only half of the last trailer word is lost.
    for (qsizetype cut : {qsizetype(3), whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole.left(cut));
        f.close();
        boxes.clear();
        EXPECT_FALSE(ModBackup::ScanBackupFile(1).has_value());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Wrong format file");
    }
    settle(unit);
    EXPECT_TRUE(unit.received().empty());
}

// A backup carries what its unit held. A value no unit can hold is refused before the first
// write when the restore is to write it (the system data's bytes, the actual program, a ticked
// program), and costs nothing where the restore leaves it out: an unticked program, the actual
// program or system data not chosen, an info byte a restore never writes.
TEST_F(Restores, WhatTheRestoreWritesIsJudgedBeforeTheFirstWriteAndNothingElse) {
    namespace Sub = common::SubParam;
    using Change = std::function<void(BackupFile::Backup&, BackupFile::Trailer&)>;
    // `change` may alter the backup, which goes into the file, and the choices, which go only to
    // the restore. Unticking here is thus the user's doing; the trailer in the file still has the
    // program ticked.
    struct Case {
        const char* what;
        Change change;
        bool refused;
    };
    const Case cases[] = {
        {"output high pass of type 195 in the actual program",
         [](BackupFile::Backup& b, BackupFile::Trailer&) { b.image[Sub::OutputHighPassType] = 195; }, true},
        {"the same in program 3, ticked",
         [](BackupFile::Backup& b, BackupFile::Trailer&) { b.programs[2].image[Sub::OutputHighPassType] = 195; }, true},
        {"the same in program 3, unticked",
         [](BackupFile::Backup& b, BackupFile::Trailer& c) {
             b.programs[2].image[Sub::OutputHighPassType] = 195;
             c.selected[2] = 0;
         },
         false},
        {"the same in the actual program, not chosen",
         [](BackupFile::Backup& b, BackupFile::Trailer& c) {
             b.image[Sub::OutputHighPassType] = 195;
             c.actualProgram = 0;
         },
         false},
        {"group EQ band 2 of type 30 in the system data",
         [](BackupFile::Backup& b, BackupFile::Trailer&) { b.info[Info::GroupEqType + 1] = 30; }, true},
        {"the same, the system data not chosen",
         [](BackupFile::Backup& b, BackupFile::Trailer& c) {
             b.info[Info::GroupEqType + 1] = 30;
             c.systemData = 0;
         },
         false},
        {"WLAN security 9, a byte a restore never writes",
         [](BackupFile::Backup& b, BackupFile::Trailer&) { b.info[Info::WlanSecurity] = 9; }, false},
    };
    devicesim::SimDevice& unit = connectUnit(2, 1);
    ASSERT_EQ(backUp(2, everything()), -1);
    settle(unit);
    const BackupFile::Backup good = scanned(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the unspoiled backup, so no change carries over to the next.
        BackupFile::Backup backup = good;
        BackupFile::Trailer choices = backup.trailer;
        c.change(backup, choices);
        // The file holding it is taken when it is chosen: the window shows what it stands for.
        const auto bytes = BackupFile::encode(backup);
        ASSERT_TRUE(bytes.has_value());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes->data()), qint64(bytes->size()));
        f.close();
        boxes.clear();
        // Reading the file succeeds in every case: an impossible value is judged only by the
        // restore, once it is known what is to be written.
        const std::optional<BackupFile::Backup> chosen = ModBackup::ScanBackupFile(2);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_TRUE(boxes.shown().empty());

        // Both are read afresh for each case, because the accepted restores before it have already
        // changed the unit.
        const uint8_t wlanSecurity = unit.read(uint32_t(Info::WlanSecurity), 1)[0];
        const std::vector<uint8_t> program3 = unit.read(programBase(2), 0x4000);
        settle(unit);
        unit.clearReceived();
        QString failed;
        const int16_t result = ModBackup::RestoreBackup(2, *chosen, choices, failed);
        settle(unit);
        if (c.refused) {
            EXPECT_EQ(result, 0);
            // No part of the device is named here, as it is the file that was turned down.
            EXPECT_EQ(failed, "file");
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, "Wrong format file");
            EXPECT_EQ(boxes.shown()[0].title, "Restore");
            EXPECT_TRUE(unit.received().empty()) << "nothing written";
            continue;
        }
        EXPECT_EQ(result, -1) << failed.toStdString();
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
        EXPECT_FALSE(unit.received().empty());
        EXPECT_EQ(unit.read(uint32_t(Info::WlanSecurity), 1)[0], wlanSecurity) << "the unit's own";
        if (choices.selected[2] == 0) {
            EXPECT_EQ(unit.read(programBase(2), 0x4000), program3) << "left as it was";
        }
    }
}

TEST_F(Restores, AFailureMidwayStopsThereAndNamesThePart) {
    devicesim::SimDevice& unit = connectUnit(1, 0);
    ASSERT_EQ(backUp(1, everything()), -1);
    const BackupFile::Backup backup = scanned(1);
    BackupFile::Trailer choices = backup.trailer;
    // With both live parts left out, the first frame of the restore belongs to program 1, which
    // the frame count below depends on.
    choices.systemData = 0;
    choices.actualProgram = 0;
    // Each program is its image (3 blocks of 192), its taps (16 + 16 + 8 + 8 blocks) and its
    // mark: 52 frames, so frame 55 is the third block of program 2's image.
    unit.clearReceived();
    unit.injectFaultAtFrame(55, devicesim::Fault::Silence, 1000);
    QString failed;
    EXPECT_EQ(ModBackup::RestoreBackup(1, backup, choices, failed), 0);
    EXPECT_EQ(failed, "program 2");
    unit.clearFaults();

    // Through the window: the part is named, the window stays, no success is claimed.
    Devices::record(1).IsOnline = -1;
    ASSERT_EQ(tcp().open(1, "127.0.0.2", port(), 250), 0);
    FrmRestore window(1);
    dialogs.chooseNext(path);
    window.ImageBtn_Click();
    EXPECT_EQ(window.LabelNameFileBackup->text(), "unit.bck");
    EXPECT_TRUE(window.Check1[0]->isEnabled());
    // The mode is that of the backup's system data; either ending is accepted, as the test does
    // not set the value itself.
    EXPECT_TRUE(window.Check1[0]->text().endsWith(" (2-WAY)") || window.Check1[0]->text().endsWith(" (BRIDGE)"));
    // Silence from the first frame on stops the restore in its first part, the system data.
    unit.injectFaultAtFrame(1, devicesim::Fault::Silence, 100);
    boxes.clear();
    boxes.answerNext(platform::Answer::Yes);
    window.LabelButton_Click(0);
    // The first box is the question answered with Yes, the second the outcome.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text,
              "The restore stopped: system data could not be written. The parts before it are in the device.");
    EXPECT_TRUE(window.LabelButton[0]->isEnabled());

    // The unit answers again: the restore runs through and says so as a success.
    unit.clearFaults();
    Devices::record(1).IsOnline = -1;
    // The failed attempt may or may not have closed the connection, so it is opened only when
    // needed.
    if (!tcp().isOpen(1)) {
        ASSERT_EQ(tcp().open(1, "127.0.0.2", port(), 250), 0);
    }
    boxes.clear();
    boxes.answerNext(platform::Answer::Yes);
    window.LabelButton_Click(0);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "Backup file successfully loaded");
    EXPECT_EQ(boxes.shown()[1].icon, platform::Icon::Information);
}

// The older plain layout, written here from the format: images as they stand, taps in the view
// records. Every SAT kind takes it.
QByteArray plainBackup(const std::vector<uint8_t>& memory) {
    QByteArray f;
    auto i16 = [&f](int v) { f.append(char(v & 0xFF)); f.append(char((v >> 8) & 0xFF)); };
    auto bytes = [&f](const std::vector<uint8_t>& b) { f.append(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); };
    auto view = [&](uint32_t base) {
        // The head and tail of a view record as `Walker::view` reads them, all zero: a text of
        // length 0 is its length word and no bytes.
        for (int w = 0; w < 39; ++w) i16(0);
        for (int t = 0; t < 8; ++t) i16(0);
        for (int w = 0; w < 16; ++w) i16(0);
        for (int t = 0; t < 4; ++t) i16(0);
        auto tap = [&](int area, int k) {
            const uint32_t at = base + kTapAreas[size_t(area)].first + 3 * uint32_t(k);
            // A tap in unit memory is 3 bytes, high byte first: 01 02 03 becomes 0x010203.
            return uint32_t(memory[at]) << 16 | uint32_t(memory[at + 1]) << 8 | memory[at + 2];
        };
        // Low word first and each word low byte first, so 0x010203 is stored as 03 02 01 00.
        auto i32 = [&](uint32_t v) { i16(int(v & 0xFFFF)); i16(int(v >> 16)); };
        // The taps are interleaved, one from each input set in turn and then one from each output:
        // 2048 + 1024 = 3072 values, the number a SAT view holds.
        for (int k = 0; k < 1024; ++k) { i32(tap(0, k)); i32(tap(1, k)); }
        for (int k = 0; k < 512; ++k) { i32(tap(2, k)); i32(tap(3, k)); }
    };
    i16(18);
    bytes(slice(memory, 0, 384));
    bytes(slice(memory, kParams, 576));
    view(0);
    for (int p = 0; p < 8; ++p) {
        bytes(slice(memory, programBase(p) + kParams, 576));
        view(programBase(p));
    }
    i16(0);  // system data: no
    i16(1);  // actual program: yes
    for (int p = 0; p < 8; ++p) i16(0);
    // Only program 1 is ticked, so the test can tell a restored program from one left alone.
    for (int p = 0; p < 8; ++p) i16(p == 0 ? 1 : 0);
    return f;
}

TEST_F(Restores, APlainFileRestoresOnEverySatKind) {
    int16_t slot = 1;
    for (uint8_t kind : {uint8_t(0), uint8_t(5), uint8_t(8)}) {
        SCOPED_TRACE(int(kind));
        devicesim::SimDevice& unit = connectUnit(slot, kind);
        const std::vector<uint8_t> before = unit.read(0, kMemory);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(plainBackup(before));
        f.close();
        // Set by hand, because this file does not come from `backUp`.
        ModBackup::state().BackupPath = path;
        wipe(unit);
        const BackupFile::Backup backup = scanned(slot);
        QString failed;
        ASSERT_EQ(ModBackup::RestoreBackup(slot, backup, backup.trailer, failed), -1) << failed.toStdString();
        settle(unit);
        const std::vector<uint8_t> after = unit.read(0, kMemory);
        EXPECT_EQ(slice(after, 0, 384), std::vector<uint8_t>(384, 0)) << "no system data in this file";
        // Compared without adjusting the output mode, since the plain file carries the image as it
        // stood in the unit.
        EXPECT_EQ(slice(after, kParams, 576), slice(before, kParams, 576));
        EXPECT_EQ(tapBlockAt(after, 0), tapBlockAt(before, 0));
        std::vector<uint8_t> program = slice(before, programBase(0) + kParams, 576);
        program[16] = 0;  // the lock the file records
        EXPECT_EQ(slice(after, programBase(0) + kParams, 576), program);
        EXPECT_EQ(tapBlockAt(after, programBase(0)), tapBlockAt(before, programBase(0)));
        // Program 2 is in the file but not ticked, so its area keeps the zeros of the wipe.
        EXPECT_EQ(slice(after, programBase(1), 0x4000), std::vector<uint8_t>(0x4000, 0));
        ++slot;
    }
}

// Lines 1-2 for the system data, 3-4 for the actual program, by the unit's mode D, the file's
// system data S and its actual program A.
TEST_F(Restores, TheOutputModeQuestionHasTheLinesOfWhatDiffers) {
    // The question is worked out from the editor's tables alone, so a table entry is enough and no
    // unit is simulated.
    Devices::record(1).InUse = -1;
    Devices::record(1).Kind = 0;
    struct Case { uint8_t d, s, a; int16_t system, actual; const char* text; };
    const Case cases[] = {
        {0, 0, 0, 1, 1, ""},
        {0, 1, 0, 1, 1,
         "the current system data is set as 2-WAY.\r\nthe selected backup file is set as BRIDGE.\r\n\r\n\r\n"
         "Do you want to continue?"},
        {0, 1, 1, 1, 1,
         "the current system data is set as 2-WAY.\r\nthe selected backup file is set as BRIDGE.\r\n"
         "the actual program is set as 2-WAY.\r\nthe selected backup file is set as BRIDGE.\r\nDo you want to continue?"},
        {1, 1, 0, 1, 1,
         "\r\n\r\nthe actual program is set as BRIDGE.\r\nthe selected backup file is set as 2-WAY.\r\n"
         "Do you want to continue?"},
        {0, 1, 1, 0, 0, ""},
        {1, 0, 1, 1, 0,
         "the current system data is set as BRIDGE.\r\nthe selected backup file is set as 2-WAY.\r\n\r\n\r\n"
         "Do you want to continue?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d) + std::to_string(c.s) + std::to_string(c.a));
        DeviceImages::state().SatInfoBlocks[1][Info::OutputMode] = c.d;
        BackupFile::Backup b;
        b.info[Info::OutputMode] = c.s;
        // The image needs its full SAT size before the mode byte can be set in it.
        b.image.assign(576, 0);
        b.image[common::SatParam::ProgramOutputMode] = c.a;
        b.trailer.systemData = c.system;
        b.trailer.actualProgram = c.actual;
        EXPECT_EQ(ModBackup::OutputModeQuestion(1, b).toStdString(), c.text);
    }
}

}  // namespace
}  // namespace servicestest
