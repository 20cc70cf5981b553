// The simulator's bootloader from its side: the fault names of the command line, and requests
// laid out by hand from the protocol page.
#include "tools/devicesim/SimBootloader.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using devicesim::BootFaults;
using devicesim::SimBootloader;

// Builds one request by hand: "BL", the type, a four-byte sequence number, a two-byte data length,
// the data and a four-byte CRC, with numbers high byte first. A request without data is 13 bytes
// long.
std::vector<uint8_t> request(uint8_t type, uint32_t sequence, std::vector<uint8_t> data, bool breakCrc = false) {
    std::vector<uint8_t> r{'B', 'L', type, uint8_t(sequence >> 24), uint8_t(sequence >> 16), uint8_t(sequence >> 8),
                           uint8_t(sequence), uint8_t(data.size() >> 8), uint8_t(data.size())};
    for (uint8_t b : data) r.push_back(b);
    // The CRC leaves out the two letters at the front and covers everything from the type byte to
    // the end of the data. The inner call with Z_NULL only supplies zlib's starting value.
    uint32_t crc = uint32_t(crc32(crc32(0L, Z_NULL, 0), r.data() + 2, uInt(r.size() - 2)));
    // Flipping one bit spoils the CRC while the length and the other fields stay valid, so the
    // refusal can only come from the checksum.
    if (breakCrc) crc ^= 1;
    for (int shift : {24, 16, 8, 0}) r.push_back(uint8_t(crc >> shift));
    return r;
}

TEST(SimBootloader, FaultNamesOfTheCommandLine) {
    struct Case {
        const char* text;
        bool ok;
        int refuse, drop, checksum;
        bool protectedFlash, erase, silent, interface;
    };
    // -1 in a block column means that this fault is not set; block 0 is a valid choice, as
    // "drop:0" shows. The rejected texts also expect every field at its default, so a failed parse
    // must leave the faults untouched.
    const Case cases[] = {
        {"refuse:3", true, 3, -1, -1, false, false, false, false},
        {"drop:0", true, -1, 0, -1, false, false, false, false},
        {"checksum:12", true, -1, -1, 12, false, false, false, false},
        {"protected", true, -1, -1, -1, true, false, false, false},
        {"erase", true, -1, -1, -1, false, true, false, false},
        {"silent", true, -1, -1, -1, false, false, true, false},
        {"interface", true, -1, -1, -1, false, false, false, true},
        {"refuse", false, -1, -1, -1, false, false, false, false},
        {"refuse:", false, -1, -1, -1, false, false, false, false},
        {"refuse:-1", false, -1, -1, -1, false, false, false, false},
        {"drop:x", false, -1, -1, -1, false, false, false, false},
        {"melt", false, -1, -1, -1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BootFaults f;
        EXPECT_EQ(devicesim::parseBootFault(c.text, f), c.ok);
        EXPECT_EQ(f.refuseBlock, c.refuse);
        EXPECT_EQ(f.dropAtBlock, c.drop);
        EXPECT_EQ(f.checksumAtBlock, c.checksum);
        EXPECT_EQ(f.flashProtected, c.protectedFlash);
        EXPECT_EQ(f.eraseFails, c.erase);
        EXPECT_EQ(f.silent, c.silent);
        EXPECT_EQ(f.wrongInterface, c.interface);
    }
}

TEST(SimBootloader, AnswersCarryTheRequestAndItsStatusAndOnlyAWholeCheckedImageRestarts) {
    // The second argument matches the first byte of the hello data below; a hello that carries 0
    // there is refused with status 8.
    SimBootloader boot(0, 2);
    BootFaults none;
    // Sends one request and checks the frame of the answer, then hands back its status byte and
    // the step. An answer has 12 bytes: two letters, the type and sequence copied from the
    // request, the status at 7 and a CRC over bytes 2 to 7. The bootloader keeps its state between
    // calls, so the order of the requests below matters.
    auto status = [&](const std::vector<uint8_t>& r) {
        const SimBootloader::Outcome o = boot.take(r, none);
        EXPECT_EQ(o.consumed, r.size());
        EXPECT_EQ(o.answer.size(), 12u);
        EXPECT_EQ(o.answer[0], 'b');
        EXPECT_EQ(o.answer[2], r[2]);
        EXPECT_TRUE(std::equal(r.begin() + 3, r.begin() + 7, o.answer.begin() + 3));
        const uint32_t crc = uint32_t(crc32(crc32(0L, Z_NULL, 0), o.answer.data() + 2, 6));
        EXPECT_EQ(o.answer[8], uint8_t(crc >> 24));
        EXPECT_EQ(o.answer[11], uint8_t(crc));
        return std::pair{int(o.answer[7]), o.step};
    };
    // A header for kind 0 of two bytes "AB" (SHA-256 of "AB" written out), version 1.0.2.
    std::vector<uint8_t> hello{2, 'N', 'X', 'F', 'W', 0, 1, 0, 1, 1, 0, 2, 0, 0, 0, 0, 2, 0, 64, 0, 0};
    const uint8_t sha[32] = {0x38, 0x16, 0x4f, 0xbd, 0x17, 0x60, 0x3d, 0x73, 0xf6, 0x96, 0xb8, 0xb4, 0xd7, 0x26, 0x64, 0xd7,
                             0x35, 0xbb, 0x6a, 0x7c, 0x88, 0x57, 0x76, 0x87, 0xfd, 0x2a, 0xe3, 0x3f, 0xd6, 0x96, 0x41, 0x53};
    hello.insert(hello.end(), sha, sha + 32);
    // One route byte and a 64-byte header; the 21 bytes above and the 32 of the hash are filled up
    // with zeros.
    hello.resize(65, 0);
    EXPECT_EQ(status(request(3, 0, {'A', 'B'})).first, 4);            // no block before ERASE
    EXPECT_EQ(status(request(1, 0, hello, true)).first, 7);           // a broken CRC
    std::vector<uint8_t> usb = hello;
    usb[0] = 0;
    EXPECT_EQ(status(request(1, 0, usb)).first, 8);                   // the route is not this link
    EXPECT_EQ(status(request(1, 0, hello)).first, 0);
    EXPECT_EQ(status(request(2, 0, {})).first, 0);
    // A refused block does not move the count on, so block 0 is still the one expected next.
    EXPECT_EQ(status(request(3, 1, {'A', 'B'})).first, 4);            // not the next block
    EXPECT_EQ(status(request(3, 0, {'A'})).first, 0);
    // An early finish is refused but does not end the transfer: the missing byte is accepted right
    // after it. The finishing request carries the number of blocks taken so far, 1 here and 2
    // below.
    EXPECT_EQ(status(request(4, 1, {})).first, 1);                    // one byte short
    EXPECT_EQ(status(request(3, 1, {'B'})).first, 0);
    const auto done = status(request(4, 2, {}));
    EXPECT_EQ(done.first, 0);
    EXPECT_EQ(done.second, SimBootloader::Step::Restart);
    EXPECT_EQ(boot.newVersion(), (std::array<uint8_t, 3>{1, 0, 2}));
}

}  // namespace
