// The SAT input stage as a unit runs it, from the bytes it holds: FIRs in series, PEQ sections by
// their bypass bits, the room-EQ stage mixed by the room-correction share.
#include "common/SatInputPath.h"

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
namespace SIP = common::SatInputPath;

// A record with every section and FIR switched off, every band a Bell at 0 dB.
common::SatParamBytes quiet() {
    common::SatParamBytes p{};
    p[SP::InputEqBypass] = 7;
    p[SP::InputFirEnable] = 3;
    p[SP::RoomCorrection] = 100;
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

TEST(SatInputPath, FirsRunInSeriesWhereSwitchedOn) {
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
        const std::vector<double> got = SIP::InputPathIr(p, taps);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-12) << i;
    }
}

TEST(SatInputPath, PeqBandsActOnlyWhereTheirSectionAndTheyAreOn) {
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
        const std::vector<double> ir = SIP::InputPathIr(p, {});
        EXPECT_NEAR(levelDb(ir, 1000), c.wantDb, 0.01);
        if (c.wantDb == 0.0) {
            EXPECT_EQ(ir, std::vector<double>{1.0}) << "nothing acts: the plain wire";
        }
        EXPECT_NEAR(levelDb(ir, 50), 0.0, 0.1) << "far from the band";
    }
}

// The unit's own memory: parameters in its layout, taps as three bytes each; a failed read is none.
TEST(SatInputPath, ReadFromTheUnitsMemory) {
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
    const auto path = SIP::ReadInputPathIr(read);
    ASSERT_TRUE(path.has_value());
    ASSERT_EQ(path->size(), 2u);
    EXPECT_GT((*path)[0], 0.0);
    EXPECT_NEAR((*path)[1], (*path)[0] / 2, 1e-9) << "the second tap half the first";
    failTaps = true;
    EXPECT_FALSE(SIP::ReadInputPathIr(read).has_value());
}

// Band bytes the editor never writes, as a unit's memory may hold them: a frequency up to 65535
// Hz, at or past half the sample rate, with any shape and the largest gain code (48.5 dB). The
// response stays finite, each band taken at the limits the editor sets.
TEST(SatInputPath, BandsBeyondTheEditorsRangeStayFinite) {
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
            const std::vector<double> ir = SIP::InputPathIr(p, {});
            ASSERT_FALSE(ir.empty());
            EXPECT_TRUE(std::all_of(ir.begin(), ir.end(), [](double v) { return std::isfinite(v); }));
        }
    }
}

}  // namespace
