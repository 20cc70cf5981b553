/*
 * Checks how one parametric EQ band moves between edit controls, parameter image, unit and linked
 * units. The first tests give the coding functions tables of bytes; the others run Send, Link and
 * Sync on simulated devices and compare the received frames with what the image holds afterwards.
 * FakeBandControls fills the global peqView hooks in place of a window, and its setControls calls
 * Send again as a real control would, so a missing suppress flag shows up as an extra frame. Frame
 * tests fill the image or controls first, act, settle, then read the frames.
 */
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/SatGraphModel.h"
#include "editor/graphs/SatResponses.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatPeq.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "tests/sat/LinkedSats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

// Writes the band straight into the image and sends nothing. A band's five fields are not
// adjacent, so each one goes through peqByte. Band and channel must fit together, because peqByte
// gives -1 for a pair that names no band and that would index far outside the image.
void putBand(int16_t d, int16_t band, int16_t channel, std::array<uint8_t, 5> bytes) {
    for (int f = 0; f < 5; ++f) params(d)[size_t(MES::peqByte(band, channel, f))] = bytes[size_t(f)];
}

// ---- The coding: what Send makes of the controls and the image ---------------------------------

struct CodingCase {
    const char* what;
    // The gain code counts half decibels around 30: 30 is 0 dB, 60 is +15 dB and 0 is -15 dB. Bit
    // 7 of the same byte is the bypass flag.
    std::array<uint8_t, 5> image;  // shape, frequency high, low, Q code, gain code
    // Frequency text, Q code, gain position. The position runs against the gain code, code = 61 -
    // position, so position 1 stores 60 and position 61 stores 0.
    MES::PeqControls controls;
    std::array<uint8_t, 5> stored;
    const char* qText;
    const char* gainText;
    const char* frequencyText;
    // Empty means the look gives no enabled state for that control, which is a different result
    // from false.
    std::optional<bool> qEnabled, gainEnabled;
};

// Shape and bypass come from the image, as the controls carry neither. Typed values are held to 20
// to 20000 Hz, Q code 100 and gain code 60, but a control still standing where the image byte put
// it keeps that byte. So image Q 120 with the control at 100 stays 120, while moving the control
// to 99 stores 99.
TEST(PeqCoding, ControlsToBytesAndTextsPerShape) {
    // 1000 Hz = 3 x 256 + 232; 20000 = 78 x 256 + 32; 1012 = 3 x 256 + 244.
    const std::vector<CodingCase> cases = {
        {"Bell, Q table 19, top", {0, 3, 232, 0, 30}, {"1000", 19, 1}, {0, 3, 232, 19, 60}, "1.19", "15", "1000", true, true},
        {"HShQ, code x 0.05 + 0.1", {3, 3, 232, 0, 30}, {"1000", 19, 31}, {3, 3, 232, 19, 30}, "1.05", "0", "1000", true, true},
        {"HSh1 has no Q", {1, 3, 232, 0, 30}, {"1000", 19, 61}, {1, 3, 232, 19, 0}, "1.05", "-15", "1000", false, true},
        {"BP, code + 4", {13, 3, 232, 0, 30}, {"1000", 19, 21}, {13, 3, 232, 19, 40}, "23", "5", "1000", true, true},
        {"Notch has no gain", {14, 3, 232, 0, 30}, {"1000", 0, 31}, {14, 3, 232, 0, 30}, "4", "0", "1000", true, false},
        {"AP-2, all-pass table", {16, 3, 232, 0, 30}, {"1000", 19, 31}, {16, 3, 232, 19, 30}, "0.89", "0", "1000", true, false},
        {"LP-2 neither", {8, 3, 232, 0, 30}, {"1000", 19, 30}, {8, 3, 232, 19, 31}, "1.05", "0.5", "1000", false, false},
        {"Ext leaves both", {17, 3, 232, 0, 30}, {"1000", 19, 31}, {17, 3, 232, 19, 30}, "1.05", "0", "1000", {}, {}},
        {"shape byte out of range reads as Ext", {200, 3, 232, 0, 30}, {"1000", 0, 31}, {200, 3, 232, 0, 30}, "0.1", "0", "1000", {}, {}},
        {"bypassed band keeps bit 7", {0, 3, 232, 0, 0x80 | 10}, {"1000", 0, 21}, {0, 3, 232, 0, 0x80 | 40}, "0.4", "5", "1000", true, true},
        {"above 20000", {0, 0, 100, 0, 30}, {"25000", 0, 31}, {0, 78, 32, 0, 30}, "0.4", "0", "20000", true, true},
        {"below 20", {0, 0, 100, 0, 30}, {"5", 0, 31}, {0, 0, 20, 0, 30}, "0.4", "0", "20", true, true},
        {"whole Hz", {0, 0, 100, 0, 30}, {"123.9", 0, 31}, {0, 0, 123, 0, 30}, "0.4", "0", "123", true, true},
        {"the whole text counts", {0, 0, 100, 0, 30}, {"12.75", 0, 31}, {0, 0, 20, 0, 30}, "0.4", "0", "20", true, true},
        {"decimal comma", {0, 0, 100, 0, 30}, {" 1012,75 ", 0, 31}, {0, 3, 244, 0, 30}, "0.4", "0", "1012", true, true},
        {"empty takes the image", {0, 3, 232, 0, 30}, {"", 0, 31}, {0, 3, 232, 0, 30}, "0.4", "0", "1000", true, true},
        {"not a number takes the image", {0, 3, 232, 0, 30}, {"1k5", 0, 31}, {0, 3, 232, 0, 30}, "0.4", "0", "1000", true, true},
        {"Q code past the table", {0, 3, 232, 0, 30}, {"1000", 250, 0}, {0, 3, 232, 100, 60}, "128", "15", "1000", true, true},
        // Controls standing where the bytes placed them keep bytes beyond their ranges.
        {"a unit's Q 120 and gain 70 kept", {0, 3, 232, 120, 70}, {"1000", 100, 1}, {0, 3, 232, 120, 70}, "128", "15", "1000", true, true},
        {"a unit's 25000 Hz kept", {0, 97, 168, 0, 30}, {"25000", 0, 31}, {0, 97, 168, 0, 30}, "0.4", "0", "25000", true, true},
        {"a unit's Q 120 moved to 99", {0, 3, 232, 120, 30}, {"1000", 99, 31}, {0, 3, 232, 99, 30}, "121", "0", "1000", true, true},
    };
    for (const CodingCase& c : cases) {
        MES::PeqLook look;
        EXPECT_EQ(MES::peqBandFromControls(c.controls, c.image, look), c.stored) << c.what;
        EXPECT_EQ(look.qText, QString::fromLatin1(c.qText)) << c.what;
        EXPECT_EQ(look.gainText, QString::fromLatin1(c.gainText)) << c.what;
        EXPECT_EQ(look.frequencyText, QString::fromLatin1(c.frequencyText)) << c.what;
        EXPECT_EQ(look.qEnabled, c.qEnabled) << c.what;
        EXPECT_EQ(look.gainEnabled, c.gainEnabled) << c.what;
        EXPECT_EQ(look.bypassed, (c.image[4] & 0x80) != 0) << c.what;
    }
}

// Controls cannot show values beyond their ranges. Q 180 is cut to 100; the gain byte 0xFF first
// loses its bypass bit, leaving 127, which is cut to 60 and gives position 61 - 60 = 1.
TEST(PeqCoding, DeviceBytesOnTheControlsAreHeldWithinTheirRanges) {
    const MES::PeqControls c = MES::peqControlsFromBytes({0, 78, 32, 180, 0x80 | 0x7F});
    EXPECT_EQ(c.frequencyText, QStringLiteral("20000"));
    EXPECT_EQ(c.qCode, 100);
    EXPECT_EQ(c.gainPosition, 1);
    EXPECT_EQ(MES::peqControlsFromBytes({0, 0, 0, 5, 30}).gainPosition, 31);
    EXPECT_EQ(MES::peqShapeName(18), QStringLiteral("Ext"));
    EXPECT_EQ(MES::peqShapeName(4), QStringLiteral("LSh1"));
    // Output bytes interleave by output: band 52 of HIGH.
    EXPECT_EQ(MES::peqByte(52, 2, 0), 360);
    // Output fields lie 16 bytes apart, eight bands by two outputs: 357 + 16 x 4 + 2 x (52 - 51) +
    // (2 - 1) = 424.
    EXPECT_EQ(MES::peqByte(52, 2, 4), 424);
    // Input fields are runs of 51 bands: field 3 starts at 188, so band 50 is its last byte, and
    // the gain bytes follow from 239.
    EXPECT_EQ(MES::peqByte(50, 0, 3), 238);
    EXPECT_EQ(MES::peqByte(52, 0, 0), -1);
    EXPECT_EQ(MES::peqByte(59, 1, 0), -1);
}

// ---- A stand-in for the window's band controls ----------------------------------------------------

// Holds the controls' values; like the window's controls, a value put on them runs their change
// handler, which applies the band unless SuppressControlEvents is set.
struct FakeBandControls {
    std::map<std::pair<int16_t, int16_t>, MES::PeqControls> controls;
    std::map<std::pair<int16_t, int16_t>, MES::PeqLook> looks;
    std::map<std::pair<int16_t, int16_t>, bool> marks;
    graphs::GraphScale scale;  // of the graph the handles lie on
    // Output bands share one set of controls, which stand for the output the window shows.
    // EditPage must therefore be set before an output band is put on them.
    int channelOf(int16_t d, int16_t band) const { return band < 51 ? 0 : EditState::state().EditPage[size_t(d)]; }

    // The hooks keep this object's address in the global peqView, so they must be reset before the
    // object dies, as PeqBands does in TearDown.
    void install() {
        auto& v = MES::peqView();
        v.controls = [this](int16_t d, int16_t b) -> std::optional<MES::PeqControls> {
            // These flags use -1 for set. With the window closed, or for a band not put on it yet,
            // Send gets no controls and works from the image bytes.
            if (Devices::record(d).EditWindowOpen != -1) return std::nullopt;
            const auto it = controls.find({d, b});
            return it == controls.end() ? std::nullopt : std::optional(it->second);
        };
        v.setControls = [this](int16_t d, int16_t b, const MES::PeqControls& c) {
            controls[{d, b}] = c;
            if (globals().SuppressControlEvents != -1) MES::SendPeqBand_SAT(d, b, int16_t(channelOf(d, b)));
        };
        v.paint = [this](int16_t d, int16_t b, const MES::PeqLook& look) { looks[{d, b}] = look; };
        v.paintBypass = [this](int16_t d, int16_t b, bool bypassed) { marks[{d, b}] = bypassed; };
        v.handleScale = [this](int16_t) { return scale; };
    }
};

class PeqBands : public LinkedSats {
protected:
    void SetUp() override {
        LinkedSats::SetUp();
        globals().RecallRefresh = 0;
        globals().SuppressControlEvents = 0;
    }
    void TearDown() override {
        MES::resetPeqView();
        globals().RecallRefresh = 0;
        LinkedSats::TearDown();
    }
    FakeBandControls window;
};

// No window is installed, so the image bytes go out as they are. The payload is side, output
// index, band index and the five band bytes: band 52 of HIGH becomes 1, then 2 - 1 = 1, then 52 -
// 51 = 1. Bypass travels inside the gain byte, 0x80 + 40 = 0xA8.
TEST_F(PeqBands, SendCarriesTheBandsBytesInOneFrame) {
    add(1, 0, 0);
    putBand(1, 12, 0, {0, 3, 232, 19, 0x80 | 40});  // a ROOM EQ band, bypassed, +5 dB
    MES::SendPeqBand_SAT(1, 12, 0);
    putBand(1, 52, 2, {6, 0, 200, 7, 22});           // output band 2 of HIGH
    MES::SendPeqBand_SAT(1, 52, 2);
    settle({1});
    EXPECT_EQ(frames(1), (Frames{frame(1, 5, {0, 0, 12, 0, 3, 232, 19, 0xA8}), frame(1, 5, {1, 1, 1, 6, 0, 200, 7, 22})}));
    EXPECT_EQ(params(1)[360], 6);
    EXPECT_EQ(params(1)[424], 22);
    EXPECT_EQ(params(1)[423], 0);  // band 52 of LOW untouched

    // An output band with no output named is no band.
    clearAll();
    MES::SendPeqBand_SAT(1, 52, 0);
    MES::SendPeqBand_SAT(1, 59, 1);
    settle({1});
    EXPECT_TRUE(frames(1).empty());
}

// The open window's controls win over the image. The typed 25000 is held to 20000 = 78 x 256 + 32
// and gain position 1 gives code 60, while the bypass bit is carried over from the old gain byte.
TEST_F(PeqBands, SendTakesTheControlsAndShowsWhatItStored) {
    add(1, 0, 0);
    window.install();
    Devices::record(1).EditWindowOpen = -1;
    putBand(1, 3, 0, {0, 3, 232, 0, 0x80 | 30});
    window.controls[{1, 3}] = {"25000", 19, 1};
    auto& scale = window.scale;
    scale.YZero = 100; scale.YPerDb = 4; scale.HandleXPerDecade = 300; scale.HandleOffset = 4;
    MES::SendPeqBand_SAT(1, 3, 0);
    settle({1});
    EXPECT_EQ(frames(1), (Frames{frame(1, 5, {0, 0, 3, 0, 78, 32, 19, 0x80 | 60})}));
    const MES::PeqLook& look = window.looks.at({1, 3});
    EXPECT_EQ(look.frequencyText, QStringLiteral("20000"));
    EXPECT_EQ(look.shapeName, QStringLiteral("Bell"));
    // The knob top moves 20 twips per position from 640: position 1 gives 660, and position 61
    // further down gives 1860.
    EXPECT_DOUBLE_EQ(look.knobTopTwips, 660);
    // The handle's centre on 20 kHz (three decades) and +15 dB.
    EXPECT_DOUBLE_EQ(look.handleLeft, 3 * 300 - 4);
    EXPECT_DOUBLE_EQ(look.handleTop, 100 - 4 * 15 - 4);

    // A window being refilled shows and stores but sends nothing.
    clearAll();
    globals().RecallRefresh = -1;
    window.controls[{1, 3}] = {"440", 19, 61};
    MES::SendPeqBand_SAT(1, 3, 0);
    settle({1});
    EXPECT_TRUE(frames(1).empty());
    // Position 61 gives gain code 0, so the bypass bit kept from before is all that remains.
    EXPECT_EQ(params(1)[239 + 3], 0x80);
    EXPECT_EQ(window.looks.at({1, 3}).gainText, QStringLiteral("-15"));
    EXPECT_DOUBLE_EQ(window.looks.at({1, 3}).knobTopTwips, 1860);
}

// The neighbours, device 3 sharing bits 0 and 1 in the other output mode; 6 not in use, with
// every bit.
class PeqLinkMatrix : public PeqBands {
protected:
    void SetUp() override {
        PeqBands::SetUp();
        addNeighbours(0b011);
        add(6, 0, 0b111, 0);
        Devices::record(6).InUse = 0;
    }
    // Looks at frames alone. A link that changed an image without sending would pass here, so the
    // tests compare images as well.
    void expectNothing(std::initializer_list<int16_t> devices) {
        for (int16_t s : devices) EXPECT_TRUE(frames(s).empty()) << "device " << s;
    }
};

// Link does not send to the source, so device 1 stays silent. Device 2 gets the same frame twice,
// once for each link bit it shares.
TEST_F(PeqLinkMatrix, InputBandReachesEachLinkedDeviceOncePerSharedBit) {
    putBand(1, 45, 0, {9, 1, 44, 33, 50});
    const auto sub = params(4), other = params(5), unused = params(6);
    MES::LinkPeqBand_SAT(1, 45, 0);
    settle();
    const auto f2 = frame(2, 5, {0, 0, 45, 9, 1, 44, 33, 50});
    EXPECT_EQ(frames(2), (Frames{f2, f2}));
    EXPECT_EQ(frames(3), (Frames{frame(3, 5, {0, 0, 45, 9, 1, 44, 33, 50})}));  // input ignores the mode
    EXPECT_EQ(MES::peqBandBytes(3, 45, 0), (std::array<uint8_t, 5>{9, 1, 44, 33, 50}));
    expectNothing({1, 4, 5, 6});
    EXPECT_EQ(params(4), sub);
    EXPECT_EQ(params(5), other);
    EXPECT_EQ(params(6), unused);
}

// Band 58 of LOW has its shape byte at 357 + 2 x 7 = 371 and HIGH's follows at 372, so the two
// checks on device 2 catch a link that writes the wrong output.
TEST_F(PeqLinkMatrix, OutputBandReachesOnlyDevicesOfTheSameOutputMode) {
    putBand(1, 58, 1, {2, 39, 16, 0, 0x80 | 12});
    const auto bridged = params(3);
    MES::LinkPeqBand_SAT(1, 58, 1);
    settle();
    const auto f2 = frame(2, 5, {1, 0, 7, 2, 39, 16, 0, 0x8C});
    EXPECT_EQ(frames(2), (Frames{f2, f2}));
    EXPECT_EQ(params(2)[357 + 14], 2);
    EXPECT_EQ(params(2)[357 + 15], 0);  // HIGH's band stays
    EXPECT_EQ(params(3), bridged);
    expectNothing({1, 3, 4, 5, 6});
}

TEST_F(PeqLinkMatrix, OfflineDeviceTakesTheBandWithoutAFrameAndWrongAddressesDoNothing) {
    Devices::record(2).IsOnline = 0;
    putBand(1, 0, 0, {0, 0, 100, 5, 31});
    MES::LinkPeqBand_SAT(1, 0, 0);
    MES::LinkPeqBand_SAT(1, 51, 0);  // an output band on the input channel
    MES::LinkPeqBand_SAT(1, 50, 1);  // an input band on an output
    MES::LinkPeqBand_SAT(1, 51, 3);
    settle();
    EXPECT_EQ(MES::peqBandBytes(2, 0, 0), (std::array<uint8_t, 5>{0, 0, 100, 5, 31}));
    EXPECT_TRUE(frames(2).empty());
    EXPECT_EQ(frames(3).size(), 1u);
}

// A linked window takes the band on its controls quietly and its own Send sends it: one frame per
// shared bit, never a second one from the controls' change handlers. An output band goes through
// the window only when it shows that output, and straight to the device otherwise.
TEST_F(PeqLinkMatrix, OpenLinkedWindowsSendOneFramePerStep) {
    window.install();
    Devices::record(2).EditWindowOpen = -1;
    EditState::state().EditPage[2] = 1;
    // 1 x 256 + 144 = 400 Hz, and gain code 44 is (44 - 30) / 2 = +7 dB; both return below as
    // texts.
    putBand(1, 20, 0, {0, 1, 144, 40, 44});
    MES::LinkPeqBand_SAT(1, 20, 0);
    settle();
    const auto f2 = frame(2, 5, {0, 0, 20, 0, 1, 144, 40, 44});
    // If the controls were filled without SuppressControlEvents, the fake's setControls would send
    // too, and four frames would arrive in place of two.
    EXPECT_EQ(frames(2), (Frames{f2, f2}));
    EXPECT_EQ(window.controls.at({2, 20}).frequencyText, QStringLiteral("400"));
    EXPECT_EQ(window.controls.at({2, 20}).gainPosition, 61 - 44);
    EXPECT_EQ(window.looks.at({2, 20}).gainText, QStringLiteral("7"));
    EXPECT_FALSE(window.marks.at({2, 20}));

    clearAll();
    putBand(1, 53, 2, {0, 0, 250, 10, 0x80 | 30});
    MES::LinkPeqBand_SAT(1, 53, 2);  // the window shows LOW: straight to the device
    settle();
    const auto o2 = frame(2, 5, {1, 1, 2, 0, 0, 250, 10, 0x9E});
    EXPECT_EQ(frames(2), (Frames{o2, o2}));
    // Putting HIGH's band on the controls would have overwritten the LOW values the window shows.
    EXPECT_EQ(window.controls.count({2, 53}), 0u);

    clearAll();
    EditState::state().EditPage[2] = 2;
    MES::LinkPeqBand_SAT(1, 53, 2);
    settle();
    EXPECT_EQ(frames(2), (Frames{o2, o2}));
    EXPECT_TRUE(window.marks.at({2, 53}));
    EXPECT_EQ(window.controls.at({2, 53}).frequencyText, QStringLiteral("250"));
}

// ---- Sync: a band the device changed itself ------------------------------------------------------

class PeqSync : public PeqBands {
protected:
    void SetUp() override {
        PeqBands::SetUp();
        addConnectedPair();
        window.install();
    }
    // Writes one field at a time, because a band's bytes are spread over the record and a single
    // block would spill into other bands.
    void panelBand(int16_t band, int16_t channel, std::array<uint8_t, 5> bytes) {
        for (int f = 0; f < 5; ++f)
            sim(1).frontPanelWrite(paramAddress(MES::peqByte(band, channel, f)), std::vector<uint8_t>{bytes[size_t(f)]},
                                   0x02);
    }
};

// PollDevices alone has to carry the change: it reads the unit's parameters back, stores them and
// refreshes controls and curves, without sending the band again.
TEST_F(PeqSync, AFrontPanelBandReachesImageAndControlsWithoutAnEcho) {
    Devices::record(1).EditWindowOpen = -1;
    EditState::state().EditPage[1] = 0;
    panelBand(7, 0, {0, 7, 208, 19, 54});   // 2000 Hz, +12 dB
    panelBand(55, 2, {3, 0, 80, 4, 50});    // HIGH while the INPUT page shows
    const auto* r = graphs::deviceResponses(1);
    ASSERT_NE(r, nullptr);
    // A copy, since r points at the live responses that the poll recalculates.
    const auto highBefore = r->SatBandResponses[size_t(graphs::bandSlot(55, 2))].magnitude;
    ModVuMeter::PollDevices();
    EXPECT_EQ(MES::peqBandBytes(1, 7, 0), (std::array<uint8_t, 5>{0, 7, 208, 19, 54}));
    EXPECT_EQ(MES::peqBandBytes(1, 55, 2), (std::array<uint8_t, 5>{3, 0, 80, 4, 50}));
    EXPECT_EQ(window.controls.at({1, 7}).frequencyText, QStringLiteral("2000"));
    EXPECT_EQ(window.controls.at({1, 7}).qCode, 19);
    EXPECT_EQ(window.looks.at({1, 7}).gainText, QStringLiteral("12"));
    EXPECT_EQ(window.controls.count({1, 55}), 0u);  // HIGH is not shown
    // The input band's curve now has its +12 dB near 2 kHz.
    const auto& input = r->SatBandResponses[size_t(graphs::bandSlot(7, 0))].magnitude;
    // The peak is (54 - 30) / 2 = 12 dB. Asking for more than 11 means the curve needs no point
    // exactly on 2000 Hz.
    EXPECT_GT(*std::max_element(input.begin(), input.end()), 11.0);
    EXPECT_NE(r->SatBandResponses[size_t(graphs::bandSlot(55, 2))].magnitude, highBefore);
    // 24 is the poll's status request and 22 the block read, so a band command 5 here would be an
    // echo.
    for (int command : commands(1)) EXPECT_TRUE(command == 24 || command == 22) << "command " << command;
    EXPECT_EQ(commands(2), std::vector<int>{24});  // a read-back is never linked
}

TEST_F(PeqSync, EqualBandsDoNothingAndABypassBitAloneCopiesTheBand) {
    Devices::record(1).EditWindowOpen = -1;
    EditState::state().EditPage[1] = 1;
    // As in the automatic update: the Sends show and TxCommand refuses.
    platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
    readback(1) = params(1);
    MES::SyncPeqBands_SAT(1);
    EXPECT_TRUE(window.looks.empty());
    // Flips bypass and leaves the gain code alone, so a comparison that masked off bit 7 would
    // miss the change.
    readback(1)[size_t(MES::peqByte(51, 1, 4))] ^= 0x80;
    MES::SyncPeqBands_SAT(1);
    EXPECT_EQ(params(1), readback(1));
    // Looks are keyed by device and band, so a single entry shows that no band other than 51 was
    // painted.
    EXPECT_EQ(window.looks.size(), 1u);
    EXPECT_EQ(window.marks.at({1, 51}), (readback(1)[size_t(MES::peqByte(51, 1, 4))] & 0x80) != 0);
    settle({1});
    EXPECT_TRUE(frames(1).empty());
}

}  // namespace
