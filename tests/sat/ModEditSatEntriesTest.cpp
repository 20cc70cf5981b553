/*
 * Checks how text typed into the SAT edit fields becomes a table index, and how clicks on a source
 * pair change the source byte. Each entry case names the text, the index it must give and, where
 * the value was forced to a limit, the text that replaces it. The entry functions need no device;
 * the toggle test works on the shared image of device 1.
 */
#include "editor/devicemodel/DeviceImages.h"
#include "editor/sat/ModEditSat.h"
#include "platform/ui/Locale.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace MES = editor::ModEditSat;

struct EntryCase {
    const char* typed;
    std::optional<int> index;     // no value: refused
    const char* clampedTo = nullptr;
};

void expectEntries(const char* kind, const std::function<std::optional<MES::Entry>(const QString&)>& entry,
                   std::initializer_list<EntryCase> cases) {
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(std::string(kind) + " \"" + c.typed + "\"");
        const std::optional<MES::Entry> got = entry(QString::fromUtf8(c.typed));
        // Inside this helper ASSERT ends only the current list; the calling test goes on to its
        // next field.
        ASSERT_EQ(got.has_value(), c.index.has_value());
        if (!got) continue;
        EXPECT_EQ(got->index, *c.index);
        if (c.clampedTo) {
            ASSERT_TRUE(got->clampedText.has_value());
            EXPECT_EQ(*got->clampedText, c.clampedTo);
        } else {
            // A case without `clampedTo` demands that no replacement text comes back, so snapping
            // to a table entry must not be reported as clamping.
            EXPECT_FALSE(got->clampedText.has_value());
        }
    }
}

TEST(SatEntries, NoiseLevel) {
    // The index is the level plus 50: -23 gives 27, and -5 is held at -10, index 40.
    expectEntries("noise", MES::NoiseLevelEntry,
                  {{"-5", 40, "-10"}, {"-70", 0, "-50"}, {"-10", 40}, {"-50", 0}, {"-23", 27}, {"-", std::nullopt},
                   {"abc", std::nullopt}, {"", std::nullopt}, {" -30 ", 20}});
}

TEST(SatEntries, GateFields) {
    auto threshold = [](const QString& t) { return MES::GateEntry(0, t); };
    auto attack = [](const QString& t) { return MES::GateEntry(1, t); };
    auto release = [](const QString& t) { return MES::GateEntry(2, t); };
    // Thresholds run from -90 to -60 in steps of 5, so -72 goes to -70, index 4. A value halfway
    // between two entries takes the lower one: -87.5 gives index 0.
    expectEntries("gate threshold", threshold,
                  {{"-72", 4}, {"-100", 0, "-90"}, {"-62", 6}, {"-50", 6, "-60"}, {"-725", 0, "-90"},
                   {"-87.5", 0}, {"x", std::nullopt}});
    // Attack and release snap to the nearest table entry even past the end: 5000 gives the last
    // attack index, 25, with no replacement text.
    expectEntries("gate attack", attack, {{"7", 4}, {"12", 5}, {"0", 0}, {"5000", 25}, {"7.5", 4}});
    expectEntries("gate release", release, {{"500", 11}, {"20", 0}, {"5000", 16}, {"35", 0}});
}

TEST(SatEntries, CompressorFields) {
    auto field = [](int f) { return [f](const QString& t) { return MES::CompressorEntry(f, t); }; };
    // Steps of 0.2 from -40: (-12.25 + 40) / 0.2 = 138.75, which rounds to 139.
    expectEntries("threshold", field(0), {{"-45", 0, "-40"}, {"3", 200, "0"}, {"-12.25", 139}, {"-12,2", 139}});
    // 4 and 4:1 and 1:4 all reach here as "4" through the key filter.
    expectEntries("ratio", field(1), {{"4", 2}, {"32.5", 30}, {"33", 30}, {"500", 30}, {"1", 0}, {"2.5", 0}});
    // Halves round to the even number here, 2.5 to 2 but 3.5 to 4, unlike the table fields, where
    // a tie takes the lower entry.
    expectEntries("knee", field(2), {{"150", 100, "100"}, {"2.5", 2}, {"3.5", 4}, {"-1", 0, "0"}});
    expectEntries("release", field(3), {{"20000", 29}, {"125", 0}, {"130", 1}});
    expectEntries("attack", field(4), {{"37", 23}, {"38", 24}, {"37.5", 23}, {"0.05", 0}});
    expectEntries("makeup", field(5), {{"1.27", 13}, {"13", 120, "12"}, {"1.24", 12}, {"-3", 0, "0"}});
    EXPECT_EQ(MES::compText(1, MES::CompressorEntry(1, "33")->index), "32:1");
    EXPECT_EQ(MES::compText(4, MES::CompressorEntry(4, "38")->index), "40");
}

TEST(SatEntries, LimiterFields) {
    auto field = [](int f) { return [f](const QString& t) { return MES::LimiterEntry(f, t); }; };
    expectEntries("limiter threshold", field(0), {{"-41", 0, "-40"}, {"-0.05", 200}, {"1", 200, "0"}});
    // 150 lies midway between the first two entries and stays at index 0; 151 is enough for index
    // 1.
    expectEntries("limiter release", field(1), {{"150", 0}, {"151", 1}, {"9000", 20}});
    expectEntries("limiter attack", field(2), {{"11", 9}, {"13", 10}, {"2000", 36}, {"-", std::nullopt}});
}

TEST(SatEntries, TheUsersDecimalCommaIsReadAndWritten) {
    platform::Locale::state().DecimalCommaFlag = -1;
    EXPECT_EQ(MES::compText(0, 139), "-12,2");
    EXPECT_EQ(MES::CompressorEntry(5, "1,3")->index, 13);
    // The flag is shared state and is put back for the tests that expect a decimal point.
    platform::Locale::state().DecimalCommaFlag = 0;
}

TEST(SatSourcePairs, AnItemTogglesOnlyWhileTheOtherIsSelected) {
    // A reference into the image, so the checks below see what the toggle itself stored.
    auto& byte = editor::DeviceImages::state().SatParams[1][17];
    struct Case { uint8_t before; int16_t item; bool changes; uint8_t after; };
    const Case cases[] = {
        {0x00, 0, false, 0x00}, {0x00, 1, false, 0x00},  // neither selected: both clicks do nothing
        {0x01, 0, false, 0x01}, {0x01, 1, true, 0x09},   // only ANALOG: the second source joins
        {0x09, 0, true, 0x08},  {0x09, 1, true, 0x01},   // both: a click deselects
        {0xC9, 1, true, 0xC1},                           // other bits stay as they are
    };
    // The pair uses bits 0 and 3: from 0x01, item 1 sets bit 3 and gives 0x09. The last selected
    // source can't be cleared, hence 0x01 stays on item 0.
    for (const Case& c : cases) {
        byte = c.before;
        EXPECT_EQ(MES::ToggleSourceBit(1, 0, 3, c.item), c.changes) << int(c.before) << " " << c.item;
        EXPECT_EQ(byte, c.after) << int(c.before) << " " << c.item;
    }
    byte = 0x10;
    // The same rule on bits 4 and 5: 0x10 becomes 0x30.
    EXPECT_TRUE(MES::ToggleSourceBit(1, 4, 5, 1));
    EXPECT_EQ(byte, 0x30);
    byte = 0;
}

}  // namespace
