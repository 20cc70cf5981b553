#pragma once

// Connects the device model and the device link to the response code above them, so that taps
// read from a device get their responses, a factory program flattens the FIRs, and the data
// model's block writes reach the device. Called once by the main window's load.
namespace editor::LowerLayerHooks {

void install();

}  // namespace editor::LowerLayerHooks
