#pragma once
#include <cstdint>
#include <functional>

namespace devicesim {
class SimDevice;
}

namespace testsupport {

// The units around unit 1 that what it sends to its links reaches or passes by, for every
// fixture that links units: 2 the same model on bit 0; 3 the same model on bits 0 and 2, so it is
// served twice; 4 a SUB and 5 another SAT model on bit 0; 6 the same model on bit 1 alone; 7 a unit
// of kind 2 (no model) on every bit. Unit 2 runs crossover mode 2 (parameter byte 520), the others
// mode 0, so a rule on the crossover mode leaves it out.
struct LinkedUnit {
    int16_t slot;
    uint8_t kind;
    uint8_t linkBits;
    uint8_t xoverMode;
};
inline constexpr LinkedUnit kLinkedUnits[] = {{1, 0, 0b101, 0}, {2, 0, 0b001, 2}, {3, 0, 0b101, 0}, {4, 1, 0b001, 0},
                                              {5, 3, 0b001, 0}, {6, 0, 0b010, 0}, {7, 2, 0b111, 0}};

// Starts each unit through `add`, the fixture's own way of adding one, then gives it its link
// bits and crossover mode in its memory and in the editor's images.
void addLinkedUnits(const std::function<devicesim::SimDevice&(int16_t slot, uint8_t kind)>& add);

}  // namespace testsupport
