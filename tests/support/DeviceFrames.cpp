/*
 * Builds the expected side of comparisons on device traffic: raw frames byte by byte, and journals
 * with one readable line per frame. journalOf writes received frames with the same block and cmd
 * that tests use for their expectations, so both sides compare as plain lists.
 */
#include "tests/support/DeviceFrames.h"

#include <algorithm>

namespace testsupport {

namespace {
// Start, marker, address and command, the payload cut or padded with zeros to its length, end.
std::vector<uint8_t> paddedFrame(int16_t slot, uint8_t command, std::initializer_list<uint8_t> data, size_t length) {
    // Eight data bytes make a frame of 13: frame(1, 5, {7}) is F0 78 21 05 07, seven zeros, F7.
    std::vector<uint8_t> f(4 + length + 1, 0);
    f[0] = 0xF0;
    f[1] = 0x78;
    f[2] = uint8_t(0x20 + slot);
    f[3] = command;
    std::copy_n(data.begin(), std::min(data.size(), length), f.begin() + 4);
    f.back() = 0xF7;
    return f;
}
}  // namespace

std::vector<uint8_t> frame(int16_t slot, uint8_t command, std::initializer_list<uint8_t> params) {
    return paddedFrame(slot, command, params, 8);
}

std::vector<uint8_t> frame7(int16_t slot, std::initializer_list<uint8_t> data) {
    return paddedFrame(slot, 0x07, data, 9);
}

Journal journalOf(const std::vector<devicesim::Frame>& frames) {
    Journal out;
    for (const devicesim::Frame& f : frames) {
        // A block write is noted by place and size; its contents do not enter the journal.
        if (f.command == 23) out.push_back(block(f.blockAddress, f.blockLength));
        else out.push_back(cmd(f.command, {f.params[0], f.params[1], f.params[2], f.params[3], f.params[4],
                                           f.params[5], f.params[6], f.params[7]}));
    }
    return out;
}

std::string block(uint32_t address, int length) { return "23@" + std::to_string(address) + "+" + std::to_string(length); }

std::string cmd(int command, std::initializer_list<int> params) {
    std::string s = std::to_string(command) + ":";
    std::vector<int> all(params);
    // cmd(5, {1, 2}) gives 5:1,2,0,0,0,0,0,0.
    all.resize(8, 0);
    for (size_t i = 0; i < all.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(all[i]);
    }
    return s;
}

Journal taps(int16_t output, int count) {
    Journal out;
    const uint32_t base = 0x3000 + uint32_t(output - 1) * 2048;
    // Three bytes a tap make 64 taps a block: 512 taps give 8 blocks, and a remainder under 64
    // taps gives none.
    for (int b = 0; b < count * 3 / 192; ++b) out.push_back(block(base + uint32_t(b) * 192, 192));
    return out;
}

// Journal is an alias of a standard vector, so argument lookup does not find these operators; code
// outside testsupport needs a using for them.
Journal operator+(Journal a, const Journal& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Journal operator+(Journal a, const std::string& b) {
    a.push_back(b);
    return a;
}

}  // namespace testsupport
