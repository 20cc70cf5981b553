// The room-EQ program's shared tables: section captions, level index, magnitude range, current
// correction, and the trace colours spread from the palette.
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/LanguageTexts.h"

#include "common/DeviceImageLayout.h"
#include "common/ZazStartFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace M = zaz::ModZAZPlotCalcolate;

namespace {

// The tables live in module-wide state reached through M::state(), so it is reset on both sides of
// a test; otherwise a palette or correction name set by one test would show up in the next.
class ZazTables : public ::testing::Test {
protected:
    void SetUp() override { M::reset(); }
    void TearDown() override { M::reset(); }
};

// Every trace keeps one palette entry in all three families.
const std::map<std::string, int>& paletteEntryOfTrace() {
    // Some traces share an entry, such as IR-C and IR-C Before on 1, so names lead to entries and
    // not the reverse. at() throws on a name missing here, which fails the test.
    static const std::map<std::string, int> entries{
        {"IR", 0},          {"IR-C", 1},        {"IR-C Before", 1},     {"IR-C Win", 2},
        {"ZAZ", 3},         {"IR-C After", 3},  {"IR-C Equalized", 4},  {"IR-CS Equalized", 5},
        {"IR-S", 6},        {"IR-CS", 7},       {"IR-CS Before", 7},    {"Target", 8},
        {"IR-CS After", 8}, {"PostEQ", 9},      {"Target + PostEQ", 10}};
    return entries;
}

// A palette whose entries cannot be mistaken for one another or for a default colour.
M::CurvePaletteColours distinctPalette() {
    M::CurvePaletteColours palette{};
    // Entry i becomes (i + 1) * 0x00010203 + 0x11, so entry 0 is 0x00010214 and entry 3 is
    // 0x0004081D; a list filled from a neighbouring entry is caught.
    for (int i = 0; i < M::kPaletteSize; ++i) palette[size_t(i)] = 0x00010203u * uint32_t(i + 1) + 0x11u;
    return palette;
}

}  // namespace

TEST_F(ZazTables, TargetLevelIndexTakesTheNearestHalfDecibelStepAndTheLowerOnATie) {
    const std::vector<std::pair<double, int>> cases{
        {-60.0, 0}, {60.0, 200}, {0.25, 100}, {0.3, 101}, {-0.25, 99}, {-50.0, 0},
        {50.0, 200}, {-49.75, 0}, {49.9, 200}, {49.7, 199}, {-12.5, 75}, {3.1, 106}};
    for (const auto& [level, index] : cases) {
        SCOPED_TRACE(level);
        EXPECT_EQ(M::TargetLevelIndex(level), index);
    }
}

// The maximum starts at -20 and the minimum at 20, and the array values only move them outward, so
// the result is not simply the extremes of the input.
TEST_F(ZazTables, PeqGainRangeWidensFromItsStartValuesOnly) {
    std::array<double, 10> maxima, minima;
    maxima.fill(-20.0);
    minima.fill(20.0);
    // No curve yet: the maximum lies below the minimum, as the auto range must expect.
    EXPECT_EQ(M::GetPeqGainRange(maxima, minima), std::make_pair(-20.0, 20.0));

    maxima[0] = 5.0, maxima[6] = 3.0, minima[0] = -12.0, minima[6] = -8.0;
    EXPECT_EQ(M::GetPeqGainRange(maxima, minima), std::make_pair(5.0, -12.0));

    // Curves wholly below -20 dB leave the maximum at -20.
    maxima.fill(-35.0);
    // The two ends are handled separately: -60 lies below the start of 20 and is taken, although
    // -35 could not raise the maximum.
    minima.fill(-60.0);
    EXPECT_EQ(M::GetPeqGainRange(maxima, minima), std::make_pair(-20.0, -60.0));
}

TEST_F(ZazTables, CurrentCorrectionIsMatchedExactly) {
    EXPECT_TRUE(M::IsCurrentZaz("", ""));  // nothing sent yet
    M::SetCurrentZaz("Living room", "Zaz 1");
    EXPECT_TRUE(M::IsCurrentZaz("Living room", "Zaz 1"));
    // The near misses differ in letter case or by one trailing space, so the comparison may
    // neither fold case nor trim.
    EXPECT_FALSE(M::IsCurrentZaz("Living room", "ZAZ 1"));
    EXPECT_FALSE(M::IsCurrentZaz("living room", "Zaz 1"));
    EXPECT_FALSE(M::IsCurrentZaz("Living room", "Zaz 1 "));
}

TEST_F(ZazTables, SectionCaptionsFollowTheDeviceKindAndItsOutputMode) {
    struct Case { uint8_t kind, mode; const char* out1; const char* out2; };
    // Kind 7 gives OUT-1 and OUT-2 in both modes tried. For the other kinds here, mode 0 names the
    // first output LOW WAY and the nonzero modes 1, 2 and 255 name it OUTPUT, while the second
    // stays HIGH WAY.
    const std::vector<Case> cases{
        {7, 0, "OUT-1", "OUT-2"},      {7, 1, "OUT-1", "OUT-2"},       {0, 0, "LOW WAY", "HIGH WAY"},
        {0, 1, "OUTPUT", "HIGH WAY"},  {3, 2, "OUTPUT", "HIGH WAY"},   {8, 0, "LOW WAY", "HIGH WAY"},
        {6, 255, "OUTPUT", "HIGH WAY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " mode " << int(c.mode));
        // Through the start file as the editor writes it, so the mode comes from info byte 261.
        common::ZazStartFile::Contents contents;
        contents.Device = 1;
        contents.ZazKind = 1;
        contents.Record.Kind = c.kind;
        contents.Image.Bytes[size_t(common::Info::OutputMode)] = c.mode;
        const auto decoded = common::ZazStartFile::decode(common::ZazStartFile::encode(contents));
        ASSERT_TRUE(decoded.has_value());
        M::InitZazTables(M::destinationDeviceOf(*decoded));
        EXPECT_EQ(M::state().ZazDestinationNames,
                  (std::array<std::string, 5>{"INPUT", c.out1, c.out2, "ROOM EQ", "PRE X-OVER"}));
    }
    // A start file sent again rewrites only the two outputs.
    M::state().ZazDestinationNames[0] = "kept";
    // The loop's last case left OUTPUT and HIGH WAY, so OUT-1 and OUT-2 below must come from this
    // call. The marker in slot 0 would be lost if the whole list were rebuilt.
    M::RefreshZazDestinationNames({7, 0});
    EXPECT_EQ(M::state().ZazDestinationNames[0], "kept");
    EXPECT_EQ(M::state().ZazDestinationNames[1], "OUT-1");
    EXPECT_EQ(M::state().ZazDestinationNames[2], "OUT-2");
}

TEST_F(ZazTables, FixedListsHoldTheDeviceQTableAndTheChoices) {
    // Addresses are compared, so a copy with equal values fails: both names must refer to one
    // table.
    EXPECT_EQ(&M::QValueTable, &platform::dsp::BellQTable);
    EXPECT_DOUBLE_EQ(M::QValueTable[16], 1.0);
    EXPECT_DOUBLE_EQ(M::QValueTable[10], 0.71);
    EXPECT_DOUBLE_EQ(M::QValueTable[0], 0.4);
    EXPECT_DOUBLE_EQ(M::QValueTable[100], 128.0);
    EXPECT_EQ(M::OctaveBandFrequencies.front(), 31);
    EXPECT_EQ(M::OctaveBandFrequencies.back(), 16000);
    EXPECT_EQ(M::SmoothingFractionNames[5], "1/12");
    // Names and values are parallel lists, so index 5 has to mean 1/12 in both. The comparison
    // allows a few units in the last place, so the rounded 0.0833 is required, not 1.0 / 12.
    EXPECT_DOUBLE_EQ(M::SmoothingFractions[5], 0.0833);
    EXPECT_EQ(M::CorrectionBandwidthNames[3], "1/6");
    EXPECT_DOUBLE_EQ(M::CorrectionBandwidths[2], 0.333);
}

TEST_F(ZazTables, EveryColourListComesFromThePaletteEntryOfItsTrace) {
    M::state().CurvePalette = distinctPalette();
    M::InitZazTables({});
    // The five name counts go by plot type and the three colour counts by colour list;
    // colourListOfType() leads from one to the other, so some types share a list.
    struct Expected { M::Family family; std::array<size_t, 5> names; std::array<size_t, 3> colours; };
    const std::vector<Expected> families{
        {M::Family::Calculate, {6, 10, 7, 7, 7}, {5, 10, 7}},
        {M::Family::Listen, {4, 8, 5, 5, 5}, {3, 8, 5}},
        {M::Family::Verify, {3, 6, 6, 6, 6}, {3, 6, 6}}};
    for (const Expected& e : families) {
        SCOPED_TRACE(int(e.family));
        const M::TraceLists& lists = M::traceLists(e.family);
        for (int type = 0; type < M::kPlotTypes; ++type) {
            SCOPED_TRACE(type);
            const auto& names = lists.names[size_t(type)];
            ASSERT_EQ(names.size(), e.names[size_t(type)]);
            const auto& colours = lists.colours[size_t(M::colourListOfType(type))];
            ASSERT_EQ(colours.size(), e.colours[size_t(M::colourListOfType(type))]);
            // The loop runs over the colours because a list may name one trace more; counting by
            // names would read past the end of the colours.
            for (size_t k = 0; k < colours.size(); ++k) {
                SCOPED_TRACE(names[k]);
                const int entry = paletteEntryOfTrace().at(names[k]);
                EXPECT_EQ(colours[k], M::state().CurvePalette[size_t(entry)]);
            }
        }
    }
    // The time lists of the calculate and listen plots name one trace more than they colour.
    EXPECT_EQ(M::traceLists(M::Family::Calculate).names[0].back(), "IR-CS Equalized");
    EXPECT_EQ(M::traceLists(M::Family::Listen).names[0].back(), "IR-CS Equalized");
}

TEST_F(ZazTables, NewPaletteReachesEveryListThenTheNinePlotsRecolourInOrder) {
    M::InitZazTables({});
    EXPECT_EQ(M::traceLists(M::Family::Calculate).colours[1][4], 0x0000FF00u);  // Target, default P8
    std::vector<std::pair<int, int>> calls;
    std::vector<uint32_t> seenP3;
    const int owners[3][3] = {};
    // The hooks run after these loops have ended, so they copy f and i; the vectors are captured
    // by reference so that the test can read what was stored.
    for (int f = 0; f < M::kFamilies; ++f)
        for (int i = 0; i < M::kPlotsPerFamily; ++i)
            M::installRefreshColorCurve(M::Family(f), i, &owners[f][i], [&calls, &seenP3, f, i] {
                calls.emplace_back(f, i);
                seenP3.push_back(M::traceLists(M::Family::Calculate).colours[1][5]);  // ZAZ
            });
    // Another owner cannot take a plot's hook away.
    M::removeRefreshColorCurve(M::Family::Listen, 1, &owners[0][0]);

    constexpr uint32_t newP3 = 0x00123456;
    M::state().CurvePalette[3] = newP3;
    M::ApplyCurveColors();

    const std::vector<std::pair<int, int>> order{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1},
                                                  {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    // Nine calls also show that the removal with a foreign owner was ignored, since {1, 1} is
    // still among them.
    EXPECT_EQ(calls, order);
    // The lists were refilled before the first plot recoloured.
    EXPECT_EQ(seenP3, std::vector<uint32_t>(9, newP3));
    // The count guards the check inside the loop, which would pass unnoticed if no trace matched
    // entry 3. A colour list shared by several plot types is counted once per type.
    int p3Entries = 0;
    for (int f = 0; f < M::kFamilies; ++f) {
        const M::TraceLists& lists = M::traceLists(M::Family(f));
        for (int type = 0; type < M::kPlotTypes; ++type) {
            const auto& colours = lists.colours[size_t(M::colourListOfType(type))];
            for (size_t k = 0; k < colours.size(); ++k)
                if (paletteEntryOfTrace().at(lists.names[size_t(type)][k]) == 3) {
                    EXPECT_EQ(colours[k], newP3) << f << " " << type << " " << k;
                    ++p3Entries;
                }
        }
    }
    EXPECT_EQ(p3Entries, 15);  // ZAZ in five calculate and five listen types, IR-C After in five verify

    // A removed hook no longer runs.
    M::removeRefreshColorCurve(M::Family::Verify, 2, &owners[2][2]);
    calls.clear();
    M::ApplyCurveColors();
    EXPECT_EQ(calls.size(), 8u);
}

TEST_F(ZazTables, LanguageLookupGivesEnglishUntilAFileIsInstalled) {
    EXPECT_EQ(zaz::GetLangString("StrMAGNITUDE"), "MAGNITUDE");
    EXPECT_EQ(zaz::GetLangString("StrNoSuchKey"), "");
    zaz::installLangLookup([](std::string_view key) -> std::optional<std::string> {
        if (key == "StrMAGNITUDE") return std::string("幅度");
        return std::nullopt;
    });
    EXPECT_EQ(zaz::GetLangString("StrMAGNITUDE"), "幅度");
    EXPECT_EQ(zaz::GetLangString("StrPHASE"), "");  // a loaded file without the key gives nothing
    // An empty function uninstalls the lookup, which brings the built-in English back and keeps
    // this lookup from reaching later tests in the same process.
    zaz::installLangLookup({});
    EXPECT_EQ(zaz::GetLangString("StrPHASE"), "PHASE");
}
