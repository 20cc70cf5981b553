#pragma once
#include "editor/devicemodel/DeviceImages.h"
#include "tests/support/DeviceFrames.h"
#include "tests/support/SimFixture.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace sattest {

// The frames and journals of what the units received, shared with the other kinds' tests.
using testsupport::block;
using testsupport::cmd;
using testsupport::frame;
using testsupport::frame7;
using testsupport::Frames;
using testsupport::Journal;
using testsupport::journalOf;
using testsupport::taps;
using testsupport::operator+;
using Redraws = std::vector<std::pair<int16_t, int16_t>>;  // device, selector

// The editor's images of a device.
editor::DeviceImages::SatParamImage& params(int16_t device);
editor::DeviceImages::SatParamImage& readback(int16_t device);
editor::DeviceImages::DeviceInfoBlock& info(int16_t device);

// Device address of byte `recordPosition` of the parameter record.
uint32_t paramAddress(int recordPosition);

// A frequency as the image holds it: high byte at `hi`, low byte at `lo`.
void setFrequency(int16_t device, int hi, int lo, int hz);

// Simulated devices on their own loopback addresses (slot n on 127.0.0.(n + 1)), listed in use,
// on-line and identified, the editor as at start.
class LinkedSats : public testsupport::SimFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A device of `kind` in `slot` with link bits and output mode in its live info block.
    devicesim::SimDevice& add(int16_t slot, uint8_t kind, uint8_t linkBits, uint8_t outputMode = 0,
                              int16_t modelVariant = 1);
    // The neighbours most families link through. Device 1 (a SAT, link bits 0 and 2, two outputs)
    // edits; 2 is the same model with the same bits; 3 the same model, bridged, with
    // `bridgedBits`; 4 a SUB and 5 another SAT model, both with every bit.
    void addNeighbours(uint8_t bridgedBits);
    // The units of testsupport::kLinkedUnits, in output mode 0.
    void addLinkedUnits();
    // Devices 1 and 2, SATs sharing link bit 0, connected as the editor connects them: images
    // read, the lower layer's hooks installed, so what a device changes itself comes back.
    void addConnectedPair();
    devicesim::SimDevice& sim(int16_t slot);
    // What the connect sequence leaves: handshake done, info block and parameters read into the
    // live copies.
    void readImages(int16_t slot);

    // Frames are answered before TxCommand returns; this gives the simulators' journals a moment,
    // every added device's or the listed ones'.
    void settle();
    void settle(std::initializer_list<int16_t> devices);
    // The device's edit window counts as open on `page`, without a window.
    static void openWindow(int16_t device, int16_t page);
    // Graph redraws are recorded in `redraws` instead of drawn, until TearDown.
    void recordRedraws();

    // The raw frames each device received since the last clear.
    Frames frames(int16_t slot);
    std::vector<int> commands(int16_t slot);
    void clearAll();

    static std::vector<uint8_t> frame(int16_t slot, uint8_t command, std::initializer_list<uint8_t> params) {
        return sattest::frame(slot, command, params);
    }
    static std::vector<uint8_t> frame7(int16_t slot, std::initializer_list<uint8_t> data) {
        return sattest::frame7(slot, data);
    }
    static uint32_t paramAddress(int recordPosition) { return sattest::paramAddress(recordPosition); }

    Redraws redraws;

private:
    std::vector<std::pair<int16_t, devicesim::SimDevice*>> m_sims;
};

}  // namespace sattest
