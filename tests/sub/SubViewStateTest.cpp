// The SUB form of the view record as files store it.
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/transport/ModBlockTransfer.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;

// resetAll runs on both sides of each test because the view records and program names are shared
// state that outlives the fixture; without it, device 3's values would leak into the next test.
class SubViewState : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
};

TEST_F(SubViewState, TheRecordRoundTripsAndKeepsTheLoginOutOfFiles) {
    auto* r = ViewStates::record(3);
    ASSERT_NE(r, nullptr);
    // Word 0 becomes -7 and word 38 becomes 107, so negative values are covered and a shifted word
    // shows.
    for (int w = 0; w < ViewStates::kViewWords; ++w) r->ViewWords[size_t(w)] = int16_t(w * 3 - 7);
    // Set after the pattern, which would otherwise leave its own value here; this logged-in level
    // must not reach device 4.
    r->ViewWords[ViewStates::kUserLevelWord] = 1;
    auto& programs = ModBlockTransfer::state();
    for (int p = 0; p < 8; ++p) {
        programs.ProgramNames[3][size_t(p)] = QStringLiteral("PROGRAM %1").arg(p + 1);
        programs.ProgramLocks[3][size_t(p)] = int16_t(p % 2);
    }
    const QByteArray bytes = ViewStates::encodeSub(ViewStates::captureSub(3));
    // 39 words, 8 texts of a 16-bit length and 9 characters, 8 lock words.
    EXPECT_EQ(bytes.size(), 39 * 2 + 8 * (2 + 9) + 8 * 2);
    qsizetype offset = 0;
    const auto read = ViewStates::decodeSub(bytes, offset);
    ASSERT_TRUE(read.has_value());
    // The offset moves past exactly what was read, so another record could follow in the same
    // bytes.
    EXPECT_EQ(offset, bytes.size());
    EXPECT_EQ(read->ViewWords[38], 38 * 3 - 7);
    EXPECT_EQ(read->ProgramNames[7], "PROGRAM 8");
    EXPECT_EQ(read->ProgramLocks[1], 1);

    // Into another device, logged out: the file does not log it in.
    ViewStates::applySub(4, *read);
    EXPECT_EQ(ViewStates::record(4)->ViewWords[ViewStates::kUserLevelWord], 0);
    EXPECT_EQ(ViewStates::record(4)->ViewWords[38], 38 * 3 - 7);
    EXPECT_EQ(programs.ProgramNames[4][2], "PROGRAM 3");
    EXPECT_EQ(programs.ProgramLocks[4][3], 1);
}

TEST_F(SubViewState, ATruncatedRecordIsRefusedAndTheOffsetStays) {
    const QByteArray bytes = ViewStates::encodeSub(ViewStates::captureSub(1));
    // An empty input, a fragment of 10 bytes, and a record lacking just its last byte.
    for (qsizetype cut : {qsizetype(0), qsizetype(10), bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        qsizetype offset = 0;
        EXPECT_FALSE(ViewStates::decodeSub(bytes.left(cut), offset).has_value());
        EXPECT_EQ(offset, 0);
    }
}

}  // namespace
