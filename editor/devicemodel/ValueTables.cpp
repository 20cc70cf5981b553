/*
 * Defines the constant tables that turn stored codes into captions, times, levels, frequencies and
 * colours. Nothing is computed here: a reader picks an entry by its position, so inserting or
 * moving one changes the meaning of the codes after it. Some tables belong together and must be
 * edited as a pair, such as the high and low frequency bytes or the smoothing fractions and their
 * captions.
 */
#include "editor/devicemodel/ValueTables.h"

// std::to_array fixes each table's length from its values, so a missing or extra entry does not
// compile instead of being filled with zero.
namespace editor::ValueTables {

// The two "---" entries hold places 13 and 14, which keeps the NXF slopes at 15 to 22, where
// FirStopbandFactors expects them.
const std::array<const char*, 23> XoverSlopeNames = std::to_array<const char*>({
    "Bypass", "-6dB/oct BW", "-12dB/oct BW", "-12dB/oct LR", "-12dB/oct BS", "-18dB/oct BW",
    "-24dB/oct BW", "-24dB/oct LR", "-24dB/oct BS", "-36dB/oct BW", "-36dB/oct LR",
    "-48dB/oct BW", "-48dB/oct LR", "---", "---", "-40dB NXF", "-45dB NXF", "-50dB NXF",
    "-55dB NXF", "-60dB NXF", "-65dB NXF", "-70dB NXF", "<-75dB NXF"});

// Since two entries share a text, a caption cannot be turned back into its code; keep the index
// instead.
const std::array<const char*, 5> OutputModeNames = std::to_array<const char*>({
    "FIR + XOVER IIR", "XOVER FIR + HP", "XOVER MIR", "XOVER FIR + LP", "XOVER MIR"});

const std::array<const char*, 11> FirWindowNames = std::to_array<const char*>({
    "Rect", "Kaiser", "Sinc", "Hanning", "Hamming", "Blackman", "Blackman -Harris",
    "Blackman -Nuttal", "Nuttal", "Kaiser -Bessel", "Sine"});

// Even steps of 32, so a count leads back to its entry: (384 - 256) / 32 = 4.
const std::array<const char*, 9> FirTapsList = std::to_array<const char*>({
    "256", "288", "320", "352", "384", "416", "448", "480", "512"});

// Runs beside the NXF slope names: type 17, "-50dB NXF", takes entry 17 - 15 = 2, which is 1.39.
const std::array<double, 8> FirStopbandFactors =
    std::to_array<double>({1.66, 1.5, 1.39, 1.3, 1.23, 1.19, 1.15, 1});

// ParamRanges::shownText takes its limit from this table's size: code 17 shows "Ext", while 18
// shows "shape 18".
const std::array<const char*, 18> PeqShapeNames = std::to_array<const char*>({
    "Bell", "HSh1", "HSh2", "HShQ", "LSh1", "LSh2", "LShQ", "LP-1", "LP-2", "LP-Q", "HP-1",
    "HP-2", "HP-Q", "BP", "Notch", "AP-1", "AP-2", "Ext"});

// BellQTable and AllPassQTable are the device filters' own, defined once in platform/dsp.

const std::array<int16_t, 3> SatPeqChannelStart = std::to_array<int16_t>({0, 51, 59});
// Each entry is the first band of a channel, so the first SUB channel owns bands 0 to 4. In the
// SAT table above, the input owns 0 to 50, matching the 51 default frequencies below, and the next
// channel owns 51 to 58.
const std::array<int16_t, 2> SubPeqChannelStart = std::to_array<int16_t>({0, 5});

// Bands 0-9 input PEQ, 10-40 the 31-band room EQ, 41-50 pre-crossover PEQ.
const std::array<uint8_t, 51> InputPeqDefaultFreqHi = std::to_array<uint8_t>({
    0, 0, 0, 0, 1, 3, 7, 15, 31, 62, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 3, 3, 4, 6, 7, 9, 12, 15, 19, 24, 31, 39, 48, 62, 78, 0, 0, 0, 0, 1, 3, 7, 15, 31, 62});
// Joined with the high bytes above, band 4 is 1 * 256 + 244 = 500 Hz and band 40 is 78 * 256 + 32
// = 20000 Hz. Changing a default frequency usually means changing both tables at the same
// position.
const std::array<uint8_t, 51> InputPeqDefaultFreqLo = std::to_array<uint8_t>({
    31, 62, 125, 250, 244, 232, 208, 160, 64, 128, 20, 25, 31, 40, 50, 63, 80, 100, 125, 160, 200, 250, 59, 144, 244, 118, 32, 232, 226, 64, 208, 196, 78, 160, 136, 156, 64, 16, 212, 128, 32, 31, 62, 125, 250, 244, 232, 208, 160, 64, 128});

// Rounded values in the order of the captions below: entry 4 is 0.166 for "1/6". The leading 0
// stands for off and is no width to calculate with.
const std::array<double, 6> SmoothingFractions =
    std::to_array<double>({0, 1, 0.5, 0.33, 0.166, 0.083});
const std::array<const char*, 6> SmoothingNames =
    std::to_array<const char*>({"OFF", "1", "1/2", "1/3", "1/6", "1/12"});

// Even steps of 5 dB: entry 3 is -90 + 3 * 5 = -75.
const std::array<int16_t, 7> GateThresholds = std::to_array<int16_t>({-90, -85, -80, -75, -70, -65, -60});

// The steps widen from 1 to 100 ms, so the time has to be looked up: entry 5 is 10 ms and entry 17
// is 200 ms.
const std::array<const char*, 26> GateAttackTimes = std::to_array<const char*>({
    "1", "2", "3", "4", "5", "10", "15", "20", "25", "30", "40", "50", "60", "70", "80", "90",
    "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"});

// Starts at 30 ms, so an index does not carry over from the attack list: entry 7 is 100 ms here
// but 20 ms there.
const std::array<const char*, 17> GateReleaseTimes = std::to_array<const char*>({
    "30", "40", "50", "60", "70", "80", "90", "100", "200", "300", "400", "500", "600", "700",
    "800", "900", "1000"});

// The first three times are fractions of a millisecond, which an integer table would lose.
const std::array<double, 49> CompAttackTimes = std::to_array<double>({
    0.1, 0.3, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 35, 40,
    45, 50, 60, 70, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300, 400, 500, 600, 700, 800,
    900, 1000, 1250, 1500, 2000});

// Finer than the limiter's release grid at the low end: 1000 ms is entry 13 here and entry 9
// there.
const std::array<double, 30> CompReleaseTimes = std::to_array<double>({
    100, 150, 200, 250, 300, 350, 400, 450, 500, 600, 700, 800, 900, 1000, 1200, 1400, 1600,
    1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 6000, 7500, 10000, 12500, 15000});

// A grid of its own, without the fractions of the compressor's: 10 ms is entry 9 here and entry 12
// there.
const std::array<double, 37> LimiterAttackTimes = std::to_array<double>({
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100, 120,
    140, 160, 180, 200, 300, 400, 500, 600, 700, 800, 900, 1000});

const std::array<double, 21> LimiterReleaseTimes = std::to_array<double>({
    100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1200, 1400, 1600, 1800, 2000, 2500,
    3000, 3500, 4000, 4500, 5000});

// Half-dB steps up to entry 21, -12 + 21 * 0.5 = -1.5, then a jump to 0. The formula would give -1
// for entry 22, so the last level must come from the table.
const std::array<double, 23> SatHardLimitLevels = std::to_array<double>({
    -12, -11.5, -11, -10.5, -10, -9.5, -9, -8.5, -8, -7.5, -7, -6.5, -6, -5.5, -5, -4.5, -4,
    -3.5, -3, -2.5, -2, -1.5, 0});

// For bit 3, or-ing with 8 sets it and and-ing with 247 clears it while the other seven bits stay.
// The clear masks cover one byte only; on a wider value they would also drop everything above bit
// 7.
const BitMaskTable BitMaskTables = {
    {1, 2, 4, 8, 16, 32, 64, 128},
    {254, 253, 251, 247, 239, 223, 191, 127},
};

// The empty text must stay, because it keeps the later models at the index of their kind.
const std::array<const char*, 9> ModelNames = std::to_array<const char*>({
    "NAXO XII", "KEVSUB", "", "LUMET XII", "KEV210RQ", "KEV970RQ", "KEV340RQ", "KEV6k1RQS",
    "KEV860RQn"});

const std::array<const char*, 3> InterfaceNames = std::to_array<const char*>({"USB", "WLAN", "LAN"});

// Entry p names block p of the factory values below, but "CUSTOM", entry 10, has no block: 10 * 25
// = 250 is already past the end. For "DISCO", band 1 starts at 1 * 25 + 1 * 5 = 30, where the
// bytes 6 and 64 give the frequency 6 * 256 + 64 = 1600.
const std::array<const char*, 11> GroupEqPresetNames = std::to_array<const char*>({
    "CLASSIC", "DISCO", "JAZZ", "POP", "RNB", "ROCK METAL", "VOCAL", "USER 1", "USER 2",
    "USER 3", "CUSTOM"});

// Per band: type, frequency high, frequency low, Q code, gain code.
const std::array<uint8_t, 250> GroupEqFactoryPresets = std::to_array<uint8_t>({
    // 0 CLASSIC
    0, 0, 50, 4, 36, 0, 2, 23, 0, 24, 0, 19, 246, 9, 33, 0, 46, 224, 0, 36, 0, 0, 25, 10, 30,
    // 1 DISCO
    0, 0, 63, 4, 38, 0, 6, 64, 18, 26, 0, 12, 128, 18, 24, 0, 24, 156, 18, 22, 0, 46, 224, 10, 36,
    // 2 JAZZ
    0, 0, 40, 8, 36, 0, 4, 176, 3, 26, 0, 15, 180, 14, 34, 0, 46, 224, 14, 36, 0, 70, 80, 0, 30,
    // 3 POP
    0, 0, 63, 1, 38, 0, 1, 63, 21, 26, 0, 2, 137, 17, 24, 0, 55, 20, 10, 37, 0, 70, 80, 0, 30,
    // 4 RNB
    0, 0, 50, 16, 36, 0, 0, 160, 9, 26, 0, 13, 172, 17, 24, 0, 55, 20, 10, 36, 0, 70, 80, 0, 30,
    // 5 ROCK METAL
    0, 0, 80, 18, 40, 0, 0, 249, 19, 26, 0, 1, 185, 18, 26, 0, 55, 20, 10, 30, 3, 26, 14, 18, 26,
    // 6 VOCAL
    0, 0, 80, 18, 30, 0, 1, 46, 19, 26, 0, 7, 208, 14, 35, 0, 24, 166, 19, 24, 6, 0, 150, 18, 34,
    // 7 USER 1
    0, 0, 80, 10, 30, 0, 1, 44, 10, 30, 0, 3, 232, 10, 30, 0, 15, 160, 10, 30, 0, 46, 224, 10, 30,
    // 8 USER 2
    0, 0, 80, 10, 30, 0, 1, 44, 10, 30, 0, 3, 232, 10, 30, 0, 15, 160, 10, 30, 0, 46, 224, 10, 30,
    // 9 USER 3
    0, 0, 80, 10, 30, 0, 1, 44, 10, 30, 0, 3, 232, 10, 30, 0, 15, 160, 10, 30, 0, 46, 224, 10, 30,
});

// Four scales of six positions with seven labels make 168. Scale 1 at position 2, label 3 is entry
// 42 + 14 + 3 = 59, "-20". Each further position moves the labels down by one division.
const std::array<const char*, 168> GraphDbLabels = std::to_array<const char*>({
    "+15", "+10", " +5", " 0", " -5", "-10", "-15",
    "+10", " +5", " 0", " -5", "-10", "-15", "-20",
    " +5", " 0", " -5", "-10", "-15", "-20", "-25",
    " 0", " -5", "-10", "-15", "-20", "-25", "-30",
    " -5", "-10", "-15", "-20", "-25", "-30", "-35",
    "-10", "-15", "-20", "-25", "-30", "-35", "-40",
    "+30", "+20", "+10", " 0", "-10", "-20", "-30",
    "+20", "+10", " 0", "-10", "-20", "-30", "-40",
    "+10", " 0", "-10", "-20", "-30", "-40", "-50",
    " 0", "-10", "-20", "-30", "-40", "-50", "-60",
    "-10", "-20", "-30", "-40", "-50", "-60", "-70",
    "-20", "-30", "-40", "-50", "-60", "-70", "-80",
    "+45", "+30", "+15", " 0", "-15", "-30", "-45",
    "+30", "+15", " 0", "-15", "-30", "-45", "-60",
    "+15", " 0", "-15", "-30", "-45", "-60", "-75",
    " 0", "-15", "-30", "-45", "-60", "-75", "-90",
    "-15", "-30", "-45", "-60", "-75", "-90", "-105",
    "-30", "-45", "-60", "-75", "-90", "-105", "-120",
    "+60", "+40", "+20", " 0", "-20", "-40", "-60",
    "+40", "+20", " 0", "-20", "-40", "-60", "-80",
    "+20", " 0", "-20", "-40", "-60", "-80", "-100",
    " 0", "-20", "-40", "-60", "-80", "-100", "-120",
    "-20", "-40", "-60", "-80", "-100", "-120", "-140",
    "-40", "-60", "-80", "-100", "-120", "-140", "-160",
});

// Red, blue and magenta: 16711680 is 255 * 65536, full blue, and 16711935 adds 255 of red.
const std::array<int32_t, 3> SatCurveColours = std::to_array<int32_t>({255, 16711680, 16711935});
const std::array<int32_t, 2> SubCurveColours = std::to_array<int32_t>({255, 16711680});
// Eight greens, then cyan, magenta, yellow and red.
const std::array<int32_t, 12> GroupCurveColours = std::to_array<int32_t>({
    65280, 65280, 65280, 65280, 65280, 65280, 65280, 65280, 16776960, 16711935, 65535, 255});

}  // namespace editor::ValueTables
