// The group EQ's numbers: presets and their file, band responses, the graph and the handles.
#include "editor/devicemodel/GroupTable.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/SatResponses.h"
#include "editor/groups/GroupEqGraph.h"
#include "editor/groups/GroupEqPresets.h"
#include "editor/groups/ModGroupEq.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/editwindow/ServiceWindows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace editor;
namespace Presets = editor::GroupEqPresets;
namespace Graph = editor::GroupEqGraph;

namespace {

// Checks the group EQ through one shared record, group 0, and the editor's global state. Each test
// starts from a reset state and a temporary program folder, so presets, responses and handle
// geometry do not leak from one test into the next. Settings go in as raw bytes through the
// record, then the preset, graph or drag functions run and their state or returned values are
// compared with numbers worked out independently. Presets have to be rebuilt before their rows are
// read, and a band's response computed before its curve is plotted.
class GroupEqModel : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        Groups::InitZelvoGroups();
        Groups::state().ZelvoGroups[0].InUse = -1;
        // The hook captures the fixture, so it may only be called while this test object lives. It
        // goes in after resetAll so that the reset cannot undo it.
        ServiceWindows::hooks().programFolder = [this] { return m_dir.path(); };
    }
    void TearDown() override { resetAll(); }
    GroupRecord& group() { return Groups::state().ZelvoGroups[0]; }
    QString file() const { return m_dir.filePath(QStringLiteral("GroupP.lst")); }
    // A failed ASSERT here returns from this helper only; the calling test is marked failed but
    // runs on. The file is flushed and closed when f leaves scope, so the bytes are on disk before
    // the next read.
    void writeFile(const QByteArray& bytes) {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // b counts from 0, so "band 2" in the comments is index 1. The frequency is split into two
    // bytes: 1000 Hz is stored as 3 and 232, since 3 x 256 + 232 = 1000. Gain is in half dB steps
    // around 30, so 42 means +6 dB and 24 means -3 dB; bit 0x80 on top bypasses the band.
    void setBand(int16_t b, uint8_t type, int hz, uint8_t q, uint8_t gain) {
        group().EqType[size_t(b)] = type;
        group().EqFreqHi[size_t(b)] = uint8_t(hz / 256);
        group().EqFreqLo[size_t(b)] = uint8_t(hz % 256);
        group().EqQ[size_t(b)] = q;
        group().EqGain[size_t(b)] = gain;
    }
    QTemporaryDir m_dir;
};

// An independent peaking section: gain in dB at f of a bell at f0 with Q, at 48 kHz.
double bellDb(double f, double f0, double q, double gainDb) {
    // The divisor is 40 because a is used twice: at f0 the section's amplitude is a squared, which
    // is 10^(gainDb / 20).
    const double a = std::pow(10.0, gainDb / 40), w0 = 2 * M_PI * f0 / 48000, alpha = std::sin(w0) / (2 * q);
    const double b0 = 1 + alpha * a, b1 = -2 * std::cos(w0), b2 = 1 - alpha * a;
    const double a0 = 1 + alpha / a, a1 = b1, a2 = 1 - alpha / a;
    // z holds the one-sample delay, hence the minus sign. The coefficients are not divided by a0,
    // which leaves the ratio below unchanged.
    const std::complex<double> z = std::polar(1.0, -2 * M_PI * f / 48000);
    return 20 * std::log10(std::abs((b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z)));
}

}  // namespace

// A row is 25 bytes, five fields of five bands each: types at 0, frequency high bytes at 5, low
// bytes at 10, Q at 15 and gain at 20. Band b of a field is therefore at the field's start plus b.
TEST_F(GroupEqModel, PresetRowsComeFromTheDefaultsInTheRecordsOrder) {
    Presets::RebuildGroupEqPresets(m_dir.path());
    const auto& rows = Presets::state().GroupEqPresets;
    // CLASSIC band 2: Bell 535 Hz (2, 23), Q 0, -3 dB; band 5 25 Hz.
    EXPECT_EQ(rows[0][1], 0);
    EXPECT_EQ(rows[0][6], 2);
    EXPECT_EQ(rows[0][11], 23);
    EXPECT_EQ(rows[0][16], 0);
    EXPECT_EQ(rows[0][21], 24);
    EXPECT_EQ(rows[0][14], 25);
    // ROCK METAL ends on HShQ 6670 Hz, VOCAL on LShQ 150 Hz; JAZZ band 5 18000 Hz (70, 80).
    EXPECT_EQ(rows[5][4], 3);
    EXPECT_EQ(rows[5][9] * 256 + rows[5][14], 6670);
    EXPECT_EQ(rows[6][4], 6);
    EXPECT_EQ(rows[2][9], 70);
    EXPECT_EQ(rows[2][14], 80);
    // The three user rows share one default: five bands at Q code 10 and gain 30, which is 0 dB.
    for (int16_t r = 7; r <= 9; ++r) {
        SCOPED_TRACE(r);
        const std::array<int, 5> hz{80, 300, 1000, 4000, 12000};
        for (size_t b = 0; b < 5; ++b) {
            EXPECT_EQ(rows[size_t(r)][5 + b] * 256 + rows[size_t(r)][10 + b], hz[b]);
            EXPECT_EQ(rows[size_t(r)][15 + b], 10);
            EXPECT_EQ(rows[size_t(r)][20 + b], 30);
        }
    }
    EXPECT_EQ(Presets::presetName(5), QStringLiteral("ROCK METAL"));
    EXPECT_EQ(Presets::presetName(10), QStringLiteral("CUSTOM"));
}

TEST_F(GroupEqModel, ThePresetFileIsReadWithoutBeingCreatedAndWrittenWhole) {
    Presets::RebuildGroupEqPresets(m_dir.path());
    EXPECT_FALSE(QFile::exists(file()));
    // Taken as a copy, because the rebuilds below rewrite the row it comes from.
    const Presets::PresetRow userDefault = Presets::state().GroupEqPresets[7];

    struct Case {
        const char* what;
        QByteArray bytes;
        bool taken;
    };
    // 76 bytes are one mark byte, 11, and three rows of 25. Filling with 5 makes a row read from
    // the file easy to tell from a default one.
    QByteArray good(76, char(5));
    good[0] = char(11);
    QByteArray foreign = good;
    foreign[0] = char(10);
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"a foreign mark", foreign, false},
        {"the mark with 74 bytes after it", good.left(75), false},
        {"the mark and three rows", good, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.bytes);
        Presets::RebuildGroupEqPresets(m_dir.path());
        for (int16_t r = 7; r <= 9; ++r) {
            // A file that is refused must leave the defaults in all three rows, not a partly read
            // mixture.
            Presets::PresetRow expected = userDefault;
            if (c.taken) expected.fill(5);
            EXPECT_EQ(Presets::state().GroupEqPresets[size_t(r)], expected);
        }
    }

    // A save writes the mark and the three rows over whatever was there.
    writeFile(foreign + QByteArray(10, char(1)));
    // The previous rebuild took the rows of fives, so this one also has to bring the defaults back
    // when it refuses the file. The high byte 1 checked below would be 5 otherwise.
    Presets::RebuildGroupEqPresets(m_dir.path());
    Presets::state().GroupEqPresets[8][3] = 99;
    ASSERT_TRUE(Presets::writeUserPresets(file()));
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    // The old file had 86 bytes, so a size of 76 shows that the save truncates it instead of
    // overwriting its start.
    ASSERT_EQ(written.size(), 76);
    EXPECT_EQ(uint8_t(written[0]), 11);
    // Skips the mark and USER 1's 25 bytes to reach byte 3 of USER 2, the one changed above.
    EXPECT_EQ(uint8_t(written[1 + 25 + 3]), 99);
    EXPECT_EQ(uint8_t(written[1 + 6]), 1);  // USER 1's band 2 at 300 Hz: high byte 1
    // A folder that cannot be written leaves the save refused.
    EXPECT_FALSE(Presets::writeUserPresets(m_dir.filePath(QStringLiteral("missing/GroupP.lst"))));
}

TEST_F(GroupEqModel, ComparisonCountsEveryByteAndTheLowestEqualRowWins) {
    Presets::RebuildGroupEqPresets(m_dir.path());
    Presets::setGroupRow(group(), Presets::state().GroupEqPresets[7]);
    // Rows 7, 8 and 9 are equal: the group takes USER 1.
    EXPECT_EQ(Presets::matchingPreset(0), 7);
    EXPECT_EQ(Presets::CheckDiffPEQFilterGrp(0, 8), 0);
    group().EqGain[3] |= 0x80;  // a bypass bit alone makes a difference
    EXPECT_EQ(Presets::CheckDiffPEQFilterGrp(0, 7), -1);
    EXPECT_EQ(Presets::matchingPreset(0), Presets::kCustom);
    // The altered group now equals row 9 alone, so the search has to go past rows 7 and 8 to find
    // it.
    Presets::state().GroupEqPresets[9] = Presets::groupRow(group());
    EXPECT_EQ(Presets::matchingPreset(0), 9);
    Presets::setGroupRow(group(), Presets::state().GroupEqPresets[1]);
    // Puts the same bytes in a factory row and a user row; the lower index, 1, has to win.
    Presets::state().GroupEqPresets[8] = Presets::state().GroupEqPresets[1];
    EXPECT_EQ(Presets::matchingPreset(0), 1);
}

TEST_F(GroupEqModel, TheGraphFrameOfTheFullSizeArea) {
    // Group -1 asks for the frame without a curve. The width covers three decades from 20 Hz, 6825
    // / 3 = 2275 each, and the height covers 30 dB, 2220 / 30 = 74 per dB with 0 dB in the middle.
    const Graph::GroupGraphPlot plot = Graph::BuildGroupGraphPlot(-1, 6825, 2220);
    EXPECT_DOUBLE_EQ(plot.geometry.XScale, 2275);
    EXPECT_DOUBLE_EQ(plot.geometry.ZeroY, 1110);
    EXPECT_DOUBLE_EQ(plot.geometry.YScale, 74);
    ASSERT_EQ(plot.gridLines.size(), 41u);
    // Level lines run from the bottom up, 2.5 dB or 185 units apart. The lowest is drawn at
    // 2208.9, not on the edge at 2220.
    const std::array<double, 13> ys{2208.9, 2035, 1850, 1665, 1480, 1295, 1110, 925, 740, 555, 370, 185, 0};
    for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(plot.gridLines[i].y1, ys[i], 1e-9) << i;
    // The 13 level lines come first in gridLines, so frequency line k is at 13 + k.
    const auto xOfLine = [&](size_t k) { return plot.gridLines[13 + k].x1; };
    EXPECT_NEAR(xOfLine(8), 1590.16, 0.01);   // 100 Hz
    EXPECT_NEAR(xOfLine(17), 3865.16, 0.01);  // 1 kHz
    EXPECT_NEAR(xOfLine(26), 6140.16, 0.01);  // 10 kHz
    EXPECT_NEAR(xOfLine(27), 6814.07, 0.01);  // 19780 Hz
    EXPECT_EQ(plot.freqLabelLeft, (std::array<int, 5>{280, 1790, 4060, 6280, 6980}));
    EXPECT_EQ(plot.levelLabelTop, (std::array<int, 7>{160, 540, 880, 1240, 1620, 2000, 2340}));
    EXPECT_EQ(plot.levelCaptions[3], " 0");
    EXPECT_TRUE(plot.curves.empty());
}

// Lefts worked by hand: area left + log10(f / 20) x width / 3, less the label's offset.
TEST_F(GroupEqModel, FrequencyLabelsThatWouldMeetAreLeftOutButNotTheEnds) {
    struct Case {
        double width, areaLeft;
        std::array<int, 5> left;
        std::array<bool, 5> shown;
    };
    const Case cases[] = {
        {6825, 420, {280, 1790, 4060, 6280, 6980}, {true, true, true, true, true}},
        // The window's area: 10 kHz at 3208 would reach 20 kHz at 3575.
        {3510, 330, {190, 928, 2093, 3208, 3575}, {true, true, true, false, true}},
        // XScale 500: 100 Hz at 629 meets 20 Hz; 1 kHz at 1079 is clear of 20 Hz; 10 kHz at
        // 1569 meets 1 kHz.
        {1500, 500, {360, 629, 1124, 1569, 1735}, {true, false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // For width 1500 the 1 kHz label is at 500 + 1.69897 x 500 - 225 = 1124.485, which gives
        // 1124.
        const Graph::GroupGraphPlot plot = Graph::BuildGroupGraphPlot(-1, c.width, 2220, c.areaLeft, 240);
        EXPECT_EQ(plot.freqLabelLeft, c.left);
        EXPECT_EQ(plot.freqLabelShown, c.shown);
    }
}

TEST_F(GroupEqModel, TotalsOfBellsBypassesAndTypesWithoutAGain) {
    for (int16_t b = 0; b < 5; ++b) Graph::ComputeGroupBandResponse(0, b);
    Graph::GroupGraphPlot flat = Graph::BuildGroupGraphPlot(0, 6825, 2220);
    ASSERT_EQ(flat.curves.size(), 1u);
    for (const auto& p : flat.curves[0].points) ASSERT_EQ(p[1], 1110);
    // The last sample lies just under 20 kHz, so the curve ends there and x is rounded to a whole
    // unit.
    EXPECT_NEAR(flat.curves[0].points.back()[0], std::nearbyint(std::log10(19998.046875 / 20) * 2275), 0.5);

    setBand(1, 0, 1000, 16, 42);  // Bell 1 kHz, Q code 16 (Q 1.0), +6 dB
    Graph::ComputeGroupBandResponse(0, 1);
    const Graph::GroupGraphPlot bell = Graph::BuildGroupGraphPlot(0, 6825, 2220);
    double top = 1e9, atX = 0;
    // A smaller y is higher on the graph. The strict comparison keeps the first of several equal
    // tops, which is why atX may fall slightly left of the peak. The expected top is 1110 - 6 x 74
    // = 666.
    for (const auto& p : bell.curves[0].points)
        if (p[1] < top) top = p[1], atX = p[0];
    EXPECT_NEAR(top, 666, 1);
    EXPECT_NEAR(atX, 3865, 20);  // the points next to 1 kHz share the rounded top
    const auto& grid = graphs::frequencyGrid().frequency;
    // A reference into the state, so it shows the new sum after the bypass below.
    const auto& total = Graph::state().GroupEqTotal[0];
    // The bell is evaluated at the sample's own frequency, not at 1000 Hz, which allows so tight a
    // tolerance.
    EXPECT_NEAR(total[341], bellDb(grid[341], 1000, 1.0, 6), 1e-6) << grid[341];
    EXPECT_NEAR(total[7], 0, 0.05);

    // The whole EQ bypassed: flat, the band keeps its rows.
    group().EqBypass = 1;
    Graph::SumGroupEqBands(0);
    EXPECT_EQ(total[341], 0);
    EXPECT_NE(Graph::state().GroupBandResponses[0][1].magnitude[341], 0);
    group().EqBypass = 0;

    struct Case {
        const char* what;
        uint8_t type, q, gain;
        bool flatMagnitude, flatPhase;
    };
    // An all-pass turns the phase but leaves the level alone, so the two flags differ only there.
    // Type numbers beyond the table must give a flat band instead of an index out of range.
    const Case cases[] = {
        {"a bypassed Bell", 0, 16, 42 | 0x80, true, true},
        {"an all-pass", 16, 20, 30, true, false},
        {"a type outside the table", 17, 16, 42, true, true},
        {"a type far outside it", 200, 16, 42, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBand(1, c.type, 1000, c.q, c.gain);
        Graph::ComputeGroupBandResponse(0, 1);
        const graphs::Curve& r = Graph::state().GroupBandResponses[0][1];
        EXPECT_EQ(r.magnitude[341] == 0, c.flatMagnitude);
        EXPECT_EQ(r.phase[341] == 0, c.flatPhase);
    }
    // Low and high pass of fixed slopes ignore the Q code.
    for (uint8_t type : {7, 8, 10, 11}) {
        SCOPED_TRACE(int(type));
        setBand(2, type, 500, 3, 30);
        Graph::ComputeGroupBandResponse(0, 2);
        // Copied, since the next computation writes the same response again.
        const std::vector<double> first = Graph::state().GroupBandResponses[0][2].magnitude;
        setBand(2, type, 500, 90, 30);
        Graph::ComputeGroupBandResponse(0, 2);
        EXPECT_EQ(Graph::state().GroupBandResponses[0][2].magnitude, first);
    }
}

TEST_F(GroupEqModel, HandleMappingAndDragSteps) {
    // Handles use 60 units per dB, not the curve's 74, and are placed by their corner, 60 units
    // left of the centre. The top for gain g is 1110 - (g + 0.1) x 60 + 60, so 0 dB gives 1164.
    const graphs::GraphScale s = Graph::groupGraphGeometry(6825, 2220).handleScale();
    EXPECT_NEAR(s.handleLeft(1000), 3805.16, 0.01);
    EXPECT_NEAR(s.handleTop(0), 1164, 1e-9);
    EXPECT_NEAR(s.handleTop(15), 264, 1e-9);
    EXPECT_NEAR(s.handleTop(-15), 2064, 1e-9);

    // The drag function is not handed a geometry, so the state has to hold it before the first
    // drag.
    ModGroupEq::state().GroupGraphGeometry = Graph::groupGraphGeometry(6825, 2220);
    setBand(0, 0, 1000, 16, 30);
    // The handle's centre dropped to the height of -3.33 dB: the field cuts to -3.4.
    // The pointer, relative to the handle's corner, where the handle's centre goes.
    const double top = 1110 - (-3.33 + 0.1) * 60 + 60;
    // top is 1363.8, so the pointer's y is 259.8. An x of 60 is the handle's own centre and leaves
    // the frequency at 1000 Hz.
    ModGroupEq::HandleStep step = ModGroupEq::dragGroupHandle(0, 0, 3805.16, 1164, 60, top - 1164 + 60);
    EXPECT_EQ(step.gainText, QStringLiteral("-3.4"));
    EXPECT_EQ(step.gainPosition, 38);
    EXPECT_EQ(step.frequencyText, QStringLiteral("1000"));
    // A pointer far outside the area stops at the end of the range: at 20 Hz the centre is at x 0
    // and the corner at -60.
    step = ModGroupEq::dragGroupHandle(0, 0, 100, 1164, -5000, 60);
    EXPECT_EQ(step.frequencyText, QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(step.left, -60);
    step = ModGroupEq::dragGroupHandle(0, 0, 6000, 1164, 5000, 60);
    EXPECT_EQ(step.frequencyText, QStringLiteral("20000"));
    // Pass, notch and all-pass handles move sideways only and keep the gain they showed.
    for (uint8_t type : {9, 12, 14, 16}) {
        SCOPED_TRACE(int(type));
        setBand(0, type, 1000, 16, 30);
        // The handle starts 300 units above 0 dB, 300 / 60 = 5 dB, while the gain byte says 0 dB.
        // The text 5 therefore comes from the handle's position, and the pointer's y of 900 has no
        // effect.
        step = ModGroupEq::dragGroupHandle(0, 0, 3805.16, 1164 - 300, 200, 900);
        EXPECT_DOUBLE_EQ(step.top, 864);
        EXPECT_EQ(step.gainText, QStringLiteral("5"));
    }
}
