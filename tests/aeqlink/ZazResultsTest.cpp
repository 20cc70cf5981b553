// The room-EQ program's results in the unit: requests from a raw program through the editor's
// link into a simulated SAT whose edit window is open, checked in the frames each unit received,
// in what its memory then holds and in the window.
#include "common/DeviceImageLayout.h"
#include "common/LinkFrame.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/aeqlink/ZazResults.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSatPeq.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCUpDown.h"
#include "tests/aeqlink/LinkFixture.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/TapResponse.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace editor;
namespace ZP = common::ZazPayload;
using aeqlinktest::Bytes;

constexpr uint8_t D = 1;
constexpr int kMark = 526;

// The device address of a parameter image byte.
uint32_t memoryOf(int recordByte) {
    return uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(recordByte));
}

Bytes frame(uint8_t command, uint8_t value = 0, const Bytes& payload = {}) {
    return common::LinkFrame::make(D, 120, command, value, payload);
}

// Unit 1 runs the program. Linked with it: unit 2 (same model, groups 0 and 1), unit 3 (another
// SAT model, group 0), unit 4 (a SUB, group 0), unit 5 (same model, group 0, another crossover
// mode). Unit 1's edit window is open; the program is connected.
class Results : public testsupport::EditWindowFixture, protected aeqlinktest::LinkSide {
protected:
    using LinkSide::port;
    void SetUp() override {
        EditWindowFixture::SetUp();
        for (auto [slot, kind] : {std::pair<int16_t, uint8_t>{1, 0}, {2, 0}, {3, 3}, {4, 1}, {5, 0}}) addUnit(slot, kind);
        const uint8_t bits[6] = {0, 0x03, 0x03, 0x01, 0x01, 0x01};
        auto& images = DeviceImages::state();
        for (int16_t slot = 1; slot <= 5; ++slot) {
            images.SatInfoBlocks[size_t(slot)][common::Info::LinkGroups] = bits[slot];
            images.SubInfoBlocks[size_t(slot)][common::Info::LinkGroups] = bits[slot];
        }
        params(5)[common::SatParam::XoverMode] = params(1)[common::SatParam::XoverMode] == 1 ? 0 : 1;
        graphs::graphRefreshHooks().redrawSat = [this](int16_t device, int16_t channel) {
            ++redraws[size_t(device)];
            graphs::RedrawSatGraph(device, channel);
        };
        startLink();
        ASSERT_TRUE(connectProgram());
        window = static_cast<FrmEditSat*>(openWindow(1));
        ASSERT_NE(window, nullptr);
        for (int16_t slot : {1, 2, 3, 5}) setByte(slot, kMark, 0);
        clear();
    }
    void TearDown() override {
        graphs::resetGraphRefreshHooks();
        stopLink();
        EditWindowFixture::TearDown();
    }
    static DeviceImages::SatParamImage& params(int16_t slot) { return DeviceImages::state().SatParams[size_t(slot)]; }
    void clear() {
        for (int16_t slot = 1; slot <= 5; ++slot) unit(slot).clearReceived();
        redraws = {};
    }
    // The program corrects `kind`, picked on the page of the same number.
    void correct(int16_t kind) {
        globals().ZazKind = kind;
        window->SetPageTab(1, kind);
        clear();
    }
    std::vector<devicesim::Frame> framesOf(int16_t slot, uint8_t command) {
        std::vector<devicesim::Frame> out;
        for (const devicesim::Frame& f : unit(slot).received())
            if (f.command == command) out.push_back(f);
        return out;
    }
    uint8_t memoryByte(int16_t slot, int recordByte) { return unit(slot).read(memoryOf(recordByte), 1)[0]; }
    // The byte in the unit's image and memory alike.
    void setByte(int16_t slot, int recordByte, uint8_t value) {
        params(slot)[size_t(recordByte)] = value;
        unit(slot).write(memoryOf(recordByte), Bytes{value});
    }

    FrmEditSat* window = nullptr;
    std::array<int, 6> redraws{};
};

// ---- Bypass switches ----------------------------------------------------------------------------

struct BypassCase {
    const char* name;
    int16_t kind;
    uint8_t command, value;
    int byte;
    uint8_t before, after;
    uint8_t unitCommand;                // 6 EQ bypass, 13 FIR switch
    std::array<uint8_t, 3> unitParams;  // its first three parameter bytes
};

TEST_F(Results, BypassSwitchesTheSectionOnTheUnitItsLinkedUnitsAndTheWindow) {
    const BypassCase cases[] = {
        {"ROOM EQ EQ off", 3, 30, 1, 34, 0x05, 0x07, 6, {0, 1, 1}},
        {"ROOM EQ EQ on with 0", 3, 30, 0, 34, 0x07, 0x05, 6, {0, 1, 0}},
        {"ROOM EQ EQ on with 2", 3, 30, 2, 34, 0x07, 0x05, 6, {0, 1, 0}},
        {"INPUT EQ off", 0, 30, 1, 34, 0x00, 0x01, 6, {0, 0, 1}},
        {"PRE X-OVER EQ off", 4, 30, 1, 34, 0x01, 0x05, 6, {0, 2, 1}},
        {"LOW EQ off", 1, 30, 1, 356, 0x02, 0x03, 6, {1, 0, 1}},
        {"HIGH FIR off", 2, 31, 1, 437, 0x01, 0x03, 13, {1, 1, 1}},
        {"LOW FIR on", 1, 31, 0, 437, 0x03, 0x02, 13, {1, 0, 0}},
        {"ROOM EQ FIR off", 3, 31, 1, 290, 0x00, 0x01, 13, {0, 0, 1}},
        {"PRE X-OVER FIR off", 4, 31, 1, 290, 0x00, 0x02, 13, {0, 1, 1}},
    };
    for (const BypassCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int16_t slot : {1, 2, 3}) setByte(slot, c.byte, c.before);
        correct(c.kind);
        EXPECT_EQ(ask(frame(c.command, c.value)), (Bytes{D, 120, c.command, 0, 0, c.value}));

        const auto sent = unit(1).received();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, c.unitCommand);
        EXPECT_EQ(sent[0].params, (std::array<uint8_t, 8>{c.unitParams[0], c.unitParams[1], c.unitParams[2], 0, 0, 0, 0, 0}));
        EXPECT_EQ(params(1)[size_t(c.byte)], c.after);
        EXPECT_EQ(memoryByte(1, c.byte), c.after);
        // Unit 2 shares both groups and is served once for each; another model is not.
        EXPECT_EQ(framesOf(2, c.unitCommand).size(), 2u);
        EXPECT_EQ(memoryByte(2, c.byte), c.after);
        EXPECT_EQ(memoryByte(3, c.byte), c.before);
        EXPECT_TRUE(unit(3).received().empty());
        EXPECT_TRUE(unit(4).received().empty());

        const bool off = c.unitParams[2] == 1;
        if (c.unitCommand == 13) {
            const size_t button = c.kind >= 3 ? size_t(c.kind - 3) : 2u;
            EXPECT_EQ(window->UCBtnFirEn[button]->MyCaption, off ? "OFF" : "ON");
        } else {
            const size_t label = c.kind == 0 ? 0u : c.kind >= 3 ? size_t(c.kind - 2) : 3u;
            EXPECT_EQ(window->LabelEqByp[label]->text(), off ? "OFF" : "ON");
        }
        EXPECT_GT(redraws[1], 0) << "the graph follows the switch";
    }
}

// A unit lost while its switch is sent: the program hears "not applied", and so it is: the image
// and the window keep the switch as it was, and the linked unit on line is not switched.
TEST_F(Results, ASwitchThatLosesTheUnitLeavesItsImageWindowAndLinkedUnitsAsTheyWere) {
    const BypassCase cases[] = {
        {"ROOM EQ EQ off", 3, 30, 1, 34, 0x05, 0x07, 6, {0, 1, 1}},
        {"HIGH FIR off", 2, 31, 1, 437, 0x01, 0x03, 13, {1, 1, 1}},
    };
    for (const BypassCase& c : cases) {
        SCOPED_TRACE(c.name);
        Devices::record(1).IsOnline = -1;
        unit(1).clearFaults();
        for (int16_t slot : {1, 2}) setByte(slot, c.byte, c.before);
        correct(c.kind);
        const auto shown = [&] {
            if (c.unitCommand == 13) return window->UCBtnFirEn[2]->MyCaption;
            return window->LabelEqByp[size_t(c.kind - 2)]->text();
        };
        unit(1).injectFaultAtFrame(1, devicesim::Fault::CloseConnection, 1000);
        EXPECT_EQ(ask(frame(c.command, c.value)), Bytes{}) << "refused";
        EXPECT_EQ(Devices::record(1).IsOnline, 0) << "the unit was lost";
        EXPECT_FALSE(framesOf(1, c.unitCommand).empty()) << "the switch was on its way";
        EXPECT_EQ(params(1)[size_t(c.byte)], c.before) << "the image";
        EXPECT_EQ(shown(), "ON") << "the window shows the section running, as the image holds it";
        EXPECT_EQ(Devices::record(2).IsOnline, -1);
        EXPECT_TRUE(unit(2).received().empty()) << "the linked unit";
        EXPECT_EQ(params(2)[size_t(c.byte)], c.before);
        EXPECT_EQ(memoryByte(2, c.byte), c.before);
    }
    unit(1).clearFaults();
}

TEST_F(Results, ASwitchTheSectionDoesNotHaveChangesNothing) {
    setByte(1, 290, 0x00);
    setByte(1, 437, 0x00);
    correct(0);
    EXPECT_EQ(ask(frame(31, 1)), Bytes{}) << "INPUT has no FIR";
    EXPECT_TRUE(unit(1).received().empty());
    EXPECT_EQ(params(1)[290], 0);
    EXPECT_EQ(params(1)[437], 0);
}

// ---- PEQ bands ---------------------------------------------------------------------------------

// Band k of a test payload: a bell at 200 + 150k Hz, Q code 19, gain code 36 + k (+3 dB up).
ZP::Band bandOf(size_t k) {
    const int hz = 200 + 150 * int(k);
    return {0, uint8_t(hz >> 8), uint8_t(hz & 255), 19, uint8_t(36 + k)};
}

struct PeqCase {
    const char* name;
    int16_t kind;
    size_t bands;      // in the payload
    size_t taken;      // bands the section takes
    int16_t first;     // the first band's index in the window (51 for an output's first)
    int16_t channel;
};

TEST_F(Results, PeqBandsLandInTheSectionsSlotsOfTheUnitItsLinkedUnitsAndTheWindow) {
    const PeqCase cases[] = {
        {"12 bands for PRE X-OVER", 4, 12, 10, 41, 0},
        {"3 bands for ROOM EQ", 3, 3, 3, 10, 0},
        {"8 bands for LOW", 1, 8, 8, 51, 1},
        {"2 bands for HIGH", 2, 2, 2, 51, 2},
        {"11 bands for INPUT", 0, 11, 10, 0, 0},
    };
    for (const PeqCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every band of both units a flat band, so that any band written shows.
        const ZP::Band flat{0, 0x03, 0xE8, 10, 30};
        for (int16_t slot : {1, 2}) {
            for (int16_t b = 0; b <= 58; ++b)
                for (int16_t ch : {0, 1, 2})
                    if (const int at = ModEditSat::peqByte(b, ch, 0); at >= 0)
                        for (int f = 0; f < 5; ++f) setByte(slot, ModEditSat::peqByte(b, ch, f), flat[size_t(f)]);
            setByte(slot, kMark, 0);
        }
        const auto before = params(1);
        correct(c.kind);
        std::vector<ZP::Band> bands;
        for (size_t k = 0; k < c.bands; ++k) bands.push_back(bandOf(k));
        const Bytes payload = ZP::encodeBands(bands);
        EXPECT_EQ(ask(frame(33, 0, payload)), (Bytes{D, 120, 33, uint8_t(payload.size() >> 8), uint8_t(payload.size()), 1}));

        // The unit: one command 5 a band taken, in order, then the mark; nothing else.
        const auto sent = unit(1).received();
        ASSERT_EQ(sent.size(), c.taken + 1);
        for (size_t k = 0; k < c.taken; ++k) {
            SCOPED_TRACE(k);
            const ZP::Band b = bandOf(k);
            const int16_t band = int16_t(c.first + int(k));
            const std::array<uint8_t, 3> head = c.channel == 0 ? std::array<uint8_t, 3>{0, 0, uint8_t(band)}
                                                               : std::array<uint8_t, 3>{1, uint8_t(c.channel - 1), uint8_t(k)};
            EXPECT_EQ(sent[k].command, 5);
            EXPECT_EQ(sent[k].params, (std::array<uint8_t, 8>{head[0], head[1], head[2], b[0], b[1], b[2], b[3], b[4]}));
            for (int f = 0; f < 5; ++f) {
                const int at = ModEditSat::peqByte(band, c.channel, f);
                EXPECT_EQ(params(1)[size_t(at)], b[size_t(f)]);
                EXPECT_EQ(memoryByte(1, at), b[size_t(f)]);
                EXPECT_EQ(memoryByte(2, at), b[size_t(f)]) << "the linked unit";
            }
            // The window: the band's controls and its curve in the graph.
            const size_t w = size_t(band);
            EXPECT_EQ(window->TxtEqFreq[w]->text(), QString::number(200 + 150 * int(k)));
            EXPECT_EQ(window->UDEqQ[w]->UpDownVal, 19);
            EXPECT_EQ(window->Slider2[w]->value(), 61 - (36 + int(k)));
            EXPECT_EQ(window->ShapeEQSByps[w]->fillColor(), platform::kSwitchOffFill);
            const auto& curve = graphs::deviceResponses(1)->SatBandResponses[size_t(graphs::bandSlot(band, c.channel))];
            EXPECT_NEAR(curve.magnitude[size_t(ParamBytes::NearestFrequencyIndex(200 + 150 * int(k)))], (36 + int(k)) / 2.0 - 15, 0.1);
        }
        const devicesim::Frame& mark = sent.back();
        EXPECT_EQ(mark.command, 23);
        EXPECT_EQ(mark.blockAddress, 910u);
        EXPECT_EQ(mark.data, Bytes{1});
        EXPECT_EQ(params(1)[kMark], 1);
        EXPECT_EQ(memoryByte(1, kMark), 1);
        EXPECT_GT(redraws[1], 0);
        // Every other byte of the image is as it was: other slots and the other output untouched.
        for (size_t i = 0; i < before.size(); ++i) {
            bool written = i == size_t(kMark);
            for (size_t k = 0; k < c.taken; ++k)
                for (int f = 0; f < 5; ++f) written = written || int(i) == ModEditSat::peqByte(int16_t(c.first + int(k)), c.channel, f);
            if (!written) {
                ASSERT_EQ(params(1)[i], before[i]) << "byte " << i;
            }
        }
        EXPECT_TRUE(unit(3).received().empty());
        EXPECT_TRUE(unit(4).received().empty());
    }
}

// With "Reset unused filters" the program sends every slot of the section: its own bands, and
// the free slots back as the unit holds them, bypassed. A slot holding a Q beyond the control's
// list (taken from the unit) passes as it is; a band that changes a value to one the table
// refuses is still refused whole.
TEST_F(Results, FreeSlotsSentBackAsTheUnitHoldsThemPassAndOnlyWhatChangesIsJudged) {
    correct(3);
    constexpr int kOdd = 10 + 5;  // ROOM EQ slot 5
    const ZP::Band flat{0, 0x03, 0xE8, 10, 30};
    for (int s = 10; s <= 40; ++s)
        for (int f = 0; f < 5; ++f) setByte(1, ModEditSat::peqByte(int16_t(s), 0, f), flat[size_t(f)]);
    setByte(1, 188 + kOdd, 120);
    setByte(1, kMark, 0);
    // The three computed bands, then slots 3 to 30 as the unit holds them, bypassed.
    const auto resetPayload = [&](std::optional<std::pair<int, uint8_t>> changed) {
        std::vector<ZP::Band> bands;
        for (size_t k = 0; k < 31; ++k) {
            ZP::Band b;
            if (k < 3) {
                b = bandOf(k);
            } else {
                for (int f = 0; f < 5; ++f) b[size_t(f)] = params(1)[size_t(ModEditSat::peqByte(int16_t(10 + k), 0, f))];
                b = ZP::bypassed(b);
            }
            bands.push_back(b);
        }
        if (changed) bands[size_t(kOdd - 10)][size_t(changed->first)] = changed->second;
        return ZP::encodeBands(bands);
    };
    const Bytes refusedBands[] = {
        resetPayload(std::pair<int, uint8_t>{ZP::QCode, 121}),  // the odd Q changed to another beyond the list
        resetPayload(std::pair<int, uint8_t>{ZP::Shape, 30}),   // a shape no unit holds beside it
    };
    for (const Bytes& payload : refusedBands) {
        clear();
        const auto before = params(1);
        EXPECT_EQ(ask(frame(33, 0, payload)), Bytes{});
        EXPECT_TRUE(unit(1).received().empty());
        EXPECT_EQ(params(1), before);
    }
    // A band set to the odd Q where the unit holds another: a change, judged and refused.
    {
        std::vector<ZP::Band> bands{bandOf(0)};
        bands[0][ZP::QCode] = 120;
        clear();
        EXPECT_EQ(ask(frame(33, 0, ZP::encodeBands(bands))), Bytes{});
        EXPECT_TRUE(unit(1).received().empty());
    }

    clear();
    const Bytes payload = resetPayload(std::nullopt);
    EXPECT_EQ(ask(frame(33, 0, payload)), (Bytes{D, 120, 33, uint8_t(payload.size() >> 8), uint8_t(payload.size()), 1}));
    // The unit holds the new bands, the free slots bypassed with what they held (the odd Q too),
    // and the mark.
    for (size_t k = 0; k < 3; ++k)
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(memoryByte(1, ModEditSat::peqByte(int16_t(10 + k), 0, f)), bandOf(k)[size_t(f)]) << k;
    EXPECT_EQ(memoryByte(1, 239 + kOdd), 0x80 | 30);
    EXPECT_EQ(memoryByte(1, 188 + kOdd), 120);
    EXPECT_EQ(memoryByte(1, 239 + 40), 0x80 | 30);
    EXPECT_EQ(memoryByte(1, kMark), 1);
    EXPECT_EQ(framesOf(1, 5).size(), 31u);
}

TEST_F(Results, ABandWithGainBit7IsStoredSentAndShownBypassed) {
    correct(3);
    ZP::Band b = bandOf(0);
    b[ZP::GainCode] |= 0x80;
    const std::vector<ZP::Band> bands{b};
    ASSERT_EQ(ask(frame(33, 0, ZP::encodeBands(bands))).value_or(Bytes{}).size(), 6u);
    const auto bandFrames = framesOf(1, 5);
    ASSERT_EQ(bandFrames.size(), 1u);
    EXPECT_EQ(bandFrames[0].params[7], b[ZP::GainCode]);
    EXPECT_EQ(params(1)[239 + 10], b[ZP::GainCode]);
    EXPECT_EQ(memoryByte(1, 239 + 10), b[ZP::GainCode]);
    EXPECT_EQ(window->Slider2[10]->value(), 61 - 36) << "the gain stays on its slider";
    EXPECT_EQ(window->ShapeEQSByps[10]->fillColor(), platform::kSwitchOnColor) << "the band's bypass switch lit";
}

// ---- FIR taps ---------------------------------------------------------------------------------

constexpr int kFirstInputNameAddress = 675;   // both input names, then the four count bytes
constexpr int kFirstOutputNameAddress = 822;  // + 16 for HIGH

Bytes text16(const char* text) {
    Bytes bytes(16, ' ');
    for (size_t i = 0; text[i] != '\0' && i < 16; ++i) bytes[i] = uint8_t(text[i]);
    return bytes;
}

// The stored response against the taps' own at a few points spread over the grid.
void expectResponseOf(const FirTaps::Response& stored, const std::vector<double>& taps, int delay) {
    for (int k : {40, 700, 2500, 6000}) {
        SCOPED_TRACE(k);
        const auto [db, phase] = testsupport::tapResponseAt(taps, graphs::frequencyGrid().frequency[size_t(k)], delay);
        EXPECT_NEAR(stored.magnitude[size_t(k)], db, 0.01);
        EXPECT_NEAR(std::remainder(stored.phase[size_t(k)] - phase, 2 * M_PI), 0.0, 1e-3) << "radians";
    }
}

struct InputFirCase {
    const char* name;
    int16_t kind;
    int slot;
    std::array<uint8_t, 8> load;
    std::array<uint8_t, 3> bytes497;  // 0xEE: left as it was
};

// 300 taps for an input FIR of 1024: the rest of the FIR is zero on the unit, the linked units
// of its model (unit 2 once per shared link bit, unit 5 whatever its output mode, unit 6 over
// the pty in blocks of 48) and in the window.
TEST_F(Results, InputFirFillsTheSlotOfTheUnitItsLinkedUnitsAndTheWindow) {
    devicesim::SimDevice& pty = addUsbDevice(6, 0);
    DeviceImages::state().SatInfoBlocks[6][common::Info::LinkGroups] = 0x01;
    // The largest taps, 23 and 200, are equally large: the first is the peak.
    std::vector<double> taps(300, 0.0);
    taps[0] = 0.125;
    taps[23] = 0.5;
    taps[24] = 0.25;
    taps[200] = -0.5;
    taps[299] = -1.0 / 2097152;
    const Bytes payload = ZP::encodeTaps(taps);
    Bytes unitTaps = payload;
    unitTaps.resize(3072, 0);

    const InputFirCase cases[] = {
        {"ROOM EQ", 3, 0, {0, 0, 0, 23, 1, 0, 0, 0}, {0, 23, 1}},
        {"PRE X-OVER", 4, 1, {0, 1, 0, 0, 0, 0, 0, 0}, {0xEE, 0xEE, 0xEE}},
    };
    for (const InputFirCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t tapAddress = uint32_t(4096 + 4096 * c.slot);
        const int other = 1 - c.slot;
        for (int16_t slot : {1, 2, 3, 5, 6}) {
            devicesim::SimDevice& u = slot == 6 ? pty : unit(slot);
            u.write(tapAddress, Bytes(3072, 0x11));
            u.write(uint32_t(memoryOf(kMark)), Bytes{0});
            auto& p = params(slot);
            p[kMark] = 0;
            for (int b = 497; b <= 499; ++b) p[size_t(b)] = 0xEE;
            const Bytes name = text16("Other");
            for (int l = 0; l < 16; ++l) p[size_t(291 + 2 * l + other)] = name[size_t(l)];
            p[size_t(323 + other)] = 1;
            p[size_t(325 + other)] = 7;
        }
        correct(c.kind);
        pty.clearReceived();
        EXPECT_EQ(ask(frame(34, 0, payload)), (Bytes{D, 120, 34, 0x03, 0x84, 1}));

        Bytes names = c.slot == 0 ? text16("ZUNFELD") : text16("Other");
        const Bytes second = c.slot == 0 ? text16("Other") : text16("ZUNFELD");
        names.insert(names.end(), second.begin(), second.end());
        const Bytes counts = c.slot == 0 ? Bytes{4, 1, 0, 7} : Bytes{1, 4, 7, 0};
        names.insert(names.end(), counts.begin(), counts.end());

        // The unit: the name block, 16 blocks of taps, the load, the mark; nothing else.
        const auto sent = unit(1).received();
        ASSERT_EQ(sent.size(), 19u);
        EXPECT_EQ(sent[0].command, 23);
        EXPECT_EQ(sent[0].blockAddress, uint32_t(kFirstInputNameAddress));
        EXPECT_EQ(sent[0].data, names);
        for (size_t b = 0; b < 16; ++b) {
            EXPECT_EQ(sent[1 + b].command, 23);
            EXPECT_EQ(sent[1 + b].blockAddress, tapAddress + 192 * b);
            EXPECT_EQ(sent[1 + b].blockLength, 192);
        }
        EXPECT_EQ(sent[17].command, 17);
        EXPECT_EQ(sent[17].params, c.load);
        EXPECT_EQ(sent[18].command, 23);
        EXPECT_EQ(sent[18].blockAddress, 910u);
        EXPECT_EQ(sent[18].data, Bytes{1});
        EXPECT_EQ(unit(1).read(tapAddress, 3072), unitTaps);
        EXPECT_EQ(unit(1).read(kFirstInputNameAddress, 36), names);
        EXPECT_EQ(memoryByte(1, kMark), 1);
        EXPECT_EQ(params(1)[kMark], 1);
        for (int b = 0; b < 3; ++b) EXPECT_EQ(params(1)[size_t(497 + b)], c.bytes497[size_t(b)]);

        // The editor's images and the window.
        const auto& stored = FirTaps::state().InputFirTaps[1][size_t(c.slot)];
        for (size_t j = 0; j < stored.size(); ++j) ASSERT_EQ(ZP::TapToValue(stored[j]), j < taps.size() ? taps[j] : 0.0) << j;
        EXPECT_EQ(Devices::GetFirName(1, int16_t(c.slot), 0), "ZUNFELD");
        EXPECT_TRUE(window->Label1NameFir[size_t(c.slot)]->toolTip().contains("ZUNFELD; Taps=1024"));
        expectResponseOf(FirTaps::state().InputFirResponse[1][size_t(c.slot)], taps, 23);
        EXPECT_GT(redraws[1], 0);

        // The linked units hold the same FIR, its name and the mark.
        for (auto [slot, loads] : {std::pair<int16_t, size_t>{2, 2}, {5, 1}, {6, 1}}) {
            SCOPED_TRACE(slot);
            devicesim::SimDevice& u = slot == 6 ? pty : unit(slot);
            const auto received = u.received();
            size_t loadFrames = 0;
            for (const devicesim::Frame& f : received) {
                if (f.command == 17) {
                    ++loadFrames;
                    EXPECT_EQ(f.params, c.load);
                }
                if (f.command == 23 && f.blockAddress >= tapAddress && f.blockAddress < tapAddress + 3072) {
                    EXPECT_EQ(f.blockLength, slot == 6 ? 48 : 192);
                }
            }
            EXPECT_EQ(loadFrames, loads);
            EXPECT_EQ(u.read(tapAddress, 3072), unitTaps);
            EXPECT_EQ(u.read(kFirstInputNameAddress, 36), names);
            EXPECT_EQ(u.read(uint32_t(memoryOf(kMark)), 1), Bytes{1});
            EXPECT_EQ(FirTaps::state().InputFirTaps[size_t(slot)][size_t(c.slot)], stored);
            EXPECT_EQ(FirTaps::state().InputFirResponse[size_t(slot)][size_t(c.slot)].magnitude,
                      FirTaps::state().InputFirResponse[1][size_t(c.slot)].magnitude);
            for (int b = 0; b < 3; ++b) EXPECT_EQ(params(slot)[size_t(497 + b)], c.bytes497[size_t(b)]);
        }
        EXPECT_TRUE(unit(3).received().empty()) << "another model";
        EXPECT_TRUE(unit(4).received().empty()) << "a SUB";
        EXPECT_EQ(unit(3).read(tapAddress, 3), (Bytes{0x11, 0x11, 0x11}));
    }
}

TEST_F(Results, TapExtremesReachTheUnitAsTheProgramSentThem) {
    correct(3);
    const Bytes payload{0x80, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0x00, 0x00, 0x01};
    ASSERT_EQ(ask(frame(34, 0, payload)).value_or(Bytes{}).size(), 6u);
    EXPECT_EQ(unit(1).read(4096, 12), (Bytes{0x80, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0, 0, 0}));
    const auto& stored = FirTaps::state().InputFirTaps[1][0];
    EXPECT_EQ(ZP::TapToValue(stored[0]), -4.0);
    EXPECT_EQ(ZP::TapToValue(stored[1]), 8388607.0 / 2097152.0);
    EXPECT_EQ(ZP::TapToValue(stored[2]), 1.0 / 2097152.0);
    EXPECT_EQ(framesOf(1, 17).at(0).params, (std::array<uint8_t, 8>{0, 0, 0, 0, 1, 0, 0, 0})) << "-4.0 is the largest";
}

struct OutputFirCase {
    const char* name;
    int16_t kind;
    uint8_t mode;        // parameter byte 520 of the unit and of unit 2
    size_t tapBlocks;    // of 192 bytes
};

// 1024 taps for an output FIR of 512: the first 512 land at the output's filter block of the
// unit and of the linked units in its output mode, named, loaded; the source's graph follows. In
// output mode 2 the block, beside the MIR high and low pass, holds 256 taps: the unit and its
// links take the first 256, the images hold those as sent, and the curve is theirs between those
// two filters, not a MIR designed again over them. Unit 2's own MIR high pass differs from unit 1's.
TEST_F(Results, OutputFirFillsTheOutputOfTheUnitAndTheLinkedUnitsInItsMode) {
    std::vector<double> taps(1024, 1.0);  // taps past 512 would show
    for (size_t j = 0; j < 512; ++j) taps[j] = 0.0;
    taps[40] = 0.75;
    taps[41] = -0.25;
    taps[300] = 0.5;  // past what the unit holds in output mode 2
    taps[511] = 0.125;

    const OutputFirCase cases[] = {
        {"LOW", 1, 0, 8},
        {"HIGH", 2, 0, 8},
        {"LOW in output mode 2: half the taps", 1, 2, 4},
        {"HIGH in output mode 2: half the taps", 2, 2, 4},
    };
    for (const OutputFirCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int o = c.kind;
        const uint32_t tapAddress = uint32_t(12288 + 2048 * (o - 1));
        for (int16_t slot : {1, 2, 5}) {
            setByte(slot, common::SatParam::XoverMode, slot == 5 ? uint8_t(c.mode + 1) : c.mode);
            setByte(slot, kMark, 0);
            unit(slot).write(tapAddress, Bytes(1536, 0x11));
        }
        setByte(2, common::SatParam::MirHighPassType + o - 1, 3);
        correct(c.kind);
        EXPECT_EQ(ask(frame(34, 0, ZP::encodeTaps(taps))), (Bytes{D, 120, 34, 0x0C, 0x00, 1}));

        // What the unit runs: the first 512 taps, or 256 in output mode 2.
        const size_t held = 64 * c.tapBlocks;
        const std::vector<double> runs(taps.begin(), taps.begin() + ptrdiff_t(held));
        const Bytes sentTaps = ZP::encodeTaps(runs);
        const auto sent = unit(1).received();
        ASSERT_EQ(sent.size(), c.tapBlocks + 3);
        EXPECT_EQ(sent[0].command, 23);
        EXPECT_EQ(sent[0].blockAddress, uint32_t(kFirstOutputNameAddress + 16 * (o - 1)));
        EXPECT_EQ(sent[0].data, text16("ZUNFELD OUT"));
        for (size_t b = 0; b < c.tapBlocks; ++b) EXPECT_EQ(sent[1 + b].blockAddress, tapAddress + 192 * b);
        EXPECT_EQ(sent[c.tapBlocks + 1].command, 17);
        EXPECT_EQ(sent[c.tapBlocks + 1].params, (std::array<uint8_t, 8>{1, uint8_t(o - 1), 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(sent.back().blockAddress, 910u);
        EXPECT_EQ(sent.back().data, Bytes{1});
        Bytes memory = sentTaps;
        memory.resize(1536, 0x11);
        EXPECT_EQ(unit(1).read(tapAddress, 1536), memory);
        EXPECT_EQ(memoryByte(1, kMark), 1);

        EXPECT_EQ(Devices::GetFirName(1, 0, int16_t(o)), "ZUNFELD OUT");
        EXPECT_EQ(window->Label1NameFir[2]->toolTip(), "FIR: Name=ZUNFELD OUT");
        EXPECT_GT(redraws[1], 0) << "the source's graph";

        // Unit 2, in the same mode, once per shared bit; unit 5, in another, not at all. The mark
        // is the input FIR's: only the program's own unit takes it with an output FIR.
        EXPECT_EQ(framesOf(2, 17).size(), 2u);
        EXPECT_EQ(unit(2).read(tapAddress, 1536), memory);
        EXPECT_EQ(unit(2).read(uint32_t(kFirstOutputNameAddress + 16 * (o - 1)), 16), text16("ZUNFELD OUT"));
        EXPECT_EQ(memoryByte(2, kMark), 0);
        for (int16_t slot : {3, 4, 5}) EXPECT_TRUE(unit(slot).received().empty()) << slot;

        // The images hold byte for byte what the units were sent, and the curves are of those taps.
        for (int16_t slot : {1, 2}) {
            SCOPED_TRACE(slot);
            const auto& stored = FirTaps::state().OutputFirTaps[size_t(slot)][size_t(o - 1)];
            Bytes imageBytes(3 * held);
            for (size_t j = 0; j < held; ++j) ZP::TapToBytes(stored[j], &imageBytes[3 * j]);
            EXPECT_EQ(imageBytes, sentTaps);
            testsupport::expectOutputFirResponse(slot, o, runs, 40);
            if (c.mode == 2) {
                EXPECT_DOUBLE_EQ(graphs::deviceResponses(slot)->MirLatencyMs[size_t(o - 1)], 40 * 0.0208);
            }
        }
    }
}

// A unit on line that misses its name, a tap block or the load has not taken the FIR whole: the
// program hears that the unit did not take it whole (the head, byte 5 at 0) and may hold part of
// it, no mark is set, the image keeps the FIR it held and no linked unit is served.
TEST_F(Results, AFirTheUnitDidNotTakeIsNotAppliedNorLinked) {
    correct(3);
    const Bytes payload = ZP::encodeTaps(std::vector<double>(1024, 0.25));
    for (int failingFrame : {1, 9, 18}) {  // name block, a tap block, the load
        SCOPED_TRACE(failingFrame);
        Devices::record(1).IsOnline = -1;
        unit(1).clearFaults();
        setByte(1, kMark, 0);
        clear();
        unit(1).injectFaultAtFrame(failingFrame, devicesim::Fault::CloseConnection, 1000);
        const auto imageBefore = params(1);
        const auto tapsBefore = FirTaps::state().InputFirTaps[1];
        const QString nameBefore = Devices::GetFirName(1, 0, 0);
        const QString tipBefore = window->Label1NameFir[0]->toolTip();
        EXPECT_EQ(ask(frame(34, 0, payload)), (Bytes{D, 120, 34, 0x0C, 0x00, 0}));
        EXPECT_EQ(params(1)[kMark], 0);
        // The image goes back to the FIR it held, as the refusal says.
        EXPECT_EQ(params(1), imageBefore);
        EXPECT_EQ(FirTaps::state().InputFirTaps[1], tapsBefore);
        EXPECT_EQ(Devices::GetFirName(1, 0, 0), nameBefore);
        EXPECT_EQ(window->Label1NameFir[0]->toolTip(), tipBefore);
        EXPECT_GE(int(unit(1).received().size()), failingFrame);
        for (const devicesim::Frame& f : unit(1).received()) EXPECT_NE(f.blockAddress, 910u) << "no mark sent";
        for (int16_t slot : {2, 3, 4, 5}) EXPECT_TRUE(unit(slot).received().empty()) << slot;
    }
}

// A result the unit took whole, then lost at the mark that it came from the program: the program
// hears that the unit is off line and says what it may hold; the editor says nothing of its own
// beyond its off-line box, in the run's language, and nothing of a stored correction.
TEST_F(Results, AUnitLostAtTheMarkGetsOnlyTheOffLineBox) {
    std::vector<double> taps(1024, 0.0);
    taps[5] = 0.5;
    struct Case {
        const char* name;
        uint8_t command;
        Bytes payload;
        int markFrame;  // the unit's frame that carries the mark
        int16_t language;
        const char* title;  // of the off-line box
    };
    const Case cases[] = {{"FIR", 34, ZP::encodeTaps(taps), 19, 0, "Communication problem"},
                          {"bands, in Chinese", 33, ZP::encodeBands(std::vector<ZP::Band>{bandOf(0)}), 2, 1, "通信错误"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        globals().LanguageFlag = c.language;
        correct(3);
        Devices::record(1).IsOnline = -1;
        unit(1).clearFaults();
        setByte(1, kMark, 0);
        unit(1).write(4096, Bytes(3072, 0x11));
        clear();
        boxes.clear();
        unit(1).injectFaultAtFrame(c.markFrame, devicesim::Fault::CloseConnection, 1000);
        const std::optional<Bytes> reply = ask(frame(c.command, 0, c.payload));
        ASSERT_TRUE(reply.has_value());
        ASSERT_EQ(reply->size(), 6u) << "applied";
        EXPECT_EQ((*reply)[2], c.command);
        EXPECT_EQ((*reply)[5], 0) << "the unit was lost at the mark, and the on-line byte says so";
        EXPECT_EQ(Devices::record(1).IsOnline, 0);
        const std::vector<devicesim::Frame> got = unit(1).received();
        ASSERT_GE(int(got.size()), c.markFrame);
        EXPECT_EQ(got[size_t(c.markFrame - 1)].blockAddress, 910u) << "the mark was the frame that failed";
        EXPECT_EQ(memoryByte(1, kMark), 0);
        if (c.command == 34) {
            Bytes want = c.payload;
            want.resize(3072, 0);
            EXPECT_EQ(unit(1).read(4096, 3072), want) << "the FIR itself is in the unit";
        } else {
            EXPECT_EQ(memoryByte(1, 35 + 10), bandOf(0)[ZP::Shape]);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8(c.title));
        EXPECT_FALSE(boxes.shown()[0].text.contains("mark")) << boxes.shown()[0].text.toStdString();
        EXPECT_FALSE(boxes.shown()[0].text.contains(QString::fromUtf8("存储")));
    }
    globals().LanguageFlag = 0;
    unit(1).clearFaults();
}

// A linked unit that misses its load (input) or its name (output) ends its link group: unit 5,
// behind unit 2 in group 0, gets nothing, and unit 2 no mark. The program's unit counts.
TEST_F(Results, ALinkedUnitThatFailsEndsItsGroup) {
    struct Case {
        const char* name;
        int16_t kind;
        int failingFrame;
    };
    const Case cases[] = {{"the input FIR's load", 3, 18}, {"the output FIR's name", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int16_t slot : {1, 2, 5}) setByte(slot, common::SatParam::XoverMode, 0);
        setByte(1, kMark, 0);
        correct(c.kind);
        unit(2).clearFaults();
        Devices::record(2).IsOnline = -1;
        unit(2).injectFaultAtFrame(c.failingFrame, devicesim::Fault::CloseConnection, 1000);
        EXPECT_EQ(ask(frame(34, 0, ZP::encodeTaps(std::vector<double>(512, 0.25)))).value_or(Bytes{}).size(), 6u);
        EXPECT_TRUE(unit(5).received().empty());
        EXPECT_GE(int(unit(2).received().size()), c.failingFrame);
        EXPECT_EQ(memoryByte(2, kMark), 0);
        EXPECT_EQ(memoryByte(1, kMark), 1);
    }
    unit(2).clearFaults();
}

// ---- What takes no result, and what takes it into the images only ---------------------------------

TEST_F(Results, NoBandAClosedWindowAnotherUnitOrASubTakeNothing) {
    correct(3);
    const ZP::Band b = bandOf(0);
    const Bytes oneBand(b.begin(), b.end());
    const auto before = DeviceImages::state().SatParams;
    struct Case {
        const char* name;
        std::function<bool()> apply;
    };
    const Case cases[] = {
        {"no band", [&] { return ask(frame(33, 0, Bytes{1, 2, 3, 4})) == Bytes{}; }},
        {"a good band with a band of shape 30 behind it",
         [&] {
             ZP::Band shape30 = bandOf(1);
             shape30[ZP::Shape] = 30;
             const std::vector<ZP::Band> bands{b, shape30};
             return ask(frame(33, 0, ZP::encodeBands(bands))) == Bytes{};
         }},
        {"another unit", [&] { return ZazResults::ApplyZazPeqBands(2, 3, oneBand) == ZazResults::Taken::Nothing; }},
        {"a SUB as the program's unit",
         [&] {
             globals().LinkDeviceIndex = 4;
             EXPECT_NE(openWindow(4), nullptr);
             unit(4).clearReceived();
             const bool taken = ZazResults::ApplyZazPeqBands(4, 3, oneBand) != ZazResults::Taken::Nothing ||
                                ZazResults::SetZazIirBypass(4, 3, 1);
             globals().LinkDeviceIndex = D;
             return !taken;
         }},
        {"another section than the program's",
         [&] {
             return ZazResults::ApplyZazPeqBands(D, 4, oneBand) == ZazResults::Taken::Nothing &&
                    ZazResults::ApplyZazFirTaps(D, 4, oneBand) == ZazResults::Taken::Nothing;
         }},
        {"taps for INPUT, which has no FIR",
         [&] {
             correct(0);
             const bool refused = ask(frame(34, 0, oneBand)) == Bytes{};
             correct(3);
             return refused;
         }},
        {"a kind out of range", [&] { return !ZazResults::SetZazIirBypass(D, 5, 1) && !ZazResults::SetZazFirBypass(D, -1, 1); }},
        {"the window closed",
         [&] {
             window->ImgWinClose_Click();
             return ask(frame(33, 0, oneBand)) == Bytes{} && ask(frame(30, 1)) == Bytes{} && ask(frame(31, 1)) == Bytes{} &&
                    ask(frame(34, 0, oneBand)) == Bytes{};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.apply()) << "answered as applied";
        for (int16_t slot = 1; slot <= 5; ++slot) EXPECT_TRUE(unit(slot).received().empty()) << slot;
        EXPECT_EQ(DeviceImages::state().SatParams, before);
    }
}

// A unit off line takes no result: nothing is sent, its image and window keep what they held,
// no mark is set and the linked unit on line is not served. The program hears "not applied".
TEST_F(Results, BandsAndAFirForAUnitOffLineLeaveItItsImageAndItsLinkedUnitsAsTheyWere) {
    struct Case {
        const char* name;
        int16_t kind;
        uint8_t command;
        Bytes payload;
    };
    std::vector<double> taps(1024, 0.0);
    taps[7] = 0.5;
    const Case cases[] = {
        {"ROOM EQ bands", 3, 33, ZP::encodeBands(std::vector<ZP::Band>{bandOf(0), bandOf(1)})},
        {"HIGH bands", 2, 33, ZP::encodeBands(std::vector<ZP::Band>{bandOf(0)})},
        {"PRE X-OVER FIR", 4, 34, ZP::encodeTaps(taps)},
        {"LOW FIR", 1, 34, ZP::encodeTaps(std::vector<double>(taps.begin(), taps.begin() + 512))},
    };
    for (int16_t slot : {1, 2, 5}) setByte(slot, common::SatParam::XoverMode, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        correct(c.kind);
        Devices::record(1).IsOnline = 0;
        Devices::record(2).IsOnline = -1;
        const auto images = DeviceImages::state().SatParams;
        const auto firTaps = FirTaps::state().InputFirTaps;
        const auto outputTaps = FirTaps::state().OutputFirTaps;
        const auto names = FirTaps::state().FirNames;
        const QString shownFrequency = window->TxtEqFreq[11]->text();
        const QString shownName = window->Label1NameFir[1]->toolTip();
        const Bytes linkedMemory = unit(2).read(common::kSatParamsAddress, common::kSatParamsSize);
        EXPECT_EQ(ask(frame(c.command, 0, c.payload)), Bytes{}) << "not applied";
        EXPECT_EQ(DeviceImages::state().SatParams, images);
        EXPECT_EQ(FirTaps::state().InputFirTaps, firTaps);
        EXPECT_EQ(FirTaps::state().OutputFirTaps, outputTaps);
        EXPECT_EQ(FirTaps::state().FirNames, names);
        EXPECT_EQ(window->TxtEqFreq[11]->text(), shownFrequency);
        EXPECT_EQ(window->Label1NameFir[1]->toolTip(), shownName);
        for (int16_t slot = 1; slot <= 5; ++slot) EXPECT_TRUE(unit(slot).received().empty()) << slot;
        EXPECT_EQ(unit(2).read(common::kSatParamsAddress, common::kSatParamsSize), linkedMemory);
        EXPECT_EQ(memoryByte(1, kMark), 0);
    }
    Devices::record(1).IsOnline = -1;
}

// A unit lost at a band: the bands stop there. The unit keeps the bands it took before it was
// lost; its image, window and curves go back to the bands they held, no mark is set, and the
// linked unit on line is not served. The program hears that the unit did not take them whole.
TEST_F(Results, BandsThatLoseTheUnitStopThereAndLeaveTheImageAndTheLinkedUnitsAsTheyWere) {
    struct Case {
        const char* name;
        int16_t kind;
        size_t bands;
        int lostAt;       // the band whose command the unit does not answer
        int16_t first;    // the first band's index in the window
        int16_t channel;
    };
    const Case cases[] = {
        {"ROOM EQ lost at band 3", 3, 6, 3, 10, 0},
        {"HIGH lost at its first band", 2, 2, 0, 51, 2},
    };
    const ZP::Band flat{0, 0x03, 0xE8, 10, 30};  // a bell at 1000 Hz, 0 dB
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Devices::record(1).IsOnline = -1;
        Devices::record(2).IsOnline = -1;
        unit(1).clearFaults();
        for (int16_t slot : {1, 2}) {
            for (int16_t b = 0; b <= 58; ++b)
                for (int16_t ch : {0, 1, 2})
                    if (ModEditSat::peqByte(b, ch, 0) >= 0)
                        for (int f = 0; f < 5; ++f) setByte(slot, ModEditSat::peqByte(b, ch, f), flat[size_t(f)]);
            setByte(slot, kMark, 0);
        }
        correct(c.kind);
        const auto image = params(1);
        const Bytes linkedMemory = unit(2).read(common::kSatParamsAddress, common::kSatParamsSize);
        std::vector<ZP::Band> bands;
        for (size_t k = 0; k < c.bands; ++k) bands.push_back(bandOf(k));
        const Bytes payload = ZP::encodeBands(bands);
        ModEditSat::ShowPeqSide_SAT(1, c.channel);
        unit(1).injectFaultAtFrame(c.lostAt + 1, devicesim::Fault::CloseConnection, 1000);

        EXPECT_EQ(ask(frame(33, 0, payload)), (Bytes{D, 120, 33, 0, uint8_t(payload.size()), 0}));
        EXPECT_EQ(Devices::record(1).IsOnline, 0) << "the unit was lost";
        // The unit: the bands before the one it was lost at, in order, then that one; no band after
        // it and no mark.
        for (const devicesim::Frame& f : unit(1).received()) {
            EXPECT_EQ(f.command, 5);
            const int sentBand = c.channel == 0 ? f.params[2] - c.first : f.params[2];
            EXPECT_LE(sentBand, c.lostAt);
        }
        EXPECT_GE(unit(1).received().size(), size_t(c.lostAt + 1));
        for (size_t k = 0; k < c.bands; ++k) {
            SCOPED_TRACE(k);
            const int16_t band = int16_t(c.first + int(k));
            const bool tookIt = int(k) < c.lostAt;
            for (int f = 0; f < 5; ++f) {
                const int at = ModEditSat::peqByte(band, c.channel, f);
                EXPECT_EQ(memoryByte(1, at), tookIt ? bandOf(k)[size_t(f)] : flat[size_t(f)]) << "what the unit holds";
            }
            // The window shows the bands the image holds again, and their curves are flat.
            EXPECT_EQ(window->TxtEqFreq[size_t(band)]->text(), "1000");
            EXPECT_EQ(window->Slider2[size_t(band)]->value(), 61 - 30);
            const auto& curve = graphs::deviceResponses(1)->SatBandResponses[size_t(graphs::bandSlot(band, c.channel))];
            EXPECT_NEAR(curve.magnitude[size_t(ParamBytes::NearestFrequencyIndex(200 + 150 * int(k)))], 0.0, 0.01);
        }
        EXPECT_EQ(params(1), image) << "the image holds the bands of before";
        EXPECT_EQ(memoryByte(1, kMark), 0);
        EXPECT_EQ(Devices::record(2).IsOnline, -1);
        EXPECT_TRUE(unit(2).received().empty()) << "the linked unit";
        EXPECT_EQ(unit(2).read(common::kSatParamsAddress, common::kSatParamsSize), linkedMemory);
        EXPECT_TRUE(unit(3).received().empty());
    }
    unit(1).clearFaults();
    Devices::record(1).IsOnline = -1;
}

}  // namespace
