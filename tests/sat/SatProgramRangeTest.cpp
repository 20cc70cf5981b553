// SAT and SUB program files whose parameter bytes hold a value no unit can hold: refused whole
// before anything is sent, while the last value a unit holds loads, and the editor's copy is then
// what the unit holds on every page.
#include "editor/sat/SatProgramFile.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirEqTargetCodec.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/EditState.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/editwindow/SatParamRanges.h"
#include "editor/editwindow/SubParamRanges.h"
#include "editor/sub/SubProgramFile.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/ByteStream.h"
#include "platform/base/FlagScope.h"
#include "tests/sat/ProgramFileFixture.h"
#include "tests/sat/SatWindowFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

using namespace editor;
namespace PF = editor::SatProgramFile;

namespace {

constexpr int16_t kPartner = 2;

using Bytes = std::vector<std::pair<int, uint8_t>>;

// Save Program's refusal of the unit in `slot`: what the editor does not save, then the unit as
// its tile names it where it sets the first value held (the texts themselves are the main window
// tests' to pin, case by case).
void expectRefusedFor(const QString& text, int16_t slot) {
    const QString intro = "The program is not saved: it would hold values beyond what their controls set, and such a "
                          "file does not load again. Set each value below where it is named, then save again.\n";
    EXPECT_TRUE(text.startsWith(intro + Devices::record(slot).Name.trimmed() + " (" + Devices::record(slot).Address + "), "))
        << text.toStdString();
}

// "byte: want -> got" for every byte that differs, for the failure message.
std::string differences(const DeviceImages::SatParamImage& got, const DeviceImages::SatParamImage& want) {
    std::string text;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            text += ' ' + std::to_string(i) + ": " + std::to_string(want[i]) + " -> " + std::to_string(got[i]);
    return text;
}

class SatProgramRangeTest : public sattest::ProgramFileFixture {
protected:
    // A unit of `kind` and its linked partner, both with the factory program (and their output
    // mode 0 crossover), the file saved from the unit.
    void unitsOfKind(uint8_t kind) {
        for (int16_t slot : {kSat, kPartner}) {
            add(slot, kind, 0x01);
            readImages(slot);
            DeviceImages::SetSatFactoryProgram(slot, DeviceImages::Live);
            DeviceImages::state().SatParams[size_t(slot)][520] = 0;
            DeviceImages::state().SatInfoBlocks[size_t(slot)][common::Info::RecallMode] = 0;
            DeviceImages::state().SatInfoBlocks[size_t(slot)][common::Info::OutputMode] = 0;
        }
        dialogs.chooseNext(path("saved" + PF::ModelExtension(kind)));
        ASSERT_EQ(PF::SaveProgramToPC_SAT(kSat), PF::Result::Done);
        auto program = PF::DecodeProgram(fileBytes(path("saved" + PF::ModelExtension(kind))));
        ASSERT_TRUE(program.has_value());
        saved = *program;
        clearAll();
    }
    // The saved program with `bytes` put into its parameters, written as `name`.
    void writeProgram(const QString& name, const DeviceImages::SatParamImage& params) {
        PF::ProgramImage program = saved;
        program.params = params;
        writeFile(path(name), PF::EncodeProgram(program));
    }
    DeviceImages::SatParamImage savedWith(const Bytes& bytes) {
        auto params = saved.params;
        for (auto [at, value] : bytes) params[size_t(at)] = value;
        return params;
    }
    // The window shown on each of its pages in turn, as the user would page through it.
    void showEveryPage(int16_t slot) {
        for (int16_t page = 0; page < 5; ++page) {
            EditState::state().EditPage[size_t(slot)] = page;
            EditState::state().EditChannel[size_t(slot)] = page == 1 || page == 2 ? page : 0;
            platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
            EditSatRefresh::ShowDeviceParams(slot);
            EditSatRefresh::ShowOutputParams(slot);
        }
    }
    std::vector<uint8_t> unitParams(int16_t slot) {
        return sim(slot).read(common::kSatParamsAddress, common::kSatParamsSize);
    }
    void expectUnitHolds(int16_t slot, const DeviceImages::SatParamImage& record) {
        const auto device = common::satParamsRecordToDevice(record);
        const auto held = unitParams(slot);
        EXPECT_TRUE(std::equal(held.begin(), held.end(), device.begin()));
    }

    PF::ProgramImage saved;
};

// The parameters of a version-17 file the fuzzer found: the input delay at 65535 ms and 255 fine
// steps, the gate threshold and release beyond their tables, a Q code of 172, the
// output high passes at 65535 Hz.
const char* const kFuzzFoundParams =
    "53545544494f204c45465420202020200011838381fffffffffffaf58a64e40000140700000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000103070f1f3e"
    "000000000000000000000000010101020303040607090c0f13181f27303e4e000000000103070f1f3e1f3e7dfaf4e8d0"
    "a0408014191f28323f50647da0c8fa3b90f47620e8e240d0c44ea0889c4010d480201f3e7dfaf4e8d0a0408017171717"
    "1717171717172c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2cac2c2c2c2c2c2c171717171717171717171e"
    "1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e"
    "1e1e0349496e6e707075757474202046464949525220203132202020202020202020200000010100c81f841e00008383"
    "000000000000000000ffffffffdc0700054edc2003000000000000000000000000000000000000000000000101030307"
    "070f0f1f1f3f3f7d7dfafaf4f4e8e8d0d0a0a040401c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1e1e1e1e1e1e1e1e1e1e1e"
    "1e1e1e1e1e034c486f697767206846204946524920522020202020202020202020202020202002020000c8c81f1f8484"
    "1e1e00000000c8c809098282000000000000000064000004044e4e20200000fafa3b3b01010000000000070700000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";

struct RangeCase {
    const char* what;
    uint8_t kind;
    Bytes last;    // the last value a unit holds: loads
    Bytes beyond;  // one step beyond: refused
};

// Per family the edge of its control's range; bits that are switches (gate, loudness,
// compressor and limiter OFF, band bypass) are set so that only the value bits count.
const RangeCase kCases[] = {
    {"input delay 300 ms", 0, {{23, 1}, {24, 44}}, {{23, 1}, {24, 45}}},
    {"output delay 32767 ms", 4, {{338, 127}, {340, 255}}, {{338, 128}, {340, 0}}},
    {"gate threshold", 0, {{26, 6}}, {{26, 7}}},
    {"gate attack, gate OFF", 5, {{28, 0x80 | 25}}, {{28, 0x80 | 26}}},
    {"gate release", 0, {{27, 16}}, {{27, 17}}},
    {"input compressor threshold", 0, {{328, 200}}, {{328, 201}}},
    {"input compressor release, OFF", 0, {{330, 0x80 | 29}}, {{330, 0x80 | 30}}},
    {"output compressor ratio 33:1", 0, {{481, 31}}, {{481, 32}}},
    {"output compressor makeup", 7, {{484, 120}}, {{484, 121}}},
    {"peak limiter attack", 0, {{488, 36}}, {{488, 37}}},
    {"peak limiter release, OFF", 6, {{491, 0x80 | 20}}, {{491, 0x80 | 21}}},
    {"hard limiter step", 0, {{493, 22}}, {{493, 23}}},
    {"makeup 12 dB", 0, {{494, 120}, {517, 0}}, {{494, 120}, {517, 1}}},
    {"makeup hundredths", 4, {{518, 9}, {495, 3}}, {{518, 10}, {495, 3}}},
    {"L/H link", 0, {{496, 1}}, {{496, 2}}},
    {"input high pass 20 Hz", 0, {{32, 0}, {33, 20}}, {{32, 0}, {33, 19}}},
    {"output low pass 20 kHz", 0, {{353, 78}, {355, 32}}, {{353, 78}, {355, 33}}},
    {"output high pass 20 Hz", 5, {{346, 0}, {348, 20}}, {{346, 0}, {348, 19}}},
    {"input PEQ Q", 0, {{188 + 34, 100}}, {{188 + 34, 101}}},
    {"ROOM EQ gain, bypassed", 0, {{239 + 20, 0x80 | 60}}, {{239 + 20, 0x80 | 61}}},
    {"PRE X-OVER frequency", 3, {{86 + 45, 78}, {137 + 45, 32}}, {{86 + 45, 78}, {137 + 45, 33}}},
    {"output PEQ frequency 20 Hz", 0, {{373 + 15, 0}, {389 + 15, 20}}, {{373 + 15, 0}, {389 + 15, 19}}},
    {"output PEQ Q", 8, {{405 + 6, 100}}, {{405 + 6, 101}}},
    {"output PEQ gain", 0, {{421 + 1, 60}}, {{421 + 1, 61}}},
    // An input set holds 1024 taps, an output's 512.
    {"FIR crossover taps 512, FIR mode", 0, {{470, 2}, {472, 0}, {520, 1}}, {{470, 2}, {472, 1}, {520, 1}}},
    {"input FIR taps 1024", 5, {{324, 4}, {326, 0}}, {{324, 4}, {326, 1}}},
    // PEQ shapes run to 17 ("Ext"), crossover types to 22 ("<-75dB NXF") but the two "---" entries
    // 13 and 14, the MIR types without -6 and -18 dB/oct, the input filter's to 8 ("-24dB/oct BS"),
    // FIR windows to 10 ("Sine").
    {"input PEQ shape", 0, {{35 + 3, 17}}, {{35 + 3, 90}}},
    {"output PEQ shape", 4, {{357 + 5, 17}}, {{357 + 5, 18}}},
    {"output high-pass type", 0, {{345, 22}}, {{345, 195}}},
    {"output low-pass type 13", 0, {{350, 12}}, {{350, 13}}},
    {"output high-pass type 14", 4, {{344, 15}}, {{344, 14}}},
    {"input filter type", 3, {{31, 8}}, {{31, 9}}},
    {"MIR low-pass type", 0, {{524, 22}}, {{524, 23}}},
    {"MIR high-pass type -18dB/oct", 0, {{521, 6}}, {{521, 5}}},
    {"FIR window", 8, {{516, 10}}, {{516, 11}}},
};

}  // namespace

class OutOfRangeFiles : public SatProgramRangeTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(OutOfRangeFiles, AreRefusedWholeWhileTheEdgeLoads) {
    const RangeCase& c = GetParam();
    unitsOfKind(c.kind);
    const QString ext = PF::ModelExtension(c.kind);
    const auto unitBefore = live();
    const auto partnerBefore = live(kPartner);
    const auto readbackBefore = DeviceImages::state().SatReadback[kSat];
    const auto tapsBefore = FirTaps::state().InputFirTaps[kSat];
    const auto deviceBefore = unitParams(kSat);

    writeProgram("beyond" + ext, savedWith(c.beyond));
    boxes.clear();
    dialogs.chooseNext(path("beyond" + ext));
    EXPECT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Refused);
    ASSERT_EQ(boxes.shown().size(), 1u) << "no question about linked units either";
    EXPECT_EQ(boxes.shown()[0].text, QString("Wrong file"));
    EXPECT_EQ(boxes.shown()[0].title, QString("Can't load File"));
    EXPECT_TRUE(sim(kSat).received().empty());
    EXPECT_TRUE(sim(kPartner).received().empty());
    EXPECT_EQ(live(), unitBefore);
    EXPECT_EQ(DeviceImages::state().SatReadback[kSat], readbackBefore);
    EXPECT_EQ(FirTaps::state().InputFirTaps[kSat], tapsBefore);
    EXPECT_EQ(live(kPartner), partnerBefore);
    EXPECT_EQ(unitParams(kSat), deviceBefore);
    const auto fault = SatParamRanges::FirstOutOfRange(savedWith(c.beyond), c.kind);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->byte, c.beyond.front().first) << fault->parameter.toStdString();

    // The edge loads, also into the linked unit, and stays what both units hold.
    writeProgram("edge" + ext, savedWith(c.last));
    boxes.clear();
    boxes.answerNext(platform::Answer::Yes);
    dialogs.chooseNext(path("edge" + ext));
    ASSERT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Done);
    auto expected = savedWith(c.last);
    std::copy_n("edge            ", 16, expected.begin());
    showEveryPage(kSat);
    showEveryPage(kPartner);
    EXPECT_EQ(live(), expected) << differences(live(), expected);
    expectUnitHolds(kSat, expected);
    EXPECT_EQ(live(kPartner), expected);
    expectUnitHolds(kPartner, expected);
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, OutOfRangeFiles, testing::ValuesIn(kCases));

struct KeptCase {
    const char* what;
    uint8_t kind;
    Bytes bytes;
};

// What units hold beyond their controls' ranges: source gains above 0 dB, unequal linked makeups, a
// FIR crossover of no taps; kinds 6 and 7 have no makeup fader and no L/H link; switch, source and
// mute bytes and the room correction are shown as they are.
const KeptCase kKept[] = {
    {"makeup without a fader", 6, {{494, 250}, {517, 77}, {496, 9}}},
    {"makeup without a fader", 7, {{495, 200}, {518, 12}}},
    {"source gains above 0 dB", 0, {{18, 140}, {19, 255}}},
    {"L/H link of unequal makeups", 5, {{496, 1}, {494, 57}, {495, 58}}},
    {"FIR taps 0, IIR mode", 0, {{470, 0}, {472, 0}, {520, 0}}},
    {"input and output gains above +12 dB", 3, {{20, 200}, {335, 255}}},
    {"output delay 41 ms and 50 fine steps", 4, {{338, 0}, {340, 41}, {343, 50}}},
    {"Lo-Boost 110 % and Hi-Boost 255 %", 0, {{30, 110}, {29, 255}}},
    {"Lo-Boost 127 %, OFF, and Hi-Boost 101 %", 5, {{30, 0x80 | 127}, {29, 101}}},
    {"mutes, polarity and source bits", 0, {{21, 7}, {22, 9}, {336, 0xFF}, {337, 0xFC}, {17, 0xFF}}},
    {"room correction off the 5 % grid", 0, {{500, 37}}},
    {"FIR crossover taps off the list, IIR mode", 0, {{470, 0}, {472, 40}, {471, 1}, {473, 200}, {520, 0}}},
    {"FIR crossover taps off the list, MIR mode", 0, {{470, 0}, {472, 40}, {471, 1}, {473, 200}, {520, 2}}},
};

class DefinedFiles : public SatProgramRangeTest, public testing::WithParamInterface<KeptCase> {};

TEST_P(DefinedFiles, LoadAsTheyAre) {
    const KeptCase& c = GetParam();
    unitsOfKind(c.kind);
    const QString ext = PF::ModelExtension(c.kind);
    writeProgram("kept" + ext, savedWith(c.bytes));
    dialogs.chooseNext(path("kept" + ext));
    boxes.answerNext(platform::Answer::No);
    ASSERT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Done);
    showEveryPage(kSat);
    auto expected = savedWith(c.bytes);
    std::copy_n("kept            ", 16, expected.begin());
    EXPECT_EQ(live(), expected) << differences(live(), expected);
    expectUnitHolds(kSat, expected);
}

INSTANTIATE_TEST_SUITE_P(ShownAsTheyAre, DefinedFiles, testing::ValuesIn(kKept));

TEST_P(OutOfRangeFiles, AreNeverSavedWhileTheEdgeIs) {
    const RangeCase& c = GetParam();
    unitsOfKind(c.kind);
    const QString ext = PF::ModelExtension(c.kind);
    const auto edge = savedWith(c.last);
    const auto beyond = savedWith(c.beyond);

    live() = beyond;
    boxes.clear();
    const size_t asked = dialogs.shown().size();
    EXPECT_EQ(PF::SaveProgramToPC_SAT(kSat), PF::Result::Refused);
    EXPECT_EQ(dialogs.shown().size(), asked) << "refused before a name is asked";
    const auto fault = SatParamRanges::FirstOutOfRange(beyond, c.kind);
    ASSERT_TRUE(fault.has_value());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QString("Can't save File"));
    expectRefusedFor(boxes.shown()[0].text, kSat);
    EXPECT_TRUE(sim(kSat).received().empty());

    // What the unit may hold is saved, and the file is one Load takes.
    live() = edge;
    boxes.clear();
    dialogs.chooseNext(path("edge" + ext));
    ASSERT_EQ(PF::SaveProgramToPC_SAT(kSat), PF::Result::Done);
    const auto program = PF::DecodeProgram(fileBytes(path("edge" + ext)));
    ASSERT_TRUE(program.has_value());
    EXPECT_FALSE(SatParamRanges::FirstOutOfRange(program->params, c.kind).has_value());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SatProgramRangeTest, TheFileTheFuzzerFoundIsRefused) {
    unitsOfKind(0);
    const QByteArray hex(kFuzzFoundParams);
    ASSERT_EQ(hex.size(), 2 * 576);
    const QByteArray params = QByteArray::fromHex(hex);
    EXPECT_EQ(uint8_t(params[519]), DeviceImages::state().SatInfoBlocks[kSat][common::Info::OutputMode])
        << "it passes the output-mode check";
    platform::ByteWriter w;
    w.i16(17);
    w.zeros(384);
    w.bytes(reinterpret_cast<const uint8_t*>(params.constData()), size_t(params.size()));
    const QByteArray view = ViewStates::encode(ViewStates::StoredViewState{});
    w.bytes(reinterpret_cast<const uint8_t*>(view.constData()), size_t(view.size()));
    const auto eq = DeviceImages::EncodeFirEqTarget(DeviceImages::FirEqTarget{});
    w.bytes(eq.data(), eq.size());
    writeFile(path("found.sat"), w.data());
    ASSERT_TRUE(PF::DecodeProgram(fileBytes(path("found.sat"))).has_value()) << "a whole file, well formed";

    const auto before = live();
    const auto deviceBefore = unitParams(kSat);
    dialogs.chooseNext(path("found.sat"));
    EXPECT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Refused);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString("Wrong file"));
    EXPECT_TRUE(sim(kSat).received().empty());
    EXPECT_TRUE(sim(kPartner).received().empty());
    EXPECT_EQ(live(), before);
    EXPECT_EQ(unitParams(kSat), deviceBefore);
}

TEST_F(SatProgramRangeTest, TheChineseWindowRefusesInChinese) {
    unitsOfKind(0);
    globals().LanguageFlag = 1;
    writeProgram("beyond.sat", savedWith({{26, 7}}));
    dialogs.chooseNext(path("beyond.sat"));
    EXPECT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Refused);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("错误的文件"));
    EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8("无法调入文件"));
    EXPECT_TRUE(sim(kSat).received().empty());
}

// ---- The SUB's program files, judged by the same table -------------------------------------------

namespace {

namespace SPF = editor::SubProgramFile;

struct SubRangeCase {
    const char* what;
    Bytes last;    // the last value a unit holds: loads
    Bytes beyond;  // one step beyond: refused
};

// SUB delays: 200 ms in and 47/48 ms fine, outputs to the 32767 ms a unit may report; HP/LP types
// 0..8 ("-24dB/oct BS"); PEQ shapes 0..17 ("Ext"), gain codes 0..60. The dynamics, a hard limiter
// and makeup past their faders among them, hold any code, as a unit or a program file may.
const SubRangeCase kSubCases[] = {
    {"input delay 200 ms", {{23, 0}, {24, 200}}, {{23, 0}, {24, 201}}},
    {"output delay 32767 ms", {{67, 127}, {68, 255}}, {{67, 128}, {68, 0}}},
    {"input delay fine steps", {{25, 47}}, {{25, 48}}},
    {"output high-pass type", {{70, 8}}, {{70, 195}}},
    {"output low-pass type", {{73, 8}}, {{73, 9}}},
    {"input PEQ shape", {{34 + 2, 17}}, {{34 + 2, 90}}},
    {"output PEQ gain, bypassed", {{109 + 3, 0x80 | 60}}, {{109 + 3, 0x80 | 61}}},
};

class SubProgramRanges : public sattest::ProgramFileFixture, public testing::WithParamInterface<SubRangeCase> {
protected:
    // Two SUBs, not linked, the file saved from the first.
    void SetUp() override {
        ProgramFileFixture::SetUp();
        for (int16_t slot : {kSat, kPartner}) {
            add(slot, 1, 0x00);
            readImages(slot);
            DeviceImages::state().SubInfoBlocks[size_t(slot)][common::Info::LinkGroups] = 0;
        }
        dialogs.chooseNext(path("saved.sub"));
        ASSERT_EQ(SPF::SaveProgramToPC_SUB(kSat), SPF::Result::Done);
        auto program = SPF::DecodeProgram(fileBytes(path("saved.sub")));
        ASSERT_TRUE(program.has_value());
        saved = *program;
        clearAll();
    }
    DeviceImages::SubParamImage savedWith(const Bytes& bytes) const {
        auto params = saved.params;
        for (auto [at, value] : bytes) params[size_t(at)] = value;
        return params;
    }
    void writeProgram(const QString& name, const DeviceImages::SubParamImage& params) {
        SPF::ProgramImage program = saved;
        program.params = params;
        writeFile(path(name), SPF::EncodeProgram(program));
    }
    static DeviceImages::SubParamImage& subLive() { return DeviceImages::state().SubParams[kSat]; }
    std::vector<uint8_t> unitParams() { return sim(kSat).read(common::kSubParamsAddress, common::kSubParamsSize); }

    SPF::ProgramImage saved;
};

}  // namespace

TEST_P(SubProgramRanges, AreRefusedWithNothingSentWhileTheEdgeLoadsIntoTheUnit) {
    const SubRangeCase& c = GetParam();
    const auto before = subLive();
    const auto unitBefore = unitParams();
    writeProgram("beyond.sub", savedWith(c.beyond));
    boxes.clear();
    dialogs.chooseNext(path("beyond.sub"));
    EXPECT_EQ(SPF::LoadProgramFromPC_SUB(kSat), SPF::Result::Refused);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString("Wrong file"));
    EXPECT_EQ(boxes.shown()[0].title, QString("Can't load File"));
    EXPECT_TRUE(sim(kSat).received().empty());
    EXPECT_EQ(subLive(), before);
    EXPECT_EQ(unitParams(), unitBefore);
    const auto fault = SubParamRanges::FirstOutOfRange(savedWith(c.beyond));
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->byte, c.beyond.front().first) << fault->parameter.toStdString();

    writeProgram("edge.sub", savedWith(c.last));
    boxes.clear();
    dialogs.chooseNext(path("edge.sub"));
    ASSERT_EQ(SPF::LoadProgramFromPC_SUB(kSat), SPF::Result::Done);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    auto expected = savedWith(c.last);
    std::copy_n("edge            ", 16, expected.begin());
    EXPECT_EQ(subLive(), expected);
    const auto held = unitParams();
    EXPECT_TRUE(std::equal(held.begin(), held.end(), expected.begin()));
}

TEST_P(SubProgramRanges, AreNeverSavedWhileTheEdgeIs) {
    const SubRangeCase& c = GetParam();
    subLive() = savedWith(c.beyond);
    boxes.clear();
    const size_t asked = dialogs.shown().size();
    EXPECT_EQ(SPF::SaveProgramToPC_SUB(kSat), SPF::Result::Refused);
    EXPECT_EQ(dialogs.shown().size(), asked) << "refused before a name is asked";
    const auto fault = SubParamRanges::FirstOutOfRange(subLive());
    ASSERT_TRUE(fault.has_value());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QString("Can't save File"));
    expectRefusedFor(boxes.shown()[0].text, kSat);

    subLive() = savedWith(c.last);
    boxes.clear();
    dialogs.chooseNext(path("edge.sub"));
    ASSERT_EQ(SPF::SaveProgramToPC_SUB(kSat), SPF::Result::Done);
    const auto program = SPF::DecodeProgram(fileBytes(path("edge.sub")));
    ASSERT_TRUE(program.has_value());
    EXPECT_FALSE(SubParamRanges::FirstOutOfRange(program->params).has_value());
    EXPECT_TRUE(boxes.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, SubProgramRanges, testing::ValuesIn(kSubCases));

TEST_F(SatWindows, WithTheWindowOpenTheEdgeOfEveryFamilyStaysWhatTheUnitHolds) {
    addSat(1, 0);
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);
    testsupport::ScriptedFileDialogs dialogs;
    QTemporaryDir dir;
    auto& images = DeviceImages::state();
    images.SatInfoBlocks[1][common::Info::RecallMode] = 0;
    DeviceImages::SetSatFactoryProgram(1, DeviceImages::Live);
    dialogs.chooseNext(dir.filePath("edge.sat"));
    ASSERT_EQ(PF::SaveProgramToPC_SAT(1), PF::Result::Done);
    QFile saved(dir.filePath("edge.sat"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    saved.close();
    auto program = PF::DecodeProgram(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                              size_t(bytes.size())));
    ASSERT_TRUE(program.has_value());

    auto write = [&](const QString& name, const PF::ProgramImage& p) {
        const auto file = PF::EncodeProgram(p);
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
    };
    // Every family at once at the last value its control holds (kind 0 has every control).
    PF::ProgramImage edge = *program;
    edge.params[520] = 0;
    // The outputs' makeups differ here, and the crossover stays in its IIR mode.
    const auto together = [](const RangeCase& c) {
        return c.last.front().first != 496 &&
               std::none_of(c.last.begin(), c.last.end(), [](auto byte) { return byte.first == 520; });
    };
    for (const RangeCase& c : kCases)
        if (together(c))
            for (auto [at, value] : c.last) edge.params[size_t(at)] = value;
    write("edge.sat", edge);
    sim(1).clearReceived();
    dialogs.chooseNext(dir.filePath("edge.sat"));
    ASSERT_EQ(PF::LoadProgramFromPC_SAT(1), PF::Result::Done) << boxes.texts().join("|").toStdString();
    auto expected = edge.params;
    std::copy_n("edge            ", 16, expected.begin());
    for (int16_t page : {0, 1, 2, 3, 4, 2, 1, 0}) window->SetPageTab(1, page);
    EXPECT_EQ(images.SatParams[1], expected) << differences(images.SatParams[1], expected);
    const auto device = common::satParamsRecordToDevice(expected);
    const auto held = sim(1).read(common::kSatParamsAddress, common::kSatParamsSize);
    EXPECT_TRUE(std::equal(held.begin(), held.end(), device.begin()));

    // A shape beyond "Ext": only the window would have held it back.
    PF::ProgramImage beyond = edge;
    beyond.params[35] = 18;
    write("beyond.sat", beyond);
    sim(1).clearReceived();
    boxes.clear();
    dialogs.chooseNext(dir.filePath("beyond.sat"));
    EXPECT_EQ(PF::LoadProgramFromPC_SAT(1), PF::Result::Refused);
    EXPECT_TRUE(sim(1).received().empty());
    EXPECT_EQ(images.SatParams[1], expected) << differences(images.SatParams[1], expected);
}

// Values a unit holds beyond the window's controls stay while the pages show them; what the user
// types replaces them, though the control already stands at its end.
TEST_F(SatWindows, ValuesBeyondTheControlsStayUntilTheUserTypesOthers) {
    addSat(1, 0);
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);
    auto& p = DeviceImages::state().SatParams[1];
    const auto unitHolds = [&](int at) {
        return sim(1).read(uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(at)), 1)[0];
    };
    struct Held { int at; uint8_t value; };
    const Held held[] = {{30, 0x80 | 110}, {29, 255}, {18, 140}, {common::SatParam::InputCompRatio, 31}};
    for (const Held& h : held) p[size_t(h.at)] = h.value;
    for (int16_t page : {0, 1, 2, 3, 4, 2, 1, 0}) window->SetPageTab(1, page);
    for (const Held& h : held) EXPECT_EQ(p[size_t(h.at)], h.value) << h.at;

    testsupport::typeInto(window->TextDLF[0], "100");
    testsupport::typeInto(window->TextDLF[1], "100");
    testsupport::typeInto(window->TextGainSrc[0], "0");
    testsupport::typeInto(window->CmpText[1], "32");
    const Held typed[] = {{30, 0x80 | 100}, {29, 100}, {18, 131}, {common::SatParam::InputCompRatio, 30}};
    for (const Held& t : typed) {
        EXPECT_EQ(p[size_t(t.at)], t.value) << t.at;
        EXPECT_EQ(unitHolds(t.at), t.value) << t.at;
    }
}
