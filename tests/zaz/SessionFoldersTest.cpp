// The session and project folders below the window, on a temporary folder: listings, renames,
// existence, the project list and the names a user may give.
#include "zaz/sessions/Sessions.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

using namespace zaz::sessions;

// Every test starts on a fresh temporary folder that QTemporaryDir deletes with the fixture. The
// root is empty at first, so a test that needs Sessions or Project has to make them itself.
class SessionFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on with an
        // unusable root.
        ASSERT_TRUE(m_dir.isValid());
        root = fs::path(m_dir.path().toStdString());
    }
    // Missing parent folders are made too, so a test may name a file in a folder that does not
    // exist yet. The unnamed stream closes at the end of its statement, which puts the file on
    // disk before the next line runs.
    void touch(const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    QTemporaryDir m_dir;
    fs::path root;
};

TEST_F(SessionFolders, FoldersAreMadeAndSessionsListedSorted) {
    EXPECT_TRUE(sessionNames(root).empty());  // no Sessions folder at all
    ASSERT_TRUE(makeZazFolders(root));
    EXPECT_TRUE(fs::is_directory(root / "Sessions"));
    EXPECT_TRUE(fs::is_directory(root / "Project"));
    EXPECT_TRUE(sessionNames(root).empty());
    // Made out of order on purpose, so the expected list proves the sort. The dot sorts before the
    // letters, which puts the hidden folder first.
    for (const char* s : {"Session2", ".hidden", "Hall A", "Session1"}) fs::create_directories(root / "Sessions" / s);
    touch(root / "Sessions" / "loose.zaz");  // a file is no session
    EXPECT_EQ(sessionNames(root), (std::vector<std::string>{".hidden", "Hall A", "Session1", "Session2"}));
}

TEST_F(SessionFolders, ListingsByPattern) {
    const fs::path folder = root / "Sessions" / "S";
    touch(folder / "Hall A.zaz");
    touch(folder / "0_AutoSavedZaz.zaz");
    touch(folder / "notes.txt");
    fs::create_directories(folder / "sub.zaz");  // a folder is not listed

    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases{
        {"*.zaz", {"0_AutoSavedZaz", "Hall A"}},
        {"", {"0_AutoSavedZaz", "Hall A", "notes"}},
        {"   ", {"0_AutoSavedZaz", "Hall A", "notes"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        // The result is the index of the last name, not the count: two matches give 1, three give
        // 2. Names come back without their extension, and an empty or blank pattern takes in the
        // files of both extensions.
        EXPECT_EQ(listFiles(folder, c.pattern, names), int16_t(c.names.size()) - 1) << "'" << c.pattern << "'";
        EXPECT_EQ(names, c.names) << "'" << c.pattern << "'";
    }
    // Nothing matched: -1 and the list keeps the previous listing.
    std::vector<std::string> kept{"earlier"};
    EXPECT_EQ(listFiles(root / "Sessions" / "empty", "*.zaz", kept), -1);
    EXPECT_EQ(kept, std::vector<std::string>{"earlier"});
    fs::create_directories(root / "Sessions" / "empty");
    // An existing but empty folder must answer exactly as the missing one did above.
    EXPECT_EQ(listFiles(root / "Sessions" / "empty", "*.zaz", kept), -1);
    EXPECT_EQ(kept, std::vector<std::string>{"earlier"});
}

TEST_F(SessionFolders, RenameResultsAndExistence) {
    const fs::path sessions = root / "Sessions";
    fs::create_directories(sessions / "A");
    fs::create_directories(sessions / "B");
    touch(sessions / "A" / "x.zaz");

    EXPECT_FALSE(fileOrDirExists(""));
    EXPECT_TRUE(fileOrDirExists(sessions / "A"));  // a folder without a trailing separator
    EXPECT_TRUE(fileOrDirExists(sessions / "A" / "x.zaz"));
    EXPECT_FALSE(fileOrDirExists(sessions / "A" / "*.zaz"));  // no pattern matching

    struct Case {
        fs::path from, to;
        int32_t result;
    };
    // The rows run in order on the same folders. 2 stands for an empty path or a missing source, 1
    // for a destination that already exists, even the source itself, and 0 for a rename done. The
    // refusals come first because they need A still in place; the sixth row turns A into C, and
    // the seventh relies on x.zaz having moved along with it.
    const std::vector<Case> cases{
        {"", sessions / "C", 2},
        {sessions / "A", "", 2},
        {sessions / "missing", sessions / "C", 2},
        {sessions / "A", sessions / "B", 1},
        {sessions / "A", sessions / "A", 1},
        {sessions / "A", sessions / "C", 0},
        {sessions / "C" / "x.zaz", sessions / "C" / "y.zaz", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(renameFileOrDir(c.from, c.to), c.result) << c.from << " -> " << c.to;
    EXPECT_TRUE(fs::exists(sessions / "C" / "y.zaz"));
    EXPECT_FALSE(fs::exists(sessions / "A"));
    EXPECT_TRUE(fs::exists(sessions / "B"));  // the existing destination untouched
}

TEST_F(SessionFolders, ProjectListHasOnlyFolders) {
    EXPECT_TRUE(loadFolderList(root / "Project").empty());  // missing: empty, never a made-up entry
    fs::create_directories(root / "Project");
    EXPECT_TRUE(loadFolderList(root / "Project").empty());
    fs::create_directories(root / "Project" / "Club");
    fs::create_directories(root / "Project" / ".hidden");
    fs::create_directories(root / "Project" / "NO DIR");
    touch(root / "Project" / "file.zaz");
    // Sorted like the sessions, with the loose file left out. "NO DIR" is an ordinary folder name
    // here and gets no special treatment.
    EXPECT_EQ(loadFolderList(root / "Project"), (std::vector<std::string>{".hidden", "Club", "NO DIR"}));
}

TEST_F(SessionFolders, NamesAUserMayGive) {
    const fs::path folder = root / "Sessions";
    struct Case {
        std::string name;
        NameCheck check;
    };
    // Sixteen characters pass and seventeen fail. Blanks alone count as Empty rather than Invalid,
    // while a trailing line break is Invalid and not trimmed away. A leading dot is refused here
    // although the listings do show such folders.
    const std::vector<Case> cases{
        {"Hall A", NameCheck::Ok},
        {"16 characters ok", NameCheck::Ok},
        {"房间一", NameCheck::Ok},
        {"0_AutoSavedZaz", NameCheck::Ok},  // the dialog decides where it is reserved
        {"", NameCheck::Empty},
        {"   ", NameCheck::Empty},
        {"seventeen chars x", NameCheck::Invalid},
        {"a/b", NameCheck::Invalid},
        {"a\\b", NameCheck::Invalid},
        {"..", NameCheck::Invalid},
        {".", NameCheck::Invalid},
        {".hidden", NameCheck::Invalid},
        {"name.", NameCheck::Invalid},
        {std::string("tab\there"), NameCheck::Invalid},
        {std::string("nl\n"), NameCheck::Invalid},
    };
    for (const Case& c : cases) EXPECT_EQ(checkName(c.name, folder), c.check) << "'" << c.name << "'";
    // Appending an empty path leaves a trailing separator on the folder, which must not change the
    // verdict.
    EXPECT_EQ(checkName("x", folder / ""), NameCheck::Ok);

    EXPECT_EQ(trimBlanks("  Hall A  "), "Hall A");
    EXPECT_EQ(trimBlanks("   "), "");
    // Day, month, year, then hour and minute, each padded with zeros: 7 March 2024 at 9:05 becomes
    // 07032024 0905.
    EXPECT_EQ(saveStamp({2024, 3, 7, 9, 5}), "07032024 0905");
    EXPECT_EQ(saveStamp({2031, 12, 31, 23, 59}), "31122031 2359");
}

}  // namespace
