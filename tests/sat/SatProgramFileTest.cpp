/*
 * Saves a SAT unit's program to a file and loads files back, checking the result against the
 * editor's tables and a simulated unit. A test queues a path in the scripted dialog, calls the
 * save or load, then looks at the result code, the message boxes, the live parameters and the
 * commands the simulator received. The parameter, info and tap tables are global and indexed by
 * slot, so tests copy what they will compare before they overwrite it. The logs are cleared just
 * before a load, so that what they then hold comes from that load.
 */
#include "editor/sat/SatProgramFile.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirEqTargetCodec.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/transport/ModFirTransfer.h"
#include "platform/base/ByteStream.h"
#include "platform/packer/BlockPacker.h"
#include "tests/sat/ProgramFileFixture.h"

#include <limits>
#include <random>

using namespace editor;
namespace PF = editor::SatProgramFile;

namespace {

// Starts each test with one unit of kind 0 in slot kSat, its images read and the factory program
// live.
class SatProgramFileTest : public sattest::ProgramFileFixture {
protected:
    void SetUp() override {
        ProgramFileFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure in the base SetUp
        // would otherwise return here and run on with a half-built fixture.
        if (HasFatalFailure()) return;
        add(kSat, 0, 0x01);
        readImages(kSat);
        // A program a unit can hold: the simulator's own pattern runs past the controls' ranges.
        DeviceImages::SetSatFactoryProgram(kSat, DeviceImages::Live);
    }
    // Returns a reference into the global table: assigning through it changes the info block that
    // the save and load work with.
    DeviceImages::DeviceInfoBlock& info() { return DeviceImages::state().SatInfoBlocks[kSat]; }
    // Taps of every set from a seed, as the unit would hold them.
    void fillTaps(unsigned seed) {
        // A fixed seed gives the same sequence on every run, and different seeds give different
        // taps. The mask keeps the low 24 bits, so values lie in 0 to 16777215 and are not
        // negative.
        std::mt19937 rng(seed);
        auto& t = FirTaps::state();
        for (auto& set : t.InputFirTaps[kSat]) for (auto& v : set) v = int32_t(rng() & 0xFFFFFF);
        for (auto& set : t.OutputFirTaps[kSat]) for (auto& v : set) v = int32_t(rng() & 0xFFFFFF);
    }
    // The unit's taps read back from the device into fresh tables.
    std::pair<FirTaps::InputTaps, FirTaps::OutputTaps> deviceTaps() {
        // Emptied first, so that a tap which is not read back cannot pass as a leftover of the
        // editor's own. This discards the editor's tap tables: copy them before calling if they
        // are still needed.
        FirTaps::reset();
        // Output 0 with sets 0 and 1 reads the input taps, outputs 1 and 2 with set 2 read the
        // output taps. A read that works returns -1.
        for (int16_t n = 0; n < 2; ++n) EXPECT_EQ(ModFirTransfer::ReadSatFirBlock(kSat, 0, n), -1);
        for (int16_t o = 1; o <= 2; ++o) EXPECT_EQ(ModFirTransfer::ReadSatFirBlock(kSat, o, 2), -1);
        return {FirTaps::state().InputFirTaps[kSat], FirTaps::state().OutputFirTaps[kSat]};
    }
    // The bytes come in the unit's own order, which differs from the editor's record: compare them
    // with satParamsRecordToDevice(record), not with live().
    std::vector<uint8_t> deviceParams() {
        return sim(kSat).read(common::kSatParamsAddress, common::kSatParamsSize);
    }
};

}  // namespace

TEST_F(SatProgramFileTest, SaveThenLoadGivesBackTheSameUnit) {
    // A program of values the unit can hold: the factory program with its own gains and gate.
    DeviceImages::SetSatFactoryProgram(kSat, DeviceImages::Live);
    live()[20] = 140;
    live()[26] = 3;
    live()[520] = 0;  // a crossover mode the unit has, so all 512 output taps are its own
    // With no recall bit set the load may replace every byte, which the comparison of the whole
    // record below relies on.
    info()[common::Info::RecallMode] = 0;
    info()[common::Info::OutputMode] = 0;
    live()[519] = 0;  // what a save writes there (the output mode), and keeps
    // Both secrets are made nonzero, so that the zeros found in the file show that the save
    // cleared them.
    info()[common::Info::AdminPassword] = '9';
    info()[common::Info::WlanKey] = 'k';
    fillTaps(1);
    const auto savedParams = live();
    const auto savedInput = FirTaps::state().InputFirTaps[kSat];
    const auto savedOutput = FirTaps::state().OutputFirTaps[kSat];

    // Typed without an extension: the model's is added, the whole name is the program name.
    dialogs.chooseNext(path("Studio monitor left"));
    ASSERT_EQ(PF::SaveProgramToPC_SAT(kSat), PF::Result::Done);
    EXPECT_TRUE(sim(kSat).received().empty()) << "saving sends nothing";
    EXPECT_EQ(live(), savedParams) << "the unit keeps its own program name";
    const auto file = fileBytes(path("Studio monitor left.sat"));
    ASSERT_FALSE(file.empty());
    const auto decoded = PF::DecodeProgram(file);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->version, 97);
    // The name field holds 16 bytes: the 19 characters of "Studio monitor left" are cut after the
    // "l".
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(decoded->params.data()), 16), QByteArray("Studio monitor l"));
    EXPECT_EQ(decoded->info[common::Info::AdminPassword], 0) << "no secret in a file";
    EXPECT_EQ(decoded->info[common::Info::WlanKey], 0);
    for (int32_t t : decoded->view.InputTaps) ASSERT_EQ(t, 0) << "taps travel only in the packed block";

    // Everything changes on the unit, then the file comes back.
    for (int i = 16; i < 576; ++i) live()[size_t(i)] = 0;
    // Another seed than the saved taps had, so a match after the load cannot come from taps that
    // were simply left in place.
    fillTaps(2);
    clearAll();
    dialogs.chooseNext(path("Studio monitor left.sat"));
    ASSERT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Done);

    // The load names the program after the file, so the record differs from the saved one in its
    // first 16 bytes only.
    auto expected = savedParams;
    std::copy_n("Studio monitor l", 16, expected.begin());
    EXPECT_EQ(live(), expected);
    const auto onDevice = deviceParams();
    const auto expectedDevice = common::satParamsRecordToDevice(expected);
    EXPECT_TRUE(std::equal(onDevice.begin(), onDevice.end(), expectedDevice.begin())) << "the unit holds the file";

    // Parameter blocks, then the tap blocks of the four sets, then apply: nothing else.
    const auto cmds = commands(kSat);
    // Must be fatal: back() on an empty list is undefined, and so would be the check that follows.
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.back(), 27);
    for (size_t i = 0; i + 1 < cmds.size(); ++i) ASSERT_EQ(cmds[i], 23) << i;
    EXPECT_EQ(sim(kSat).appliedCount(), 1);

    // Read from the unit and not from the editor's tables, which shows that the taps were really
    // sent.
    const auto [input, output] = deviceTaps();
    EXPECT_EQ(input, savedInput);
    EXPECT_EQ(output, savedOutput);
}

// Each byte gets one value in the file and another on the unit. Byte 20, for example, is 131 in
// the file and 100 on the unit, so finding 100 after the load shows that the file's value was held
// back.
TEST_F(SatProgramFileTest, TheRecallModeProtectsTheUnitsOwnBytes) {
    live()[21] = 1; live()[336] = 3; live()[17] = 5; live()[20] = 131;
    dialogs.chooseNext(path("p.sat"));
    ASSERT_EQ(PF::SaveProgramToPC_SAT(kSat), PF::Result::Done);
    live()[21] = 0; live()[336] = 0; live()[17] = 2; live()[20] = 100;
    info()[common::Info::RecallMode] = 0x07;
    dialogs.chooseNext(path("p.sat"));
    ASSERT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Done);
    EXPECT_EQ(live()[21], 0);
    EXPECT_EQ(live()[336], 0);
    EXPECT_EQ(live()[17], 2);
    EXPECT_EQ(live()[20], 100);
}

TEST_F(SatProgramFileTest, AVersion17FileLoadsAndLeavesTheTapsAlone) {
    DeviceImages::SetSatFactoryProgram(kSat, DeviceImages::Live);
    live()[20] = 140;
    // Byte 519 has to agree with the unit's output mode, or the load refuses the file as a
    // mismatch. It is set again below because the wiping loop clears it.
    live()[519] = info()[common::Info::OutputMode];
    live()[520] = 0;
    // A copy, not a reference: the loop below wipes the live record, so that the final match can
    // only come from the file.
    const DeviceImages::SatParamImage params = live();
    for (int i = 16; i < 576; ++i) live()[size_t(i)] = 0;
    live()[519] = info()[common::Info::OutputMode];
    live()[520] = 0;
    ViewStates::StoredViewState view;
    view.ViewWords[38] = 1;
    view.ViewWords[6] = 1;  // a file must never log anyone in
    view.ProgramNames[0] = "first";
    platform::ByteWriter w;
    // The order of the writes is the file's layout: version, 384 bytes left zero, the 576
    // parameter bytes, the view state, the EQ target. No taps are written.
    w.i16(17);
    w.zeros(384);
    w.bytes(params.data(), params.size());
    const QByteArray v = ViewStates::encode(view);
    w.bytes(reinterpret_cast<const uint8_t*>(v.constData()), size_t(v.size()));
    const auto eq = DeviceImages::EncodeFirEqTarget(DeviceImages::FirEqTarget{});
    w.bytes(eq.data(), eq.size());
    writeFile(path("old.sat"), w.data());

    fillTaps(3);
    info()[common::Info::RecallMode] = 0;
    live()[520] = 0;  // the same tap counts are read before and after
    const auto before = deviceTaps();
    // Follows deviceTaps(), so that its reads cannot count among the at most four commands allowed
    // below.
    clearAll();
    ViewStates::SetUserLevel(kSat, 0);
    dialogs.chooseNext(path("old.sat"));
    ASSERT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Done) << boxes.texts().join("|").toStdString();
    auto expected = params;
    // A name shorter than the field is filled up with spaces to 16 characters.
    std::copy_n("old             ", 16, expected.begin());
    EXPECT_EQ(live(), expected);
    for (int c : commands(kSat)) EXPECT_TRUE(c == 23 || c == 27) << c;
    EXPECT_LE(commands(kSat).size(), 4u) << "only the parameter blocks and apply: no taps";
    EXPECT_EQ(ViewStates::UserLevel(kSat), 0);
    EXPECT_EQ(deviceTaps(), before);
}

// Each bad file is made from one good save with a single thing wrong, so the message it gets
// belongs to that fault. The good file loads at the end, which shows that the base itself was not
// the reason.
TEST_F(SatProgramFileTest, BadFilesAreRefusedWithTheirMessageAndChangeNothing) {
    dialogs.chooseNext(path("good.sat"));
    ASSERT_EQ(PF::SaveProgramToPC_SAT(kSat), PF::Result::Done);
    const auto good = fileBytes(path("good.sat"));
    auto truncated = good; truncated.resize(good.size() - 10);
    auto trailing = good; trailing.push_back(1);
    auto flipped = good; flipped[12] ^= 0xFF;  // inside the first packed block
    // Makes the version neither 97 nor 17, the two that load in these tests.
    auto version = good; version[0] = 18;
    auto otherMode = PF::DecodeProgram(good);
    ASSERT_TRUE(otherMode.has_value());
    // The file stays well formed and decodes; only its output mode disagrees with the unit, hence
    // a message of its own.
    otherMode->params[519] = 1;
    // The FIR wizard's EQ target that travels with the program: a frequency that is no number, a
    // gain that is infinite.
    auto nanTarget = PF::DecodeProgram(good), infiniteGain = nanTarget;
    ASSERT_TRUE(nanTarget.has_value());
    // NaN compares false with every number, so a test for "below the minimum or above the maximum"
    // alone would let it through.
    nanTarget->eqTarget.BandFreq[3] = std::numeric_limits<double>::quiet_NaN();
    infiniteGain->eqTarget.BandGain[9] = -std::numeric_limits<double>::infinity();

    struct Case { QString name; std::vector<uint8_t> bytes; QString text; QString title; };
    const std::vector<Case> cases = {
        {"empty.sat", {}, "Wrong file", "Can't load File"},
        {"short.sat", truncated, "Wrong file", "Can't load File"},
        {"long.sat", trailing, "Wrong file", "Can't load File"},
        {"flip.sat", flipped, "Wrong file", "Can't load File"},
        {"v18.sat", version, "Wrong file", "Can't load File"},
        {"nan.sat", PF::EncodeProgram(*nanTarget), "Wrong file", "Can't load File"},
        {"infinite.sat", PF::EncodeProgram(*infiniteGain), "Wrong file", "Can't load File"},
        {"bridged.sat", PF::EncodeProgram(*otherMode), "The file mismatch with the System settings.", "Can't Load"},
        {"model.210", good, "Wrong File extension", "Can't Load"},
    };
    // Taken once for all the cases: a refused load that changed something would fail its own
    // comparison and not be hidden by a fresh copy.
    const auto paramsBefore = live();
    const auto targetBefore = DeviceImages::EncodeFirEqTarget(DeviceImages::state().FirEqTargets[kSat]);
    for (const Case& c : cases) {
        writeFile(path(c.name), c.bytes);
        // Cleared for each case, so that exactly one box, at index 0, is this file's message.
        boxes.clear();
        clearAll();
        dialogs.chooseNext(path(c.name));
        EXPECT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Refused) << c.name.toStdString();
        ASSERT_EQ(boxes.shown().size(), 1u) << c.name.toStdString();
        EXPECT_EQ(boxes.shown()[0].text, c.text) << c.name.toStdString();
        EXPECT_EQ(boxes.shown()[0].title, c.title) << c.name.toStdString();
        EXPECT_TRUE(sim(kSat).received().empty()) << c.name.toStdString();
        EXPECT_EQ(live(), paramsBefore) << c.name.toStdString();
        EXPECT_EQ(DeviceImages::EncodeFirEqTarget(DeviceImages::state().FirEqTargets[kSat]), targetBefore)
            << c.name.toStdString();
        EXPECT_TRUE(QFile::exists(path(c.name))) << "a refused file is never deleted";
    }
    // A name that does not exist: told, and no file is created.
    boxes.clear();
    dialogs.chooseNext(path("missing.sat"));
    EXPECT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Refused);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString(" File not found. Try again."));
    EXPECT_EQ(boxes.shown()[0].title, QString(" Error"));
    EXPECT_FALSE(QFile::exists(path("missing.sat")));
    // Upper-case extensions load: the comparison ignores case.
    writeFile(path("UPPER.SAT"), good);
    // Comes last because this load succeeds and replaces the unit's program, which the comparisons
    // above need unchanged.
    dialogs.chooseNext(path("UPPER.SAT"));
    EXPECT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Done);
}

TEST_F(SatProgramFileTest, NamesOutsidePrintableAsciiAreRefused) {
    boxes.clear();
    dialogs.chooseNext(path(QString::fromUtf8("Bühne.sat")));
    EXPECT_EQ(PF::SaveProgramToPC_SAT(kSat), PF::Result::Refused);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QString("Can't save the file."));
    EXPECT_FALSE(QFile::exists(path(QString::fromUtf8("Bühne.sat"))));
    // Here -1 means that nothing in the name is refused, which holds for the empty name too.
    EXPECT_EQ(PF::CheckProgramFileName("", 0), -1);
    EXPECT_EQ(PF::CheckProgramFileName("Plain name 1", 1), -1);
}

TEST_F(SatProgramFileTest, ALinkedUnitGetsTheProgramWhenTheUserAgrees) {
    // Slot 2 gets the same kind and link argument as kSat, which makes it a linked unit that the
    // load asks about.
    add(2, 0, 0x01);
    readImages(2);
    DeviceImages::SetSatFactoryProgram(2, DeviceImages::Live);
    dialogs.chooseNext(path("shared.sat"));
    ASSERT_EQ(PF::SaveProgramToPC_SAT(kSat), PF::Result::Done);
    clearAll();
    // Queued before the load, because the question comes up inside the call.
    boxes.answerNext(platform::Answer::Yes);
    dialogs.chooseNext(path("shared.sat"));
    ASSERT_EQ(PF::LoadProgramFromPC_SAT(kSat), PF::Result::Done);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString("Load the program also to the linked device(s)?"));
    EXPECT_EQ(boxes.shown()[0].title, QString("Load Program"));
    EXPECT_FALSE(commands(2).empty());
    // The linked unit's commands end with apply (27) as well, so it gets a complete load of its
    // own.
    EXPECT_EQ(commands(2).back(), 27);
}
