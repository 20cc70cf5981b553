/*
 * Checks writing and reading of INI entries on real files in a temporary folder. Edits are judged
 * by the exact bytes left on disk, because a read back alone would not show a lost comment, blank
 * line or line end. Refused writes must return false and leave the file as it was. Reads are
 * checked for trimming and for the caller's fallback text.
 */
#include "platform/ui/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A new fixture is built for each test, so each has its own folder, removed with the fixture, and
// file names can repeat between tests.
class IniFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // Opening with WriteOnly empties an existing file, so a loop can reuse one name. Without the
    // Text flag the bytes go out unchanged, which the "\r\n" case depends on. A failed ASSERT here
    // leaves only this helper, not the test that called it.
    static void write(const QString& file, const QByteArray& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The marker text keeps a file that cannot be opened apart from an empty one in a failed
    // comparison.
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, CreatesFileSectionAndKey) {
    const QString file = path("Language.ini");
    EXPECT_TRUE(platform::WriteIniString(file, "Lang", "Lx", "1"));
    EXPECT_EQ(read(file), QByteArray("[Lang]\nLx=1\n"));
    EXPECT_EQ(platform::ReadIniString(file, "Lang", "Lx"), QStringLiteral("1"));
}

struct EditCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

TEST_F(IniFileTest, EditsKeepEveryOtherLine) {
    // An edited key line is rewritten whole in the caller's spelling, while the section line
    // stays: "LX = 0" under "[lang]" becomes "Lx=1". A new key goes before the blank line that
    // parts its section from the next. An unfinished last line is closed first, so "k=1" plus j
    // gives "k=1\nj=2\n" and not "k=1j=2".
    const EditCase cases[] = {
        {"replace a key", "[Lang]\nLx=0\n", "Lang", "Lx", "1", "[Lang]\nLx=1\n"},
        {"names match without case", "[lang]\nLX = 0\nOther=5\n", "Lang", "Lx", "1",
         "[lang]\nLx=1\nOther=5\n"},
        {"new key after the section's last entry",
         "; top\n[A]\nk=1\n\n[B]\nm=2\n", "A", "n", "x", "; top\n[A]\nk=1\nn=x\n\n[B]\nm=2\n"},
        {"same key in another section is not touched", "[A]\nk=1\n[B]\nk=2\n", "B", "k", "9",
         "[A]\nk=1\n[B]\nk=9\n"},
        {"new section at the end", "[A]\nk=1\n", "B", "k", "2", "[A]\nk=1\n[B]\nk=2\n"},
        {"windows line ends kept", "[A]\r\nk=1\r\n", "A", "k", "2", "[A]\r\nk=2\r\n"},
        {"last line without a line end", "[A]\nk=1", "A", "j", "2", "[A]\nk=1\nj=2\n"},
        {"empty value", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n"},
    };
    for (const EditCase& c : cases) {
        const QString file = path("edit.ini");
        write(file, c.before);
        EXPECT_TRUE(platform::WriteIniString(file, c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(read(file), c.after) << c.name;
    }
}

TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldAddOtherEntries) {
    const QString file = path("safe.ini");
    write(file, "[A]\nk=1\n");
    // Written as given, this value would end its own line and add a section B with an admin entry.
    EXPECT_FALSE(platform::WriteIniString(file, "A", "k", "1\n[B]\nadmin=1"));
    EXPECT_FALSE(platform::WriteIniString(file, "A", "k=2", "1"));
    EXPECT_FALSE(platform::WriteIniString(file, "A]\n[B", "k", "1"));
    EXPECT_FALSE(platform::WriteIniString(file, "A", "", "1"));
    EXPECT_FALSE(platform::WriteIniString(file, "A", "[B]", "1")) << "would read back as a section";
    // Blanks at the ends of a name are dropped, so a bracket behind a leading blank must be
    // refused like one in front.
    EXPECT_FALSE(platform::WriteIniString(file, "A", " [B", "1"));
    EXPECT_FALSE(platform::WriteIniString(file, "A", ";k", "1")) << "would read back as a comment";
    // Compared after the whole run of refusals, so one that had changed the file before returning
    // false would show here.
    EXPECT_EQ(read(file), QByteArray("[A]\nk=1\n"));
    EXPECT_TRUE(platform::WriteIniString(file, "A", "k[1]", "2")) << "brackets inside a key are fine";
    EXPECT_EQ(platform::ReadIniString(file, "A", "k[1]"), QStringLiteral("2"));
    EXPECT_EQ(platform::ReadIniString(file, "A", "k"), QStringLiteral("1"));
}

// Blanks around a name are no part of it, on the caller's side as in the file.
TEST_F(IniFileTest, NamesWithBlanksAtEitherEndReadBackAndAreWrittenOnce) {
    struct Case { const char* section; const char* key; const char* readSection; const char* readKey; };
    const Case cases[] = {
        {" Lang ", "Lx", "Lang", "Lx"},
        {"Lang", " Lx ", "Lang", "Lx"},
        {"\tLang", "Lx\t", " Lang", "Lx "},
        {"Lang", "Lx", "  Lang", " Lx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        const QString file = path("blanks.ini");
        // Removing the file makes the first write create it and the second find the entry just
        // made. If names were compared with their blanks, the second write would add a second line
        // instead of giving "Lx=2".
        QFile::remove(file);
        EXPECT_TRUE(platform::WriteIniString(file, c.section, c.key, "1"));
        EXPECT_TRUE(platform::WriteIniString(file, c.section, c.key, "2"));
        EXPECT_EQ(read(file), QByteArray("[Lang]\nLx=2\n"));
        EXPECT_EQ(platform::ReadIniString(file, c.readSection, c.readKey), QStringLiteral("2"));
        EXPECT_EQ(platform::ReadIniString(file, c.section, c.key), QStringLiteral("2"));
    }
    // A file written elsewhere with blanks around its names.
    const QString file = path("padded.ini");
    write(file, "[ A ]\n k =1\n");
    EXPECT_EQ(platform::ReadIniString(file, " A", "k "), QStringLiteral("1"));
    EXPECT_TRUE(platform::WriteIniString(file, "A ", " k", "3"));
    EXPECT_EQ(read(file), QByteArray("[ A ]\nk=3\n"));
}

TEST_F(IniFileTest, UnwritableFileReportsFailureAndLeavesNothing) {
    const QString file = path("no/such/folder/x.ini");
    // The folders above the file do not exist, and the write must fail without creating the file.
    EXPECT_FALSE(platform::WriteIniString(file, "A", "k", "1"));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(IniFileTest, ReadFallsBackWhenMissing) {
    const QString file = path("read.ini");
    write(file, "[A]\nk = spaced value \n[B]\n");
    EXPECT_EQ(platform::ReadIniString(file, "A", "k"), QStringLiteral("spaced value"));
    // A section without the key, an absent section and an absent file all give the same fallback,
    // so a caller cannot tell them apart by the result.
    EXPECT_EQ(platform::ReadIniString(file, "B", "k", "fb"), QStringLiteral("fb"));
    EXPECT_EQ(platform::ReadIniString(file, "C", "k", "fb"), QStringLiteral("fb"));
    EXPECT_EQ(platform::ReadIniString(path("none.ini"), "A", "k", "fb"), QStringLiteral("fb"));
}

}  // namespace
