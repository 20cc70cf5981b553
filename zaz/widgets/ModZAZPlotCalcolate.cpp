/*
 * Keeps the captions, trace names, trace colours and current correction in one global State, next
 * to the hooks through which plots recolour themselves. InitZazTables fills the names and colours
 * from the fixed plans of planOf; until it has run, and again after reset, they are empty. The
 * colours are copies of palette entries, so a change of CurvePalette reaches them only when
 * ApplyCurveColors or InitZazTables runs again.
 */
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include "common/DeviceImageLayout.h"
#include "common/ZazStartFile.h"

namespace zaz::ModZAZPlotCalcolate {

namespace {

State g_state;

// One plot's slot. The owner is kept so that a plot whose hook was already replaced cannot remove
// its successor's.
struct RefreshHook {
    const void* owner = nullptr;
    std::function<void()> refresh;
};
std::array<std::array<RefreshHook, kPlotsPerFamily>, kFamilies> g_refreshHooks;

// Which palette entry colours each trace; entry k of a colour list colours name k of its type.
struct FamilyPlan {
    std::array<std::vector<std::string>, kPlotTypes> names;
    // Indexes into CurvePalette, one list per colourListOfType. They must stay below kPaletteSize,
    // because fillColours does not check them.
    std::array<std::vector<int>, 3> paletteIndexes;
};

// A trace shown by several families keeps its palette entry: "Target" is name 4 of the calculate
// magnitude plot and name 2 of the listen one, and both places hold index 8. A name put into the
// middle of a list needs its index at the same place, and since types 2 to 4 share one colour
// list, their names must stay in the same order.
const FamilyPlan& planOf(Family family) {
    static const FamilyPlan calculate{
        {{{"IR", "IR-C", "IR-C Win", "ZAZ", "IR-C Equalized", "IR-CS Equalized"},
          {"IR", "IR-C", "IR-S", "IR-CS", "Target", "ZAZ", "IR-C Equalized", "PostEQ", "Target + PostEQ",
           "IR-CS Equalized"},
          {"IR", "IR-C", "IR-S", "IR-CS", "ZAZ", "IR-C Equalized", "IR-CS Equalized"},
          {"IR", "IR-C", "IR-S", "IR-CS", "ZAZ", "IR-C Equalized", "IR-CS Equalized"},
          {"IR", "IR-C", "IR-S", "IR-CS", "ZAZ", "IR-C Equalized", "IR-CS Equalized"}}},
        {{{0, 1, 2, 3, 4}, {0, 1, 6, 7, 8, 3, 4, 9, 10, 5}, {0, 1, 6, 7, 3, 4, 5}}}};
    static const FamilyPlan listen{
        {{{"IR-C", "ZAZ", "IR-C Equalized", "IR-CS Equalized"},
          {"IR-C", "IR-CS", "Target", "ZAZ", "IR-C Equalized", "PostEQ", "Target + PostEQ", "IR-CS Equalized"},
          {"IR-C", "IR-CS", "ZAZ", "IR-C Equalized", "IR-CS Equalized"},
          {"IR-C", "IR-CS", "ZAZ", "IR-C Equalized", "IR-CS Equalized"},
          {"IR-C", "IR-CS", "ZAZ", "IR-C Equalized", "IR-CS Equalized"}}},
        {{{1, 3, 4}, {1, 7, 8, 3, 4, 9, 10, 5}, {1, 7, 3, 4, 5}}}};
    // Must stand before verify, whose initialiser copies it for types 1 to 4.
    static const std::vector<std::string> verifyFrequency{"IR-C Before", "IR-C After", "IR-CS Before",
                                                          "IR-CS After", "IR-C Equalized", "IR-CS Equalized"};
    static const FamilyPlan verify{
        {{{"IR-C Before", "IR-C After", "IR-C Equalized"}, verifyFrequency, verifyFrequency, verifyFrequency,
          verifyFrequency}},
        {{{1, 3, 4}, {1, 3, 7, 8, 4, 5}, {1, 3, 7, 8, 4, 5}}}};
    switch (family) {
    case Family::Listen: return listen;
    case Family::Verify: return verify;
    case Family::Calculate: break;
    }
    return calculate;
}

TraceLists& listsOf(Family family) {
    switch (family) {
    case Family::Listen: return g_state.ListenTraces;
    case Family::Verify: return g_state.VerifyTraces;
    case Family::Calculate: break;
    }
    return g_state.CalcTraces;
}

constexpr std::array<Family, kFamilies> kFamilyOrder{Family::Calculate, Family::Listen, Family::Verify};

// Clearing first keeps a second call from appending a second set of colours.
void fillColours(Family family) {
    const FamilyPlan& plan = planOf(family);
    TraceLists& lists = listsOf(family);
    for (size_t list = 0; list < plan.paletteIndexes.size(); ++list) {
        std::vector<uint32_t>& colours = lists.colours[list];
        colours.clear();
        for (int p : plan.paletteIndexes[list]) colours.push_back(g_state.CurvePalette[size_t(p)]);
    }
}

}  // namespace

State& state() { return g_state; }

// Assigning over g_state keeps references from state() and traceLists valid, though what they
// refer to is emptied. The hooks are dropped without being run.
void reset() {
    g_state = State{};
    for (auto& family : g_refreshHooks) family = {};
}

const TraceLists& traceLists(Family family) { return listsOf(family); }

DestinationDevice destinationDeviceOf(const common::ZazStartFile::Contents& startFile) {
    return {startFile.Record.Kind, startFile.Image.Bytes[size_t(common::Info::OutputMode)]};
}

std::array<std::string, 5> destinationNames(const DestinationDevice& device) {
    // Kind 7 names its outputs by number whatever its mode; the others by way, and a device whose
    // output mode is not the plain two-way one has a single full-range output.
    const bool numbered = device.DeviceKind == 7;
    return {"INPUT", numbered ? "OUT-1" : (device.OutputMode != 0 ? "OUTPUT" : "LOW WAY"),
            numbered ? "OUT-2" : "HIGH WAY", "ROOM EQ", "PRE X-OVER"};
}

// Runs no hook: plots that already took their colours keep them until ApplyCurveColors.
void InitZazTables(const DestinationDevice& device) {
    g_state.ZazDestinationNames = destinationNames(device);
    for (Family family : kFamilyOrder) {
        listsOf(family).names = planOf(family).names;
        fillColours(family);
    }
}

// Captions 0, 3 and 4 are the same for every device, so only these two can change.
void RefreshZazDestinationNames(const DestinationDevice& device) {
    const auto names = destinationNames(device);
    g_state.ZazDestinationNames[1] = names[1];
    g_state.ZazDestinationNames[2] = names[2];
}

// All the lists are refilled before the first hook runs, so a hook may read the colours of any
// family.
void ApplyCurveColors() {
    for (Family family : kFamilyOrder) fillColours(family);
    // A hook may reinstall or remove hooks; each runs from a copy so the walk stays valid.
    for (Family family : kFamilyOrder)
        for (int index = 0; index < kPlotsPerFamily; ++index) {
            const std::function<void()> refresh = g_refreshHooks[size_t(family)][size_t(index)].refresh;
            if (refresh) refresh();
        }
}

// The newest installer takes the slot, whoever held it before.
void installRefreshColorCurve(Family family, int index, const void* owner, std::function<void()> refresh) {
    if (index < 0 || index >= kPlotsPerFamily) return;
    g_refreshHooks[size_t(family)][size_t(index)] = {owner, std::move(refresh)};
}

void removeRefreshColorCurve(Family family, int index, const void* owner) {
    if (index < 0 || index >= kPlotsPerFamily) return;
    RefreshHook& hook = g_refreshHooks[size_t(family)][size_t(index)];
    if (hook.owner == owner) hook = {};
}

// Maxima that are all -25 still give -20, since only values beyond the start count. A NaN fails
// both comparisons and is skipped.
std::pair<double, double> GetPeqGainRange(const std::array<double, 10>& maxCurve,
                                          const std::array<double, 10>& minCurve) {
    double maximum = -20.0, minimum = 20.0;
    for (size_t i = 0; i < 10; ++i) {
        if (maxCurve[i] > maximum) maximum = maxCurve[i];
        if (minCurve[i] < minimum) minimum = minCurve[i];
    }
    return {maximum, minimum};
}

bool IsCurrentZaz(std::string_view session, std::string_view name) {
    return session == g_state.CurrentZazSession && name == g_state.CurrentZazName;
}

void SetCurrentZaz(std::string_view session, std::string_view name) {
    g_state.CurrentZazSession = std::string(session);
    g_state.CurrentZazName = std::string(name);
}

int16_t TargetLevelIndex(double level) {
    const auto value = [](int i) { return i / 2.0 - 50.0; };
    for (int i = 0; i <= 200; ++i) {
        if (value(i) < level) continue;
        if (value(i) == level) return int16_t(i);
        const int p = i == 0 ? 0 : i - 1;
        return int16_t(value(i) - level < level - value(p) ? i : p);
    }
    return 200;
}

}  // namespace zaz::ModZAZPlotCalcolate
