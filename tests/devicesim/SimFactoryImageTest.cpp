// What a new simulated unit holds (its kind's factory image), and the unit's own rules for its
// stored programs and its name. Expected values are the documented factory defaults, by hand.
#include "tests/devicesim/RawClient.h"
#include "tools/devicesim/SimDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using devicesim::Config;
using devicesim::SimDevice;
using simtest::Bytes;
using simtest::frame;
using simtest::RawClient;

// Turns an offset within a program into its address in the live memory, where the running program
// starts at 384: P(20) is 404. The expected values below can so be written with the offsets of the
// program alone.
constexpr uint32_t P(uint32_t offset) { return 384 + offset; }
// Works out to 0x14180. Slots are counted from 0 in addresses and commands but from 1 in their
// names, so index 4 is the one called PROGRAM 5.
constexpr uint32_t kProgram4 = 0x4000 + 4 * 0x4000 + 384;  // stored program 5

// One expected value and where it belongs. Lists of these name only the addresses worth checking,
// so gaps between them are left untested.
struct Byte {
    uint32_t address;
    uint8_t value;
};

// Reads byte by byte and doesn't stop at a mismatch, so one run shows every address that differs.
// The casts make gtest print numbers instead of characters.
void expectBytes(const SimDevice& sim, const std::vector<Byte>& bytes) {
    for (const Byte& b : bytes)
        EXPECT_EQ(int(sim.read(b.address, 1)[0]), int(b.value)) << "at address " << b.address;
}

// Frequency bytes (high, low) of `hz` at the two addresses.
std::vector<Byte> frequency(uint32_t hi, uint32_t lo, unsigned hz) {
    // 1500 Hz is 0x05DC, so the bytes are 5 and 220. The two addresses are given separately
    // because the unit keeps the high bytes of a group of bands together and the low bytes after
    // them.
    return {{hi, uint8_t(hz >> 8)}, {lo, uint8_t(hz & 0xFF)}};
}

// Lets a table be put together from parts in one expression. The left side comes in by value, so a
// shared list such as kInfoDefaults isn't changed by adding to it.
std::vector<Byte> operator+(std::vector<Byte> a, const std::vector<Byte>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The info block every kind starts with.
const std::vector<Byte> kInfoDefaults = std::vector<Byte>{
    {27, 1}, {28, 192}, {29, 168}, {30, 0}, {31, 100}, {32, 255}, {35, 0}, {39, 1}, {40, 0}, {41, 1},
    {45, 110}, {54, 7}, {87, 0}, {88, 8}, {121, 1}, {125, 1}, {168, 8}, {201, 6}, {202, 0}, {218, 0},
    {219, 0}, {220, 7}, {222, 0}, {223, 1}, {224, 0}, {225, 0}, {226, 0}, {227, 0}, {228, 1}, {229, 131},
    {230, 0}, {231, 0}, {232, 0}, {233, 1}, {234, 0}, {238, 0}, {249, 16}, {253, 16}, {254, 30}, {258, 30},
    {259, 0}, {260, 0}, {261, 0}}
    + frequency(239, 244, 250) + frequency(240, 245, 500) + frequency(241, 246, 1000)
    + frequency(242, 247, 2000) + frequency(243, 248, 4000);

// Compares a new unit's memory with hand-written tables in three layers: the info block of all
// kinds, the program bytes the tested kinds share, and the crossover that depends on the kind.
// Then it checks that the stored programs and FIR taps agree with the live ones.
TEST(SimFactoryImage, SatUnitStartsWithTheFactoryProgramOfItsKind) {
    // Long runs are checked by samples, mostly their first and last bytes. The 51 input bands keep
    // their high bytes from P(86) and their low bytes from P(137), so band 10 is found at P(96)
    // and P(147).
    const std::vector<Byte> common = std::vector<Byte>{
        {P(16), 0}, {P(17), 17}, {P(18), 131}, {P(19), 131}, {P(20), 131}, {P(21), 0}, {P(22), 0},
        {P(25), 0}, {P(26), 5}, {P(27), 10}, {P(28), 138}, {P(29), 100}, {P(30), 228}, {P(31), 0},
        {P(32), 0}, {P(33), 20}, {P(34), 7}, {P(35), 0}, {P(85), 0},
        {P(188), 23}, {P(198), 44}, {P(228), 44}, {P(229), 23}, {P(238), 23}, {P(239), 30}, {P(289), 30},
        {P(290), 3}, {P(323), 0}, {P(324), 0}, {P(325), 1}, {P(326), 1},
        {P(327), 0}, {P(328), 200}, {P(329), 31}, {P(330), 132}, {P(331), 30}, {P(332), 0}, {P(333), 0},
        {P(334), 131}, {P(335), 131}, {P(336), 0}, {P(337), 0}, {P(338), 0}, {P(343), 0}, {P(356), 3},
        {P(357), 0}, {P(372), 0}, {P(405), 28}, {P(420), 28}, {P(421), 30}, {P(436), 30}, {P(437), 3},
        {P(470), 2}, {P(471), 2}, {P(472), 0}, {P(473), 0}, {P(474), 200}, {P(475), 200}, {P(476), 31},
        {P(478), 132}, {P(480), 30}, {P(486), 200}, {P(487), 200}, {P(488), 9}, {P(489), 9}, {P(490), 130},
        {P(491), 130}, {P(492), 0}, {P(494), 0}, {P(496), 0}, {P(499), 0}, {P(500), 100}, {P(501), 0},
        {P(503), 4}, {P(504), 4}, {P(513), 59}, {P(514), 59}, {P(515), 1}, {P(516), 1}, {P(517), 0},
        {P(519), 0}, {P(520), 0}, {P(525), 0}, {P(526), 0}, {P(527), 0}, {P(575), 0}}
        // Input bands: 0-9 and 41-50 an octave apart from 31 Hz, 10-40 a third apart from 20 Hz.
        + frequency(P(86), P(137), 31) + frequency(P(95), P(146), 16000) + frequency(P(96), P(147), 20)
        + frequency(P(111), P(162), 630) + frequency(P(126), P(177), 20000) + frequency(P(127), P(178), 31)
        + frequency(P(136), P(187), 16000)
        // Output bands, each output's eight together: 63 Hz to 8 kHz.
        + frequency(P(373), P(389), 63) + frequency(P(380), P(396), 8000) + frequency(P(381), P(397), 63)
        + frequency(P(388), P(404), 8000)
        // The FIR crossover design of both outputs: 20 kHz low pass, 250 Hz high pass.
        + frequency(P(505), P(507), 20000) + frequency(P(506), P(508), 20000)
        + frequency(P(509), P(511), 250) + frequency(P(510), P(512), 250);
    // LOW: high pass bypassed at 50 Hz, -24 dB/oct LR low pass at 1500 Hz; HIGH the mirror,
    // low pass bypassed at 20 kHz.
    const std::vector<Byte> twoWay = std::vector<Byte>{{P(344), 0}, {P(350), 7}, {P(345), 7}, {P(351), 0},
                                                       {P(521), 0}, {P(522), 7}, {P(523), 7}, {P(524), 0}}
                                     + frequency(P(346), P(348), 50) + frequency(P(352), P(354), 1500)
                                     + frequency(P(347), P(349), 1500) + frequency(P(353), P(355), 20000);
    // Kind 7: both outputs high pass bypassed at 50 Hz, low pass LR 24 at 200 Hz.
    const std::vector<Byte> kind7 = std::vector<Byte>{{P(344), 0}, {P(345), 0}, {P(350), 7}, {P(351), 7},
                                                      {P(521), 0}, {P(522), 0}, {P(523), 7}, {P(524), 7}}
                                    + frequency(P(346), P(348), 50) + frequency(P(347), P(349), 50)
                                    + frequency(P(352), P(354), 200) + frequency(P(353), P(355), 200);
    const struct {
        uint8_t kind;
        // The kind times 16, with the variant left at its default: kind 5 gives 80 and kind 7
        // gives 112.
        uint8_t modelCode;
        uint8_t load;  // both ways
        // A reference, so the rows share the tables above, which have to outlive this array.
        const std::vector<Byte>& crossover;
    } kinds[] = {{0, 0, 0, twoWay}, {5, 80, 0, twoWay}, {7, 112, 2, kind7}, {3, 48, 2, twoWay}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(testing::Message() << "kind " << int(k.kind));
        Config config;
        config.kind = k.kind;
        config.name = "MAIN HALL";
        config.firmware = {0, 4, 1};
        const SimDevice sim(config);
        expectBytes(sim, kInfoDefaults + common + k.crossover);
        // Bytes that depend on the config or the kind and so can't stand in the shared tables:
        // firmware at 1 to 3, model code at 4, and the load for both directions at 262 and 263.
        expectBytes(sim, {{1, 0}, {2, 4}, {3, 1}, {4, k.modelCode}, {262, k.load}, {263, k.load}, {264, 0}});
        EXPECT_EQ(sim.read(5, 16), Bytes({'M', 'A', 'I', 'N', ' ', 'H', 'A', 'L', 'L', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
        // Every stored program is the factory program under a name of its own.
        const Bytes live = sim.read(P(16), 560);
        EXPECT_EQ(sim.read(kProgram4 + 16, 560), live);
        EXPECT_EQ(sim.read(kProgram4, 16), Bytes({'P', 'R', 'O', 'G', 'R', 'A', 'M', ' ', '5', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
        // Every FIR flat: 1.0 (0x200000) at tap 0, nothing after it; live and stored alike.
        for (uint32_t base : {0u, 0x4000u + 4 * 0x4000u})
            for (uint32_t area : {0x1000u, 0x2000u, 0x3000u, 0x3800u})
                EXPECT_EQ(sim.read(base + area, 6), (Bytes{0x20, 0x00, 0x00, 0, 0, 0})) << base + area;
    }
}

// Kind 1 has a program layout of its own, so it shares only the info block with the other kinds.
// Its low pass, for example, is type 6 at P(73), with 0 and 100 after it for 100 Hz.
TEST(SimFactoryImage, SubUnitStartsWithItsFactoryProgram) {
    Config config;
    config.kind = 1;
    const SimDevice sim(config);
    const std::vector<Byte> program = std::vector<Byte>{
        {4, 16}, {134, 6}, {P(16), 0}, {P(17), 23}, {P(18), 131}, {P(19), 131}, {P(20), 131}, {P(21), 0},
        {P(22), 0}, {P(23), 0}, {P(25), 0}, {P(26), 5}, {P(27), 10}, {P(28), 138}, {P(29), 228},
        {P(30), 0}, {P(31), 0}, {P(32), 20}, {P(33), 1}, {P(34), 0}, {P(38), 0}, {P(39), 0}, {P(43), 0},
        {P(44), 31}, {P(45), 40}, {P(46), 50}, {P(47), 63}, {P(48), 125}, {P(49), 44}, {P(53), 44},
        {P(54), 30}, {P(58), 30}, {P(59), 0}, {P(60), 200}, {P(61), 31}, {P(62), 132}, {P(63), 30},
        {P(64), 0}, {P(65), 0}, {P(66), 131}, {P(67), 0}, {P(69), 0}, {P(70), 0}, {P(71), 0}, {P(72), 20},
        {P(73), 6}, {P(74), 0}, {P(75), 100}, {P(76), 1}, {P(77), 0}, {P(85), 0}, {P(93), 20}, {P(94), 25},
        {P(95), 31}, {P(96), 40}, {P(97), 50}, {P(98), 55}, {P(99), 63}, {P(100), 125}, {P(101), 44},
        {P(108), 44}, {P(109), 30}, {P(116), 30}, {P(117), 200}, {P(118), 31}, {P(119), 132}, {P(120), 30},
        {P(121), 0}, {P(122), 0}, {P(123), 200}, {P(124), 9}, {P(125), 130}, {P(126), 0}, {P(127), 0},
        {P(128), 0}, {P(191), 0}};
    expectBytes(sim, kInfoDefaults + program);
    // This kind's program is 192 bytes long, so 176 are left to compare after the name.
    EXPECT_EQ(sim.read(kProgram4 + 16, 176), sim.read(P(16), 176));
}

// Fixture for tests that each need a kind of their own: a test calls start with it first, and sim
// and client are of no use before that.
class SimUnit : public ::testing::Test {
protected:
    void start(uint8_t kind) {
        config.kind = kind;
        config.address = "127.0.0.9";
        config.name = "FOYER";
        sim = std::make_unique<SimDevice>(config);
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
        ASSERT_TRUE(client.connectTo(config.address, sim->port()));
    }
    // One full exchange as a client does it: send, wait for the whole reply, acknowledge with a
    // zero byte. As the reply has arrived when it returns, a test can look at the unit's memory
    // right after it. The default of 5 fits commands whose reply carries no data.
    void exchange(const Bytes& f, size_t replyLength = 5) {
        client.send(f);
        ASSERT_EQ(client.receive(replyLength).size(), replyLength);
        client.send(Bytes{0});
    }
    Config config;
    std::unique_ptr<SimDevice> sim;
    RawClient client;
};

// The unit starts as FOYER and is renamed through a block write to address 5, where it keeps its
// name. Both messages have to be built from that memory; taking the name from the config would
// still give FOYER.
TEST_F(SimUnit, IdentifyAndAnnounceCarryTheNameTheUnitHoldsNow) {
    start(0);
    const Bytes renamed{'B', 'A', 'C', 'K', ' ', 'S', 'T', 'A', 'G', 'E', ' ', ' ', ' ', ' ', ' ', ' '};
    exchange(simtest::writeFrame(5, renamed));
    client.send(frame(0, 0));
    const Bytes identify = client.receive(30);
    ASSERT_EQ(identify.size(), 30u);
    EXPECT_EQ(Bytes(identify.begin() + 13, identify.begin() + 29), renamed);
    const Bytes announce = sim->announceMessage();
    EXPECT_EQ(Bytes(announce.begin() + 9, announce.begin() + 25), renamed);
    unsigned sum = 0;
    for (size_t i = 0; i < 25; ++i) sum += announce[i];
    // The sum has to be worked out again for the new name, since the name is among the 25 bytes it
    // covers.
    EXPECT_EQ(announce[25], uint8_t(sum));
}

// Recall mode bits: 1 keeps the mutes, 2 the input sources, 4 the input gain of the program
// running when another is recalled.
TEST_F(SimUnit, RecallKeepsWhatTheRecallModeSays) {
    start(0);
    // One value throughout, so each byte kept from the running program stands out in the result.
    const Bytes stored(576, 0x3C);
    sim->write(kProgram4, stored);
    const struct {
        uint8_t mode;
        bool mutes, sources, gain;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                 {4, false, false, true},  {7, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "recall mode " << int(c.mode));
        // Set again for each case, together with the running values, because the recall before it
        // has overwritten them.
        sim->write(220, Bytes{c.mode});
        // Covers offsets 17 to 21 in one write. The source gains 0x11 and 0x12 aren't kept in any
        // mode, so 0x3C is expected in their places even with mode 2.
        sim->write(P(17), Bytes{0x09, 0x11, 0x12, 0x64, 1});  // sources, their gains, gain, mute
        // The output mutes lie apart from the input mute at offset 21, and mode bit 1 has to keep
        // both.
        sim->write(P(336), Bytes{0x03});
        exchange(frame(0x21, 26, {4}));
        // Starts from the stored program and puts back only what the mode keeps. Mode 4 changes
        // byte 20 alone; mode 7 changes bytes 17, 20, 21 and 336.
        Bytes expected = stored;
        if (c.sources) expected[17] = 0x09;
        if (c.gain) expected[20] = 0x64;
        if (c.mutes) {
            expected[21] = 1;
            expected[336] = 0x03;
        }
        EXPECT_EQ(sim->read(P(0), 576), expected);
        // The recalled index is recorded whatever the mode keeps.
        EXPECT_EQ(sim->read(202, 1)[0], 4);
    }
}

// A SUB's program is 192 bytes: store and recall move those and nothing after them.
TEST_F(SimUnit, SubStoreAndRecallMoveItsOwnProgramOnly) {
    start(1);
    // Turns off the factory recall mode 7, so that the recalled 192 bytes can be compared as a
    // whole.
    sim->write(220, Bytes{0});
    const uint32_t slot2 = 0x4000 + 2 * 0x4000 + 384;
    sim->write(P(0), Bytes(192, 0x5A));
    // The bytes after the program get different fillings, 0xEE in the live memory and 0xDD in the
    // slot. A move of 576 bytes, as for the other kinds, would carry one into the other and be
    // seen.
    sim->write(P(192), Bytes(384, 0xEE));
    sim->write(slot2 + 192, Bytes(384, 0xDD));
    exchange(frame(0x21, 25, {2}));
    EXPECT_EQ(sim->read(slot2, 192), Bytes(192, 0x5A));
    EXPECT_EQ(sim->read(slot2 + 192, 384), Bytes(384, 0xDD));

    // Replaces the live program, so the recall after it must really bring back 0x5A and can't pass
    // on what was already there.
    exchange(frame(0x21, 28));
    const char factoryName[] = "FACTORY PROGRAM ";
    // The text is exactly 16 characters, its last one a space; the end pointer leaves out the
    // closing zero of the literal.
    EXPECT_EQ(sim->read(P(0), 16), Bytes(factoryName, factoryName + 16));
    EXPECT_EQ(sim->read(P(192), 384), Bytes(384, 0xEE));

    exchange(frame(0x21, 26, {2}));
    EXPECT_EQ(sim->read(P(0), 192), Bytes(192, 0x5A));
    EXPECT_EQ(sim->read(P(192), 384), Bytes(384, 0xEE));
}

// A client knows what it has sent itself, so the change byte tells it only of changes made at the
// unit.
TEST_F(SimUnit, OnlyAChangeOnTheUnitRaisesTheChangeBits) {
    start(0);
    // Asks for the status and returns its change byte, or -1 if the reply isn't complete, which
    // matches neither value expected below. Each call also clears the byte in the unit, so the
    // order of the calls matters.
    auto changeByte = [&] {
        client.send(frame(0x21, 24));
        const Bytes status = client.receive(23);
        client.send(Bytes{0});
        return status.size() == 23 ? int(status[21]) : -1;
    };
    exchange(frame(0x21, 1, {0, 0, 100}));
    // Makes sure the command did change the gain, since a change byte of 0 would mean nothing if
    // it had been ignored.
    EXPECT_EQ(sim->read(P(20), 1)[0], 100);
    EXPECT_EQ(changeByte(), 0);
    // Changes the same byte as the command before, so the only difference between the two steps is
    // who made the change.
    sim->frontPanelWrite(P(20), Bytes{90}, 0x01);
    EXPECT_EQ(changeByte(), 0x01);
}

}  // namespace
