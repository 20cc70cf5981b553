// A SAT channel as a unit runs it, from the bytes it holds: the input stage (FIRs in series, PEQ
// sections by their bypass bits, the room-EQ stage mixed by the room-correction share), and an
// output's stage after it.
#include "common/SatChannelPath.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>

namespace {

namespace SP = common::SatParam;
namespace SCP = common::SatChannelPath;

// A record with every section and FIR switched off, every band a Bell at 0 dB.
common::SatParamBytes quiet() {
    common::SatParamBytes p{};
    p[SP::InputEqBypass] = 7;
    p[SP::InputFirEnable] = 3;
    p[SP::RoomCorrection] = 100;
    p[SP::OutputEqBypass] = 3;
    p[SP::OutputFirEnable] = 3;
    for (int k = 0; k < 2 * SP::OutputPeqBands; ++k) {
        p[size_t(SP::OutputPeqFreqHigh + k)] = 1000 / 256;
        p[size_t(SP::OutputPeqFreqLow + k)] = 1000 % 256;
        p[size_t(SP::OutputPeqQ + k)] = 23;
        p[size_t(SP::OutputPeqGain + k)] = 30;
    }
    for (int b = 0; b < SP::InputPeqBands; ++b) {
        p[size_t(SP::InputPeqFreqHigh + b)] = 1000 / 256;
        p[size_t(SP::InputPeqFreqLow + b)] = 1000 % 256;
        p[size_t(SP::InputPeqQ + b)] = 23;
        p[size_t(SP::InputPeqGain + b)] = 30;
    }
    return p;
}

// A Bell of `db` (a whole or half dB) at 1 kHz in band b.
void bell(common::SatParamBytes& p, int b, double db) { p[size_t(SP::InputPeqGain + b)] = uint8_t((db + 15) * 2); }

// The response at hz, in dB, summed straight from the impulse response.
double levelDb(const std::vector<double>& ir, double hz) {
    std::complex<double> sum = 0;
    for (size_t n = 0; n < ir.size(); ++n) sum += ir[n] * std::polar(1.0, -2 * std::numbers::pi * hz * double(n) / 48000.0);
    return 20 * std::log10(std::abs(sum));
}

TEST(SatChannelPath, FirsRunInSeriesWhereSwitchedOn) {
    struct Case {
        const char* name;
        uint8_t enable;  // a set bit switches the slot off
        uint8_t firFlag;
        uint8_t share;
        std::vector<double> want;
    };
    const std::array<std::vector<double>, 2> taps{std::vector<double>{1.0, 0.5}, std::vector<double>{0.5, 0.0, 0.25}};
    const Case cases[] = {
        {"nothing on", 3, 0, 100, {1.0}},
        {"slot 1 alone", 1, 0, 100, {0.5, 0.0, 0.25}},
        {"slot 0 alone", 2, 0, 100, {1.0, 0.5}},
        {"both in series", 0, 0, 100, {0.5, 0.25, 0.25, 0.125}},
        {"slot 0 in the room stage at 100 %", 2, 1, 100, {1.0, 0.5}},
        {"slot 0 in the room stage at 0 %: dry", 2, 1, 0, {1.0, 0.0}},
        {"slot 0 in the room stage at 50 %", 2, 1, 50, {1.0, 0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        common::SatParamBytes p = quiet();
        p[SP::InputFirEnable] = c.enable;
        p[SP::InputFirFlag] = c.firFlag;
        p[SP::RoomCorrection] = c.share;
        const std::vector<double> got = SCP::InputPathIr(p, taps);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-12) << i;
    }
}

TEST(SatChannelPath, PeqBandsActOnlyWhereTheirSectionAndTheyAreOn) {
    struct Case {
        const char* name;
        int band;
        uint8_t eqBypass;
        bool bandBypassed;
        uint8_t share;
        double wantDb;  // at 1 kHz, where the Bell is exactly its gain and 0 degrees
    };
    const double half = 20 * std::log10(0.5 * std::pow(10.0, -6.0 / 20) + 0.5);
    const Case cases[] = {
        {"input band, section on", 3, 6, false, 100, -6.0},
        {"input band, section off", 3, 7, false, 100, 0.0},
        {"input band bypassed", 3, 6, true, 100, 0.0},
        {"room band at 100 %", 20, 5, false, 100, -6.0},
        {"room band at 50 %", 20, 5, false, 50, half},
        {"room band, another section on", 20, 6, false, 100, 0.0},
        {"pre-crossover band", 45, 3, false, 100, -6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        common::SatParamBytes p = quiet();
        p[SP::InputEqBypass] = c.eqBypass;
        p[SP::RoomCorrection] = c.share;
        bell(p, c.band, -6.0);
        if (c.bandBypassed) p[size_t(SP::InputPeqGain + c.band)] |= 0x80;
        const std::vector<double> ir = SCP::InputPathIr(p, {});
        EXPECT_NEAR(levelDb(ir, 1000), c.wantDb, 0.01);
        if (c.wantDb == 0.0) {
            EXPECT_EQ(ir, std::vector<double>{1.0}) << "nothing acts: the plain wire";
        }
        EXPECT_NEAR(levelDb(ir, 50), 0.0, 0.1) << "far from the band";
    }
}

// An output's stage runs after the input's: its filter buffer where switched on, its bands where
// its EQ is; the other output's, and the input stage's own channel, stay untouched.
TEST(SatChannelPath, AnOutputsStageRunsAfterTheInputStage) {
    struct Case {
        const char* name;
        int channel;
        uint8_t outputEqBypass, outputFirEnable;  // a set bit o switches output o off
        double wantDb;                            // at 1 kHz
    };
    // Input: a -6 dB Bell in band 3. Output 1: a -3 dB Bell in band 2, and a filter of one tap 0.5.
    const double fir = 20 * std::log10(0.5);
    const Case cases[] = {
        {"the input stage alone", 0, 0, 0, -6.0},
        {"output 1, its EQ and filter on", 1, 0, 0, -6.0 - 3.0 + fir},
        {"output 1, its EQ off", 1, 1, 0, -6.0 + fir},
        {"output 1, its filter off", 1, 0, 1, -6.0 - 3.0},
        {"output 2, nothing of output 1", 2, 0, 0, -6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCP::PathBytes bytes;
        bytes.record = quiet();
        common::SatParamBytes& p = bytes.record;
        p[SP::InputEqBypass] = 6;
        bell(p, 3, -6.0);
        p[size_t(SP::OutputPeqGain + 2 * 2)] = uint8_t((-3.0 + 15) * 2);  // band 2 of output 1
        p[SP::OutputEqBypass] = c.outputEqBypass;
        p[SP::OutputFirEnable] = c.outputFirEnable;
        bytes.outputTaps = c.channel == 1 ? std::vector<double>{0.5} : std::vector<double>{};
        EXPECT_NEAR(levelDb(SCP::ChannelPathIr(bytes, c.channel), 1000), c.wantDb, 0.01);
    }
}

// Where the buffer of an output is read and how many taps it runs: 512, or 256 in the MIR modes;
// nothing of it for the input stage or an output whose filter is off.
TEST(SatChannelPath, AnOutputsBufferIsReadAsItsModeRunsIt) {
    struct Case {
        const char* name;
        int channel;
        uint8_t firEnable, xoverMode;
        uint32_t wantAddress, wantTaps;  // 0: no read of an output buffer
    };
    const Case cases[] = {
        {"output 1, FIR mode 0", 1, 0, 0, common::Protocol::kOutputFirAddress[0], 512},
        {"output 2, FIR crossover", 2, 0, 1, common::Protocol::kOutputFirAddress[1], 512},
        {"output 2, MIR crossover", 2, 0, 2, common::Protocol::kOutputFirAddress[1], 256},
        {"output 1 off", 1, 1, 0, 0, 0},
        {"the input stage", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        common::SatParamBytes p = quiet();
        p[SP::OutputFirEnable] = c.firEnable;
        p[SP::XoverMode] = c.xoverMode;
        const common::SatParamBytes device = common::satParamsRecordToDevice(p);
        std::vector<std::pair<uint32_t, uint32_t>> reads;
        const auto read = [&](uint32_t address, uint32_t length) -> std::vector<uint8_t> {
            reads.emplace_back(address, length);
            if (address == uint32_t(common::kSatParamsAddress)) return {device.begin(), device.end()};
            std::vector<uint8_t> taps(length, 0);
            taps[0] = 0x20;  // the first tap 1.0
            return taps;
        };
        const auto path = SCP::ReadChannelPath(read, c.channel);
        ASSERT_TRUE(path.has_value());
        ASSERT_EQ(reads.size(), c.wantTaps ? 2u : 1u);
        if (c.wantTaps) {
            EXPECT_EQ(reads[1], std::make_pair(c.wantAddress, 3 * c.wantTaps));
            ASSERT_EQ(path->outputTaps.size(), size_t(c.wantTaps));
            EXPECT_EQ(path->outputTaps[0], 1.0);
        } else {
            EXPECT_TRUE(path->outputTaps.empty());
        }
    }
    const auto refuse = [](uint32_t, uint32_t) { return std::vector<uint8_t>{}; };
    EXPECT_FALSE(SCP::ReadChannelPath(refuse, 0).has_value()) << "parameters unread";
    common::SatParamBytes on = quiet();
    on[SP::OutputFirEnable] = 0;
    const common::SatParamBytes device = common::satParamsRecordToDevice(on);
    const auto shortTaps = [&](uint32_t address, uint32_t length) -> std::vector<uint8_t> {
        if (address == uint32_t(common::kSatParamsAddress)) return {device.begin(), device.end()};
        return std::vector<uint8_t>(length - 1, 0);
    };
    EXPECT_FALSE(SCP::ReadChannelPath(shortTaps, 1).has_value()) << "the output's taps short";
    EXPECT_FALSE(SCP::ReadChannelPath(shortTaps, 3).has_value()) << "no such channel";
}

// The unit's own memory: parameters in its layout, taps as three bytes each; a failed read is none.
TEST(SatChannelPath, ReadFromTheUnitsMemory) {
    common::SatParamBytes p = quiet();
    p[SP::InputFirEnable] = 2;  // slot 0 on
    p[size_t(SP::InputFirTapsLow)] = 2;
    std::map<uint32_t, std::vector<uint8_t>> memory;
    const common::SatParamBytes device = common::satParamsRecordToDevice(p);
    memory[uint32_t(common::kSatParamsAddress)] = std::vector<uint8_t>(device.begin(), device.end());
    memory[common::Protocol::kInputFirAddress[0]] = {0x40, 0x00, 0x00, 0x20, 0x00, 0x00};
    bool failTaps = false;
    const auto read = [&](uint32_t address, uint32_t length) -> std::vector<uint8_t> {
        if (failTaps && address != uint32_t(common::kSatParamsAddress)) return {};
        const auto found = memory.find(address);
        if (found == memory.end() || found->second.size() < length) return {};
        return {found->second.begin(), found->second.begin() + length};
    };
    const auto path = SCP::ReadChannelPathIr(read, 0);
    ASSERT_TRUE(path.has_value());
    ASSERT_EQ(path->size(), 2u);
    EXPECT_GT((*path)[0], 0.0);
    EXPECT_NEAR((*path)[1], (*path)[0] / 2, 1e-9) << "the second tap half the first";
    failTaps = true;
    EXPECT_FALSE(SCP::ReadChannelPathIr(read, 0).has_value());
}

// Band bytes the editor never writes, as a unit's memory may hold them: a frequency up to 65535
// Hz, at or past half the sample rate, with any shape and the largest gain code (48.5 dB). The
// response stays finite, each band taken at the limits the editor sets.
TEST(SatChannelPath, BandsBeyondTheEditorsRangeStayFinite) {
    for (int hz : {0, 1000, 19999, 24000, 47999, 65535}) {
        for (uint8_t type = 0; type <= 16; ++type) {
            SCOPED_TRACE(testing::Message() << hz << " Hz, shape " << int(type));
            common::SatParamBytes p = quiet();
            p[SP::InputEqBypass] = 0;
            for (int b = 0; b < SP::InputPeqBands; ++b) {
                p[size_t(SP::InputPeqType + b)] = type;
                p[size_t(SP::InputPeqFreqHigh + b)] = uint8_t(hz / 256);
                p[size_t(SP::InputPeqFreqLow + b)] = uint8_t(hz % 256);
                p[size_t(SP::InputPeqQ + b)] = uint8_t(b % 2 ? 0 : 100);
                p[size_t(SP::InputPeqGain + b)] = 127;
            }
            const std::vector<double> ir = SCP::InputPathIr(p, {});
            ASSERT_FALSE(ir.empty());
            EXPECT_TRUE(std::all_of(ir.begin(), ir.end(), [](double v) { return std::isfinite(v); }));
        }
    }
}

}  // namespace
