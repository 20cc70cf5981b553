// The room-EQ program's state files and row tables, below the window: the records' bytes, the
// refusal of damaged files, the start from the images and the tables' append and remove.
#include "platform/base/ByteStream.h"
#include "tests/zaz/StateImagesFixture.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"
#include "zaz/state/StateFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace zaz::state;
using zaz::test::everyFieldSet;


// Checks the saved settings of the program at three levels. The codec tests encode StateImages
// with encodeStateFile, probe or damage the bytes, and decode them again, expecting either the
// same values or a refusal that leaves the target object alone. The start tests pass images
// through startCorrectionSets first and startGridTables second, since the tables are built from
// the state the first call filled; captureStateImages closes the circle back to images. The table
// tests work on ZazGridTable values directly, without files. everyFieldSet supplies the common
// filled-in images, while a default StateImages stands for a start without files.
std::vector<StateFile> allFiles() {
    std::vector<StateFile> files;
    // The cast needs the StateFile enumerators to run from 0 to kStateFileCount - 1 without gaps;
    // a file added outside that range would drop out of every loop over allFiles.
    for (int i = 0; i < kStateFileCount; ++i) files.push_back(StateFile(i));
    return files;
}

// Low byte first. The cast back to int16_t restores the sign, so bytes FB FF read as -5. There is
// no bounds check, so a caller must know that at + 1 lies inside the buffer.
int16_t i16At(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | (b[at + 1] << 8)); }
// Each byte is widened to uint32_t before its shift, because a top byte of 0x80 or more shifted by
// 24 as a plain int would run into the sign bit. Needs four bytes from at onwards.
int32_t i32At(const std::vector<uint8_t>& b, size_t at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

// A table of n blank rows: descriptor 10 bytes, 12 per row, three Int16 at the end.
constexpr size_t blankTable(size_t rows) { return 10 + 12 * rows + 6; }

// Pins the layout on disk with literal numbers, so a change to a record that encoder and decoder
// both follow still fails here, where a round trip alone would pass. Sizes come from default
// images, in which table cells and names are empty; text in them would make the files longer.
TEST(ZazStateFiles, RecordsHaveTheirSizesAndFieldsTheirOffsets) {
    const StateImages defaults;
    struct Case {
        StateFile file;
        const char* name;
        int16_t marker;
        size_t size;  // with the marker
    };
    // Marker, a record of 262 bytes, then a table of ten rows: 2 + 262 + (10 + 120 + 6) = 400
    // bytes, the same for magnitude and phase.
    const size_t corr = 2 + 262 + blankTable(10);
    const Case cases[] = {
        {StateFile::Device, "Device.tmp", 12, 2 + 14},
        {StateFile::Param, "Param.tmp", 3, 2 + 16},
        {StateFile::IrCutParam, "IrCutParam.tmp", 1, 2 + 82},
        {StateFile::ZazFir, "ZazFir.tmp", 4, 2 + 22},
        {StateFile::ZazIir, "ZazIir.tmp", 5, 2 + 24 + 2},
        // header 14, ten filters of 30, the two tables, modified and index, an empty name, n and
        // the one point of the empty target.
        {StateFile::Peq, "Peq.tmp", 11, 2 + 14 + 300 + blankTable(10) + blankTable(40) + 4 + 2 + 2 + 24},
        {StateFile::PostPeq, "PostPeq.tmp", 6, 2 + 300 + blankTable(10) + 4 + 2},
        {StateFile::MagnCorr, "MagnCorr.tmp", 7, corr},
        {StateFile::PhaseCorr, "PhaseCorr.tmp", 8, corr},
        {StateFile::SmoothMagn, "SmoothMagn.tmp", 9, 2 + 2 + 24 + blankTable(31)},
        {StateFile::SmoothPhase, "SmoothPhase.tmp", 10, 2 + 2 + 24 + blankTable(31)},
        {StateFile::Extra, "extra.tmp", 14, 2},
        {StateFile::Asio, "Asio.tmp", 14, 2 + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(stateFileName(c.file), c.name);
        const std::vector<uint8_t> bytes = encodeStateFile(c.file, defaults);
        // An ASSERT, since the helpers that follow index the buffer unchecked and a short result
        // would be read past its end.
        ASSERT_EQ(bytes.size(), c.size);
        // Extra and Asio share marker 14, so the marker alone does not tell every file from every
        // other; those two differ in what follows it.
        EXPECT_EQ(i16At(bytes, 0), c.marker);
    }

    // Fields at their places: Param's boost after two Int32; ZazIir's reset flag after the record;
    // Peq's first table descriptor (1, rows, 0) after header and filters, the segment table after it.
    const StateImages set = everyFieldSet();
    const auto param = encodeStateFile(StateFile::Param, set);
    EXPECT_EQ(i32At(param, 2), 1);
    EXPECT_EQ(i32At(param, 6), 2);
    // Offset 10 is the marker's 2 bytes plus two Int32 of 4 each; the remaining 8 bytes of the
    // file are this double.
    platform::ByteReader boost{std::span<const uint8_t>(param).subspan(10)};
    EXPECT_EQ(boost.f64(), 12.5);
    // 26 is the marker plus the 24-byte record: two Int32 at 2 and 6, then two doubles at 10 and
    // 18.
    EXPECT_EQ(i16At(encodeStateFile(StateFile::ZazIir, set), 26), 0);
    const auto peq = encodeStateFile(StateFile::Peq, defaults);
    // 316 = 2 for the marker + 14 of header + 300 for ten filters. The descriptor is an Int16 at
    // 316, the row count at 318 and the first row's index at 322, ten bytes together.
    EXPECT_EQ(i16At(peq, 316), 1);
    EXPECT_EQ(i32At(peq, 318), 10);
    EXPECT_EQ(i32At(peq, 322), 0);
    // 316 + 136 = 452, which holds only while every cell of the first table is empty. The segment
    // table then takes 10 + 480 + 6 = 496 bytes, and its last Int16 lies at 946.
    const size_t seg = 316 + blankTable(10);
    EXPECT_EQ(i16At(peq, seg), 1);
    EXPECT_EQ(i32At(peq, seg + 2), 40);
    EXPECT_EQ(i16At(peq, seg + blankTable(40) - 2), 39);  // MaxRow closes the table
    const auto corrBytes = encodeStateFile(StateFile::MagnCorr, defaults);
    EXPECT_EQ(i16At(corrBytes, 2 + 262), 1);
    EXPECT_EQ(i32At(corrBytes, 2 + 262 + 2), 10);
}

// All files are decoded into one object, and only after the last is it compared with the source. A
// field that no file carries, or one that a later file overwrites wrongly, therefore shows up in
// the single comparison at the end.
TEST(ZazStateFiles, EveryFileReadsBackWhatWasWritten) {
    const StateImages set = everyFieldSet();
    StateImages read;
    for (StateFile file : allFiles()) {
        SCOPED_TRACE(stateFileName(file));
        EXPECT_TRUE(decodeStateFile(file, encodeStateFile(file, set), read));
    }
    EXPECT_EQ(read, set);
    EXPECT_EQ(read.Peq.PresetName, "Room ä 房间");

    // A name of no characters is a count of 0 and reads back empty.
    StateImages empty = set;
    // read still holds the long name from the loop above, so the empty result proves that decoding
    // replaces the old name and does not merely skip a count of 0.
    empty.Peq.PresetName.clear();
    EXPECT_TRUE(decodeStateFile(StateFile::Peq, encodeStateFile(StateFile::Peq, empty), read));
    EXPECT_EQ(read.Peq.PresetName, "");
}

// Both files are decoded into the same object, the longer name first. A decoder that overwrote
// characters in place without cutting the string would leave the tail of the first name behind
// \"Short\".
TEST(ZazStateFiles, AShorterSessionNameReadsBackExactly) {
    StateImages longer, shorter, read;
    longer.SavedSessionName = "A much longer session name";
    shorter.SavedSessionName = "Short";
    ASSERT_TRUE(decodeStateFile(StateFile::Extra, encodeStateFile(StateFile::Extra, longer), read));
    ASSERT_TRUE(decodeStateFile(StateFile::Extra, encodeStateFile(StateFile::Extra, shorter), read));
    EXPECT_EQ(read.SavedSessionName, "Short");
}

// Every damage reads as a missing file and leaves the image as it was.
TEST(ZazStateFiles, ADamagedFileReadsAsMissingAndChangesNothing) {
    const StateImages set = everyFieldSet();
    struct Case {
        const char* what;
        StateFile file;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Builds a damage function that overwrites two bytes, low byte first, and leaves the length as
    // it is. The offset and value are captured by copy, because the function runs long after this
    // call has returned.
    const auto setI16 = [](size_t at, int16_t v) {
        return [at, v](std::vector<uint8_t>& b) { b[at] = uint8_t(v), b[at + 1] = uint8_t(uint16_t(v) >> 8); };
    };
    const auto setI32 = [](size_t at, int32_t v) {
        return [at, v](std::vector<uint8_t>& b) {
            for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(uint32_t(v) >> (8 * k));
        };
    };
    // Copies the double in the host's own byte order, so these cases match the file layout on a
    // little-endian machine.
    const auto setF64 = [](size_t at, double v) {
        return [at, v](std::vector<uint8_t>& b) { std::memcpy(b.data() + at, &v, 8); };
    };
    // NaN needs cases of its own: every ordered comparison with it is false, so a check written as
    // \"below the minimum or above the maximum\" would let it through.
    const auto nanAt = [](size_t at) {
        return [at](std::vector<uint8_t>& b) {
            const double nan = std::nan("");
            std::memcpy(b.data() + at, &nan, 8);
        };
    };
    std::vector<Case> cases;
    // One above the right marker can be another file's marker: Peq's 11 becomes 12, which is
    // Device's. A decoder must accept its own marker only, not any known one.
    for (StateFile file : allFiles())
        cases.push_back({"another marker", file, setI16(0, int16_t(stateFileMarker(file) + 1))});
    // Extra is left out because it has no fixed length to fall short of: with an empty session
    // name it is the two marker bytes and nothing more.
    for (StateFile file : allFiles())
        if (file != StateFile::Extra)
            cases.push_back({"one byte short", file, [](std::vector<uint8_t>& b) { b.pop_back(); }});
    // Start of Peq's first table, 316. From here +2 is the row count, +6 the first row's index and
    // +10 the length of the first cell's text.
    const size_t eqTable = 2 + 14 + 300;
    // Offsets count from the start of the file, marker included. The range cases sit just outside
    // a limit, such as 30.5 against a boost limit of 30, and the edge list further down covers the
    // limits themselves. The table cases break the descriptor first and then the cell lengths,
    // which steer how far the decoder reads: a negative or oversized length has to be refused
    // before it is used to move on.
    cases.insert(cases.end(), {
        {"mode 2", StateFile::Param, setI32(2, 2)},
        {"type 3", StateFile::Param, setI32(6, 3)},
        {"type -1", StateFile::Param, setI32(6, -1)},
        {"boost not a number", StateFile::Param, nanAt(10)},
        // Values beyond what their boxes take: the box would show them and the engine use them.
        {"boost 500 dB", StateFile::Param, setF64(10, 500.0)},
        {"boost 30.5 dB", StateFile::Param, setF64(10, 30.5)},
        {"boost -1 dB", StateFile::Param, setF64(10, -1.0)},
        // A latency the FIR box never takes: it would show, and the design run, beyond its range.
        {"latency 500 ms", StateFile::ZazFir, setF64(6, 500.0)},
        {"latency beyond what 1024 taps allow", StateFile::ZazFir, setF64(6, 20.4)},
        {"latency below 1 ms", StateFile::ZazFir, setF64(6, 0.99)},
        {"latency not a number", StateFile::ZazFir, nanAt(6)},
        {"taps beyond any section's", StateFile::ZazFir, setI32(2, 2048)},
        {"taps below the box's", StateFile::ZazFir, setI32(2, 255)},
        {"no IIR filter", StateFile::ZazIir, setI32(6, 0)},
        {"32 IIR filters", StateFile::ZazIir, setI32(6, 32)},
        {"band gain up to 16 dB", StateFile::ZazIir, setF64(10, 16.0)},
        {"band gain down to -15.5 dB", StateFile::ZazIir, setF64(18, -15.5)},
        {"lowest band gain above the highest", StateFile::ZazIir,
         [&](std::vector<uint8_t>& b) { setF64(10, -3.0)(b), setF64(18, 3.0)(b); }},
        {"target level 50.5 dB", StateFile::Peq, setF64(4, 50.5)},
        {"target level -51 dB", StateFile::Peq, setF64(4, -51.0)},
        {"window start not a number", StateFile::IrCutParam, nanAt(4)},
        {"target kind 3", StateFile::Peq, setI32(2 + 2 + 8, 3)},
        {"table of two dimensions", StateFile::Peq, setI16(eqTable, 2)},
        {"table of 11 rows", StateFile::Peq, setI32(eqTable + 2, 11)},
        {"table of a huge row count", StateFile::Peq, setI32(eqTable + 2, 0x7fffffff)},
        {"table from row 1", StateFile::Peq, setI32(eqTable + 6, 1)},
        {"cell of negative length", StateFile::Peq, setI16(eqTable + 10, -5)},
        {"cell longer than the file", StateFile::Peq, setI16(eqTable + 10, 30000)},
        {"last row beyond the table", StateFile::MagnCorr,
         [](std::vector<uint8_t>& b) { b[b.size() - 6] = 10, b[b.size() - 5] = 0; }},
        {"41 segments", StateFile::Peq,
         [&](std::vector<uint8_t>& b) {
             // n follows the name: find it from the end (3 arrays of 2 points).
             const size_t at = b.size() - 3 * 2 * 8 - 2;
             // n holds the index of the last point, not the number of points: the fixture's two
             // points are stored as 1, and 40 means 41 points, one more than the 40 rows of the
             // segment table. The smoothing count works alike, where 31 stands for 32 ranges
             // against 31 rows.
             b[at] = 40, b[at + 1] = 0;
         }},
        {"32 smoothing ranges", StateFile::SmoothMagn, setI16(2, 31)},
        {"negative range count", StateFile::SmoothPhase, setI16(2, -1)},
        {"Asio without its last entry", StateFile::Asio, [](std::vector<uint8_t>& b) { b.resize(6); }},
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(stateFileName(c.file)) + ": " + c.what);
        std::vector<uint8_t> bytes = encodeStateFile(c.file, set);
        c.damage(bytes);
        StateImages images;  // the defaults, which a refused file must leave
        EXPECT_FALSE(decodeStateFile(c.file, bytes, images));
        // Compares the whole object, not just the part this file fills, so a stray write into
        // another file's fields is caught too.
        EXPECT_EQ(images, StateImages{});
    }
    // The edges the boxes take still read.
    struct Edge {
        StateFile file;
        std::function<void(StateImages&)> set;
    };
    // The latency limit is that of the largest tap count, 20.3 ms at 1024, not that of the taps in
    // the same file. So 256 taps with 5.0 ms reads, although maxLatencyMs(256) is 4.3; tightening
    // the decoder to the file's own taps would throw away the user's whole FIR record.
    const Edge edges[] = {
        {StateFile::Param, [](StateImages& i) { i.ParamState.MaxBoost = 0.0; }},
        {StateFile::Param, [](StateImages& i) { i.ParamState.MaxBoost = 30.0; }},
        {StateFile::ZazIir, [](StateImages& i) { i.ZazIir.Record = {48000, 1, 15.0, -15.0}; }},
        {StateFile::ZazIir, [](StateImages& i) { i.ZazIir.Record = {48000, 31, 0.0, 0.0}; }},
        {StateFile::Peq, [](StateImages& i) { i.Peq.Header.TargetLevel = -50.0; }},
        {StateFile::Peq, [](StateImages& i) { i.Peq.Header.TargetLevel = 50.0; }},
        {StateFile::ZazFir, [](StateImages& i) { i.ZazFirState.Taps = 1024, i.ZazFirState.LatencyMs = 20.3; }},
        {StateFile::ZazFir, [](StateImages& i) { i.ZazFirState.Taps = 256, i.ZazFirState.LatencyMs = 1.0; }},
        // Kept under automatic latency while the taps were lowered: the start holds it to them.
        {StateFile::ZazFir, [](StateImages& i) { i.ZazFirState.Taps = 256, i.ZazFirState.LatencyMs = 5.0; }},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(stateFileName(e.file));
        StateImages written = set;
        e.set(written);
        StateImages images;
        EXPECT_TRUE(decodeStateFile(e.file, encodeStateFile(e.file, written), images));
        // Only one file was decoded, so the two objects differ in everything the other files hold.
        // Encoding both again compares just this file's share.
        EXPECT_EQ(encodeStateFile(e.file, images), encodeStateFile(e.file, written));
    }
    // An empty file and a file of its marker alone.
    for (StateFile file : allFiles()) {
        StateImages images;
        EXPECT_FALSE(decodeStateFile(file, {}, images));
        // The markers are all below 256, so the low byte and a zero make the complete marker. For
        // Extra this is a whole file with an empty name; the others lack their record.
        const std::vector<uint8_t> markerOnly = {uint8_t(stateFileMarker(file)), 0};
        EXPECT_EQ(decodeStateFile(file, markerOnly, images), file == StateFile::Extra) << stateFileName(file);
    }
}

// kSaveOrder is not the order of the enumerators: Peq comes after the correction and smoothing
// files. Comparing the full list also catches a file left out or written twice.
TEST(ZazStateFiles, TheCloseWritesInItsOrder) {
    std::vector<std::string> names;
    for (StateFile file : kSaveOrder) names.push_back(stateFileName(file));
    EXPECT_EQ(names, (std::vector<std::string>{"Device.tmp", "Param.tmp", "IrCutParam.tmp", "ZazFir.tmp", "ZazIir.tmp",
                                               "PostPeq.tmp", "MagnCorr.tmp", "PhaseCorr.tmp", "SmoothMagn.tmp",
                                               "SmoothPhase.tmp", "Peq.tmp", "extra.tmp", "Asio.tmp"}));
}

// ---- the start from the images ----

TEST(ZazCorrectionStart, WithoutFilesTheDefaultsAndTheEngineSetDiffersOnlyInTheFilters) {
    StateImages images;
    CorrectionState state;
    // The empty LoadedStateFiles marks every file as not read. The 5 then ends up in the device
    // record as ModelVariant, so images is changed by this call as well.
    const ZazSetupParams start = startCorrectionSets(images, {}, 5, state);
    const ZazSetupParams& p = state.ZazSetup;
    EXPECT_EQ(p.mode, 0);
    EXPECT_EQ(p.correctionType, 0);
    EXPECT_EQ(p.maxBoost, 20.0);
    EXPECT_TRUE(p.irWindow.automatic);
    EXPECT_EQ(p.irWindow.start0, -0.02);
    EXPECT_EQ(p.irWindow.stop0, 0.1);
    EXPECT_EQ(p.irWindow.start1, -0.005);
    EXPECT_EQ(p.irWindow.stop1, 0.005);
    EXPECT_EQ(p.irWindow.taperPercent, 25);
    for (const auto* smoothing : {&p.smoothingMagn, &p.smoothingPhase}) {
        ASSERT_EQ(smoothing->rows.size(), 1u);
        EXPECT_EQ(smoothing->rows[0], (platform::roomeq::SmoothingRow{0, 24000, 0}));
    }
    EXPECT_TRUE(p.target.on);
    EXPECT_EQ(p.target.level, 0.0);
    EXPECT_EQ(p.target.kind, 0);
    ASSERT_EQ(p.target.segments.size(), 1u);
    EXPECT_EQ(p.target.segments[0], (platform::roomeq::TargetSegment{-1, 0, 0}));
    for (const auto* filters : {&p.target.filters, &p.postEq.filters}) {
        ASSERT_EQ(filters->size(), 10u);
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ((*filters)[i], (platform::roomeq::PeqFilter{false, 0, PeqDefaultFrequencies[i], 0, 0.5}));
    }
    for (const auto* c : {&p.corrRangeMagn, &p.corrRangePhase}) {
        EXPECT_TRUE(c->on);
        EXPECT_TRUE(c->autoRange);
        EXPECT_FALSE(c->autoBands);
        EXPECT_EQ(c->userMin, 300.0);
        EXPECT_EQ(c->userMax, 8000.0);
        ASSERT_EQ(c->bands.size(), 10u);
        for (const auto& band : c->bands) EXPECT_EQ(band, (platform::roomeq::CorrBand{1000.0, 1.0, 0.333}));
    }
    EXPECT_EQ(p.firOptions, (platform::roomeq::FirOptions{512, 5.0, true, true, true, false, false, 18000.0}));
    EXPECT_EQ(p.iirOptions, (platform::roomeq::IirOptions{48000, 10, 15.0, -15.0}));
    EXPECT_EQ(images.DeviceState.PlotView, 2);
    EXPECT_EQ(images.DeviceState.ModelVariant, 5);
    // Follows from the default of 512 taps: (512 - 48) / 48 = 9.67, rounded to 9.7. The default
    // latency of 5.0 ms lies below it.
    EXPECT_EQ(state.MaxLatencyMs, 9.7);

    // The engine's set: the same but for the filters, all on, the post filters at 100..1900 Hz.
    ZazSetupParams sameFilters = start;
    sameFilters.target.filters = p.target.filters;
    sameFilters.postEq.filters = p.postEq.filters;
    EXPECT_EQ(sameFilters.target, p.target);
    EXPECT_EQ(sameFilters.postEq, p.postEq);
    EXPECT_EQ(sameFilters.irWindow, p.irWindow);
    EXPECT_EQ(sameFilters.corrRangeMagn, p.corrRangeMagn);
    EXPECT_EQ(sameFilters.firOptions, p.firOptions);
    // All gains are 0 here. The post filters are spaced evenly, i = 0 giving 100 Hz and i = 9
    // giving 1900 Hz, unlike the target filters, which keep the default frequencies.
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(start.target.filters[i], (platform::roomeq::PeqFilter{true, 0, PeqDefaultFrequencies[i], 0, 0.5}));
        EXPECT_EQ(start.postEq.filters[i], (platform::roomeq::PeqFilter{true, 0, 100.0 + 200.0 * double(i), 0, 0.5}));
    }
}

TEST(ZazCorrectionStart, MaxLatencyFollowsTheTapsWithTheProgramsFactor) {
    // The values fit (taps - 48) / 48 to one decimal: 256 gives 4.33 and so 4.3, 1024 gives 20.33
    // and so 20.3, and 48 gives 0. 276 is the delicate one: the plain quotient is 4.75, yet 4.7 is
    // expected, so rewriting the formula with an exact division can shift it to 4.8.
    const std::pair<int32_t, double> cases[] = {{256, 4.3}, {276, 4.7}, {512, 9.7}, {1024, 20.3}, {48, 0.0}};
    for (const auto& [taps, ms] : cases) EXPECT_EQ(maxLatencyMs(taps), ms) << taps;
}

// What the close writes, the next start reads back into the same set and tables.
TEST(ZazCorrectionStart, ARestartFindsEverythingAsLeft) {
    StateImages written = everyFieldSet();
    CorrectionState first;
    first.TargetPresetList = {"FLAT", "AUTO", "Room ä 房间"};
    first.PostPresetList = {"FLAT", "Post"};
    LoadedStateFiles all;
    all.Device = all.Peq = all.PostPeq = all.SmoothMagn = all.SmoothPhase = all.IrCutParam = all.MagnCorr =
        all.PhaseCorr = all.ZazFir = all.ZazIir = all.Param = true;
    const ZazSetupParams firstStart = startCorrectionSets(written, all, 0, first);
    ZazGridTables firstTables;
    startGridTables(written, "OFF", first, firstTables);
    // The index is looked up by the preset name in the images: \"Room ä 房间\" is third in the list,
    // hence 2.
    EXPECT_EQ(first.TargetPresetIndex, 2);
    EXPECT_EQ(first.TargetKind, 2);
    EXPECT_EQ(first.PostPresetIndex, 1);
    EXPECT_EQ(firstTables.TabTargetSeg.LastRow, 1);
    EXPECT_EQ(firstTables.TabTargetSeg.Rows[1].RowSelected, 0);  // nothing selected after a start
    EXPECT_EQ(first.ZazSetup.irWindow.taperPercent, 27);
    EXPECT_EQ(first.ResetUnusedFilters, 0);
    EXPECT_EQ(firstStart, first.ZazSetup) << "with both PEQ files read the engine starts with the program's set";

    StateImages closed = written;  // the device record is live: the close keeps its plot view
    captureStateImages(first, firstTables, 4, closed);
    StateImages reread;
    // Decoding into a fresh object, so any value found there has really passed through a file;
    // ASSERT, because a start from half-read images would only add misleading failures.
    for (StateFile file : kSaveOrder) ASSERT_TRUE(decodeStateFile(file, encodeStateFile(file, closed), reread));
    CorrectionState second;
    second.TargetPresetList = first.TargetPresetList;
    second.PostPresetList = first.PostPresetList;
    startCorrectionSets(reread, all, 0, second);
    ZazGridTables secondTables;
    startGridTables(reread, "OFF", second, secondTables);
    EXPECT_EQ(second.ZazSetup, first.ZazSetup);
    EXPECT_EQ(second.TargetPresetIndex, first.TargetPresetIndex);
    EXPECT_EQ(second.PostPresetIndex, first.PostPresetIndex);
    EXPECT_EQ(second.TargetPresetModified, -1);
    // The loop runs over pointers to members, so each of the seven tables is compared between the
    // two starts by the same line.
    for (auto table : {&ZazGridTables::TabTargetSeg, &ZazGridTables::TabEQTarget, &ZazGridTables::TabEQpostTarget,
                       &ZazGridTables::TabSmoothMagn, &ZazGridTables::TabSmoothPhase, &ZazGridTables::TabZAZMagn,
                       &ZazGridTables::TabZAZPhase})
        EXPECT_EQ(secondTables.*table, firstTables.*table);
    EXPECT_EQ(reread.DeviceState.PlotView, 1);
    // The 4 was given to captureStateImages. The 0 passed to the second start does not replace it,
    // since the device file counts as read.
    EXPECT_EQ(reread.DeviceState.ModelVariant, 4);
}

// The grids show the target the engine computes with, whatever became of its preset's file: the
// preset gone, the target is an edit of the base it was drawn on (AUTO for a file of the automatic
// kind, FLAT for the others); a preset moved in the list is found under its name.
TEST(ZazCorrectionStart, APresetGoneSinceKeepsItsRowsAsAnEditOfItsBase) {
    StateImages images = everyFieldSet();
    // Both files claim an unmodified preset. The -1 expected below must therefore come from the
    // failed name lookup and not from the saved flags.
    images.Peq.TargetModified = 0, images.PostPeq.PostTargetModified = 0;
    CorrectionState state;  // the lists hold only FLAT and AUTO now
    LoadedStateFiles loaded;
    loaded.Peq = loaded.PostPeq = true;
    startCorrectionSets(images, loaded, 0, state);
    ZazGridTables tables;
    // The rows come from the target in state, filled by startCorrectionSets just before. Neither
    // list holds the saved names, so both indexes fall back to a base entry while the rows and the
    // kind stay those of the file.
    startGridTables(images, "OFF", state, tables);
    EXPECT_EQ(state.TargetPresetIndex, 0);
    EXPECT_EQ(state.TargetKind, 2);
    EXPECT_EQ(state.TargetPresetModified, -1);
    EXPECT_EQ(tables.TabTargetSeg.LastRow, 1);
    EXPECT_EQ(tables.TabTargetSeg.Rows[1].Col2, "2000");
    EXPECT_EQ(tables.TabEQTarget.LastRow, 0);
    EXPECT_EQ(state.PostPresetIndex, 0);
    EXPECT_EQ(state.PostPresetModified, -1);
    EXPECT_EQ(tables.TabEQpostTarget.LastRow, 0);
    EXPECT_EQ(state.ZazSetup.target.segments.size(), 2u);
    EXPECT_EQ(state.ZazSetup.target.level, -12.5);
    // Smoothing and bands without their files: the grids' default rows.
    EXPECT_EQ(tables.TabSmoothMagn.LastRow, 0);
    EXPECT_EQ(tables.TabSmoothMagn.Rows[0], (ZazGridRow{"0", "24000", "OFF", -1, -1, -1}));
    EXPECT_EQ(tables.TabZAZPhase.Rows[0], (ZazGridRow{"1000", "1/3", "100", -1, -1, -1}));

    images.Peq.Header.TargetBase = 1;
    // Called again on the same state and tables, so a start must overwrite the earlier index, kind
    // and modified flag rather than build on them. First only the base changes, which moves the
    // fallback from 0 to 1; then the lists contain the names again, and the lookup wins over the
    // base and clears the modified flags.
    startGridTables(images, "OFF", state, tables);
    EXPECT_EQ(state.TargetPresetIndex, 1);
    EXPECT_EQ(state.TargetKind, 1);
    state.TargetPresetList = {"FLAT", "AUTO", "Alpha", "Room ä 房间"};
    state.PostPresetList = {"FLAT", "Post"};
    startGridTables(images, "OFF", state, tables);
    EXPECT_EQ(state.TargetPresetIndex, 3);
    EXPECT_EQ(state.TargetKind, 2);
    EXPECT_EQ(state.TargetPresetModified, 0);
    EXPECT_EQ(state.PostPresetIndex, 1);
    EXPECT_EQ(state.PostPresetModified, 0);
}

// ---- the row tables ----

ZazGridTable tableOf(int16_t maxRow, int used) {
    ZazGridTable t = makeGridTable(maxRow);
    for (int i = 0; i < used; ++i) t.Rows[size_t(i)] = {std::to_string(i), std::to_string(10 * i), "x", -1, -1, 0};
    t.LastRow = int16_t(used - 1);
    return t;
}

// Removing moves the later rows up by one, blanks the place that falls free and drops the
// selection. When the last used row goes, EmptiedRow decides whether the table stays empty with
// LastRow -1 or gets one default row and LastRow 0.
TEST(ZazGridTables, RemoveAndAppendAsTheGridsNeedThem) {
    struct Case {
        const char* what;
        ZazGridTable table;
        int16_t row;
        EmptiedRow emptied;
        std::vector<std::string> firstColumn;  // rows 0.. up to the last in use
        int16_t lastRow;
        ZazGridRow first;  // row 0 after, when the table was emptied
    };
    const Case cases[] = {
        {"row 2 of five segments", tableOf(39, 5), 2, EmptiedRow::None, {"0", "1", "3", "4"}, 3, {}},
        {"the last row of a full table", tableOf(9, 10), 9, EmptiedRow::None,
         {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, 8, {}},
        {"the only segment", tableOf(39, 1), 0, EmptiedRow::None, {}, -1, {}},
        {"the only smoothing range", tableOf(30, 1), 0, EmptiedRow::Smoothing, {"20"}, 0,
         {"20", "20000", "OFF", -1, -1, -1}},
        {"the only band", tableOf(9, 1), 0, EmptiedRow::Band, {"1000"}, 0, {"1000", "1/3", "100", -1, -1, 0}},
        {"a row beyond the table", tableOf(9, 3), 12, EmptiedRow::None, {"0", "1", "2"}, 2, {}},
    };
    // Copies each case, because removeRow changes its table while the list is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the snapshot is taken, so that an ignored request has to leave even the
        // selection as it was: row 12 in a table whose MaxRow is 9 changes nothing at all.
        c.table.SelRow = c.row;
        const ZazGridTable before = c.table;
        removeRow(c.table, c.row, c.emptied, "OFF");
        EXPECT_EQ(c.table.LastRow, c.lastRow);
        std::vector<std::string> column;
        for (int i = 0; i <= c.table.LastRow; ++i) column.push_back(c.table.Rows[size_t(i)].Col1);
        EXPECT_EQ(column, c.firstColumn);
        // Rows past LastRow must be blank again, or the remains of a removed row would come back
        // with a later append or go into the saved file.
        for (size_t i = size_t(c.table.LastRow + 1); i < c.table.Rows.size(); ++i)
            EXPECT_EQ(c.table.Rows[i], ZazGridRow{}) << "row " << i;
        if (c.emptied != EmptiedRow::None) {
            EXPECT_EQ(c.table.Rows[0], c.first);
        }
        if (c.row <= c.table.MaxRow) {
            EXPECT_EQ(c.table.SelRow, -1);
        } else {
            EXPECT_EQ(c.table, before);
        }
    }

    // An append after emptying starts at row 1, as on an empty table whose caller made LastRow 0;
    // it clears every selection mark, also on rows not in use.
    ZazGridTable t = tableOf(39, 5);
    removeRow(t, 2, EmptiedRow::None, "OFF");
    t.Rows[20].RowSelected = -1;
    t.Rows[1].RowSelected = -1;
    // Five rows less one leave LastRow at 3, so the new row is 4. The return value is the row's
    // index, not a count.
    EXPECT_EQ(appendRow(t), 4);
    EXPECT_EQ(t.Rows[4], (ZazGridRow{"", "", "", -1, 0, 0}));
    EXPECT_EQ(t.Rows[20].RowSelected, 0);
    EXPECT_EQ(t.Rows[1].RowSelected, 0);
    ZazGridTable full = tableOf(9, 10);
    // MaxRow is the highest index, so with 9 the tenth row fills the table. The refusal is -1 and
    // must leave the rows, LastRow and marks untouched.
    EXPECT_EQ(appendRow(full), -1);
    EXPECT_EQ(full, tableOf(9, 10));
}

// The filter list runs in parallel to the table rows, so both have to shift together or a row
// would show another filter's values. Each filter gets values tied to its index: after row 3 goes,
// place 3 holds the old filter 4 with 400 Hz, gain 4 and Q 5.
TEST(ZazGridTables, RemovingAFilterRowMovesTheFiltersWithIt) {
    ZazGridTable t = tableOf(9, 10);
    std::vector<platform::roomeq::PeqFilter> filters(10);
    for (size_t i = 0; i < 10; ++i) filters[i] = {false, 0, 100.0 * double(i), double(i), 1.0 + double(i)};
    removeRow(t, 3, EmptiedRow::None, "OFF", &filters);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(filters[i].frequency, 100.0 * double(i));
    for (size_t i = 3; i < 9; ++i) {
        EXPECT_EQ(filters[i].frequency, 100.0 * double(i + 1));
        EXPECT_EQ(filters[i].gain, double(i + 1));
        EXPECT_EQ(filters[i].q, 2.0 + double(i));
    }
    EXPECT_EQ(filters[9].frequency, 900.0);  // keeps its frequency and Q
    EXPECT_EQ(filters[9].q, 10.0);
    // Nothing follows the last place to move into it, so it stays as the old filter 9 with its
    // gain set to 0. The list keeps its ten entries.
    EXPECT_EQ(filters[9].gain, 0.0);
    // All ten started switched off, so removal turns on every filter, also those before the
    // removed row.
    for (const auto& f : filters) EXPECT_TRUE(f.on);
}

// The longest latency a tap count allows, whatever count a state file holds.
TEST(MaxLatency, FromAnyTapCount) {
    EXPECT_EQ(maxLatencyMs(276), 4.7);
    EXPECT_EQ(maxLatencyMs(512), 9.7);
    EXPECT_EQ(maxLatencyMs(1024), 20.3);
    for (int32_t taps : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0}) {
        SCOPED_TRACE(taps);
        const double ms = maxLatencyMs(taps);
        EXPECT_TRUE(std::isfinite(ms));
        EXPECT_EQ(ms > 0, taps > 48);
    }
}

}  // namespace
