#pragma once
#include "platform/audio/ZazSetupParams.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/GridTables.h"

#include <array>
#include <optional>
#include <string>

// Taking one delivery of the engine into the store: the groups it marks new, copied in the order
// the program reads them, with the per-curve extremes gathered in the same pass, the IR window
// and the automatic values of the set-up. What the panels and plots must do afterwards comes
// back as an outcome; nothing here draws. No Qt.
namespace zaz::state {

struct DeliveryOutcome {
    bool newIr = false;            // the time and magnitude ranges start again from the response
    bool autoWindowTaken = false;  // the automatic window of the mode is the window now
    bool windowCurveBuilt = false; // IrCWinTime and IrCWinShape were rebuilt from the engine's pair
    bool zaz = false;              // a new correction: its latency may be shown
    std::array<bool, 2> autoRangeTaken{};  // magnitude, phase: the automatic limits were taken
    std::array<bool, 2> autoBandsTaken{};  // magnitude, phase: the automatic bands were listed
};

// Copies the groups `fresh` names (those the engine's read-once flags answered new) from
// `results` into `store` and raises the matching new-data flags of the store. `setup` is the program's set: its mode,
// window and correction type decide what is read, its window takes the automatic pairs and taper
// of a new response, and its correction ranges take the automatic limits when those are automatic. `windowDragged`: the user dragged the IR window since the last
// drawing, which drew it already. The automatic band tables
// of `tables` mark the bands in use. An empty engine curve, and a curve longer than its frequency
// axis, leave the stored array (and its extremes) as they were; the bands of an IIR or FIR+IIR
// correction always become exactly the result's, none when it has none.
DeliveryOutcome takeDelivery(const platform::roomeq::EngineResults& results, const platform::roomeq::ResultFlags& fresh,
                             platform::audio::ZazSetupParams& setup, ZazGridTables& tables, CalcResultArrays& store,
                             bool windowDragged);

// The IR window's curve from the stored window and peak: n + 1 points one sample apart from one
// sample before the start, shaped by the taper. False (nothing changed) for a window that holds
// no sample or more than a second of them.
bool buildWindowCurve(CalcResultArrays& store, int taperPercent);

// Whether the latency box follows the engine: a linear or minimum phase design without phase
// correction, or the automatic latency.
bool latencyFollowsEngine(const platform::audio::ZazSetupParams& setup);
// The latency box's new text, or nothing when the number it holds already equals the engine's;
// a box without a number counts as different. Two decimals at most, halves to even.
std::optional<std::string> latencyText(std::optional<double> shown, double latencyMs, char decimalSeparator);

}  // namespace zaz::state
