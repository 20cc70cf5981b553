// What each command does to a unit's memory: a frame in, exactly the bytes the command carries
// changed where the unit keeps them, and no other byte of the whole memory. The addresses below
// are the unit's own layout (live program at 384, the info block at 0), written out by hand.
#include "tests/devicesim/RawClient.h"
#include "tools/devicesim/SimDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using devicesim::Config;
using devicesim::SimDevice;
using simtest::Bytes;
using simtest::RawClient;

// Program byte 20 lies at address 404. Addresses written without P in the tables lie below 384,
// outside the live program.
constexpr uint32_t P(uint32_t offset) { return 384 + offset; }  // a byte of the live program

// One byte the command must leave as `value` in the bits of `mask`; the other bits stay.
struct Write {
    uint32_t address;
    uint8_t value;
    // Several switches can share one byte. {P(336), 0x02, 0x02} expects bit 1, the mute of HIGH,
    // to be set, and the comparison then also demands that bit 0, the mute of LOW, keeps its
    // state.
    uint8_t mask = 0xFF;
};

// One row of the tables below: a label for failure messages, the frame to send, and the bytes it
// must leave behind. Bytes that are not listed are checked too, as they must stay unchanged.
struct Case {
    const char* what;
    Bytes frame;
    std::vector<Write> writes;  // empty: the command changes nothing
};

Bytes command(uint8_t code, std::array<uint8_t, 8> params) { return simtest::frame(0x21, code, params); }

// Command 7 carries nine data bytes where the parameter bytes would be.
Bytes compressor(std::array<uint8_t, 9> data) {
    // One byte longer than the standard frame of 13, which puts the closing 0xF7 at index 13
    // instead of 12.
    Bytes f(14);
    f[0] = 0xF0;
    f[1] = 0x78;
    f[2] = 0x21;
    f[3] = 7;
    std::copy(data.begin(), data.end(), f.begin() + 4);
    f[13] = 0xF7;
    return f;
}

// A unit of the given kind whose bytes all differ from their neighbours, reached over TCP.
class Unit {
public:
    explicit Unit(uint8_t kind, const char* address) {
        Config config;
        config.kind = kind;
        config.address = address;
        config.image = devicesim::Image::Distinct;
        sim = std::make_unique<SimDevice>(config);
        std::string error;
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed start
        // is reported here and construction goes on. The simulator has to be running before the
        // client connects, because only then is its port asked for.
        EXPECT_TRUE(sim->start(&error)) << error;
        EXPECT_TRUE(client.connectTo(address, sim->port()));
    }

    // Sends the case's frame to a unit whose target bits hold the opposite of what the frame
    // carries, so that every write shows, and compares the whole memory with what it must be.
    void check(const Case& c) {
        SCOPED_TRACE(c.what);
        for (const Write& w : c.writes) {
            const uint8_t old = sim->read(w.address, 1)[0];
            // Puts the inverse of the expected value into the masked bits and keeps the rest of
            // the byte. For the mute of HIGH, value and mask 0x02, bit 1 is cleared first, so the
            // frame has to set it. Without this step a command that did nothing would pass
            // whenever the memory already held the right value.
            sim->write(w.address, Bytes{uint8_t((old & ~w.mask) | (~w.value & w.mask))});
        }
        // Taken after the target bits were inverted, so the copy differs from the wanted result in
        // exactly the bits the frame must change. The whole memory is kept, which is what exposes
        // a stray write far from the target.
        Bytes expected = sim->read(0, SimDevice::kMemorySize);
        const Bytes before = expected;
        // Applies the listed writes to the copy. Afterwards it is the complete memory the unit
        // must show, byte for byte.
        for (const Write& w : c.writes)
            expected[w.address] = uint8_t((expected[w.address] & ~w.mask) | (w.value & w.mask));
        client.send(c.frame);
        // The reply length depends on the command byte at index 3: 30 for identify, 13 for
        // commands 15 and 96, 23 for status, 5 for the rest. A block read answers with 5 bytes
        // around its data, and the 16 is fixed here, so a block read case must ask for 16 bytes.
        const size_t replyLength = c.frame[3] == 0 ? 30 : c.frame[3] == 15 || c.frame[3] == 96 ? 13
                                   : c.frame[3] == 24                                     ? 23
                                   : c.frame[3] == 22                                     ? 5 + 16
                                                                                          : 5;
        // The memory is compared only once the complete reply is in. If it falls short, the
        // assertion leaves check and the next case still runs, though late bytes of this reply
        // could then be taken for the next one.
        ASSERT_EQ(client.receive(replyLength).size(), replyLength);
        client.send(Bytes{0});  // the editor's acknowledgement
        const Bytes after = sim->read(0, SimDevice::kMemorySize);
        // Tells a frame that was ignored from one that wrote the wrong byte; the comparison below
        // would report both as a mismatch. Cases without writes skip it, as there an unchanged
        // memory is the goal.
        if (!c.writes.empty()) {
            ASSERT_NE(after, before) << "the frame changed nothing";
        }
        // Finds the first differing byte only. When several are wrong, the message names the
        // lowest address.
        const auto [unit, wanted] = std::mismatch(after.begin(), after.end(), expected.begin());
        if (unit != after.end()) {
            // The message gives the address and the program offset, so it can be matched with a
            // P(...) entry. The offset is negative for a byte below 384: address 229 prints as
            // program byte -155.
            const long a = unit - after.begin();
            FAIL() << "at address " << a << " (program byte " << a - 384 << "): " << int(*unit) << ", not " << int(*wanted);
        }
        EXPECT_EQ(sim->changeByte(), 0) << "a command from the editor is no change on the unit";
    }

    // Declared before the client so that it is destroyed after it: the connection closes first,
    // then the simulator goes away.
    std::unique_ptr<SimDevice> sim;
    RawClient client;
};

// Runs the cases on one unit over one connection, so memory keeps what earlier cases wrote. Since
// check prepares its own target bits each time, a case does not depend on the ones before it.
void checkAll(Unit& unit, const std::vector<Case>& cases) {
    for (const Case& c : cases) unit.check(c);
}

TEST(SimCommandTable, SatUnitKeepsEachCommandWhereItHoldsTheValue) {
    // Kind 0 has two outputs, LOW as 0 and HIGH as 1. Their values lie side by side: the makeup of
    // LOW is at 494 and that of HIGH at 495. A delay takes three such pairs, so HIGH uses 339, 341
    // and 343.
    Unit unit(0, "127.0.0.7");
    // The order in a frame is often not the order in memory. The input compressor's first value
    // goes to 329, its third to 328 and its last to 327; a filter's type travels last but is
    // stored first. Input bands are kept as five columns of 51 bytes, starting at 35, 86, 137, 188
    // and 239, so band 50 has its type at 85 and its gain at 289. Block write address 880 is 384 +
    // 496, the same byte as P(496). Rows with an empty list still expect a reply, only no change
    // in memory.
    const std::vector<Case> cases = {
        {"input gain", command(1, {0, 0, 0x77}), {{P(20), 0x77}}},
        {"output gain of HIGH", command(1, {1, 1, 0x66}), {{P(335), 0x66}}},
        {"makeup of LOW, tenths and hundredths", command(1, {3, 0, 95, 7}), {{P(494), 95}, {P(517), 7}}},
        {"makeup of HIGH", command(1, {3, 1, 120, 9}), {{P(495), 120}, {P(518), 9}}},
        {"group gain offset", command(1, {4, 0, 0x83}), {{229, 0x83}}},
        {"input delay", command(2, {0, 0, 1, 0x2C, 0x17}), {{P(23), 1}, {P(24), 0x2C}, {P(25), 0x17}}},
        {"delay of HIGH", command(2, {1, 1, 0, 40, 47}), {{P(339), 0}, {P(341), 40}, {P(343), 47}}},
        {"delay of LOW", command(2, {1, 0, 0, 12, 3}), {{P(338), 0}, {P(340), 12}, {P(342), 3}}},
        {"group delay offset", command(2, {2, 0, 0, 70, 12}), {{230, 0}, {231, 70}, {232, 12}}},
        {"input mute", command(3, {0, 0, 1}), {{P(21), 1}}},
        {"mute of HIGH", command(3, {1, 1, 1}), {{P(336), 0x02, 0x02}}},
        {"unmute of LOW", command(3, {1, 0, 0}), {{P(336), 0x00, 0x01}}},
        {"input polarity", command(4, {0, 0, 1}), {{P(22), 1}}},
        {"polarity of LOW", command(4, {1, 0, 1}), {{P(337), 0x01, 0x01}}},
        {"input band 50 (last pre-crossover band)",
         command(5, {0, 0, 50, 3, 0x1F, 0x40, 17, 0x9E}),
         {{P(35 + 50), 3}, {P(86 + 50), 0x1F}, {P(137 + 50), 0x40}, {P(188 + 50), 17}, {P(239 + 50), 0x9E}}},
        {"input band 0", command(5, {0, 0, 0, 1, 0x03, 0xE8, 23, 40}),
         {{P(35), 1}, {P(86), 0x03}, {P(137), 0xE8}, {P(188), 23}, {P(239), 40}}},
        // The unit keeps each output's eight bands together: output o band b at base + 8 o + b.
        {"band 7 of HIGH", command(5, {1, 1, 7, 5, 0x0B, 0xB8, 30, 0x85}),
         {{P(357 + 15), 5}, {P(373 + 15), 0x0B}, {P(389 + 15), 0xB8}, {P(405 + 15), 30}, {P(421 + 15), 0x85}}},
        {"band 2 of LOW", command(5, {1, 0, 2, 2, 0x00, 0xFA, 12, 33}),
         {{P(357 + 2), 2}, {P(373 + 2), 0x00}, {P(389 + 2), 0xFA}, {P(405 + 2), 12}, {P(421 + 2), 33}}},
        {"group band 4", command(5, {2, 0, 4, 6, 0x0F, 0xA0, 16, 0x9C}),
         {{238, 6}, {243, 0x0F}, {248, 0xA0}, {253, 16}, {258, 0x9C}}},
        {"room EQ bypassed", command(6, {0, 1, 1}), {{P(34), 0x02, 0x02}}},
        {"pre-crossover EQ active", command(6, {0, 2, 0}), {{P(34), 0x00, 0x04}}},
        {"EQ of LOW bypassed", command(6, {1, 0, 1}), {{P(356), 0x01, 0x01}}},
        {"group EQ switch", command(6, {2, 0, 1}), {{233, 1}}},
        {"input compressor", compressor({0, 0, 11, 0x85, 150, 4, 50, 60, 0x03}),
         {{P(329), 11}, {P(330), 0x85}, {P(328), 150}, {P(331), 4}, {P(332), 50}, {P(333), 60}, {P(327), 0x03}}},
        {"compressor of HIGH", compressor({1, 1, 12, 0x06, 160, 5, 40, 70, 0x05}),
         {{P(477), 12}, {P(479), 0x06}, {P(475), 160}, {P(481), 5}, {P(483), 40}, {P(485), 70}, {P(502), 0x05}}},
        {"peak limiter of HIGH", command(8, {1, 20, 0x83, 180}), {{P(489), 20}, {P(491), 0x83}, {P(487), 180}}},
        {"noise gate", command(9, {0, 12, 0x85, 3}), {{P(27), 12}, {P(28), 0x85}, {P(26), 3}}},
        // Frequency high, low, then the type.
        {"input filter", command(10, {0, 0, 0, 0x01, 0x2C, 9}), {{P(32), 0x01}, {P(33), 0x2C}, {P(31), 9}}},
        {"low pass of LOW", command(10, {1, 0, 1, 5, 220, 7}), {{P(352), 5}, {P(354), 220}, {P(350), 7}}},
        {"high pass of HIGH", command(10, {1, 1, 0, 6, 64, 8}), {{P(347), 6}, {P(349), 64}, {P(345), 8}}},
        {"input source and source gains", command(11, {0, 0x31, 100, 120}), {{P(17), 0x31}, {P(18), 100}, {P(19), 120}}},
        {"noise generator", command(12, {1, 0, 30}), {{222, 1}, {223, 0}, {224, 30}}},
        {"second input FIR off", command(13, {0, 1, 1}), {{P(290), 0x02, 0x02}}},
        {"FIR of HIGH on", command(13, {1, 1, 0}), {{P(437), 0x00, 0x02}}},
        {"loudness: low boost with its switch, then high boost", command(16, {0, 0x85, 60}), {{P(30), 0x85}, {P(29), 60}}},
        {"input FIR load with its peak", command(17, {0, 0, 0x01, 0x20, 1}), {{P(497), 0x01}, {P(498), 0x20}, {P(499), 1}}},
        {"input FIR load without a peak", command(17, {0, 1, 0, 0, 0}), {}},
        {"output FIR load", command(17, {1, 1}), {}},
        {"panel lock", command(18, {1}), {{219, 1}}},
        {"hard limiter of HIGH", command(19, {1, 12}), {{P(493), 12}}},
        {"auto standby", command(20, {1, 2}), {{227, 1}, {228, 2}}},
        {"auto sleep", command(21, {1, 2}), {{225, 1}, {226, 2}}},
        {"block write of the name", simtest::writeFrame(5, Bytes(16, 'Q')),
         {{5, 'Q'}, {6, 'Q'}, {7, 'Q'}, {8, 'Q'}, {9, 'Q'}, {10, 'Q'}, {11, 'Q'}, {12, 'Q'},
          {13, 'Q'}, {14, 'Q'}, {15, 'Q'}, {16, 'Q'}, {17, 'Q'}, {18, 'Q'}, {19, 'Q'}, {20, 'Q'}}},
        {"block write of the makeup link", simtest::writeFrame(880, Bytes{1}), {{P(496), 1}}},
        {"room correction", command(29, {55}), {{P(500), 55}}},
        // The live program carries the output mode it was made for, as a stored one does.
        {"output mode bridged", command(30, {1}), {{261, 1}, {P(519), 1}}},
        {"crossover mode MIR", command(31, {0, 2}), {{P(520), 2}}},
        {"speaker loads; no power limiter on this model", command(32, {1, 2, 1}), {{262, 1}, {263, 2}}},
        // What addresses nothing the unit has changes nothing.
        {"input band 51", command(5, {0, 0, 51, 1, 2, 3, 4, 5}), {}},
        {"output 3", command(3, {1, 2, 1}), {}},
        {"input EQ section 3", command(6, {0, 3, 1}), {}},
        {"compressor of output 3", compressor({1, 2, 1, 2, 3, 4, 5, 6, 7}), {}},
        {"identify", simtest::frame(0, 0), {}},
        {"end of connection", command(15, {}), {}},
        {"block read", simtest::readFrame(384, 16), {}},
        {"status", command(24, {}), {}},
        {"apply", command(27, {}), {}},
        {"identify the unit", command(44, {}), {}},
        {"handshake", command(96, {0x11, 0x22}), {}},
    };
    // A single failing row does not stop the others, and its label appears in the message through
    // the trace set in check.
    checkAll(unit, cases);
}

TEST(SimCommandTable, PowerLimiterTravelsAsTheThirdLoadByteOnItsModel) {
    // Kind 6 stores the third parameter at 264. The kind 0 table sends the same command with a 1
    // there too but lists only 262 and 263, so on that unit address 264 must stay as it was.
    Unit unit(6, "127.0.0.7");
    unit.check({"speaker loads and power limiter", command(32, {1, 1, 1}), {{262, 1}, {263, 1}, {264, 1}}});
}

TEST(SimCommandTable, SubUnitKeepsEachCommandWhereItHoldsTheValue) {
    // Kind 1 has a program layout of its own, so offsets must not be copied over from the SAT
    // table: the hard limiter is at 126 here and at 493 for HIGH there. The addresses below 384
    // that both tables use, such as the group bands from 234 on, are the same for both kinds.
    Unit unit(1, "127.0.0.8");
    // With a single output nothing is stored in pairs: the output delay is simply 67, 68 and 69.
    // The band labels count from one while the frame counts from zero, so "input band 5" sends 4.
    // Input bands form columns of five from 34, output bands columns of eight from 77, which puts
    // the type of output band 8 at 84. "output band 9" sends 8, one past the end, and must change
    // nothing. The output compressor receives the same nine data bytes as the others, but its last
    // one, 0x05, is stored nowhere.
    const std::vector<Case> cases = {
        {"input gain", command(1, {0, 0, 0x70}), {{P(20), 0x70}}},
        {"output gain", command(1, {1, 0, 0x71}), {{P(66), 0x71}}},
        {"makeup", command(1, {3, 0, 0x42}), {{P(127), 0x42}}},
        {"group gain offset", command(1, {4, 0, 0x84}), {{229, 0x84}}},
        {"input delay", command(2, {0, 0, 1, 44, 20}), {{P(23), 1}, {P(24), 44}, {P(25), 20}}},
        {"output delay", command(2, {1, 0, 0, 40, 47}), {{P(67), 0}, {P(68), 40}, {P(69), 47}}},
        {"group delay offset", command(2, {2, 0, 0, 9, 30}), {{230, 0}, {231, 9}, {232, 30}}},
        {"mute", command(3, {0, 0, 1}), {{P(21), 1}}},
        {"polarity", command(4, {0, 0, 1}), {{P(22), 1}}},
        {"input band 5", command(5, {0, 0, 4, 3, 0x00, 0x7D, 44, 0x9E}),
         {{P(38), 3}, {P(43), 0x00}, {P(48), 0x7D}, {P(53), 44}, {P(58), 0x9E}}},
        {"output band 8", command(5, {1, 0, 7, 2, 0x00, 0x50, 40, 35}),
         {{P(84), 2}, {P(92), 0x00}, {P(100), 0x50}, {P(108), 40}, {P(116), 35}}},
        {"group band 1", command(5, {2, 0, 0, 1, 0x00, 0xFA, 16, 30}),
         {{234, 1}, {239, 0x00}, {244, 0xFA}, {249, 16}, {254, 30}}},
        {"input EQ bypassed", command(6, {0, 0, 1}), {{P(33), 0x01, 0x01}}},
        {"output EQ active", command(6, {1, 0, 0}), {{P(76), 0x00, 0x01}}},
        {"group EQ switch", command(6, {2, 0, 0}), {{233, 0}}},
        {"input compressor", compressor({0, 0, 11, 0x85, 150, 4, 50, 60, 0x03}),
         {{P(61), 11}, {P(62), 0x85}, {P(60), 150}, {P(63), 4}, {P(64), 50}, {P(65), 60}, {P(59), 0x03}}},
        {"output compressor, which has no auto switches",
         compressor({1, 0, 12, 0x06, 160, 5, 40, 70, 0x05}),
         {{P(118), 12}, {P(119), 0x06}, {P(117), 160}, {P(120), 5}, {P(121), 40}, {P(122), 70}}},
        {"peak limiter", command(8, {0, 20, 0x83, 180}), {{P(124), 20}, {P(125), 0x83}, {P(123), 180}}},
        {"noise gate", command(9, {0, 12, 0x85, 3}), {{P(27), 12}, {P(28), 0x85}, {P(26), 3}}},
        {"input high pass", command(10, {0, 0, 0, 0, 35, 4}), {{P(31), 0}, {P(32), 35}, {P(30), 4}}},
        {"output high pass", command(10, {1, 0, 0, 0, 25, 5}), {{P(71), 0}, {P(72), 25}, {P(70), 5}}},
        {"output low pass", command(10, {1, 0, 1, 0, 120, 6}), {{P(74), 0}, {P(75), 120}, {P(73), 6}}},
        {"input source", command(11, {0, 0x17, 100, 90}), {{P(17), 0x17}, {P(18), 100}, {P(19), 90}}},
        {"noise generator", command(12, {1, 1, 40}), {{222, 1}, {223, 1}, {224, 40}}},
        {"loudness", command(16, {0, 0xE4}), {{P(29), 0xE4}}},
        {"panel lock", command(18, {1}), {{219, 1}}},
        {"hard limiter", command(19, {0, 14}), {{P(126), 14}}},
        {"auto standby", command(20, {1, 0}), {{227, 1}, {228, 0}}},
        {"auto sleep", command(21, {1, 1}), {{225, 1}, {226, 1}}},
        // The SAT commands a SUB does not have.
        {"FIR enable", command(13, {0, 0, 1}), {}},
        {"FIR load", command(17, {0, 0, 1, 2, 1}), {}},
        {"room correction", command(29, {50}), {}},
        {"output mode", command(30, {1}), {}},
        {"crossover mode", command(31, {0, 1}), {}},
        {"speaker loads", command(32, {1, 1, 1}), {}},
        {"input low pass, which the input lacks", command(10, {0, 0, 1, 0, 80, 3}), {}},
        {"output band 9", command(5, {1, 0, 8, 1, 2, 3, 4, 5}), {}},
    };
    // The closing rows send commands that do take effect on the SAT unit, which shows that the
    // unit's kind decides and not the form of the frame.
    checkAll(unit, cases);
}

}  // namespace
