// Project files against fixtures laid out by hand from the file format, not by the writer under
// test; round trips through the editor's tables; refusals that must change nothing.
#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ParamRanges.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/SatResponses.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/editwindow/SatParamRanges.h"
#include "editor/editwindow/SubParamRanges.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/services/ModProject.h"
#include "editor/services/ProjectFile.h"
#include "editor/transport/ModBlockTransfer.h"
#include "platform/packer/BlockPacker.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace servicestest {
namespace {

using namespace editor;
namespace PF = ProjectFile;

// Bytes as the format lays them out: little-endian fields, texts with a 16-bit count, and in the
// record form every item at the next multiple of 32000.
class Hand {
public:
    // True gives the record form of the temporary file, false the contiguous form of a saved .prj.
    explicit Hand(bool records) : m_records(records) {}
    // Starts the next item and must be called before its fields are added. In record form it first
    // fills with zeros up to item number times 32000, so the third item starts at 64000; the last
    // item gets no filling behind it.
    Hand& item() {
        if (m_records) bytes.append(QByteArray(qsizetype(m_items * 32000) - bytes.size(), '\0'));
        ++m_items;
        return *this;
    }
    void u8(int v) { bytes.append(char(v & 0xFF)); }
    // Low byte first, with negative values in two's complement: 113 gives 71 00 in hex and -1
    // gives FF FF.
    void i16(int v) { u8(v); u8(v >> 8); }
    void i32(int64_t v) { for (int i = 0; i < 4; ++i) u8(int(v >> (8 * i))); }
    // The count is in bytes and no terminator follows: "USB" becomes 03 00 55 53 42 in hex.
    // Callers pass Latin-1, so a character is one byte.
    void text(const QByteArray& t) { i16(int(t.size())); bytes.append(t); }
    void raw(const uint8_t* p, size_t n) { bytes.append(reinterpret_cast<const char*>(p), qsizetype(n)); }
    QByteArray bytes;
    size_t items() const { return m_items; }

private:
    bool m_records;
    size_t m_items = 0;
};

void handDeviceRecord(Hand& h, const DeviceRecord& r) {
    // Kind takes a single byte and the two window fields at the end take four; the other numbers
    // take two. With empty texts a record is 29 bytes long.
    h.i16(r.IsOnline); h.i16(r.EditWindowOpen); h.i16(r.SlotIndex); h.text(r.Address.toLatin1());
    h.i16(r.Interface); h.i16(r.ModelVariant); h.i16(r.InUse); h.u8(r.Kind); h.text(r.Name.toLatin1());
    h.text(r.UniqueId.toLatin1()); h.i16(r.GridPosition); h.i32(r.TileWindow); h.i32(r.EditWindow);
}

void handGroup(Hand& h, const GroupRecord& g) {
    h.text(g.Name.toLatin1());
    h.i16(g.InUse); h.i16(g.EqOnSub); h.i32(g.Window);
    for (int16_t v : g.Member) h.i16(v);
    h.i16(g.Layout);
    for (int16_t v : g.Link) h.i16(v);
    for (int16_t v : g.Role) h.i16(v);
    for (int16_t v : g.Unsynced) h.i16(v);
    h.u8(g.Mute); h.u8(g.EqBypass);
    // The bands go out array by array, not band by band: five types, then five high frequency
    // bytes, and so on, 25 bytes in all.
    for (const auto* band : {&g.EqType, &g.EqFreqHi, &g.EqFreqLo, &g.EqQ, &g.EqGain})
        for (uint8_t v : *band) h.u8(v);
    h.u8(g.GainOffset);
    for (uint8_t v : g.SatDelayOffset) h.u8(v);
    for (uint8_t v : g.SubDelayOffset) h.u8(v);
}

// Tap k of set s: a pattern that uses all three bytes and differs from set to set.
int32_t tapValue(int set, int k) { return int32_t((0x123456 * (set + 1) + 7919 * k) & 0xFFFFFF); }

// 3 bytes a tap, most significant first: input sets 0 and 1 (1024 taps), outputs 1 and 2 (512).
std::vector<uint8_t> handTapBuffer() {
    // 3072 taps of 3 bytes make 9216; the one byte more stays zero.
    std::vector<uint8_t> b(9217, 0);
    // Each set starts where the one before it ends: 1024 taps take 3072 bytes and 512 take 1536,
    // so the last set runs from 7680 to 9216.
    const int starts[4] = {0, 3072, 6144, 7680};
    const int counts[4] = {1024, 1024, 512, 512};
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < counts[s]; ++k) {
            // The first tap of set 0 is 0x123456 and is stored as 12 34 56, the reverse of the
            // byte order of the other numbers in the file.
            const int32_t v = tapValue(s, k);
            b[size_t(starts[s] + 3 * k)] = uint8_t(v >> 16);
            b[size_t(starts[s] + 3 * k + 1)] = uint8_t(v >> 8);
            b[size_t(starts[s] + 3 * k + 2)] = uint8_t(v);
        }
    return b;
}

// The SAT view record: taps given interleaved (tap k of set n at 2k + n), or all zero.
void handSatView(Hand& h, int16_t d, bool withTaps) {
    const auto& v = ViewStates::record(d)->ViewWords;
    for (int16_t w : v) h.i16(w);
    for (int p = 0; p < 8; ++p) h.text(ModBlockTransfer::state().ProgramNames[size_t(d)][size_t(p)].toLatin1());
    // The flags are indexed program first and device second, the other way round from the names
    // above.
    for (int p = 0; p < 8; ++p) h.i16(ModBlockTransfer::state().ProgramBridgeFlags[size_t(p)][size_t(d)]);
    for (int16_t w : ViewStates::record(d)->OutputViewWords) h.i16(w);
    for (int n = 0; n < 4; ++n) h.text(FirTaps::state().FirNames[size_t(d)][size_t(n)].toLatin1());
    // The zeros are written out when the taps travel in a packed block instead, so the view record
    // keeps the same length either way.
    for (int k = 0; k < 1024; ++k)
        for (int n = 0; n < 2; ++n) h.i32(withTaps ? tapValue(n, k) : 0);
    for (int k = 0; k < 512; ++k)
        for (int o = 0; o < 2; ++o) h.i32(withTaps ? tapValue(2 + o, k) : 0);
}

void handSubView(Hand& h, int16_t d) {
    // Shorter than the SAT's view: no output words, FIR names or taps, and program locks in place
    // of the bridge flags.
    for (int16_t w : ViewStates::record(d)->ViewWords) h.i16(w);
    for (int p = 0; p < 8; ++p) h.text(ModBlockTransfer::state().ProgramNames[size_t(d)][size_t(p)].toLatin1());
    for (int p = 0; p < 8; ++p) h.i16(ModBlockTransfer::state().ProgramLocks[size_t(d)][size_t(p)]);
}

// Adds three items: the last index of the packed bytes, the last index of the unpacked buffer, and
// the packed bytes. The second is fixed at 9216 whatever `raw` holds, which lets a test give a
// block whose real length disagrees with it.
void handTapBlock(Hand& h, const std::vector<uint8_t>& raw, bool records) {
    const std::vector<uint8_t> packed = platform::BlockPacker::pack(raw);
    h.item().i16(int(packed.size()) - 1);
    h.item().i16(9216);
    h.item();
    // Only the record form puts ten bytes before the data: a 1, the number of packed bytes and a
    // 0.
    if (records) {
        h.i16(1);
        h.i32(int64_t(packed.size()));
        h.i32(0);
    }
    h.raw(packed.data(), packed.size());
}

// The pattern wherever the image may hold it, the factory's value elsewhere: an image whose bytes
// differ from their neighbours as far as the controls' ranges let them, so that the loads take it.
template <class Image, class InRange>
Image fitted(const Image& pattern, Image image, InRange inRange) {
    // Each byte is tried on top of those already accepted and the whole image is checked again, so
    // limits that tie several bytes together hold as well. If the image passed in is in range, the
    // result is too.
    for (size_t i = 0; i < image.size(); ++i) {
        const uint8_t factory = image[i];
        image[i] = pattern[i];
        // The factory's byte goes back before the next one is tried, so one refused byte does not
        // spoil the rest.
        if (!inRange(image)) image[i] = factory;
    }
    return image;
}

class Projects : public ::testing::Test {
protected:
    void SetUp() override {
        // The editor's tables are shared by the whole process, so they are cleared before a test
        // and again in TearDown.
        resetAll();
        // Sends the temporary and the saved files into a folder that is deleted with the fixture.
        ModProject::settings().programFolder = folder.path();
    }
    void TearDown() override { resetAll(); }

    // A SAT of kind 4 in slot 3 with everything its block carries set to something of its own.
    void addSat(int16_t d = 3) {
        DeviceRecord& r = Devices::record(d);
        r = DeviceRecord{};
        // -1 is the value that marks a slot as in use; handProject writes a block only for such
        // slots.
        r.InUse = -1; r.SlotIndex = d; r.Kind = 4; r.Interface = 2; r.Address = "10.0.0.7";
        r.Name = "Stage left"; r.UniqueId = "001A2B3C4D5E"; r.GridPosition = 12;
        auto& images = DeviceImages::state();
        DeviceImages::SatParamImage pattern{};
        // Wraps at 256: byte 575 is 1727, stored as 191.
        for (int i = 0; i < 576; ++i) pattern[size_t(i)] = uint8_t(i * 3 + 2);
        // Loaded before the fitting, which falls back on these bytes where the pattern is out of
        // range.
        DeviceImages::LoadFactoryDefaults(d, DeviceImages::Live);
        images.SatParams[size_t(d)] = fitted(pattern, images.SatParams[size_t(d)], [](const DeviceImages::SatParamImage& p) {
            // The 4 is the Kind given to the record above, and the limits are checked for that
            // kind.
            return !SatParamRanges::FirstOutOfRange(p, 4);
        });
        DeviceImages::DeviceInfoBlock infoPattern{};
        for (int i = 0; i < 384; ++i) infoPattern[size_t(i)] = uint8_t(i * 7 + 1);
        images.SatInfoBlocks[size_t(d)] =
            fitted(infoPattern, images.SatInfoBlocks[size_t(d)],
                   [](const DeviceImages::DeviceInfoBlock& i) { return !ParamRanges::FirstInfoOutOfRange(i, true); });
        auto& view = *ViewStates::record(d);
        // Gives 100 to 138, while addSub uses -200 to -238, so a view loaded into the wrong device
        // would show.
        for (int w = 0; w < 39; ++w) view.ViewWords[size_t(w)] = int16_t(100 + w);
        view.ViewWords[6] = 1;  // an administrator logged in
        // Negative words, -1 to -8, also test that the sign survives the 16-bit fields.
        for (int w = 0; w < 8; ++w) view.OutputViewWords[size_t(w)] = int16_t(-w - 1);
        for (int p = 0; p < 8; ++p) {
            ModBlockTransfer::state().ProgramNames[size_t(d)][size_t(p)] = QString("PROGRAM %1").arg(p + 1);
            ModBlockTransfer::state().ProgramBridgeFlags[size_t(p)][size_t(d)] = uint8_t(p % 2);
        }
        FirTaps::state().FirNames[size_t(d)] = {"IN A", "IN B", "OUT 1", "OUT 2"};
        for (int n = 0; n < 2; ++n)
            for (int k = 0; k < 1024; ++k) FirTaps::state().InputFirTaps[size_t(d)][size_t(n)][size_t(k)] = tapValue(n, k);
        for (int o = 0; o < 2; ++o)
            for (int k = 0; k < 512; ++k)
                FirTaps::state().OutputFirTaps[size_t(d)][size_t(o)][size_t(k)] = tapValue(2 + o, k);
    }
    void addSub(int16_t d) {
        DeviceRecord& r = Devices::record(d);
        r = DeviceRecord{};
        r.InUse = -1; r.SlotIndex = d; r.Kind = 1; r.Interface = 0; r.Address = "USB"; r.Name = "Bass";
        r.GridPosition = 3;
        DeviceImages::SubParamImage pattern{};
        for (int i = 0; i < 192; ++i) pattern[size_t(i)] = uint8_t(i + 9);
        DeviceImages::LoadFactoryDefaults(d, DeviceImages::Live);
        DeviceImages::state().SubParams[size_t(d)] =
            fitted(pattern, DeviceImages::state().SubParams[size_t(d)],
                   [](const DeviceImages::SubParamImage& p) { return !SubParamRanges::FirstOutOfRange(p); });
        DeviceImages::DeviceInfoBlock infoPattern{};
        // From byte 256 on the value wraps: byte 383 is -128, stored as 128.
        for (int i = 0; i < 384; ++i) infoPattern[size_t(i)] = uint8_t(255 - i);
        DeviceImages::state().SubInfoBlocks[size_t(d)] =
            fitted(infoPattern, DeviceImages::state().SubInfoBlocks[size_t(d)],
                   [](const DeviceImages::DeviceInfoBlock& i) { return !ParamRanges::FirstInfoOutOfRange(i, false); });
        for (int w = 0; w < 39; ++w) ViewStates::record(d)->ViewWords[size_t(w)] = int16_t(-200 - w);
        for (int p = 0; p < 8; ++p) {
            ModBlockTransfer::state().ProgramNames[size_t(d)][size_t(p)] = QString("SUB %1").arg(p);
            // Programs 0, 3 and 6 get the 0x55, the others 0.
            ModBlockTransfer::state().ProgramLocks[size_t(d)][size_t(p)] = int16_t(p % 3 == 0 ? 0x55 : 0);
        }
    }
    void addGroup(int16_t g, int32_t top, int32_t left) {
        GroupRecord& group = Groups::state().ZelvoGroups[size_t(g)];
        // Window gets 77 so that a load shows: applying a project turns it into 255, and a refused
        // one leaves the 77.
        group.InUse = -1; group.Name = "Front"; group.Window = 77; group.Role = {3, 0, 0}; group.Member[3] = -1;
        group.EqGain = {1, 2, 3, 4, 5}; group.SubDelayOffset = {0, 8, 7};
        // The window's place is kept outside the group record and is written separately at the end
        // of the file.
        ModProject::state().GroupWindowTop[size_t(g)] = top;
        ModProject::state().GroupWindowLeft[size_t(g)] = left;
    }

    // The whole file as the format lays it out for the tables as they are now.
    QByteArray handProject(bool records, int16_t version) {
        // Builds the expected file from the tables as they stand, in this order: version, 24
        // device records, a block for each device that has one, the groups, the window places. It
        // must be called before the tables are reset.
        Hand h(records);
        // Versions 96 and 113 carry the taps in a packed block; the other two used here, 16 and
        // 33, carry them inside the view record.
        const bool tapBlocks = version == 96 || version == 113;
        h.item().i16(version);
        for (int16_t d = 1; d <= 24; ++d) handDeviceRecord(h.item(), Devices::record(d));
        for (int16_t d = 1; d <= 24; ++d) {
            const DeviceRecord& r = Devices::record(d);
            // A slot that is not in use, or whose kind is 2 or above 8, has a device record but no
            // block.
            if (r.InUse != -1 || r.Kind == 2 || r.Kind > 8) continue;
            if (r.Kind == 1) {
                h.item().raw(DeviceImages::state().SubInfoBlocks[size_t(d)].data(), 384);
                h.item().raw(DeviceImages::state().SubParams[size_t(d)].data(), 192);
                handSubView(h.item(), d);
                // A SUB has no taps, yet its block is still there and holds 9217 zeros.
                if (tapBlocks) handTapBlock(h, std::vector<uint8_t>(9217, 0), records);
            } else {
                h.item().raw(DeviceImages::state().SatInfoBlocks[size_t(d)].data(), 384);
                h.item().raw(DeviceImages::state().SatParams[size_t(d)].data(), 576);
                // The taps are in one place only: the view gets zeros whenever a packed block
                // follows.
                handSatView(h.item(), d, !tapBlocks);
                if (tapBlocks) handTapBlock(h, handTapBuffer(), records);
            }
        }
        for (const GroupRecord& g : Groups::state().ZelvoGroups) handGroup(h.item(), g);
        for (int g = 0; g < 8; ++g) {
            // All groups are written above, but places follow only for those in use, so the file's
            // length depends on how many there are.
            if (Groups::state().ZelvoGroups[size_t(g)].InUse != -1) continue;
            h.item().i32(ModProject::state().GroupWindowTop[size_t(g)]);
            h.item().i32(ModProject::state().GroupWindowLeft[size_t(g)]);
        }
        lastItems = h.items();
        return h.bytes;
    }

    // A missing file and an empty one both give an empty array; a test that must tell them apart
    // has to ask for the file's existence.
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeAll(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        // A failed ASSERT leaves only this helper; the test that called it is marked as failed but
        // goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Only a view: the array must outlive the span and stay unchanged while it is used.
    static std::span<const uint8_t> span(const QByteArray& b) {
        return {reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())};
    }

    QTemporaryDir folder;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::ScriptedFileDialogs dialogs;
    size_t lastItems = 0;
};

TEST_F(Projects, TheTemporaryFileOfOneSatHoldsThirtyNineRecordsLaidOutAsTheFormatSays) {
    addSat(3);
    ASSERT_TRUE(ModProject::SaveTempProject());
    const QByteArray expected = handProject(true, 96);
    // One version, 24 device records, six items for the SAT (info, parameters, view and three for
    // the taps) and eight groups make 39. No group is in use, so no window places follow.
    EXPECT_EQ(lastItems, 39u);
    const QByteArray written = readAll(ModProject::tempProjectPath());
    // Group record 7, the last item, starts at 38 x 32000.
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_GT(written.size(), 38 * 32000);
    EXPECT_TRUE(written == expected);
    // Every external-IR slot of 24 devices: 10 words, 5 names "Flat", 10 arrays of 6827 zeros.
    const qsizetype perDevice = 20 + 5 * (2 + 4) + 10 * (10 + 4 * 6827);
    // One device comes to 20 + 30 + 273180 = 273230 bytes, and 24 of them to 6557520.
    EXPECT_EQ(readAll(ModProject::tempExtIrPath()).size(), 24 * perDevice);
}

TEST_F(Projects, ASavedPrjIsTheSameItemsBackToBackWithItsCompanionBesideIt) {
    addSat(3);
    addSub(5);
    // The name is chosen without an extension: the project gets .prj added, and its companion
    // takes the bare name.
    dialogs.chooseNext(QDir(folder.path()).filePath("Project/show"));
    ModProject::SaveProject();
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].filter, "file project (*.prj)|*.prj");
    EXPECT_EQ(dialogs.shown()[0].folder, QDir(folder.path()).filePath("Project"));
    // Nothing in the test makes this folder, so it comes from the save.
    EXPECT_TRUE(QDir(folder.path()).exists("Project"));
    const QByteArray written = readAll(QDir(folder.path()).filePath("Project/show.prj"));
    EXPECT_TRUE(written == handProject(false, 113));
    const QByteArray companion = readAll(QDir(folder.path()).filePath("Project/show"));
    ASSERT_GE(companion.size(), 2);
    // The companion opens with its own version, 97, low byte first.
    EXPECT_EQ(companion[0], char(97));
    EXPECT_EQ(companion[1], char(0));
}

// Each form and version, written by hand, read into cleared tables: the same devices, images,
// taps, groups and places, then the load's own settings.
TEST_F(Projects, HandWrittenFilesOfEveryLayoutLoadIntoTheTables) {
    struct Case { bool records; int16_t version; };
    // Both forms are covered, each once with a packed tap block (96, 113) and once with the taps
    // in the view (16, 33).
    for (const Case c : {Case{true, 96}, Case{true, 16}, Case{false, 113}, Case{false, 33}}) {
        SCOPED_TRACE(c.version);
        resetAll();
        ModProject::settings().programFolder = folder.path();
        addSat(3);
        addSub(5);
        // In use but of kind 2: its record has to load although no block for it is in the file.
        Devices::record(7).InUse = -1;
        Devices::record(7).Kind = 2;
        Devices::record(7).Name = "no model";
        addGroup(4, 720, 1440);
        const QByteArray file = handProject(c.records, c.version);
        const auto project = PF::decode(span(file), c.records ? PF::Form::Record : PF::Form::Contiguous);
        ASSERT_TRUE(project.has_value());
        // The tables are emptied once the file is built, so what is found afterwards can only come
        // from the file.
        resetAll();
        // A leftover byte that the load has to replace; the file holds 1 at this place.
        DeviceImages::state().SatInfoBlocks[3][0] = 0xEE;
        PF::apply(*project);
        const DeviceRecord& sat = Devices::record(3);
        EXPECT_EQ(sat.InUse, -1);
        EXPECT_EQ(sat.Kind, 4);
        EXPECT_EQ(sat.Address, "10.0.0.7");
        EXPECT_EQ(sat.Name, "Stage left");
        EXPECT_EQ(sat.UniqueId, "001A2B3C4D5E");
        EXPECT_EQ(sat.GridPosition, 12);
        EXPECT_EQ(Devices::record(7).Name, "no model");
        EXPECT_EQ(Devices::record(7).Kind, 2);
        const auto& images = DeviceImages::state();
        // The SAT's byte 383 is 2682, stored as 122, and the SUB's is 128.
        for (int i : {0, 5, 200, 383}) {
            EXPECT_EQ(images.SatInfoBlocks[3][size_t(i)], uint8_t(i * 7 + 1)) << i;
            EXPECT_EQ(images.SubInfoBlocks[5][size_t(i)], uint8_t(255 - i)) << i;
        }
        EXPECT_EQ(images.SatInfoBlocks[3][common::Info::ProjectFlag], 0);
        EXPECT_EQ(images.SubInfoBlocks[5][common::Info::ProjectFlag], 0);
        EXPECT_EQ(images.SatParams[3][575], uint8_t(575 * 3 + 2));
        EXPECT_EQ(images.SubParams[5][191], uint8_t(191 + 9));
        // The file holds 1 in the SAT's view word 6 and -206 in the SUB's, yet after a load nobody
        // is logged in.
        EXPECT_EQ(ViewStates::UserLevel(3), 0);
        EXPECT_EQ(ViewStates::UserLevel(5), 0);
        EXPECT_EQ(ViewStates::record(3)->ViewWords[38], 138);
        EXPECT_EQ(ViewStates::record(5)->ViewWords[38], -238);
        EXPECT_EQ(ModBlockTransfer::state().ProgramNames[3][7], "PROGRAM 8");
        EXPECT_EQ(ModBlockTransfer::state().ProgramLocks[5][3], 0x55);
        EXPECT_EQ(FirTaps::state().FirNames[3][3], "OUT 2");
        for (int k : {0, 1, 511, 1023}) {
            EXPECT_EQ(FirTaps::state().InputFirTaps[3][1][size_t(k)], tapValue(1, k)) << k;
            if (k < 512) {
                EXPECT_EQ(FirTaps::state().OutputFirTaps[3][0][size_t(k)], tapValue(2, k)) << k;
            }
        }
        // The FIR responses follow the loaded taps.
        EXPECT_EQ(FirTaps::state().InputFirResponse[3][0].magnitude.size(), size_t(graphs::kGridPoints));
        const GroupRecord& g = Groups::state().ZelvoGroups[4];
        EXPECT_EQ(g.InUse, -1);
        EXPECT_EQ(g.Name, "Front");
        // The file holds 77; the load does not take over a window number from an earlier run.
        EXPECT_EQ(g.Window, 255);
        EXPECT_EQ(g.EqGain, (std::array<uint8_t, 5>{1, 2, 3, 4, 5}));
        EXPECT_EQ(g.SubDelayOffset, (std::array<uint8_t, 3>{0, 8, 7}));
        // The places are read from the decoded project itself, not from the tables.
        EXPECT_EQ(project->windowTop[4], 720);
        EXPECT_EQ(project->windowLeft[4], 1440);
    }
}

TEST_F(Projects, TheWriterZeroesTheViewTapsAndASubCarriesNineThousandTwoHundredSeventeenZeros) {
    addSat(3);
    addSub(5);
    // This time the editor's own writer makes the bytes; the reader takes them apart for the
    // checks.
    const auto bytes = PF::encode(PF::capture(113), PF::Form::Contiguous);
    ASSERT_TRUE(bytes.has_value());
    const auto project = PF::decode(*bytes, PF::Form::Contiguous);
    ASSERT_TRUE(project.has_value());
    const auto& sat = *project->blocks[3];
    // The taps set by addSat are missing from the view and turn up in the packed block checked
    // next.
    EXPECT_TRUE(std::all_of(sat.view.InputTaps.begin(), sat.view.InputTaps.end(), [](int32_t t) { return t == 0; }));
    EXPECT_EQ(sat.taps, handTapBuffer());
    EXPECT_EQ(project->blocks[5]->taps, std::vector<uint8_t>(9217, 0));
    // A SUB's tap block changes no taps of any device.
    FirTaps::state().InputFirTaps[5][0][0] = 0x42;
    PF::apply(*project);
    // Slot 5 is the SUB, whose block of zeros would have overwritten this tap had it been applied.
    EXPECT_EQ(FirTaps::state().InputFirTaps[5][0][0], 0x42);
}

TEST_F(Projects, DamagedFilesAreRefusedAndLeaveEveryTableAsItWas) {
    addSat(3);
    addGroup(1, 15, 30);
    const QByteArray good = handProject(false, 113);
    auto i16 = [](int v) {
        const char le[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
        return QByteArray(le, 2);
    };
    // The tap block's two bounds, found by their values.
    const int packedBytes = int(platform::BlockPacker::pack(handTapBuffer()).size());
    // In the contiguous form the two bounds lie side by side, so their four bytes can be searched
    // for as one run.
    const qsizetype tapBounds = good.indexOf(i16(packedBytes - 1) + i16(9216));
    ASSERT_GT(tapBounds, 0);
    // Overwrites bytes of a fresh copy with the same number of others, so everything behind them
    // keeps its place and each case has a single defect.
    auto with = [&](qsizetype at, QByteArray bytes) {
        QByteArray f = good;
        f.replace(at, bytes.size(), bytes);
        return f;
    };
    struct Case { const char* what; QByteArray file; };
    // Offsets count from the two bounds: +2 is the second bound, the packed bytes start at +4, and
    // +10 lies six bytes inside them. Cutting the last 4 bytes takes away only the group's left
    // position.
    const std::vector<Case> cases{
        {"empty", QByteArray()},
        {"version 17", with(0, i16(17))},
        {"version 96 in a prj", with(0, i16(96))},
        {"cut in the device records", good.left(40)},
        {"cut in the tap block", good.left(tapBounds + 10)},
        {"cut before the window places", good.left(good.size() - 4)},
        {"packed bound past the end", with(tapBounds, i16(30000))},
        {"packed bound negative", with(tapBounds, i16(-5))},
        {"tap buffer bound 9215", with(tapBounds + 2, i16(9215))},
        {"damaged packed bytes", with(tapBounds + 10, QByteArray(8, char(0x5A)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(PF::decode(span(c.file), PF::Form::Contiguous).has_value());
    }

    // A block that unpacks to one byte short of 9217 is refused as well.
    {
        Hand h(false);
        h.bytes = good.left(tapBounds);
        // The bound still says 9216 and the packing is sound, so only the length after unpacking
        // can give this block away.
        handTapBlock(h, std::vector<uint8_t>(9216, 0), false);
        const qsizetype rest = tapBounds + 4 + packedBytes;
        // Joins on what followed the original block: four bytes of bounds and the packed bytes are
        // skipped.
        h.bytes.append(good.mid(rest));
        EXPECT_FALSE(PF::decode(span(h.bytes), PF::Form::Contiguous).has_value());
    }

    // Through the toolbar's load: the message, and nothing of the tables touched.
    const QString path = QDir(folder.path()).filePath("bad.prj");
    // The file cut in the tap block: its device records are whole, so a load that filled the
    // tables as it read would show up below.
    writeAll(path, cases[4].file);
    // The name and the parameter byte now differ from the file's, so even a partial load would be
    // noticed.
    Devices::record(3).Name = "KEPT";
    DeviceImages::state().SatParams[3][0] = 0x99;
    bool closed = false;
    dialogs.chooseNext(path);
    EXPECT_EQ(ModProject::LoadProject([&] { closed = true; }), 0);
    // The callback given to LoadProject must not run when the file is refused.
    EXPECT_FALSE(closed);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, " File wrong ");
    EXPECT_EQ(boxes.shown()[0].title, " Error");
    EXPECT_EQ(Devices::record(3).Name, "KEPT");
    EXPECT_EQ(DeviceImages::state().SatParams[3][0], 0x99);
    EXPECT_EQ(Groups::state().ZelvoGroups[1].Window, 77);

    // The temporary file in the record form: an item that runs past its record is refused.
    Hand longName(true);
    // The name alone fills 32000 bytes, so with its other fields the record cannot fit.
    longName.item().i16(96);
    DeviceRecord r;
    r.Name = QString(32000, 'x');
    handDeviceRecord(longName.item(), r);
    writeAll(ModProject::tempProjectPath(), longName.bytes);
    EXPECT_EQ(ModProject::LoadTempProject(), 0);
    EXPECT_EQ(Devices::record(3).Name, "KEPT");
    // Kept aside under another name, which the message gives, for the next exit to leave alone.
    const QString kept = QDir(folder.path()).filePath("tmpPrj.unread.zlv");
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].text.contains(QDir::toNativeSeparators(kept))) << boxes.shown()[1].text.toStdString();
    // The unread file was moved, not copied: its old name is free and its bytes are all under the
    // new one.
    EXPECT_FALSE(QFile::exists(ModProject::tempProjectPath()));
    QFile aside(kept);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), longName.bytes);
}

TEST_F(Projects, TheCompanionOfVersion97IsReadAndAMissingOrForeignOneGivesFlatSlots) {
    addSat(3);
    // An imported measurement in slot 2 of device 3, to save and to find again.
    graphs::ExternalIrSlot& slot = graphs::deviceResponses(3)->ExternalIrSlots[2];
    // Filled in by hand, with values that differ from the "Flat" slot a load falls back on.
    slot.Imported = 1;
    slot.On = 1;
    slot.Name = "horn.txt";
    slot.magnitude.assign(size_t(graphs::kGridPoints), -3.5f);
    slot.phase.assign(size_t(graphs::kGridPoints), 4.0f);  // radians, more than pi
    const QString prj = QDir(folder.path()).filePath("Project/club.prj");
    dialogs.chooseNext(prj);
    ModProject::SaveProject();
    const QString companion = QDir(folder.path()).filePath("Project/club");
    const QByteArray good = readAll(companion);
    ASSERT_FALSE(good.isEmpty());

    struct Case { const char* what; std::optional<QByteArray> companion; bool imported; };
    QByteArray v98 = good;
    // Only the version's low byte changes, so the refusal of this companion rests on the version
    // alone.
    v98[0] = char(98);
    for (const Case& c : {Case{"97", good, true}, Case{"missing", std::nullopt, false}, Case{"98", v98, false}}) {
        SCOPED_TRACE(c.what);
        // Removed in each round, since the missing case must not find the file of the round
        // before.
        QFile::remove(companion);
        if (c.companion) writeAll(companion, *c.companion);
        graphs::resetSatResponses();
        // Shows that a slot is really set back to "Flat" and not just left as it was.
        graphs::deviceResponses(3)->ExternalIrSlots[2].Name = "stale";
        dialogs.chooseNext(prj);
        // The project loads in all three cases; only the imported slot depends on the companion.
        ASSERT_EQ(ModProject::LoadProject({}), -1);
        const graphs::ExternalIrSlot& back = graphs::deviceResponses(3)->ExternalIrSlots[2];
        EXPECT_EQ(back.Name, c.imported ? "horn.txt" : "Flat");
        EXPECT_EQ(back.On, c.imported ? 1 : 0);
        // Four radians less a full turn is about -2.283, or -130.8 degrees.
        EXPECT_FLOAT_EQ(back.magnitude[100], c.imported ? -3.5f : 0.0f);
        // The degrees are derived again: 4 rad wrapped is 4 - 2 pi.
        EXPECT_NEAR(back.phaseDegrees[100], c.imported ? (4.0 - 2 * M_PI) * 180 / M_PI : 0.0, 1e-3);
    }
    // A damaged companion refuses the whole project.
    writeAll(companion, good.left(good.size() / 2));
    Devices::record(3).Name = "KEPT";
    dialogs.chooseNext(prj);
    EXPECT_EQ(ModProject::LoadProject({}), 0);
    EXPECT_EQ(Devices::record(3).Name, "KEPT");
}

TEST_F(Projects, LoadMessagesAndSilentCancel) {
    // A cancelled dialog returns 0 like a failed load, but without a message.
    dialogs.cancelNext();
    EXPECT_EQ(ModProject::LoadProject({}), 0);
    EXPECT_TRUE(boxes.shown().empty());
    dialogs.chooseNext(QDir(folder.path()).filePath("none.prj"));
    EXPECT_EQ(ModProject::LoadProject({}), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, " File not found. Try again.");
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);
    dialogs.cancelNext();
    ModProject::SaveProject();
    // Still the one message from the missing file, so the cancelled save added none.
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(Projects, AFailedWriteIsReportedAndLeavesTheEarlierFileWhole) {
    addSat(3);
    ASSERT_TRUE(ModProject::SaveTempProject());
    const QByteArray before = readAll(ModProject::tempProjectPath());
    // A folder in the way of the new file's name: the write fails, the old file stays.
    const QString blocked = QDir(folder.path()).filePath("Project/blocked.prj");
    // A folder with the very name of the file makes the write fail.
    QDir(folder.path()).mkpath("Project/blocked.prj");
    dialogs.chooseNext(blocked);
    ModProject::SaveProject();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("The project could not be saved"));
    // A name too long for its 32000-byte record: nothing is written over the earlier file.
    Devices::record(3).Name = QString(40000, 'x');
    // The temporary file saved at the start must come through this byte for byte.
    EXPECT_FALSE(ModProject::SaveTempProject());
    EXPECT_TRUE(readAll(ModProject::tempProjectPath()) == before);
}

TEST_F(Projects, TheTemporaryProjectOfTheProgramFolderItselfRoundTrips) {
    // The machine's own program folder, as a real start and exit use it; its files are put back.
    ModProject::settings().programFolder.clear();
    const QString path = ModProject::tempProjectPath();
    EXPECT_EQ(QFileInfo(path).dir().path(), QCoreApplication::applicationDirPath());
    const QByteArray savedProject = readAll(path);
    const QByteArray savedExtIr = readAll(ModProject::tempExtIrPath());
    // Existence is noted separately because readAll gives the same empty array for a missing file
    // as for an empty one.
    const bool hadProject = QFile::exists(path), hadExtIr = QFile::exists(ModProject::tempExtIrPath());
    addSat(6);
    ASSERT_TRUE(ModProject::SaveTempProject());
    // Only the device table is cleared, so the name checked below must have come from the file.
    Devices::reset();
    EXPECT_EQ(ModProject::LoadTempProject(), -1);
    EXPECT_EQ(Devices::record(6).Name, "Stage left");
    // A file that was there before gets its bytes back, and one that was not is removed.
    if (hadProject) writeAll(path, savedProject); else QFile::remove(path);
    if (hadExtIr) writeAll(ModProject::tempExtIrPath(), savedExtIr); else QFile::remove(ModProject::tempExtIrPath());
}

}  // namespace
}  // namespace servicestest
