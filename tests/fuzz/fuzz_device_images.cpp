// The info-block and parameter-image unpackers, fed the transfer buffer as a device would fill
// it: an unpacked image packed and unpacked again gives the same copy, a device or selector out
// of range changes nothing, and unpacking for one device touches no other device's copies.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <memory>

using namespace editor;
namespace DI = DeviceImages;

namespace {

DI::State* g_before = nullptr;  // allocated once: a copy of the whole state is large

// Every copy as bytes, so a change anywhere shows.
bool sameCopies(const DI::State& a, const DI::State& b) {
    return a.SatInfoBlocks == b.SatInfoBlocks && a.SatInfoReadback == b.SatInfoReadback &&
           a.SatInfoAtConnect == b.SatInfoAtConnect && a.SatInfoSpare == b.SatInfoSpare &&
           a.SatParams == b.SatParams && a.SatReadback == b.SatReadback &&
           a.SatParamsAtConnect == b.SatParamsAtConnect && a.SatParamsSpare == b.SatParamsSpare &&
           a.SubInfoBlocks == b.SubInfoBlocks && a.SubInfoReadback == b.SubInfoReadback &&
           a.SubInfoAtConnect == b.SubInfoAtConnect && a.SubParams == b.SubParams && a.SubReadback == b.SubReadback &&
           a.SubParamsAtConnect == b.SubParamsAtConnect;
}

// The copy an unpacker of `which` fills for device and selector, or nullptr when none.
const uint8_t* copyOf(int which, int16_t device, int16_t selector, size_t& size) {
    DI::State& s = DI::state();
    if (device < 0 || device >= DI::kDeviceSlots) return nullptr;
    const auto d = size_t(device);
    switch (which) {
    case 0:
        size = common::kInfoBlockSize;
        if (selector == DI::Live) return s.SatInfoBlocks[d].data();
        if (selector == DI::Readback) return s.SatInfoReadback.data();
        if (selector == DI::Spare) return s.SatInfoSpare[d].data();
        return nullptr;  // the copy at connect is never unpacked into
    case 1:
        size = common::kSatParamsSize;
        if (selector == DI::Live) return s.SatParams[d].data();
        if (selector == DI::Readback) return s.SatReadback[d].data();
        if (selector == DI::AtConnect) return s.SatParamsAtConnect[d].data();
        if (selector == DI::Spare) return s.SatParamsSpare[d].data();
        return nullptr;
    case 2:
        size = common::kInfoBlockSize;
        if (selector == DI::Live) return s.SubInfoBlocks[d].data();
        if (selector == DI::Readback) return s.SubInfoReadback.data();
        if (selector == DI::AtConnect) return s.SubInfoAtConnect[d].data();
        return nullptr;
    default:
        size = common::kSubParamsSize;
        if (selector == DI::Live) return s.SubParams[d].data();
        if (selector == DI::Readback) return s.SubReadback[d].data();
        if (selector == DI::AtConnect) return s.SubParamsAtConnect[d].data();
        return nullptr;
    }
}

void unpack(int which, int16_t device, int16_t selector) {
    switch (which) {
    case 0: DI::UnpackSatInfoBlock(device, selector); break;
    case 1: DI::UnpackSatParams(device, selector); break;
    case 2: DI::UnpackSubInfoBlock(device, selector); break;
    default: DI::UnpackSubParams(device, selector); break;
    }
}

void pack(int which, int16_t device, int16_t selector) {
    switch (which) {
    case 0: DI::PackSatInfoBlock(device, selector); break;
    case 1: DI::PackSatParams(device, selector); break;
    case 2: DI::PackSubInfoBlock(device, selector); break;
    default: DI::PackSubParams(device, selector); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_before = new DI::State;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    DI::reset();
    Devices::reset();
    const uint8_t head = in.byte();
    const int which = head % 4;
    const int16_t selector = int16_t(int((head >> 2) % 6) - 1);  // -1..4
    const int16_t device = int16_t(int(in.byte() % 28) - 2);     // -2..25
    const std::vector<uint8_t> bytes = in.rest();
    auto& buffer = DI::state().TransferBuffer;
    std::copy_n(bytes.begin(), std::min(bytes.size(), buffer.size()), buffer.begin());

    *g_before = DI::state();
    const DI::State* before = g_before;
    unpack(which, device, selector);
    size_t copySize = 0;
    const uint8_t* copy = copyOf(which, device, selector, copySize);
    if (!copy) {
        FUZZ_CHECK(sameCopies(*before, DI::state()));
        return 0;
    }
    // Only that copy changed: with it put back as it was, every copy equals the one before.
    const std::vector<uint8_t> first(copy, copy + copySize);
    const ptrdiff_t offset = copy - reinterpret_cast<const uint8_t*>(&DI::state());
    uint8_t* target = reinterpret_cast<uint8_t*>(&DI::state()) + offset;
    std::memcpy(target, reinterpret_cast<const uint8_t*>(before) + offset, copySize);
    FUZZ_CHECK(sameCopies(*before, DI::state()));
    std::memcpy(target, first.data(), copySize);
    // Written back and read again, the copy holds the same values.
    pack(which, device, selector);
    std::memset(target, 0x5A, copySize);
    unpack(which, device, selector);
    FUZZ_CHECK(std::equal(first.begin(), first.end(), copy));
    if (which == 1 && selector == DI::Live) {
        // Filling in the design defaults once leaves nothing to fill the second time.
        DI::FixSatFirDesignDefaults(device);
        FUZZ_CHECK(!DI::FixSatFirDesignDefaults(device));
    }
    return 0;
}
