#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The rules of the calculate plots' tools as numbers: the range histories behind undo and redo,
// the typed limits, the zoom steps and the key filter of the limit boxes. No Qt.
namespace zaz::plots {

// The four axes whose range a plot keeps a history of; the wrapped phase has a fixed range.
enum class RangeAxis : int16_t { Time, Magnitude, PhaseUnwrapped, GroupDelay };
// The axis the tools of plot type 0..4 work on; nothing for the wrapped phase or another type.
std::optional<RangeAxis> rangeAxisOf(int16_t plotType);

// One remembered range, kept in single precision: the time axis fills the X pair, the value axes
// the Y pair.
struct RangeEntry {
    float XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    bool operator==(const RangeEntry&) const = default;
};

// The ranges one axis of one plot has shown, oldest first. `Position` is the entry shown, `Top`
// the last one; both 0 while the history is empty.
struct RangeHistory {
    static constexpr size_t kMaxEntries = 32767;  // Top stays a 16-bit index
    std::vector<RangeEntry> entries;
    int16_t Top = 0;
    int16_t Position = 0;

    // One entry, shown.
    void reset(const RangeEntry& shown);
    // The entries above the shown one are dropped (a new range after undo starts a new branch);
    // the oldest goes when the history is full. The new entry is shown.
    void push(const RangeEntry& shown);
    // The entry one step back or forward, now shown; nothing at either end.
    std::optional<RangeEntry> undo();
    std::optional<RangeEntry> redo();
};

// Step, bounds and decimals of the two limit boxes of a plot type, in the boxes' units.
struct LimitRule {
    double step;
    double minLow, minHigh;  // the minimum box
    double maxLow, maxHigh;  // the maximum box
    int decimals;
};
// Nothing for the wrapped phase (its range is fixed) or another type.
std::optional<LimitRule> limitRuleOf(int16_t plotType);
// What a typed value becomes in box 0 (minimum) or 1 (maximum): kept a step away from the other
// box's value when it would reach or pass it, clamped to the box's bounds, rounded. Nothing for a
// type without limit boxes.
std::optional<double> typedLimit(int16_t plotType, int box, double typed, double other);

// A zoom step's range: both limits times `factor`, so the range scales about 0. Nothing when the
// new span leaves the allowed interval of the type (its ends allowed) or the type has no zoom.
// `min` and `max` are the stored units: seconds for the time axis.
// `timeLimited` false lets a time span grow without end.
std::optional<std::pair<double, double>> zoomStepRange(int16_t plotType, double min, double max, double factor,
                                                       bool timeLimited = true);

// What a key typed into a limit box does. `key` is the character code; a "." or "," becomes the
// user's separator, a refused key 0.
enum class LimitKey { Pass, Apply, Refuse };
LimitKey limitBoxKey(int16_t& key, bool decimalComma);

}  // namespace zaz::plots
