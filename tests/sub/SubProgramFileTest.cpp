// SUB program files saved and loaded against simulated units: the bytes of the file, what a load
// puts into the unit and its linked SUBs, and the refusals.
#include "tests/sub/SubWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/SubProgramFile.h"
#include "editor/transport/ModBlockTransfer.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using namespace editor;
using namespace subtest;
namespace SubParam = common::SubParam;
namespace Info = common::Info;
using Result = SubProgramFile::Result;

class SubProgramFiles : public SubWindowA {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    static QByteArray bytesOf(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString programName(int16_t slot) const {
        return QString::fromLatin1(reinterpret_cast<const char*>(params(slot).data()), 16);
    }
    QTemporaryDir dir;
    testsupport::ScriptedFileDialogs dialogs;
};

// Save, load, save: the same file, 688 bytes before the names are read and 816 after.
TEST_F(SubProgramFiles, SaveLoadSaveGivesTheSameFile) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        auto& names = ModBlockTransfer::state().ProgramNames[A];
        for (int p = 0; p < 8; ++p) names[size_t(p)] = named ? QString("Program %1 name").arg(p + 1).leftJustified(16, ' ') : QString();
        const QString ownName = programName(A);
        dialogs.chooseNext(path("Club.sub"));
        ASSERT_EQ(SubProgramFile::SaveProgramToPC_SUB(A), Result::Done);
        const QByteArray first = bytesOf(path("Club.sub"));
        EXPECT_EQ(first.size(), named ? 816 : 688);
        EXPECT_EQ(first.mid(0, 2), QByteArray("\x12\x00", 2));
        // The file names the program after itself; the unit keeps its own name.
        EXPECT_EQ(first.mid(2 + 384, 16), QByteArray("Club            "));
        EXPECT_EQ(programName(A), ownName);

        boxes.answerNext(platform::Answer::No);  // not to the linked units
        dialogs.chooseNext(path("Club.sub"));
        ASSERT_EQ(SubProgramFile::LoadProgramFromPC_SUB(A), Result::Done);
        EXPECT_EQ(programName(A), QStringLiteral("Club            "));
        dialogs.chooseNext(path("Again.sub"));
        ASSERT_EQ(SubProgramFile::SaveProgramToPC_SUB(A), Result::Done);
        QByteArray second = bytesOf(path("Again.sub"));
        second.replace(2 + 384, 16, QByteArray("Club            "));
        EXPECT_EQ(second, first);
    }
    EXPECT_TRUE(window->LabelTitleBar->text().endsWith(QStringLiteral(" - Club.sub")));
}

// The unit takes the file's record at once (block write, command 27); its recall mode keeps mute
// and input gain (220 = 5) and takes the input source from the file.
TEST_F(SubProgramFiles, LoadWritesTheUnitAndKeepsWhatItsRecallModeProtects) {
    auto& p = params(A);
    p[SubParam::InputMute] = 0;
    p[SubParam::InputGain] = 100;
    p[SubParam::InputSource] = 1;
    p[SubParam::OutputPeqGain + 3] = 44;
    dialogs.chooseNext(path("Keep.sub"));
    ASSERT_EQ(SubProgramFile::SaveProgramToPC_SUB(A), Result::Done);
    p[SubParam::InputMute] = 1;
    p[SubParam::InputGain] = 120;
    p[SubParam::InputSource] = 9;
    p[SubParam::OutputPeqGain + 3] = 10;
    info(A)[Info::RecallMode] = 5;
    clearAll();
    boxes.answerNext(platform::Answer::No);
    dialogs.chooseNext(path("Keep.sub"));
    ASSERT_EQ(SubProgramFile::LoadProgramFromPC_SUB(A), Result::Done);
    EXPECT_EQ(p[SubParam::InputMute], 1);
    EXPECT_EQ(p[SubParam::InputGain], 120);
    EXPECT_EQ(p[SubParam::InputSource], 1);
    EXPECT_EQ(unitParam(A, SubParam::InputSource), 1);
    EXPECT_EQ(unitParam(A, SubParam::OutputPeqGain + 3), 44);
    EXPECT_EQ(unitParam(A, SubParam::InputGain), 120);
    const Frames sent = frames(A);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), frame(A, 27, {0, 0, 0, 0, 0, 0, 0, 0}));
}

// Values a unit holds beyond its window's controls (Lo-Boost above 100 %, source gains above 0 dB,
// the 33:1 ratio, dynamics codes past their lists, delays, gains and frequencies past their ends) load, show at the controls' ends on every page, and stay what the unit holds; a
// saved program keeps them. Moving a control is what changes such a value.
TEST_F(SubProgramFiles, ValuesBeyondTheControlsSurviveLoadingPagingAndSaving) {
    struct Held { int byte; uint8_t value; };
    const std::vector<std::vector<Held>> cases = {
        {{SubParam::Loudness, 105}, {SubParam::SourceGain, 140}, {SubParam::SourceGain + 1, 255},
         {SubParam::InputCompRatio, 31}, {SubParam::OutputCompRatio, 31}},
        {{SubParam::Loudness, 0x80 | 127}, {SubParam::SourceGain, 132}},
        // Codes past the dynamics' lists, an output delay past 40 ms, a gain past +12 dB and a high
        // pass below 20 Hz, as a unit may report them.
        {{SubParam::InputCompKnee, 101}, {SubParam::GateThreshold, 7}, {SubParam::LimiterAttack, 37},
         {SubParam::OutputCompMakeup, 121}, {SubParam::OutputDelay + 1, 45}, {SubParam::OutputDelay + 2, 50},
         {SubParam::OutputGain, 200}, {SubParam::InputHighPassFreqHigh, 0}, {SubParam::InputHighPassFreqLow, 10},
         {SubParam::HardLimiter, 19}, {SubParam::HardLimiterMakeup, 121}},
    };
    logInAdmin(A);
    for (const auto& held : cases) {
        SCOPED_TRACE(held.front().value);
        for (const Held& h : held) params(A)[size_t(h.byte)] = h.value;
        dialogs.chooseNext(path("Held.sub"));
        ASSERT_EQ(SubProgramFile::SaveProgramToPC_SUB(A), Result::Done);
        for (const Held& h : held) params(A)[size_t(h.byte)] = 0;
        boxes.answerNext(platform::Answer::No);
        dialogs.chooseNext(path("Held.sub"));
        ASSERT_EQ(SubProgramFile::LoadProgramFromPC_SUB(A), Result::Done);
        for (int16_t page : {1, 0, 1, 0}) window->Label_nPage_Click(page);
        for (const Held& h : held) {
            EXPECT_EQ(params(A)[size_t(h.byte)], h.value) << h.byte;
            EXPECT_EQ(unitParam(A, h.byte), h.value) << h.byte;
        }
        dialogs.chooseNext(path("Again.sub"));
        ASSERT_EQ(SubProgramFile::SaveProgramToPC_SUB(A), Result::Done);
        const QByteArray again = bytesOf(path("Again.sub"));
        for (const Held& h : held) EXPECT_EQ(uint8_t(again.at(2 + 384 + h.byte)), h.value) << h.byte;
    }
    // What the user types replaces such a value, though the control already stands at its end.
    testsupport::typeInto(window->TextDLF[0], "100");
    EXPECT_EQ(params(A)[SubParam::Loudness], 0x80 | 100);
    EXPECT_EQ(unitParam(A, SubParam::Loudness), 0x80 | 100);
    testsupport::typeInto(window->TextGainSrc[0], "0");
    EXPECT_EQ(params(A)[SubParam::SourceGain], 131);
    EXPECT_EQ(unitParam(A, SubParam::SourceGain), 131);
}

// Yes to the question: B (bit 0) and C (bit 2) get the program once, each with command 27.
TEST_F(SubProgramFiles, LinkedUnitsTakeTheProgram) {
    params(A)[SubParam::OutputPeqGain + 1] = 51;
    dialogs.chooseNext(path("Linked.sub"));
    ASSERT_EQ(SubProgramFile::SaveProgramToPC_SUB(A), Result::Done);
    clearAll();
    boxes.answerNext(platform::Answer::Yes);
    dialogs.chooseNext(path("Linked.sub"));
    ASSERT_EQ(SubProgramFile::LoadProgramFromPC_SUB(A), Result::Done);
    for (int16_t slot : {B, C}) {
        EXPECT_EQ(unitParam(slot, SubParam::OutputPeqGain + 1), 51) << slot;
        EXPECT_EQ(programName(slot), QStringLiteral("Linked          ")) << slot;
        const Frames sent = frames(slot);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), frame(slot, 27, {0, 0, 0, 0, 0, 0, 0, 0})), 1) << slot;
    }
    EXPECT_TRUE(frames(D).empty());
}

// Another marker, a file cut short or one that does not exist changes nothing and says why.
TEST_F(SubProgramFiles, WrongShortAndMissingFilesAreRefused) {
    dialogs.chooseNext(path("Good.sub"));
    ASSERT_EQ(SubProgramFile::SaveProgramToPC_SUB(A), Result::Done);
    const QByteArray good = bytesOf(path("Good.sub"));
    QByteArray sat = good;
    sat[0] = 97;
    write(path("Sat.sub"), sat);
    write(path("Short.sub"), good.left(300));
    write(path("Empty.sub"), QByteArray());
    const auto before = params(A);
    for (const char* name : {"Sat.sub", "Short.sub", "Empty.sub"}) {
        SCOPED_TRACE(name);
        boxes.clear();
        dialogs.chooseNext(path(QString::fromLatin1(name)));
        EXPECT_EQ(SubProgramFile::LoadProgramFromPC_SUB(A), Result::Refused);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wrong file"));
        EXPECT_EQ(params(A), before);
    }
    boxes.clear();
    dialogs.chooseNext(path("Missing.sub"));
    EXPECT_EQ(SubProgramFile::LoadProgramFromPC_SUB(A), Result::Refused);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral(" File not found. Try again."));
    EXPECT_FALSE(QFile::exists(path("Missing.sub")));
    EXPECT_TRUE(frames(A).empty());
}

// A name typed without ".sub" gets it and keeps the whole name; secrets never reach the file.
TEST_F(SubProgramFiles, SavingAddsTheExtensionAndBlanksSecrets) {
    info(A)[Info::AdminPassword] = 'x';
    info(A)[Info::WlanKey] = 'k';
    dialogs.chooseNext(path("Stage"));
    ASSERT_EQ(SubProgramFile::SaveProgramToPC_SUB(A), Result::Done);
    const QByteArray file = bytesOf(path("Stage.sub"));
    ASSERT_EQ(file.size(), 688);
    EXPECT_EQ(file.mid(2 + 384, 16), QByteArray("Stage           "));
    EXPECT_EQ(file[2 + Info::AdminPassword], 0);
    EXPECT_EQ(file[2 + Info::WlanKey], 0);
    EXPECT_EQ(info(A)[Info::AdminPassword], 'x');
    // The dialog starts in the program folder's preset folder.
    EXPECT_TRUE(dialogs.shown().back().folder.endsWith(QStringLiteral("preset")));
    EXPECT_EQ(dialogs.shown().back().filter, QStringLiteral("file program (*.Sub)|*.sub"));
}

}  // namespace
