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
#include "editor/devicemodel/ParamBytes.h"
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

#include <QLineEdit>
#include <QSlider>
#include <gtest/gtest.h>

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
        {"another unit", [&] { return !ZazResults::ApplyZazPeqBands(2, 3, oneBand); }},
        {"a SUB as the program's unit",
         [&] {
             globals().LinkDeviceIndex = 4;
             EXPECT_NE(openWindow(4), nullptr);
             unit(4).clearReceived();
             const bool taken = ZazResults::ApplyZazPeqBands(4, 3, oneBand) || ZazResults::SetZazIirBypass(4, 3, 1);
             globals().LinkDeviceIndex = D;
             return !taken;
         }},
        {"another section than the program's", [&] { return !ZazResults::ApplyZazPeqBands(D, 4, oneBand); }},
        {"a kind out of range", [&] { return !ZazResults::SetZazIirBypass(D, 5, 1) && !ZazResults::SetZazFirBypass(D, -1, 1); }},
        {"the window closed",
         [&] {
             window->ImgWinClose_Click();
             return ask(frame(33, 0, oneBand)) == Bytes{} && ask(frame(30, 1)) == Bytes{} && ask(frame(31, 1)) == Bytes{};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.apply()) << "answered as applied";
        for (int16_t slot = 1; slot <= 5; ++slot) EXPECT_TRUE(unit(slot).received().empty()) << slot;
        EXPECT_EQ(DeviceImages::state().SatParams, before);
    }
}

TEST_F(Results, AnOfflineUnitTakesBandsIntoItsImagesAndWindowOnly) {
    correct(3);
    Devices::record(1).IsOnline = 0;
    const std::vector<ZP::Band> bands{bandOf(0), bandOf(1)};
    EXPECT_EQ(ask(frame(33, 0, ZP::encodeBands(bands))), (Bytes{D, 120, 33, 0, 10, 0})) << "applied, the unit off line";
    EXPECT_TRUE(unit(1).received().empty());
    EXPECT_EQ(params(1)[35 + 11], bands[1][ZP::Shape]);
    EXPECT_EQ(params(1)[86 + 11], bands[1][ZP::FreqHigh]);
    EXPECT_EQ(params(1)[137 + 11], bands[1][ZP::FreqLow]);
    EXPECT_EQ(params(1)[kMark], 1);
    EXPECT_EQ(window->TxtEqFreq[11]->text(), "350");
    EXPECT_EQ(memoryByte(1, kMark), 0);
}

}  // namespace
