// The EQ target's working copy, its closing question with the selective take-back, the target
// files and the default-target file.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirEqTargetCodec.h"
#include "editor/firwizard/EqTargetRecord.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "tests/support/FakeWizardObjects.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

using namespace editor;
using editor::DeviceImages::FirEqTarget;
namespace ET = editor::firwizard::EqTargets;

namespace {

constexpr int16_t kDevice = 3;

// A target file laid out by hand: 2 + 20 + 3 x 80 + 2 bytes, little-endian.
using Ten = std::array<double, 10>;
// Concatenates the fields in file order, giving 2 + 10 x 2 + 3 x 10 x 8 + 2 = 264 bytes. The tests
// build their expected bytes here and not with the codec, so a mistake in the codec's layout
// cannot cancel itself out.
QByteArray build(int16_t smooth, const std::array<int16_t, 10>& types, const Ten& freqs, const Ten& qs, const Ten& gains,
                 int16_t bypass) {
    // The lambdas below copy values straight from memory, which yields little-endian fields only
    // on a little-endian host. Elsewhere the build stops here.
    static_assert(std::endian::native == std::endian::little);
    QByteArray b;
    auto i16 = [&](int16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    auto f64 = [&](double v) { b.append(reinterpret_cast<const char*>(&v), 8); };
    i16(smooth);
    for (int16_t t : types) i16(t);
    for (double v : freqs) f64(v);
    for (double v : qs) f64(v);
    for (double v : gains) f64(v);
    i16(bypass);
    return b;
}

// Only band 0 takes the arguments. The other bands get frequencies and gains that differ from band
// to band, so a reader that mixes bands up is noticed: band 9 holds 100 x 10 = 1000 and 0.5 x 9 =
// 4.5.
QByteArray handBuilt(int16_t smooth, int16_t type, double freq0, double q0, double gain0, int16_t bypass) {
    Ten freqs, qs, gains;
    for (int i = 0; i < 10; ++i) {
        freqs[size_t(i)] = i == 0 ? freq0 : 100.0 * (i + 1);
        qs[size_t(i)] = i == 0 ? q0 : 1.0;
        gains[size_t(i)] = i == 0 ? gain0 : 0.5 * i;
    }
    return build(smooth, {type, 0, 0, 0, 0, 0, 0, 0, 0, 0}, freqs, qs, gains, bypass);
}

// WriteOnly truncates an existing file, and the QFile destructor closes it on return, so the bytes
// can be read back at once. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened and an empty file both give an empty array, so tests that care
// about the difference ask QFile::exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class EqTarget : public ::testing::Test {
protected:
    // The record gets its defaults before the working copy is loaded from it, so every test starts
    // with the two equal. The state is global, which is why it is reset both here and in TearDown.
    void SetUp() override {
        resetAll();
        ASSERT_TRUE(dir.isValid());
        DeviceImages::SetDefaultFirEqTarget(kDevice);
        ET::loadWorkingCopy(kDevice);
    }
    void TearDown() override { resetAll(); }
    // Returns a reference into the global state, so a test can change the committed record
    // directly, without going through the working copy.
    FirEqTarget& record() { return DeviceImages::state().FirEqTargets[kDevice]; }
    FirEqTarget& edit() { return ET::state().EqTargetEdit; }

    QTemporaryDir dir;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::ScriptedFileDialogs dialogs;
    // Must stay declared before the designer, which is constructed with it; members are
    // initialised in declaration order.
    testsupport::WizardCallLog log;
    testsupport::FakeFirDesigner designer{log};
};

TEST_F(EqTarget, DefaultsAreBypassed) {
    EXPECT_EQ(record().EqBypass, 1);
    EXPECT_EQ(record().BandFreq[0], 125);
    EXPECT_EQ(record().BandFreq[9], 20000);
    EXPECT_FALSE(ET::IsEqTargetEdited(kDevice));
}

TEST_F(EqTarget, EditedComparesEveryFieldExactly) {
    // Each entry changes a single field. The nextafter step moves a frequency to the very next
    // double, so a comparison with any tolerance would fail that case.
    const std::function<void(FirEqTarget&)> edits[] = {
        [](FirEqTarget& t) { t.EqSmoothType = 2; },
        [](FirEqTarget& t) { t.EqBypass = 0; },
        [](FirEqTarget& t) { t.BandType[9] = 1; },
        [](FirEqTarget& t) { t.BandFreq[4] = std::nextafter(t.BandFreq[4], 1e9); },
        [](FirEqTarget& t) { t.BandQ[0] = 1.05; },
        [](FirEqTarget& t) { t.BandGain[7] = -0.5; },
    };
    int n = 0;
    for (const auto& edit : edits) {
        SCOPED_TRACE(n++);
        // Reloading undoes the previous entry's edit; without it the copy would already count as
        // edited and the later cases would prove nothing.
        ET::loadWorkingCopy(kDevice);
        EXPECT_FALSE(ET::IsEqTargetEdited(kDevice));
        edit(ET::state().EqTargetEdit);
        EXPECT_TRUE(ET::IsEqTargetEdited(kDevice));
    }
}

TEST_F(EqTarget, CloseWithoutAnEditAsksNothingAndRewritesTheDefaultFileWhole) {
    const QString path = ET::defaultTargetPath(dir.path());
    // The old content is 300 bytes, longer than a target. If closing overwrote it without
    // truncating, 36 stale bytes would remain and the size check for 264 would fail.
    ASSERT_TRUE(writeFile(path, QByteArray(300, char(0xFF))));
    EXPECT_TRUE(ET::closeWorkingCopy(kDevice, designer, dir.path()));
    EXPECT_TRUE(boxes.shown().empty());
    const QByteArray written = readFile(path);
    EXPECT_EQ(written.size(), 264);
    const QByteArray defaults = build(0, {}, {125, 250, 500, 1000, 2000, 4000, 8000, 10000, 16000, 20000},
                                      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 1);
    EXPECT_EQ(written, defaults);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(EqTarget, CancelKeepsTheWindowAndWritesNothing) {
    edit().BandGain[2] = 3;
    boxes.answerNext(platform::Answer::Cancel);
    EXPECT_FALSE(ET::closeWorkingCopy(kDevice, designer, dir.path()));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Do you want to apply EQ target changes?");
    EXPECT_EQ(boxes.shown()[0].title, "EQ Target");
    EXPECT_FALSE(QFile::exists(ET::defaultTargetPath(dir.path())));
    EXPECT_EQ(edit().BandGain[2], 3);
    EXPECT_EQ(record().BandGain[2], 0);
}

TEST_F(EqTarget, YesCommitsTheWorkingCopy) {
    edit().BandGain[2] = 3;
    edit().EqBypass = 0;
    boxes.answerNext(platform::Answer::Yes);
    EXPECT_TRUE(ET::closeWorkingCopy(kDevice, designer, dir.path()));
    EXPECT_EQ(record().BandGain[2], 3);
    EXPECT_EQ(record().EqBypass, 0);
    // fromRawData does not copy the bytes, so the encoded temporary must last through the
    // comparison. It does because both sit in one full expression; moving the QByteArray into a
    // variable would leave it dangling.
    EXPECT_EQ(readFile(ET::defaultTargetPath(dir.path())),
              QByteArray::fromRawData(reinterpret_cast<const char*>(DeviceImages::EncodeFirEqTarget(record()).data()), 264));
    EXPECT_TRUE(log.calls.empty());
}

// Answering No restores the working copy from the record and sends the designer the record's
// values for what differed. The order is smoothing first, then frequency, gain, Q and type band by
// band. Gains depend on bypass: an edit made while both sides are bypassed sends nothing, and a
// bypass change sends all ten.
TEST_F(EqTarget, NoTakesBackEachChangeAndTellsTheDesigner) {
    struct Case {
        const char* name;
        std::function<void(FirEqTarget& record, FirEqTarget& edit)> setUp;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"one band of each field, target in use",
         [](FirEqTarget& r, FirEqTarget& e) {
             r.EqBypass = 0;
             r.BandGain[1] = 2;
             e = r;
             e.EqSmoothType = 1;
             e.BandFreq[1] = 300;
             e.BandGain[1] = -6;
             e.BandQ[1] = 2.5;
             e.BandType[1] = 2;
             e.BandGain[4] = 1;
         },
         {"smooth 0", "freq 1 250", "gain 1 2", "q 1 1", "type 1 0", "gain 4 0"}},
        {"gain edited while bypassed: taken back silently",
         [](FirEqTarget& r, FirEqTarget& e) {
             e = r;
             e.BandGain[5] = 4;
         },
         {}},
        {"bypass switched on: every gain handed again",
         [](FirEqTarget& r, FirEqTarget& e) {
             r.EqBypass = 0;
             for (size_t i = 0; i < 10; ++i) r.BandGain[i] = double(i) - 3;
             e = r;
             e.EqBypass = 1;
         },
         {"gain 0 -3", "gain 1 -2", "gain 2 -1", "gain 3 0", "gain 4 1", "gain 5 2", "gain 6 3", "gain 7 4",
          "gain 8 5", "gain 9 6"}},
        {"bypass switched off: every band at 0 dB",
         [](FirEqTarget& r, FirEqTarget& e) {
             // The record is bypassed, so going back to it means a flat 0 dB in every band. The
             // stored gain of 5 must not appear in the calls, yet it must survive in the record.
             r.BandGain[3] = 5;
             e = r;
             e.EqBypass = 0;
         },
         {"gain 0 0", "gain 1 0", "gain 2 0", "gain 3 0", "gain 4 0", "gain 5 0", "gain 6 0", "gain 7 0", "gain 8 0",
          "gain 9 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases altered the record, so it returns to defaults first. Each setUp then
        // assigns the record to the working copy before making its edits.
        DeviceImages::SetDefaultFirEqTarget(kDevice);
        c.setUp(record(), edit());
        const FirEqTarget kept = record();
        log.calls.clear();
        boxes.answerNext(platform::Answer::No);
        EXPECT_TRUE(ET::closeWorkingCopy(kDevice, designer, dir.path()));
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_FALSE(ET::IsEqTargetEdited(kDevice)) << "the working copy is the record again";
        // Comparing the encoded forms covers all fields at once and shows that No leaves the
        // record untouched.
        EXPECT_EQ(DeviceImages::EncodeFirEqTarget(record()), DeviceImages::EncodeFirEqTarget(kept));
    }
}

TEST_F(EqTarget, FilesRoundTripAndOpeningRefusesAnythingButAWholeTarget) {
    const QString good = dir.filePath("good.eqt");
    const QByteArray bytes = handBuilt(2, 1, 63.5, 0.7, -7.5, 0);
    ASSERT_TRUE(writeFile(good, bytes));
    dialogs.chooseNext(good);
    EXPECT_TRUE(ET::OpenEqTargetFile(designer, dir.path()));
    EXPECT_EQ(edit().EqSmoothType, 2);
    EXPECT_EQ(edit().BandType[0], 1);
    EXPECT_EQ(edit().BandFreq[0], 63.5);
    EXPECT_EQ(edit().BandQ[0], 0.7);
    EXPECT_EQ(edit().BandGain[0], -7.5);
    EXPECT_EQ(edit().BandFreq[9], 1000);
    EXPECT_EQ(edit().BandGain[9], 4.5);
    EXPECT_EQ(edit().EqBypass, 0);
    // One smoothing call plus one call for each of the ten bands.
    ASSERT_EQ(log.calls.size(), 11u);
    EXPECT_EQ(log.calls[0], "smooth 2");
    // The values after the band index are type, gain, frequency and Q. The Q of 0.7 appears with
    // 17 significant digits, enough to identify the double exactly.
    EXPECT_EQ(log.calls[1], "edit band 0 1 -7.5 63.5 0.69999999999999996");
    EXPECT_EQ(dialogs.shown().back().filter, "file target (*.Eqt)|*.eqt");
    EXPECT_EQ(dialogs.shown().back().folder, dir.filePath("TargetEq"));

    const QString saved = dir.filePath("saved.eqt");
    dialogs.chooseNext(saved);
    EXPECT_TRUE(ET::SaveEqTargetFile(dir.path()));
    EXPECT_EQ(readFile(saved), bytes) << "the working copy is saved as it was read";
    EXPECT_TRUE(boxes.shown().empty());
    // QFile does not create missing parent folders, so this path forces the write to fail.
    dialogs.chooseNext(dir.filePath("no such folder/saved.eqt"));
    EXPECT_FALSE(ET::SaveEqTargetFile(dir.path()));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The file could not be written.");
    EXPECT_EQ(boxes.shown()[0].title, "EQ Target");
    boxes.clear();

    const FirEqTarget before = edit();
    QByteArray nan = bytes;
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // The gains start at 2 + 20 + 2 x 80 = 182, so this replaces the gain of band 3. The length
    // stays 264, leaving the value itself as the only reason to refuse the file.
    std::memcpy(nan.data() + 182 + 8 * 3, &notANumber, 8);
    const struct {
        const char* name;
        QByteArray content;
    } bad[] = {{"empty", {}}, {"one short", bytes.left(263)}, {"one long", bytes + 'x'}, {"a gain that is no number", nan}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        const QString path = dir.filePath(QString::fromLatin1(b.name) + ".eqt");
        ASSERT_TRUE(writeFile(path, b.content));
        dialogs.chooseNext(path);
        EXPECT_FALSE(ET::OpenEqTargetFile(designer, dir.path()));
        EXPECT_TRUE(QFile::exists(path)) << "opening never removes a file";
        // A refused file must leave the working copy as it was, with no fields partly taken over.
        EXPECT_EQ(DeviceImages::EncodeFirEqTarget(edit()), DeviceImages::EncodeFirEqTarget(before));
    }
    const QString missing = dir.filePath("new name.eqt");
    dialogs.chooseNext(missing);
    EXPECT_FALSE(ET::OpenEqTargetFile(designer, dir.path()));
    EXPECT_FALSE(QFile::exists(missing)) << "opening never creates a file";
    dialogs.cancelNext();
    EXPECT_FALSE(ET::OpenEqTargetFile(designer, dir.path()));
    // The count is still that of the first successful open, so neither the refused files, the
    // missing one nor the cancelled dialog reached the designer.
    EXPECT_EQ(log.calls.size(), 11u);
}

}  // namespace
