// A damaged language file in the program folder, the window started on it as the program starts
// it: every LISTEN session button still shows its own caption, and the delete button still asks
// the delete question, whatever line of the file was lost or moved.
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/UCButton.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ZazMain.h"
#include "zaz/widgets/LanguageTexts.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines shippedLines() {
    QFile file(QStringLiteral(NAXO_ZAZ_LANGUAGE_FILE));
    if (!file.open(QIODevice::ReadOnly)) return {};
    Lines lines;
    for (const QByteArray& line : file.readAll().split('\n')) lines.push_back(line.trimmed().toStdString());
    return lines;
}

// The index of the line that writes `key` in the section whose header holds `marker`.
size_t lineOf(const Lines& lines, const std::string& marker, const std::string& key) {
    bool in = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i][0] == '[') in = lines[i].find(marker) != std::string::npos;
        else if (in && lines[i].starts_with(key + "=")) return i;
    }
    ADD_FAILURE() << key << " not in " << marker;
    return 0;
}

void removeLine(Lines& lines, const std::string& marker, const std::string& key) {
    lines.erase(lines.begin() + std::ptrdiff_t(lineOf(lines, marker, key)));
}

void swapLines(Lines& lines, const std::string& marker, const std::string& a, const std::string& b) {
    std::swap(lines[lineOf(lines, marker, a)], lines[lineOf(lines, marker, b)]);
}

void respell(Lines& lines, const std::string& marker, const std::string& key, const std::string& spelling) {
    std::string& line = lines[lineOf(lines, marker, key)];
    line.replace(0, key.size(), spelling);
}

// Every key of the section spelt otherwise, as a file that counts only the order of its lines.
void respellAll(Lines& lines, const std::string& marker) {
    bool in = false;
    int n = 0;
    for (std::string& line : lines) {
        if (!line.empty() && line[0] == '[') in = line.find(marker) != std::string::npos;
        else if (const size_t eq = line.find('='); in && eq != std::string::npos)
            line.replace(0, eq, "Text" + std::to_string(++n));
    }
}

// The shipped texts of the session buttons, as the table of texts writes them.
struct Captions {
    QString deleteText, rename, store, edit;
};
const Captions kEnglish{"DELETE", "RENAME", "STORE", "EDIT"};
const Captions kChinese{QString::fromUtf8("删除"), QString::fromUtf8("重命名"), QString::fromUtf8("存储"),
                        QString::fromUtf8("编辑")};

class DamagedLanguageFile : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        makeFoldersAndAResponse();
        ASSERT_TRUE(QDir().mkpath(path("Sessions/Hall")));
    }
    void writeLanguageFile(const Lines& lines) {
        QFile file(QDir(dir.path()).filePath("SarnixLanguagesZaz.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const std::string& line : lines) file.write((line + "\r\n").c_str());
    }
    testsupport::ScriptedMessageBoxes boxes;
};

TEST_F(DamagedLanguageFile, EverySessionButtonKeepsItsOwnCaptionAndTheDeleteButtonAsksToDelete) {
    const Lines shipped = shippedLines();
    ASSERT_FALSE(shipped.empty()) << NAXO_ZAZ_LANGUAGE_FILE;
    struct Case {
        const char* what;
        std::function<void(Lines&)> damage;
        Captions english, chinese;  // what the buttons show in each language
        QStringList said;           // the keys the start names, once, in its box
    };
    const std::vector<Case> cases{
        {"undamaged", [](Lines&) {}, kEnglish, kChinese, {}},
        // By position every English text after the lost line would move to the next key: DELETE
        // would read RENAME. The key with no English line shows its Chinese text instead.
        {"an English line before the buttons' lost", [](Lines& l) { removeLine(l, "StringEN", "StrEDIT"); },
         {kEnglish.deleteText, kEnglish.rename, kEnglish.store, kChinese.edit}, kChinese, {"StrEDIT"}},
        {"the delete and rename lines swapped in English",
         [](Lines& l) { swapLines(l, "StringEN", "StrMainBtn_7", "StrMainBtn_8"); }, kEnglish, kChinese, {}},
        {"the delete and store lines swapped in English",
         [](Lines& l) { swapLines(l, "StringEN", "StrMainBtn_7", "StrSTORE"); }, kEnglish, kChinese, {}},
        // Spelt otherwise, its line is still at its place: the English text is its own.
        {"the delete key spelt otherwise in English",
         [](Lines& l) { respell(l, "StringEN", "StrMainBtn_7", "StrMainBtn7"); }, kEnglish, kChinese,
         {"StrMainBtn_7 (StrMainBtn7)"}},
        // The file's other form: English keys of other names, a line for each key line. Read by
        // the order of its lines, and nothing to say at every start.
        {"every English key spelt otherwise", [](Lines& l) { respellAll(l, "StringEN"); }, kEnglish, kChinese, {}},
        {"the delete key lost from the key section",
         [](Lines& l) { removeLine(l, "StringCN", "StrMainBtn_7"); }, kEnglish,
         {kEnglish.deleteText, kChinese.rename, kChinese.store, kChinese.edit}, {"StrMainBtn_7"}},
        {"the delete key lost from the English section",
         [](Lines& l) { removeLine(l, "StringEN", "StrMainBtn_7"); },
         {kChinese.deleteText, kEnglish.rename, kEnglish.store, kEnglish.edit}, kChinese, {"StrMainBtn_7"}},
        // Nothing to show then, but no other key's text either; the file holds no trace to name.
        {"the delete key lost from both sections",
         [](Lines& l) {
             removeLine(l, "StringCN", "StrMainBtn_7");
             removeLine(l, "StringEN", "StrMainBtn_7");
         },
         {"", kEnglish.rename, kEnglish.store, kEnglish.edit}, {"", kChinese.rename, kChinese.store, kChinese.edit},
         {}},
    };
    for (const Case& c : cases) {
        Lines lines = shipped;
        c.damage(lines);
        writeLanguageFile(lines);
        for (const int16_t language : {int16_t(0), int16_t(1)}) {
            SCOPED_TRACE(testing::Message() << c.what << (language == 1 ? ", Chinese" : ", English"));
            const Captions& want = language == 1 ? c.chinese : c.english;
            zaz::ZazMain::state().LanguageFlag = language;
            boxes.clear();
            window = std::make_unique<zaz::FrmWizZunfeld>();
            window->show();
            // Said once at the start, naming exactly the keys missing or spelt otherwise.
            if (c.said.isEmpty()) {
                EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
            } else {
                ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
                EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("SarnixLanguagesZaz.ini"));
                const QStringList lines = boxes.shown()[0].text.split('\n');
                EXPECT_EQ(lines.mid(lines.size() - c.said.size()), c.said);
                EXPECT_FALSE(lines.front().isEmpty());
            }
            QTest::mouseClick(window->UCBtnSelPage[3], Qt::LeftButton);
            zaz::FrmWizZunfeld& w = *window;
            EXPECT_EQ(w.UCBtnSession[0]->MyCaption, want.deleteText);  // the session
            EXPECT_EQ(w.UCBtnSession[2]->MyCaption, want.deleteText);  // the stored correction
            EXPECT_EQ(w.UCBtnSession[1]->MyCaption, want.rename);
            EXPECT_EQ(w.UCBtnSession[3]->MyCaption, want.rename);
            EXPECT_EQ(w.UCBtnSession[4]->MyCaption, want.store);
            EXPECT_EQ(w.UCBtnSession[5]->MyCaption, want.edit);

            // The session's delete button asks about deleting the session; No keeps it.
            boxes.clear();
            boxes.answerNext(platform::Answer::No);
            QTest::mouseClick(w.UCBtnSession[0], Qt::LeftButton);
            ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
            const QString question = boxes.shown()[0].text;
            EXPECT_TRUE(question.contains(language == 1 ? QString::fromUtf8("删除会话") : QStringLiteral("Delete the session")))
                << question.toStdString();
            EXPECT_TRUE(question.contains(QStringLiteral("Hall")));
            EXPECT_TRUE(QDir(path("Sessions/Hall")).exists());
            window.reset();
            resetWindowState();
        }
    }
}

// A file whose key section knows only the delete key and whose English section writes only the
// rename key's line: that line is the rename key's, one the program knows, never the delete
// button's caption.
TEST_F(DamagedLanguageFile, TheDeleteButtonNeverShowsTheRenameKeysText) {
    writeLanguageFile({"[StringCN]", "StrMainBtn_7=删除", "[StringEN]", "StrMainBtn_8=RENAME"});
    zaz::ZazMain::state().LanguageFlag = 0;
    window = std::make_unique<zaz::FrmWizZunfeld>();
    window->show();
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("SarnixLanguagesZaz.ini"));
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(QStringLiteral("\nStrMainBtn_7\nStrMainBtn_8")))
        << boxes.shown()[0].text.toStdString();
    QTest::mouseClick(window->UCBtnSelPage[3], Qt::LeftButton);
    zaz::FrmWizZunfeld& w = *window;
    EXPECT_EQ(w.UCBtnSession[0]->MyCaption, kChinese.deleteText);  // its own text, in the other language
    EXPECT_EQ(w.UCBtnSession[2]->MyCaption, kChinese.deleteText);
    EXPECT_EQ(w.UCBtnSession[1]->MyCaption, kEnglish.rename);
    EXPECT_EQ(w.UCBtnSession[3]->MyCaption, kEnglish.rename);
}

}  // namespace
