// A correction stored into a simulated SAT through the editor, both programs running: the
// editor, with the unit and its edit window on the corrected section, as a child process (each
// program needs its own main thread, and each blocks while it waits for the other); the room-EQ
// program's side here. What counts is what the unit then holds in its memory.
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/zaz/EditorPeerProcess.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/widgets/LanguageTexts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace {

#ifdef NAXO_ZAZ_EDITOR_PEER

namespace M = zaz::ModZAZDevice;
namespace L = zaz::ZazLink;
namespace ZP = common::ZazPayload;
namespace SP = common::SatParam;
namespace P = common::Protocol;
using Bytes = std::vector<uint8_t>;
using zaz::test::EditorProcess;
using zaz::test::fromHex;
using zaz::test::Received;

constexpr int16_t kCalculatePage = 2;

class UploadEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        L::reset();
        M::reset();
        zaz::state::resetCalcResults();
        zaz::ZazMain::reset();
        zaz::installLanguageTable(zaz::LoadLanguageFile(NAXO_ZAZ_LANGUAGE_FILE), 0);
        ASSERT_TRUE(folder.isValid());
        auto& results = zaz::state::calcResults();
        results.ZazFirTaps = {1.0, -0.5, 0.25};
        results.IirBandFreq = {100, 1000, 10000};
        results.IirBandGain = {20, 30, 40};
        results.IirBandQ = {10, 20, 30};
    }
    void TearDown() override {
        zaz::state::resetCorrectionState();
        L::reset();
        M::reset();
        zaz::state::resetCalcResults();
        zaz::ZazMain::reset();
        zaz::installLangLookup({});
    }

    // The editor up for the section and the program connected to it as at its start.
    void connect(int16_t kind, uint8_t xover) {
        ASSERT_TRUE(editor.startForProgram(kind, xover, folder.path()));
        ASSERT_EQ(zaz::ZazMain::state().ZazKind, kind);
        ASSERT_EQ(zaz::ZazMain::state().ZazSatParams[SP::XoverMode], xover);
        L::hooks().UnloadMainWindow = [] {};
        L::createClient();
        ASSERT_TRUE(L::ConnectToServer(L::state().ZazPort));
        before = editor.params();
        ASSERT_EQ(before.size(), size_t(common::kSatParamsSize));
    }

    // A unit of its own for `kind` (further bytes of it in `params`), the program's link started
    // afresh and connected to it.
    void connectAfresh(EditorProcess& unit, int16_t kind, const QString& params = {}) {
        L::reset();
        ASSERT_TRUE(unit.startForProgram(kind, 0, folder.path(), params));
        L::hooks().UnloadMainWindow = [] {};
        L::createClient();
        ASSERT_TRUE(L::ConnectToServer(L::state().ZazPort));
    }

    void upload(int16_t kind, int32_t type) { M::SendZazToDevice(L::state().ClientId, kind, type, kCalculatePage); }
    // The closing box: stored and switched on, then what now runs in the section.
    static QString closing(const char* runs) { return zaz::langText("StrMsgBox_24") + "\r\n" + zaz::langText(runs); }

    // The unit's band k of the section: the three bands of the correction, then the slots it left
    // free bypassed as they were.
    void expectBandsInTheUnit(int16_t kind) {
        const Bytes now = editor.params();
        ASSERT_EQ(now.size(), before.size());
        const ZP::Section& s = *ZP::section(kind);
        const ZP::Band sent[3] = {{0, 0, 100, 10, 20}, {0, 3, 232, 20, 30}, {0, 0x27, 0x10, 30, 40}};
        for (int k = 0; k < s.maxBands; ++k) {
            SCOPED_TRACE(testing::Message() << "band " << k);
            for (int field = 0; field < int(ZP::kBandBytes); ++field) {
                const size_t at = size_t(ZP::bandByte(s, k, ZP::BandField(field)));
                uint8_t expected = before[at];
                if (k < 3) expected = sent[k][size_t(field)];
                else if (field == ZP::GainCode) expected |= 0x80;
                EXPECT_EQ(now[at], expected) << "field " << field;
            }
        }
    }

    // Band commands reached the unit, and no FIR was loaded into it.
    void expectBandsWithoutAFir() {
        const std::vector<int> commands = editor.commands();
        EXPECT_GT(std::count(commands.begin(), commands.end(), int(P::kCmdPeqBand)), 0);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), int(P::kCmdLoadFir)), 0);
    }

    QTemporaryDir folder;
    EditorProcess editor;
    Bytes before;
    testsupport::ScriptedMessageBoxes boxes;
};

TEST_F(UploadEndToEnd, InputBandsOnlyReachTheUnitsSlots) {
    connect(0, 0);
    upload(0, 2);
    EXPECT_EQ(M::state().UploadCancelled, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, closing("StrMsgSectionIirOn"));
    expectBandsInTheUnit(0);
    expectBandsWithoutAFir();
}

TEST_F(UploadEndToEnd, AFirOnlyCorrectionOfTheInputSendsNothing) {
    connect(0, 0);
    upload(0, 0);
    EXPECT_EQ(M::state().UploadCancelled, -1);
    EXPECT_TRUE(editor.commands().empty());
    EXPECT_EQ(editor.params(), before);
}

TEST_F(UploadEndToEnd, AnOutputWhoseFirIsTheCrossoversTakesTheBandsOnly) {
    const Bytes firBefore = [&] {
        connect(1, 2);
        return editor.memory(12288, 1536);
    }();
    upload(1, 2);
    EXPECT_EQ(M::state().UploadCancelled, 0);
    expectBandsInTheUnit(1);
    EXPECT_EQ(editor.memory(12288, 1536), firBefore);
    expectBandsWithoutAFir();
}

// An IIR design of more bands than the output takes is refused whole: the unit keeps what it
// had, and the message says why, instead of holding the first eight under a success message.
// Eight bands, as many as it takes, go whole.
TEST_F(UploadEndToEnd, AnIirDesignLongerThanTheOutputTakesIsNotCut) {
    connect(1, 0);
    ASSERT_EQ(ZP::section(1)->maxBands, 8);
    auto& results = zaz::state::calcResults();
    results.IirBandFreq = {60, 120, 250, 500, 1000, 2000, 4000, 8000, 16000};
    results.IirBandGain = {10, 11, 12, 13, 14, 15, 16, 17, 18};
    results.IirBandQ = {20, 21, 22, 23, 24, 25, 26, 27, 28};
    upload(1, 1);
    EXPECT_EQ(M::state().UploadCancelled, -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromStdString(zaz::GetLangString("StrMsgUploadTooManyBands")));
    EXPECT_FALSE(boxes.shown()[0].text.isEmpty());
    EXPECT_TRUE(editor.commands().empty());
    EXPECT_EQ(editor.params(), before);

    for (auto* band : {&results.IirBandFreq, &results.IirBandGain, &results.IirBandQ}) band->pop_back();
    boxes.clear();
    M::state().UploadCancelled = 0;
    upload(1, 1);
    EXPECT_EQ(M::state().UploadCancelled, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, closing("StrMsgSectionIirOnFirOff"));
    const Bytes now = editor.params();
    ASSERT_EQ(now.size(), before.size());
    const ZP::Section& s = *ZP::section(1);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(testing::Message() << "band " << k);
        const int32_t f = results.IirBandFreq[size_t(k)];
        const ZP::Band expected{0, uint8_t(f >> 8), uint8_t(f & 0xFF), uint8_t(results.IirBandQ[size_t(k)]),
                                uint8_t(results.IirBandGain[size_t(k)])};
        for (int field = 0; field < int(ZP::kBandBytes); ++field)
            EXPECT_EQ(now[size_t(ZP::bandByte(s, k, ZP::BandField(field)))], expected[size_t(field)]) << field;
    }
}

// A correction without bands has no IIR part, "Reset unused filters" on or off: FIR+IIR sends
// the taps and leaves the section's IIR off; with the option off its slots hold what they held,
// on they are all bypassed, so no earlier band waits there. IIR alone on the input has nothing to
// send and the unit stays as it was.
TEST_F(UploadEndToEnd, ACorrectionWithoutBandsSendsNoBandAndSwitchesTheBandsOff) {
    auto& results = zaz::state::calcResults();
    for (auto* band : {&results.IirBandFreq, &results.IirBandGain, &results.IirBandQ}) band->clear();
    const ZP::Section& room = *ZP::section(3);
    for (int16_t reset : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "reset unused filters " << reset);
        zaz::state::correctionState().ResetUnusedFilters = reset;
        EditorProcess unit;
        connectAfresh(unit, 3);
        const Bytes was = unit.params();
        boxes.clear();
        M::state().UploadCancelled = 0;
        upload(3, 2);
        EXPECT_EQ(M::state().UploadCancelled, 0);
        EXPECT_EQ(boxes.texts(), QStringList{closing("StrMsgSectionFirOn")});
        const std::vector<int> commands = unit.commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), int(P::kCmdPeqBand)), reset == 1 ? room.maxBands : 0);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), int(P::kCmdLoadFir)), 1);
        const Bytes now = unit.params();
        ASSERT_EQ(now.size(), was.size());
        EXPECT_EQ(now[SP::InputEqBypass] & 0x02, 0x02) << "the room EQ's bands off";
        EXPECT_EQ(now[SP::InputFirEnable] & 0x01, 0) << "its FIR on";
        for (int k = 0; k < room.maxBands; ++k)
            for (int field = 0; field < int(ZP::kBandBytes); ++field) {
                const size_t at = size_t(ZP::bandByte(room, k, ZP::BandField(field)));
                const uint8_t expected = reset == 1 && field == ZP::GainCode ? uint8_t(was[at] | 0x80) : was[at];
                EXPECT_EQ(now[at], expected) << "slot " << k << " field " << field;
            }
    }
    connect(0, 0);
    boxes.clear();
    M::state().UploadCancelled = 0;
    upload(0, 1);
    EXPECT_EQ(M::state().UploadCancelled, -1);
    EXPECT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgUploadNothing")});
    EXPECT_TRUE(editor.commands().empty());
    EXPECT_EQ(editor.params(), before);
}

// The unit lost while the upload runs, its room EQ running an earlier correction with its IIR and
// FIR on: before the taps, on their way (at their load, after their last block), between the taps
// and the bands, or at a band. With none of the upload in the unit the box says it is off line;
// with a part of it, what the unit holds of each part, what runs and to store again once it is
// back. The upload counts as not made, the program's image keeps no band nor switch from it, and
// the unit holds what the box says.
TEST_F(UploadEndToEnd, AUnitLostDuringTheUploadIsToldWhatItHolds) {
    struct Case {
        const char* name;
        int lostAt, frame;         // link command and the unit's frame of it it is lost at (0: before)
        const char *fir, *bands;   // what the box says the unit holds; none: nothing reached it
        bool newTaps;              // the unit's FIR taps are the correction's
        int newBands;              // bands of the correction the unit took
    };
    const Case cases[] = {
        {"before the taps", 34, 0, nullptr, nullptr, false, 0},
        {"at the taps' load", 34, 18, "StrMsgHeldFirPart", "StrMsgHeldBandsOld", true, 0},
        {"between the taps and the bands", 33, 0, "StrMsgHeldFirNew", "StrMsgHeldBandsOld", true, 0},
        {"at the second band", 33, 2, "StrMsgHeldFirNew", "StrMsgHeldBandsPart", true, 1},
    };
    const Bytes newTaps{0x20, 0, 0, 0xF0, 0, 0, 0x08, 0, 0};  // 1.0, -0.5, 0.25
    const ZP::Section& room = *ZP::section(3);
    const ZP::Band sent{0, 0, 100, 10, 20};  // the correction's first band
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorProcess unit;
        connectAfresh(unit, 3, QStringLiteral("%1=0,%2=0").arg(SP::InputEqBypass).arg(SP::InputFirEnable));
        ASSERT_TRUE(L::AskDeviceOnline());
        const Bytes was = unit.params();
        const Bytes tapsBefore = unit.memory(4096, newTaps.size());
        ASSERT_NE(tapsBefore, newTaps);
        const common::SatParamBytes image = zaz::ZazMain::state().ZazSatParams;
        ASSERT_TRUE(unit.loseAt(c.lostAt, c.frame));
        boxes.clear();
        M::state().UploadCancelled = 0;
        upload(3, 2);

        EXPECT_EQ(M::state().UploadCancelled, -1);
        EXPECT_EQ(M::state().UnitChanged, c.fir ? -1 : 0);
        EXPECT_EQ(L::state().ZazDeviceRecord.IsOnline, 0);
        const QString line = QStringLiteral("\r\n");
        const QString told = !c.fir ? zaz::langText("StrMsgBox_0")
                                    : zaz::langText("StrMsgStoreLost") + line + "- " + zaz::langText(c.fir) + line + "- " +
                                          zaz::langText(c.bands) + line + zaz::langText("StrMsgSectionBothOn") + line +
                                          zaz::langText("StrMsgStoreAgain");
        EXPECT_EQ(boxes.texts(), QStringList{told});
        EXPECT_EQ(zaz::ZazMain::state().ZazSatParams, image) << "no band or switch counted as the unit's";

        // The unit: the taps and bands the box says, both parts still on, no switch sent.
        EXPECT_EQ(unit.memory(4096, newTaps.size()), c.newTaps ? newTaps : tapsBefore);
        const Bytes now = unit.params();
        ASSERT_EQ(now.size(), was.size());
        for (int k = 0; k < room.maxBands; ++k) {
            const bool lostAtIt = c.bands && std::string_view(c.bands) == "StrMsgHeldBandsPart" && k == c.newBands;
            if (lostAtIt) continue;  // the unit may or may not hold it
            for (int field = 0; field < int(ZP::kBandBytes); ++field) {
                const size_t at = size_t(ZP::bandByte(room, k, ZP::BandField(field)));
                EXPECT_EQ(now[at], k < c.newBands ? sent[size_t(field)] : was[at]) << "slot " << k << " field " << field;
            }
        }
        EXPECT_EQ(now[SP::InputEqBypass] & 0x02, 0) << "its IIR on";
        EXPECT_EQ(now[SP::InputFirEnable] & 0x01, 0) << "its FIR on";
        const std::vector<int> commands = unit.commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), int(P::kCmdEqBypass)), 0);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), int(P::kCmdFirEnable)), 0);
    }
}

// A part refused with the unit on line: the box says what the unit may hold of it. Taps garbled at
// their second block, the unit found again at once: the first ones of the correction are in the
// unit, its parts run as they did, and the rule kept for those taps does not hold the IIR off
// under the taps the unit holds. An IIR correction the editor refuses whole (the unit's edit
// window closed there): the unit took nothing of it.
TEST_F(UploadEndToEnd, APartRefusedWhileTheUnitStaysOnLineSaysWhatTheUnitMayHold) {
    {
        EditorProcess unit;
        connectAfresh(unit, 3, QStringLiteral("%1=0,%2=0").arg(SP::InputEqBypass).arg(SP::InputFirEnable));
        ASSERT_TRUE(L::AskDeviceOnline());
        const Bytes was = unit.params();
        // Taps of another hand, unlike the correction's anywhere.
        ASSERT_TRUE(unit.write(4096, Bytes(3072, 0x11)));
        // The unit's first frame of the taps is their name, then the blocks of 192 bytes.
        ASSERT_TRUE(unit.garbleAt(34, 3));
        boxes.clear();
        M::state().UploadCancelled = 0;
        upload(3, 2);
        EXPECT_EQ(M::state().UploadCancelled, -1);
        EXPECT_EQ(M::state().UnitChanged, -1);
        EXPECT_NE(L::state().ZazDeviceRecord.IsOnline, 0);
        EXPECT_EQ(boxes.texts(),
                  QStringList{zaz::langText("StrMsgUploadFirPart") + "\r\n" + zaz::langText("StrMsgSectionBothOn")});
        Bytes held(3072, 0x11);
        const std::vector<uint8_t> packed = ZP::encodeFirUpload(std::vector<double>{1.0, -0.5, 0.25}, 1024);
        std::copy(packed.begin(), packed.begin() + 192, held.begin());
        EXPECT_EQ(unit.memory(4096, 3072), held) << "the first block reached the unit, no other";
        const Bytes now = unit.params();
        ASSERT_EQ(now.size(), was.size());
        const ZP::Section& room = *ZP::section(3);
        for (int k = 0; k < room.maxBands; ++k)
            for (int field = 0; field < int(ZP::kBandBytes); ++field) {
                const size_t at = size_t(ZP::bandByte(room, k, ZP::BandField(field)));
                EXPECT_EQ(now[at], was[at]) << "slot " << k << " field " << field;
            }
        EXPECT_EQ(now[SP::InputEqBypass], was[SP::InputEqBypass]) << "no switch";
        EXPECT_EQ(now[SP::InputFirEnable], was[SP::InputFirEnable]);
        EXPECT_EQ(M::SectionHoldsTapsWithoutBands(3), M::TapsRule::None);
    }
    {
        EditorProcess unit;
        connectAfresh(unit, 3);
        const Bytes was = unit.params();
        ASSERT_TRUE(unit.closeWindow());
        boxes.clear();
        M::state().UploadCancelled = 0;
        upload(3, 1);
        EXPECT_EQ(M::state().UploadCancelled, -1);
        EXPECT_EQ(M::state().UnitChanged, 0);
        EXPECT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgUploadBandsRefused")});
        EXPECT_EQ(unit.params(), was);
        EXPECT_TRUE(unit.commands().empty());
    }
}

// A correction as the engine leaves it: a short lead-in, the main tap (the largest, not the first),
// then a ringing of both signs that dies away. Taps of both signs and of many sizes, so a wrong
// byte order, a sign flip or a tap in the wrong place changes the unit's bytes.
std::vector<double> correctionTaps(size_t count, size_t mainTap) {
    std::vector<double> taps(count);
    for (size_t i = 0; i < count; ++i) {
        const double d = double(i) - double(mainTap);
        if (i < mainTap) taps[i] = -0.04 * std::exp(d / 6.0) * (1.0 + 0.5 * std::sin(double(i)));
        else if (i == mainTap) taps[i] = 1.7;
        else taps[i] = 0.6 * std::exp(-d / 45.0) * std::sin(0.37 * d + 0.4);
    }
    return taps;
}

// What the unit must hold for the taps: each tap x 2^21 rounded to the nearest (halves to even),
// as a 24-bit two's complement number, most significant byte first; zero taps up to `taps`.
Bytes unitTapBytes(const std::vector<double>& coefficients, size_t taps) {
    Bytes out(taps * 3, 0);
    for (size_t i = 0; i < coefficients.size(); ++i) {
        const uint32_t v = uint32_t(std::lrint(coefficients[i] * 2097152.0)) & 0xFFFFFFu;
        out[3 * i] = uint8_t(v >> 16);
        out[3 * i + 1] = uint8_t(v >> 8);
        out[3 * i + 2] = uint8_t(v);
    }
    return out;
}

struct FirCase {
    const char* name;
    int16_t kind;
    uint8_t xover;
    size_t coefficients;     // computed taps, fewer than the section's FIR takes
    uint32_t firAddress;     // where the section's FIR lies in the unit's memory
    uint32_t firBytes;
    uint32_t otherFir;       // the FIR beside it, which must stay as it was
    int nameByte;            // first character of the FIR's name in the parameter image
    const char* name16;      // the name as the image holds it, blank padded
    Bytes load;              // parameter bytes of the load command
    int gainByte;            // gain code of the section's first band in the parameter image
    int bandStride;          // from one band of the section to the next
};

// A failing case names itself, not its bytes.
void PrintTo(const FirCase& c, std::ostream* os) { *os << c.name; }

const size_t kMainTap = 23;

class FirUploadEndToEnd : public UploadEndToEnd, public testing::WithParamInterface<FirCase> {};

TEST_P(FirUploadEndToEnd, TheUnitHoldsTheTapsAndTheBands) {
    const FirCase& c = GetParam();
    connect(c.kind, c.xover);
    const Bytes otherFir = editor.memory(c.otherFir, c.firBytes);
    ASSERT_EQ(otherFir.size(), c.firBytes);
    zaz::state::calcResults().ZazFirTaps = correctionTaps(c.coefficients, kMainTap);
    const Bytes expected = unitTapBytes(zaz::state::calcResults().ZazFirTaps, c.firBytes / 3);
    // Nothing of it is there before.
    ASSERT_NE(editor.memory(c.firAddress, c.firBytes), expected);
    ASSERT_NE(before[SP::InputFirSource], 1);
    ASSERT_NE(before[size_t(c.nameByte)], 'Z');
    upload(c.kind, 2);

    EXPECT_EQ(M::state().UploadCancelled, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, closing("StrMsgSectionBothOn"));

    EXPECT_EQ(editor.memory(c.firAddress, c.firBytes), expected);
    EXPECT_EQ(editor.memory(c.otherFir, c.firBytes), otherFir);
    expectBandsInTheUnit(c.kind);

    const Bytes now = editor.params();
    ASSERT_EQ(now.size(), before.size());
    EXPECT_EQ(now[SP::InputFirSource], 1);
    QString name;
    for (int l = 0; l < 16; ++l) name += QChar(now[size_t(c.nameByte + 2 * l)]);
    EXPECT_EQ(name, QString::fromLatin1(c.name16));
    // The gain codes where the unit's image keeps them: 20, 30, 40 sent, the section's last
    // band bypassed.
    const int lastBand = ZP::section(c.kind)->maxBands - 1;
    EXPECT_EQ(now[size_t(c.gainByte)], 20);
    EXPECT_EQ(now[size_t(c.gainByte + c.bandStride)], 30);
    EXPECT_EQ(now[size_t(c.gainByte + 2 * c.bandStride)], 40);
    EXPECT_EQ(now[size_t(c.gainByte + lastBand * c.bandStride)] & 0x80, 0x80);
    if (c.kind == ZP::RoomEq) {
        // The main tap's place travels with the load, and the image keeps it.
        EXPECT_EQ(now[SP::InputFirValue], 0);
        EXPECT_EQ(now[SP::InputFirValue + 1], kMainTap);
        EXPECT_EQ(now[SP::InputFirFlag], 1);
    }

    // Command 34's writes: the FIR's blocks in order and its load, all before the first band.
    const std::vector<Received> journal = editor.journal();
    ASSERT_FALSE(journal.empty());
    const auto isLoad = [](const Received& r) { return r.command == P::kCmdLoadFir; };
    ASSERT_EQ(std::count_if(journal.begin(), journal.end(), isLoad), 1);
    const size_t load = size_t(std::find_if(journal.begin(), journal.end(), isLoad) - journal.begin());
    EXPECT_EQ(journal[load].params, c.load);
    const size_t firstBand = size_t(std::find_if(journal.begin(), journal.end(),
                                                 [](const Received& r) { return r.command == P::kCmdPeqBand; }) -
                                    journal.begin());
    EXPECT_LT(load, firstBand);
    EXPECT_EQ(size_t(std::count_if(journal.begin(), journal.end(),
                                   [](const Received& r) { return r.command == P::kCmdPeqBand; })),
              size_t(ZP::section(c.kind)->maxBands));
    uint32_t next = c.firAddress;
    for (size_t i = 0; i < journal.size(); ++i) {
        const Received& r = journal[i];
        const bool intoFir = r.command == P::kCmdBlockWrite && r.address + r.length > c.firAddress &&
                             r.address < c.firAddress + c.firBytes;
        if (!intoFir) continue;
        SCOPED_TRACE(testing::Message() << "block write " << i << " at " << r.address);
        EXPECT_LT(i, load);
        EXPECT_EQ(r.address, next);
        next = r.address + r.length;
    }
    EXPECT_EQ(next, c.firAddress + c.firBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, FirUploadEndToEnd,
    testing::Values(
        // Input FIR 1 and the input's band slots 10 to 40; input FIR 2 lies beside it.
        FirCase{"RoomEq", ZP::RoomEq, 0, 300, 4096, 3072, 8192, SP::InputFirNames, "ZUNFELD         ",
                Bytes{0, 0, 0, uint8_t(kMainTap), 1, 0, 0, 0}, 239 + 10, 1},
        // Output 1's filter while no crossover takes it, and output 1's bands, interleaved with
        // output 2's; output 2's filter lies beside it.
        FirCase{"LowWithoutCrossoverFir", ZP::Low, 0, 450, 12288, 1536, 14336, SP::OutputFirNames,
                "ZUNFELD OUT     ", Bytes{1, 0, 0, 0, 0, 0, 0, 0}, 421, 2}),
    [](const testing::TestParamInfo<FirCase>& info) { return std::string(info.param.name); });

#endif

}  // namespace
