// The room-EQ program's start: its command line and folder checks, the start file it takes over,
// and its language texts; the program itself started as a child in a program folder of our own.
#include "common/DeviceImageLayout.h"
#include "common/ZazStartFile.h"
#include "tests/support/ProgramRun.h"
#include "platform/audio/ZazEngine.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/support/ObservedQtBoxes.h"
#include "tests/support/RawLinkPeer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/LanguageCaptions.h"
#include "zaz/app/ZazLanguageKeys.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/measure/IrFile.h"
#include "zaz/widgets/LanguageTexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

namespace {

namespace SF = common::ZazStartFile;
namespace M = zaz::ZazMain;
using Bytes = std::vector<uint8_t>;

const Bytes kToken{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x01};

// A start file as the editor writes it for device 7, section 3 (ROOM EQ), in Chinese, with
// recognisable info and parameter bytes.
SF::Contents startContents(int32_t port) {
    SF::Contents c;
    c.Device = 7;
    c.ZazKind = 3;
    c.Port = port;
    c.WindowHandle = 0x1234;
    c.LanguageFlag = 1;
    c.Record.IsOnline = -1;
    c.Record.Address = "192.168.1.20";
    c.Record.Interface = 2;
    c.Record.Kind = 5;
    c.Record.Name = "KITCHEN         ";
    common::InfoBlockBytes info{};
    for (size_t i = 0; i < info.size(); ++i) info[i] = uint8_t(i * 7 + 3);
    common::SatParamBytes record{};
    for (size_t i = 0; i < record.size(); ++i) record[i] = uint8_t(i * 13 + 1);
    c.Image = common::makeDeviceImage(info, record);
    c.Token = kToken;
    return c;
}

void writeFile(const QString& path, const Bytes& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
}

// ---- Pure checks ----------------------------------------------------------------------------------

TEST(VordalStart, CommandLineTakesExactlyTwoWholeNumbers) {
    struct Case { QStringList items; bool ok; int16_t id; int32_t port; };
    const Case cases[] = {
        {{"3", "5000"}, true, 3, 5000},
        {{"24", "65535"}, true, 24, 65535},
        {{}, false, 0, 0},
        {{"3"}, false, 0, 0},
        {{"3", "5000", "1"}, false, 0, 0},
        {{"3", ""}, false, 0, 0},
        {{"", "5000"}, false, 0, 0},
        {{"x", "5000"}, false, 0, 0},
        {{"3", "50a0"}, false, 0, 0},
        {{"40000", "5000"}, false, 0, 0},  // not a 16-bit number
        {{"3", "5000000000"}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.join('|').toStdString());
        const auto line = M::parseCommandLine(c.items);
        ASSERT_EQ(line.has_value(), c.ok);
        if (!line) continue;
        EXPECT_EQ(line->ClientId, c.id);
        EXPECT_EQ(line->ZazPort, c.port);
    }
}

TEST(VordalStart, ProgramFolderIsTheParentOfAFolderNamedExactlyBin) {
    struct Case { const char* folder; const char* program; };
    const Case cases[] = {
        {"/opt/Suite/Bin", "/opt/Suite"},
        {"/opt/Suite/Bin/", "/opt/Suite"},
        {"/opt/Bin/Suite/Bin", "/opt/Bin/Suite"},  // a Bin higher up does not matter
        {"/Bin", "/"},
        {"/opt/Suite/bin", nullptr},
        {"/opt/Suite/BIN", nullptr},
        {"/opt/Suite/Binary", nullptr},
        {"/opt/Bin/Suite", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto program = M::programFolderOf(QString::fromLatin1(c.folder));
        ASSERT_EQ(program.has_value(), c.program != nullptr);
        if (program) {
            EXPECT_EQ(*program, QString::fromLatin1(c.program));
        }
    }
}

TEST(VordalStart, InfoBlockUnpackKeepsEveryByteButTheGroupDelay) {
    struct Case { uint8_t b230, b231, want230, want231; };
    const Case cases[] = {{5, 200, 0, 70}, {0, 70, 0, 70}, {255, 69, 0, 69}, {1, 71, 0, 70}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.b231));
        common::DeviceImage image;
        for (size_t i = 0; i < image.Bytes.size(); ++i) image.Bytes[i] = uint8_t(i * 31 + 5);
        image.Bytes[230] = c.b230;
        image.Bytes[231] = c.b231;
        const common::InfoBlockBytes block = M::UnpackInfoBlock(image);
        EXPECT_EQ(block[230], c.want230);
        EXPECT_EQ(block[231], c.want231);
        for (size_t i = 0; i < block.size(); ++i) {
            if (i != 230 && i != 231) {
                ASSERT_EQ(block[i], uint8_t(i * 31 + 5)) << "byte " << i;
            }
        }
    }
}

// ---- The start file in this process ---------------------------------------------------------------

class StartFile : public ::testing::Test {
protected:
    void SetUp() override {
        zaz::ZazLink::reset();
        M::reset();
        ASSERT_TRUE(dir.isValid());
        zaz::ZazLink::settings().startFilePath = path();
    }
    void TearDown() override {
        zaz::ZazLink::reset();
        M::reset();
    }
    QString path() const { return QDir(dir.path()).filePath("bin.ini"); }
    QTemporaryDir dir;
};

TEST_F(StartFile, AGoodFileIsTakenOverWholeAndDeleted) {
    const SF::Contents c = startContents(4321);
    writeFile(path(), SF::encode(c));
    ASSERT_TRUE(M::ReadZazStartFile());
    EXPECT_FALSE(QFile::exists(path()));
    const auto& link = zaz::ZazLink::state();
    EXPECT_EQ(link.ClientId, 7);
    EXPECT_EQ(link.ZazPort, 4321);
    EXPECT_EQ(link.LinkMarker, 120);
    EXPECT_EQ(link.LinkToken, kToken);
    EXPECT_EQ(link.ZazDeviceRecord, c.Record);
    const auto& s = M::state();
    EXPECT_EQ(s.ZazDeviceIndex, 7);
    EXPECT_EQ(s.ZazKind, 3);
    EXPECT_EQ(s.LanguageFlag, 1);
    // The parameter record comes back as the editor packed it; the info block with its corrections.
    common::SatParamBytes record{};
    for (size_t i = 0; i < record.size(); ++i) record[i] = uint8_t(i * 13 + 1);
    EXPECT_EQ(s.ZazSatParams, record);
    EXPECT_EQ(s.ZazDeviceInfoBlock[5], uint8_t(5 * 7 + 3));
    EXPECT_EQ(s.ZazDeviceInfoBlock[230], 0);
    EXPECT_EQ(s.ZazDeviceInfoBlock[231], 70);  // 231 * 7 + 3 = 1620 -> 84 in a byte, capped
}

TEST_F(StartFile, ABadFileIsRefusedAndLeftWithEveryValueAsItWas) {
    struct Case { const char* what; std::function<Bytes()> bytes; };
    const auto with = [](auto change) {
        SF::Contents c = startContents(4321);
        change(c);
        return SF::encode(c);
    };
    const Case cases[] = {
        {"device 0", [&] { return with([](SF::Contents& c) { c.Device = 0; }); }},
        {"device 25", [&] { return with([](SF::Contents& c) { c.Device = 25; }); }},
        {"section -1", [&] { return with([](SF::Contents& c) { c.ZazKind = -1; }); }},
        {"section 5", [&] { return with([](SF::Contents& c) { c.ZazKind = 5; }); }},
        {"short", [&] {
             Bytes b = SF::encode(startContents(4321));
             b.resize(b.size() / 2);
             return b;
         }},
        {"damaged packed image", [&] {
             Bytes b = SF::encode(startContents(4321));
             b[b.size() - 2 - kToken.size() - 1] ^= 0xFF;  // the packed block's last byte, its check sum
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        M::state().LanguageFlag = 0;
        zaz::ZazLink::state().ClientId = 3;
        const Bytes bytes = c.bytes();
        writeFile(path(), bytes);
        EXPECT_FALSE(M::ReadZazStartFile());
        EXPECT_TRUE(QFile::exists(path()));
        EXPECT_EQ(M::state().LanguageFlag, 0);
        EXPECT_EQ(M::state().ZazKind, 0);
        EXPECT_EQ(zaz::ZazLink::state().ClientId, 3);
    }
    QFile::remove(path());
    EXPECT_FALSE(M::ReadZazStartFile());
}

// ---- Language texts -------------------------------------------------------------------------------

class Language : public ::testing::Test {
protected:
    void TearDown() override { zaz::installLangLookup({}); }
};

TEST_F(Language, LookUpFollowsTheFilesRules) {
    const std::string file =
        "; texts\r\n"
        "[StringCN]\r\n"
        "StrSAVE=保存=more\r\n"
        "   StrOFF = 关   \r\n"
        "no key here\r\n"
        "StrSAVE=second\r\n"
        "StrLast=最后\r\n"
        "[StringEN]\r\n"
        "Other1=Save\r\n"
        "Other2=OFF\r\n"
        "Other3=Second\r\n"
        "[More]\r\n"
        "StrLast=ignored\r\n";
    const zaz::LanguageTable table = zaz::parseLanguageFile(file);
    struct Case { const char* key; int16_t flag; std::optional<std::string> text; };
    const Case cases[] = {
        {"StrSAVE", 0, "Save"},  // the text ends at the second "="; the first of two equal keys wins
        {"StrSAVE", 1, "保存"},
        {"StrSAVE", 2, "Save"},  // only 1 selects Chinese
        {"StrOFF", 0, "OFF"},    // found through its blanks; English by position, its key spelt otherwise
        {"StrOFF", 1, "关"},
        {"StroFF", 0, std::nullopt},
        {"StrLast", 0, "最后"},  // past the end of the shorter English section: no English line, its Chinese
        {"StrLast", 1, "最后"},
        {"Other1", 0, std::nullopt},  // a line taken as a key spelt otherwise is no key of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.flag));
        EXPECT_EQ(table.text(c.key, c.flag), c.text);
    }
    zaz::installLanguageTable(table, 1);
    EXPECT_EQ(zaz::GetLangString("StrOFF"), "关");
    EXPECT_EQ(zaz::GetLangString("Missing"), "");
}

// Sections that write the same keys but disagree where a line was lost, swapped or added: each
// text stays with its key, and a key without text in one language shows the other's.
TEST_F(Language, SectionsThatNameTheSameKeysAreReadByKeyWhereTheyDisagree) {
    const std::string file =
        "[StringCN]\r\nA=甲\r\nB=乙\r\nC=丙\r\nD=丁\r\nF=\r\n"
        "[StringEN]\r\nA=a\r\nC=c\r\nB=b\r\nE=e\r\nF=f\r\nG=g\r\n";
    const zaz::LanguageTable table = zaz::parseLanguageFile(file);
    struct Case { const char* key; std::optional<std::string> english, chinese; };
    const Case cases[] = {
        {"A", "a", "甲"},
        {"B", "b", "乙"},  // B and C swapped in English
        {"C", "c", "丙"},
        {"D", "e", "丁"},  // at its place a key the key section does not know: D spelt otherwise
        {"E", std::nullopt, std::nullopt},  // that line is D's, no key of its own
        {"F", "f", "f"},    // an empty Chinese text
        {"G", "g", "g"},    // no key line: its English text in both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(table.text(c.key, 0), c.english);
        EXPECT_EQ(table.text(c.key, 1), c.chinese);
    }
    EXPECT_EQ(table.text("H", 0), std::nullopt);
}

// Damaged files, each against the undamaged one: a key's text comes from its own line, or from
// the line at its place when that line's key is one the key section does not know (the key spelt
// otherwise), never from another key's line; what is missing or spelt otherwise is listed for
// the start to say.
TEST_F(Language, ADamagedFileGivesNoKeyAnotherKeysText) {
    using Texts = std::vector<std::optional<std::string>>;  // A to D
    struct Case {
        const char* what;
        const char* cn;
        const char* en;
        Texts english, chinese;
        std::string said;
    };
    const char* const cn = "A=甲\r\nB=乙\r\nC=丙\r\nD=丁\r\n";
    const Texts allChinese{"甲", "乙", "丙", "丁"};
    const Case cases[] = {
        {"undamaged", cn, "A=a\r\nB=b\r\nC=c\r\nD=d\r\n", {"a", "b", "c", "d"}, allChinese, ""},
        // By position B would show c, C d, and D nothing.
        {"an English line lost", cn, "A=a\r\nC=c\r\nD=d\r\n", {"a", "乙", "c", "d"}, allChinese, "B"},
        {"the last English line lost", cn, "A=a\r\nB=b\r\nC=c\r\n", {"a", "b", "c", "丁"}, allChinese, "D"},
        {"a key spelt otherwise in English", cn, "A=a\r\nBee=b\r\nC=c\r\nD=d\r\n", {"a", "b", "c", "d"},
         allChinese, "B (Bee)"},
        {"a key spelt in another case in English", cn, "A=a\r\nB=b\r\nc=c\r\nD=d\r\n", {"a", "b", "c", "d"},
         allChinese, "C (c)"},
        {"two English lines swapped", cn, "A=a\r\nC=c\r\nB=b\r\nD=d\r\n", {"a", "b", "c", "d"}, allChinese, ""},
        // A line of a known key at another's place stays that key's.
        {"a key's line written twice, the other's lost", cn, "A=a\r\nA=again\r\nC=c\r\nD=d\r\n",
         {"a", "乙", "c", "d"}, allChinese, "B"},
        {"a key line lost", "A=甲\r\nC=丙\r\nD=丁\r\n", "A=a\r\nB=b\r\nC=c\r\nD=d\r\n", {"a", "b", "c", "d"},
         {"甲", "b", "丙", "丁"}, "B"},
        // Every English key spelt otherwise, a line for each key: the file's own form, read by
        // the order of its lines; nothing to say.
        {"English keys all spelt otherwise", cn, "1=a\r\n2=b\r\n3=c\r\n4=d\r\n", {"a", "b", "c", "d"}, allChinese,
         ""},
        // One line fewer: by position still, but a line is lost somewhere and the start says so.
        {"English keys all spelt otherwise, a line short", cn, "1=a\r\n2=b\r\n3=c\r\n", {"a", "b", "c", "丁"},
         allChinese, "D\nA (1)\nB (2)\nC (3)"},
        {"an English section of one line", cn, "X=x\r\n", {"x", "乙", "丙", "丁"}, allChinese, "B\nC\nD\nA (X)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zaz::LanguageTable table =
            zaz::parseLanguageFile(std::string("[StringCN]\r\n") + c.cn + "[StringEN]\r\n" + c.en);
        for (size_t k = 0; k < 4; ++k) {
            const std::string key(1, char('A' + k));
            EXPECT_EQ(table.text(key, 0), c.english[k]) << key;
            EXPECT_EQ(table.text(key, 1), c.chinese[k]) << key;
        }
        EXPECT_EQ(zaz::languageDamageList(table, 20), c.said);
        EXPECT_EQ(table.damaged(), !c.said.empty());
    }
    // A long list ends with how many more there are.
    const zaz::LanguageTable all =
        zaz::parseLanguageFile(std::string("[StringCN]\r\n") + cn + "[StringEN]\r\n1=a\r\n2=b\r\n3=c\r\n");
    EXPECT_EQ(zaz::languageDamageList(all, 3), "D\nA (1)\nB (2)\n... (1)");
    // A line "=text" has an empty key: the list still names it.
    const zaz::LanguageTable blank = zaz::parseLanguageFile("[StringCN]\r\n=空\r\nA=甲\r\n[StringEN]\r\nA=a\r\n");
    EXPECT_TRUE(blank.damaged());
    EXPECT_EQ(zaz::languageDamageList(blank, 20), "\"\"");
}

// The program knows its keys though a damaged file's key section may not: a line of one of them
// is that key's, never the text of the key at its place.
TEST_F(Language, ALineOfAKeyTheProgramKnowsIsThatKeysOnly) {
    const std::span<const std::string_view> program = zaz::programLanguageKeys();
    struct Case {
        const char* what;
        const char* file;
        bool programKeys;
        std::vector<std::pair<const char*, std::optional<std::string>>> english, chinese;
        std::string said;
    };
    const Case cases[] = {
        {"ON's key line, OFF's English line", "[StringCN]\nStrON=开\n[StringEN]\nStrOFF=OFF\n", true,
         {{"StrON", "开"}, {"StrOFF", "OFF"}}, {{"StrON", "开"}, {"StrOFF", "OFF"}}, "StrON\nStrOFF"},
        // The file alone cannot tell OFF's line from ON's spelt otherwise: it reads by order.
        {"the same without the program's keys", "[StringCN]\nStrON=开\n[StringEN]\nStrOFF=OFF\n", false,
         {{"StrON", "OFF"}, {"StrOFF", std::nullopt}}, {{"StrON", "开"}}, ""},
        {"a program key among other spellings",
         "[StringCN]\r\nStrON=开\r\nStrOFF=关\r\n[StringEN]\r\nOn line=ON\r\nStrSAVE=Save\r\n", true,
         {{"StrON", "ON"}, {"StrOFF", "关"}, {"StrSAVE", "Save"}}, {{"StrOFF", "关"}, {"StrSAVE", "Save"}},
         "StrOFF\nStrON (On line)\nStrSAVE"},
        {"other spellings only, a line for each key",
         "[StringCN]\r\nStrON=开\r\nStrOFF=关\r\n[StringEN]\r\nOn line=ON\r\nOff line=OFF\r\n", true,
         {{"StrON", "ON"}, {"StrOFF", "OFF"}, {"On line", std::nullopt}}, {{"StrON", "开"}, {"StrOFF", "关"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zaz::LanguageTable table =
            zaz::parseLanguageFile(c.file, c.programKeys ? program : std::span<const std::string_view>());
        for (const auto& [key, text] : c.english) EXPECT_EQ(table.text(key, 0), text) << key;
        for (const auto& [key, text] : c.chinese) EXPECT_EQ(table.text(key, 1), text) << key;
        EXPECT_EQ(zaz::languageDamageList(table, 20), c.said);
    }
}

TEST_F(Language, AFileWithoutBothSectionsOrKeyLinesReadsAsMissing) {
    struct Case { const char* what; const char* text; };
    const Case cases[] = {
        {"no key section", "[StringEN]\r\nStrOFF=OFF\r\n"},
        {"no English section", "[StringCN]\r\nStrOFF=OFF\r\n"},
        {"key section without key lines", "[StringCN]\r\nnothing\r\n[StringEN]\r\nStrOFF=OFF\r\n"},
        {"English section without key lines", "[StringCN]\r\nStrOFF=OFF\r\n[StringEN]\r\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zaz::LanguageTable table = zaz::parseLanguageFile(c.text);
        EXPECT_TRUE(table.keys.empty());
        zaz::installLanguageTable(table, 0);
        EXPECT_EQ(zaz::GetLangString("StrOFF"), "");
    }
    QTemporaryDir dir;
    const zaz::LanguageTable missing = zaz::LoadLanguageFile(QDir(dir.path()).filePath("none.ini").toStdString());
    EXPECT_TRUE(missing.keys.empty());
}

// The keys the program asks for, as a list of single keys and numbered runs.
std::vector<std::string> programKeys() {
    std::vector<std::string> keys;
    for (const char* key :
         {"StrZAZ", "StrAPPLY", "StrAddSession", "StrAreyuoSure", "StrBandwidthlc", "StrCANCEL", "StrCLOSE",
          "StrCantloadFile", "StrCantstorefLC", "StrCorrectionlc", "StrDEVICE", "StrDeletelc", "StrEDIT", "StrENABLE",
          "StrERROR", "StrEditlc", "StrEnableDisable", "StrFREQuc", "StrFilterlc", "StrFrequencylc", "StrGAIN",
          "StrGainlc", "StrIMPORTIRuc", "StrIRBtn_0", "StrIRBtn_1", "StrIRCutWin", "StrIRWINuc", "StrLabelDevInfo_0",
          "StrLabelTarget_0", "StrLatencylc", "StrLevellc", "StrMAGNITUDE", "StrMAGNuc", "StrMagnlc", "StrMaxBoostlc",
          "StrNamelc", "StrNotAvailable", "StrNumberFilters", "StrOFF", "StrON", "StrPHASE", "StrPLOT", "StrPRESET",
          "StrPhaselc", "StrRESET", "StrRemoveuc", "StrSAVE", "StrSMOOTHING", "StrSMOOTHuc", "StrSTART", "StrSTARTlc",
          "StrSTOPlc", "StrSTOPuc", "StrSTORE", "StrSlopelc", "StrSmoothinglc", "StrTARGET", "StrTapslc",
          "StrTargetLevel", "StrThefollowingLC", "StrUcMenu_0", "StrWrongFile", "StrWrongFileFormat", "StrWrongValue",
          "Strdoyouwanttocontinue", "strCorrectionMode_0", "strCorrectionMode_1", "StrMsgUploadNothing",
          "StrMsgUploadNotNumbers", "StrMsgUploadTooManyTaps", "StrMsgUploadStoredTaps", "StrMsgUploadBands",
          "StrMsgUploadFirFailed", "StrMsgUploadBandsFailed", "StrMsgWarning_5", "StrSEGMENTS", "StrMsgNoResponse",
          "StrMsgAutoSaveFailed", "StrMsgSessionKeepsFiles", "StrMsgBandsClamped", "StrMsgStoredAlready"})
        keys.emplace_back(key);
    struct Run { const char* prefix; int first, last; };
    for (const Run& r : {Run{"StrZazSet", 0, 7}, Run{"StrAsioFrame", 0, 2}, Run{"StrCaptionSave", 0, 12},
                         Run{"StrIRTitleFrame", 0, 6}, Run{"StrIRToolTip", 0, 5}, Run{"StrInfoPageLbl", 0, 9},
                         Run{"StrInfoPage", 0, 8}, Run{"StrLabelFIRAEQ", 0, 6}, Run{"StrLabelIRWin", 0, 4},
                         Run{"StrLabelInfosFix", 0, 6}, Run{"StrLabelMagnZAZ", 0, 2}, Run{"StrMainBtn", 0, 9},
                         Run{"StrMsgBox", 0, 28}, Run{"StrMsgIRASIO", 0, 2}, Run{"StrMsgWarning", 1, 3}, Run{"StrUcMenu", 3, 5},
                         Run{"strMicWin", 0, 6}, Run{"strMisWin", 0, 9}})
        for (int i = r.first; i <= r.last; ++i) keys.push_back(std::string(r.prefix) + "_" + std::to_string(i));
    return keys;
}

std::string shippedFile() {
    QFile file(QStringLiteral(NAXO_ZAZ_LANGUAGE_FILE));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// The keys of the key lines of the section whose header holds `marker`, read line by line here.
std::vector<std::string> sectionKeys(const std::string& text, const std::string& marker) {
    std::vector<std::string> keys;
    bool in = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        if (!line.empty() && line[0] == '[') {
            in = line.find(marker) != std::string::npos;
            continue;
        }
        const size_t eq = line.find('=');
        if (in && eq != std::string::npos) keys.push_back(line.substr(0, eq));
    }
    return keys;
}

TEST_F(Language, TheShippedFileHoldsEveryKeyInBothSectionsInOneOrder) {
    const std::string text = shippedFile();
    ASSERT_FALSE(text.empty()) << NAXO_ZAZ_LANGUAGE_FILE;
    const std::vector<std::string> keys = programKeys();
    ASSERT_EQ(keys.size(), 224u);
    const auto cn = sectionKeys(text, "StringCN");
    EXPECT_EQ(cn, sectionKeys(text, "StringEN"));
    // The program's own list of its keys is the file's, from the one table.
    const std::span<const std::string_view> program = zaz::programLanguageKeys();
    EXPECT_EQ(std::vector<std::string>(program.begin(), program.end()), cn);
    const zaz::LanguageTable table = zaz::parseLanguageFile(text);
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const auto english = table.text(key, 0);
        const auto chinese = table.text(key, 1);
        ASSERT_TRUE(english.has_value());
        EXPECT_FALSE(english->empty());
        EXPECT_FALSE(chinese->empty());
    }
    EXPECT_EQ(std::set<std::string>(cn.begin(), cn.end()).size(), cn.size()) << "a key twice";
}

TEST_F(Language, EveryTextTheTablesAskForIsInTheShippedFile) {
    const zaz::LanguageTable table = zaz::parseLanguageFile(shippedFile());
    ASSERT_FALSE(table.keys.empty());
    std::set<std::string> missing;
    zaz::installLangLookup([&](std::string_view key) {
        auto text = table.text(key, 0);
        if (!text || text->empty()) missing.insert(std::string(key));
        return text;
    });
    zaz::LanguageCaptions captions = zaz::PrintLanguageCaptions(0);
    zaz::InitLanguageStrings(captions);
    EXPECT_TRUE(missing.empty()) << *missing.begin();
}

TEST_F(Language, TablesCopyAndBuildTheirTextsInTheLanguageOfTheRun) {
    zaz::installLanguageTable(zaz::parseLanguageFile(shippedFile()), 1);
    zaz::LanguageCaptions c = zaz::PrintLanguageCaptions(1);
    zaz::InitLanguageStrings(c);
    const auto text = [](const char* key) { return QString::fromStdString(zaz::GetLangString(key)); };
    EXPECT_EQ(c.MeasureButtonTexts[2], c.PanelTitles[1]);
    EXPECT_EQ(c.PageButtonCaptions[2], c.PanelTitles[8]);
    // The Post EQ panel's preset label and the target panel's segment heading each have their key.
    EXPECT_EQ(c.PostEqLabels[0], text("StrPRESET"));
    EXPECT_EQ(c.InfoBlockLabels[3], text("StrLabelInfosFix_6"));
    for (int i = 4; i <= 6; ++i) EXPECT_EQ(c.InfoBlockLabels[i], text(("StrLabelInfosFix_" + std::to_string(i - 1)).c_str()));
    EXPECT_EQ(c.TargetLabels[1], text("StrLabelTarget_0"));
    EXPECT_EQ(c.TargetLabels[2], text("StrSEGMENTS"));
    EXPECT_EQ(c.MessageTexts.size(), 31);
    EXPECT_EQ(c.MessageTexts[20], text("StrWrongFileFormat"));
    EXPECT_EQ(c.MessageTexts[2], text("StrMsgBox_1"));
    EXPECT_EQ(c.MessageTexts[30], text("StrMsgBox_28"));
    EXPECT_EQ(c.SaveDialogTexts[7], c.MessageTexts[30]);
    EXPECT_EQ(c.SaveDialogTexts[14], text("StrCaptionSave_9"));
    EXPECT_EQ(c.MicTestTexts[4], c.MeasureWindowTexts[7]);
    EXPECT_EQ(c.MicTestTexts[10], text("strMicWin_6"));
    EXPECT_EQ(c.ZazSettingsTexts[12], text("StrZazSet_7"));
    EXPECT_EQ(c.PlotTypeTexts[5], text("StrUcMenu_5"));
    EXPECT_EQ(c.StrMainBtn_4, text("StrMainBtn_4") + " ...");
    EXPECT_EQ(c.FilterGainCaption, text("StrFilterlc") + " " + text("StrGainlc") + " [dB]");
    EXPECT_EQ(c.StartFreqCaption, text("StrSTARTlc") + text("StrFrequencylc") + " [Hz]");
    EXPECT_EQ(c.EqFreqCaption, "EQ " + text("StrFrequencylc") + " [Hz]");
    EXPECT_EQ(c.AddText, QString::fromUtf8("添加"));
    EXPECT_EQ(c.SettingsText, QString::fromUtf8("设置"));
    EXPECT_EQ(c.AsioButtonCaptions, (QStringList{c.PanelTitles[1], text("StrIRBtn_1"), text("StrMainBtn_1"), text("StrMainBtn_5")}));
    EXPECT_EQ(c.OffOnTexts, (QStringList{QString::fromUtf8("关"), QString::fromUtf8("开")}));

    // With no language file only the fixed parts are left.
    zaz::installLanguageTable({}, 0);
    const zaz::LanguageCaptions empty = zaz::PrintLanguageCaptions(0);
    EXPECT_EQ(empty.FreqCaption, " [Hz]");
    EXPECT_EQ(empty.PageButtonCaptions[1], "IR");
    EXPECT_EQ(empty.AddText, "ADD");
    EXPECT_EQ(empty.PanelTitles[0], "");
}

// The words a user reads an action by, in both languages; the English ones as whole words.
enum class Act { Delete, Rename, Save, Load, Store, Verify, Show };
struct ActWords {
    Act act;
    const char* english;
    const char* chinese;
};
constexpr ActWords kActs[] = {{Act::Delete, "delete", "删除"}, {Act::Rename, "rename", "重命名"},
                              {Act::Save, "save", "保存"},     {Act::Load, "load", "加载"},
                              {Act::Store, "store", "存储"},   {Act::Verify, "verify", "验证"},
                              {Act::Show, "show", "显示"}};

bool names(const std::string& text, const ActWords& a, int16_t language) {
    const QString t = QString::fromStdString(text);
    if (language == 1) return t.contains(QString::fromUtf8(a.chinese));
    return t.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(a.english)),
                                         QRegularExpression::CaseInsensitiveOption));
}

// A button that deletes reads delete and nothing else, and so on for every action a caption or
// a title names: a text that names another action makes the user do what they did not mean (a
// RENAME button that deleted a session). A tool tip or a question may name other things too.
TEST_F(Language, EveryTextThatNamesAnActionNamesItsOwn) {
    const zaz::LanguageTable table = zaz::parseLanguageFile(shippedFile());
    struct Case {
        const char* key;
        Act act;
        bool alone;  // a caption or a title: no other action's word
    };
    const Case cases[] = {
        {"StrMainBtn_7", Act::Delete, true},       // the LISTEN page's delete buttons, their questions' title
        {"StrDeletelc", Act::Delete, true},        // opens the delete question of a stored correction
        {"StrMsgBox_2", Act::Delete, false},       // the delete question of a session
        {"StrMainBtn_8", Act::Rename, true},       // the rename buttons, the name dialog's button
        {"StrCaptionSave_4", Act::Rename, true},   // the name dialog renaming a session
        {"StrCaptionSave_12", Act::Rename, true},  // a rename that failed
        {"StrSAVE", Act::Save, true},
        {"StrCaptionSave_0", Act::Save, true},
        {"StrCaptionSave_1", Act::Save, true},
        {"StrCaptionSave_2", Act::Save, true},  // the name dialog saving into the session
        {"StrMsgBox_7", Act::Load, true},       // the project load
        {"StrMsgBox_18", Act::Load, true},      // a stored correction that cannot be read
        {"StrSTORE", Act::Store, true},
        {"StrMainBtn_1", Act::Verify, true},    // VERIFY measures through the unit
        {"StrMainBtn_5", Act::Show, true},      // shows the verification, the correction curves
        {"StrMainBtn_6", Act::Show, false},
    };
    for (const Case& c : cases) {
        for (int16_t language : {int16_t(0), int16_t(1)}) {
            SCOPED_TRACE(testing::Message() << c.key << (language == 1 ? " Chinese" : " English"));
            const std::optional<std::string> text = table.text(c.key, language);
            ASSERT_TRUE(text && !text->empty());
            for (const ActWords& a : kActs) {
                if (a.act == c.act) {
                    EXPECT_TRUE(names(*text, a, language)) << *text << " lacks " << a.english;
                } else if (c.alone) {
                    EXPECT_FALSE(names(*text, a, language)) << *text << " names " << a.english;
                }
            }
        }
    }
}

// A question before a step that removes, replaces or overwrites something says so, and what.
TEST_F(Language, AQuestionBeforeADestructiveStepNamesTheStep) {
    const zaz::LanguageTable table = zaz::parseLanguageFile(shippedFile());
    struct Case {
        const char* key;
        std::vector<const char*> english, chinese;  // each must be in the text
    };
    const std::vector<Case> cases{
        // The session with its stored corrections: %1 its name, %2 how many.
        {"StrMsgBox_2", {"delete", "session", "%1", "%2"}, {"删除", "会话", "%1", "%2"}},
        // LoadEdit: the stored response takes the place of the current one.
        {"StrMsgBox_19", {"replace", "current", "impulse response"}, {"替换", "当前", "脉冲响应"}},
        {"StrMsgBox_20", {"replace"}, {"替换"}},
        // EDIT: the stored settings take the place of the ZAZ page's.
        {"StrMsgBox_3", {"replace", "ZAZ page"}, {"替换", "ZAZ"}},
        {"StrMsgBox_4", {"remove", "all"}, {"删除", "所有"}},
        {"StrMsgBox_5", {"remove", "selected"}, {"删除", "所选"}},
        {"StrCaptionSave_6", {"overwrite"}, {"覆盖"}},
        {"StrCaptionSave_10", {"overwrite", "project"}, {"覆盖", "工程"}},
        {"StrZazSet_7", {"reset"}, {"复位"}},
    };
    for (const Case& c : cases) {
        for (int16_t language : {int16_t(0), int16_t(1)}) {
            SCOPED_TRACE(testing::Message() << c.key << (language == 1 ? " Chinese" : " English"));
            const QString text = QString::fromStdString(table.text(c.key, language).value_or(""));
            for (const char* word : language == 1 ? c.chinese : c.english)
                EXPECT_TRUE(text.contains(QString::fromUtf8(word), Qt::CaseInsensitive)) << text.toStdString() << " lacks " << word;
        }
    }
}

// ---- The program's start in this process -----------------------------------------------------------

// The window as the program's start makes it: the start file in the Bin folder of a program
// folder of the test's own, read by the program's entry, which loads the window and connects to
// an editor of the test's.
class ProgramStart : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(QDir(dir.path()).mkpath("Bin"));
        zaz::ZazMain::makeZazFolders(root());
        workingFolder = QDir::currentPath();
    }
    void TearDown() override {
        QDir::setCurrent(workingFolder);
        ProgramWindowTest::TearDown();
    }
    QString root() const { return QDir(dir.path()).filePath("ZAZ"); }
    QString irTmp() const { return QDir(root()).filePath("Tmp/Ir.tmp"); }
    // The program's entry with the start file the editor writes; the window it shows, or nothing.
    zaz::FrmWizZunfeld* startProgram(int16_t language) {
        editor = std::make_unique<testsupport::RawLinkServer>(kToken.size() + 1);
        SF::Contents contents = startContents(editor->port());
        contents.LanguageFlag = language;
        writeFile(QDir(dir.path()).filePath("Bin/bin.ini"), SF::encode(contents));
        if (zaz::ZazMain::Main({"7", "5000"}, QDir(dir.path()).filePath("Bin")) || !editor->waitForClient(5000))
            return nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<zaz::FrmWizZunfeld*>(top); w && !window) {
                // Closed by the test, not deleted by its close.
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                window.reset(w);
            }
        return window.get();
    }
    void closeProgram() {
        window->close();
        window.reset();
        editor.reset();
        resetWindowState();
        zaz::ZazLink::reset();
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    std::unique_ptr<testsupport::RawLinkServer> editor;
    testsupport::ScriptedMessageBoxes boxes;
    QString workingFolder;
};

// A kept response the start refuses is the user's measurement, perhaps: it is moved aside under
// a name of its own, never over another such file, the start says once where it is, and the flat
// response takes its place. One that cannot be moved stays as it is.
TEST_F(ProgramStart, ARefusedResponseIsKeptAsideAndNamedOnce) {
    const QByteArray version1("\x01\x00\x00\x00\x00\x00", 6);
    zaz::IrResponse loud{{10, 100, 1000}, {0, 401, 0}, {0, 0, 0}, "tmpIRMis"};  // no reader takes 401 dB
    std::vector<uint8_t> encoded = *zaz::encodeIrFile(loud);
    const QByteArray refused(reinterpret_cast<const char*>(encoded.data()), qsizetype(encoded.size()));
    const QString tmp = QDir(root()).filePath("Tmp");
    struct Case {
        const char* what;
        int16_t language;
        QByteArray kept;
        int taken;         // names beside it taken already
        QString aside;     // where the file goes; empty: it stays
    };
    const Case cases[] = {
        {"an old version, in English", 0, version1, 0, "Ir-refused.tmp"},
        {"a response no reader takes, in Chinese", 1, refused, 0, "Ir-refused.tmp"},
        {"the first name taken", 0, refused, 1, "Ir-refused-2.tmp"},
        {"every name taken", 1, refused, 99, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(tmp).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(tmp));
        for (int n = 1; n <= c.taken; ++n) {
            const QString name = n == 1 ? QStringLiteral("Ir-refused.tmp") : QStringLiteral("Ir-refused-%1.tmp").arg(n);
            writeBytes(QDir(tmp).filePath(name), QByteArray("earlier ") + QByteArray::number(n));
        }
        writeBytes(irTmp(), c.kept);
        boxes.clear();
        zaz::FrmWizZunfeld* w = startProgram(c.language);
        ASSERT_NE(w, nullptr);

        // Once, in the run's language, naming the file and where it now lies.
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
        const platform::Message& box = boxes.shown()[0];
        EXPECT_EQ(box.title, zaz::langText("StrZAZ"));
        EXPECT_EQ(box.icon, platform::Icon::Warning);
        const QString head = zaz::langText(c.aside.isEmpty() ? "StrMsgIrLeft" : "StrMsgIrSetAside").section("%1", 0, 0);
        ASSERT_FALSE(head.isEmpty());
        EXPECT_TRUE(box.text.startsWith(head)) << box.text.toStdString();
        EXPECT_EQ(box.text.contains(QString::fromUtf8("脉冲响应")), c.language == 1) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(irTmp()))) << box.text.toStdString();
        if (c.aside.isEmpty()) {
            EXPECT_EQ(bytesOf(irTmp()), c.kept) << "nothing is written over it";
        } else {
            const QString aside = QDir(tmp).filePath(c.aside);
            EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(aside))) << box.text.toStdString();
            EXPECT_EQ(bytesOf(aside), c.kept);
            // The flat response in its place, as a first start writes it.
            const std::optional<zaz::IrResponse> now = zaz::CurrentIr::readIrFile(irTmp());
            ASSERT_TRUE(now);
            EXPECT_EQ(now->name, "Default");
        }
        for (int n = 1; n <= c.taken; ++n) {
            const QString name = n == 1 ? QStringLiteral("Ir-refused.tmp") : QStringLiteral("Ir-refused-%1.tmp").arg(n);
            EXPECT_EQ(bytesOf(QDir(tmp).filePath(name)), QByteArray("earlier ") + QByteArray::number(n)) << n;
        }
        // The engine works on the flat response.
        EXPECT_TRUE(w->StateFileFailures.contains(QStringLiteral("Ir.tmp")));
        const auto& journal = w->gAudio().gZaz()->journal();
        const auto loaded =
            std::find_if(journal.begin(), journal.end(), [](const auto& e) { return e.member == "LoadIrResponse"; });
        ASSERT_NE(loaded, journal.end());
        const auto& response = *std::get<std::shared_ptr<const platform::roomeq::ResponseInput>>(loaded->argument);
        EXPECT_EQ(response.magnDb, std::vector<double>(6001, 0.0));
        closeProgram();

        if (c.aside.isEmpty()) {
            EXPECT_EQ(bytesOf(irTmp()), c.kept) << "the run wrote nothing over it";
            continue;
        }
        // The next start takes the flat response it finds and says nothing.
        boxes.clear();
        ASSERT_NE(startProgram(c.language), nullptr);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(window->LabelImportExportIR->text(), QStringLiteral("Default"));
        EXPECT_EQ(bytesOf(QDir(tmp).filePath(c.aside)), c.kept);
        closeProgram();
    }
}

// The close keeps the settings for the next start; those it could not keep are named in a box of
// the run's language, and the box's own button speaks it too (Qt's box, as the user sees it).
TEST_F(ProgramStart, TheClosesBoxNamesWhatWasNotKeptInTheRunsLanguage) {
    struct Case {
        const char* what;
        int16_t language;
        const char* contains;  // a word of the run's language
        QString ok;            // the box's button as Qt's own translation gives it
    };
    const Case cases[] = {
        {"English", 0, "settings", QStringLiteral("OK")},
        {"Chinese", 1, "设置", QString::fromUtf8("确定")},
    };
    const QString tmp = QDir(root()).filePath("Tmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(startProgram(c.language), nullptr);
        // A folder where a state file and a trace file go: neither can be written.
        for (const char* blocked : {"Param.tmp", "PlotTraces0.tmp"}) {
            QFile::remove(QDir(tmp).filePath(blocked));
            ASSERT_TRUE(QDir(tmp).mkpath(blocked));
        }
        const QString notKept = zaz::langText("StrMsgSettingsNotKept");
        const QString traces = zaz::langText("StrTraceFilesNamed");
        const QString title = zaz::langText("StrZAZ");
        std::vector<testsupport::ObservedQtBoxes::Shown> shown;
        {
            testsupport::ObservedQtBoxes qtBoxes;
            closeProgram();
            shown = qtBoxes.shown();
        }
        ASSERT_EQ(shown.size(), 1u);
        const platform::Message& box = shown[0].message;
        EXPECT_EQ(box.title, title);
        EXPECT_EQ(box.icon, platform::Icon::Warning);
        EXPECT_TRUE(box.text.startsWith(notKept + QLatin1Char('\n'))) << box.text.toStdString();
        EXPECT_TRUE(notKept.contains(QString::fromUtf8(c.contains))) << notKept.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("Param.tmp"))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(traces)) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QStringLiteral("Peq.tmp"))) << "only what was not kept";
        EXPECT_EQ(shown[0].buttons, QStringList{c.ok});
        for (const char* blocked : {"Param.tmp", "PlotTraces0.tmp"})
            ASSERT_TRUE(QDir(QDir(tmp).filePath(blocked)).removeRecursively());
    }
}

// ---- The program as a child ----------------------------------------------------------------------

// A program folder of its own with the program in `binPath` under it.
class ChildProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString install(const QString& binPath) {
        const QString bin = QDir(dir.path()).filePath(binPath);
        EXPECT_TRUE(QDir().mkpath(bin));
        const QString program = QDir(bin).filePath("Vordal");
        QFile::remove(program);
        EXPECT_TRUE(QFile::copy(QStringLiteral(NAXO_VORDAL_PROGRAM), program));
        return program;
    }
    struct Run { int status = -1; QString err; bool finished = false; };
    static Run run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        Run r;
        r.finished = process.waitForFinished(10000);
        if (!r.finished) {
            process.kill();
            process.waitForFinished();
        }
        r.status = process.exitCode();
        r.err = QString::fromLocal8Bit(process.readAllStandardError());
        return r;
    }
    QTemporaryDir dir;
};

// The program where the build puts it answers --help and a wrong option on a terminal without a
// display, as the editor does, before it looks for its folder or a start file.
TEST_F(ChildProgram, HelpAndAWrongOptionAreAnsweredWithoutADisplay) {
    struct Case {
        QStringList arguments;
        int code;
        bool onOut;  // the help on the output stream, else the parser's word on the error stream
    };
    for (const Case& c : {Case{{"--help"}, 0, true}, Case{{"-h"}, 0, true}, Case{{"--no-such-option", "3", "5000"}, 1, false}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const testsupport::ProgramRun run = testsupport::runWithoutDisplay(QStringLiteral(NAXO_VORDAL_PROGRAM), c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        const QString& text = c.onOut ? run.out : run.err;
        if (c.onOut) {
            for (const char* part : {"Usage:", "unit", "port", "--simulated-room"})
                EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains("no-such-option")) << text.toStdString();
        }
    }
}

TEST_F(ChildProgram, AFailedCheckEndsAtOnceWithAStatusAndOneLine) {
    struct Case { const char* what; const char* bin; QStringList args; std::optional<int16_t> device, kind; int status; bool fileKept; };
    const Case cases[] = {
        {"no argument", "Suite/Bin", {}, 7, 3, 2, true},
        {"one argument", "Suite/Bin", {"3"}, 7, 3, 2, true},
        {"three arguments", "Suite/Bin", {"3", "5000", "1"}, 7, 3, 2, true},
        {"not a number", "Suite/Bin", {"3", "port"}, 7, 3, 2, true},
        {"empty argument", "Suite/Bin", {"", "5000"}, 7, 3, 2, true},
        {"folder bin", "Suite/bin", {"3", "5000"}, 7, 3, 3, true},
        {"folder Bin2", "Suite/Bin2", {"3", "5000"}, 7, 3, 3, true},
        {"no start file", "Suite/Bin", {"3", "5000"}, std::nullopt, std::nullopt, 4, false},
        {"device 0", "Suite/Bin", {"3", "5000"}, 0, 3, 4, true},
        {"device 25", "Suite/Bin", {"3", "5000"}, 25, 3, 4, true},
        {"section -1", "Suite/Bin", {"3", "5000"}, 7, -1, 4, true},
        {"section 5", "Suite/Bin", {"3", "5000"}, 7, 5, 4, true},
        {"no editor", "Suite/Bin", {"3", "5000"}, 7, 3, 5, false},  // read and deleted, then no link
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString program = install(QString::fromLatin1(c.bin));
        const QString file = QDir(QFileInfo(program).path()).filePath("bin.ini");
        QFile::remove(file);
        if (c.device) {
            SF::Contents contents = startContents(1);  // nobody listens on port 1
            contents.Device = *c.device;
            contents.ZazKind = *c.kind;
            writeFile(file, SF::encode(contents));
        }
        const Run r = run(program, c.args);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.status, c.status);
        // Qt may add its own notes about the environment; ours is one line.
        EXPECT_EQ(r.err.split('\n').filter(QRegularExpression("^Vordal: .+")).size(), 1) << r.err.toStdString();
        EXPECT_EQ(QFile::exists(file), c.fileKept);
    }
}

TEST_F(ChildProgram, AGoodStartTakesTheFilesIndexAndPortAndEndsWithTheEditor) {
    testsupport::RawLinkServer editor(kToken.size() + 1);
    // A Bin higher up in the path does not stop the program.
    const QString program = install("Bin/Suite/Bin");
    const QString folder = QDir(dir.path()).filePath("Bin/Suite");
    const QString file = QDir(folder).filePath("Bin/bin.ini");
    writeFile(file, SF::encode(startContents(editor.port())));

    QProcess process;
    process.start(program, {"3", "5000"});
    ASSERT_TRUE(editor.waitForClient(10000)) << process.readAllStandardError().toStdString();
    Bytes hello = kToken;
    hello.push_back(7);
    EXPECT_EQ(editor.hello(), hello);
    EXPECT_FALSE(QFile::exists(file));
    // The IR folder of the program folder too, where the IR page's import and export open.
    for (const char* sub : {"ZAZ", "ZAZ/Sessions", "ZAZ/Tmp", "ZAZ/Target", "ZAZ/Post Target", "ZAZ/IR", "ZAZ/Project", "IR"})
        EXPECT_TRUE(QDir(QDir(folder).filePath(sub)).exists()) << sub;

    editor.close();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// The program where the build puts it, beside the editor, with the language file built for it.
TEST_F(ChildProgram, TheBuiltProgramStartsInItsOwnFolder) {
    testsupport::RawLinkServer editor(kToken.size() + 1);
    const QString program = QStringLiteral(NAXO_VORDAL_PROGRAM);
    const QString file = QDir(QFileInfo(program).path()).filePath("bin.ini");
    ASSERT_FALSE(QFile::exists(file)) << "a start file is left in the build";
    writeFile(file, SF::encode(startContents(editor.port())));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VORDAL_DIAGNOSTICS", dir.path());
    process.setProcessEnvironment(environment);
    process.start(program, {"7", "1"});
    const bool connected = editor.waitForClient(10000);
    if (!connected) QFile::remove(file);
    ASSERT_TRUE(connected) << process.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(file));
    QFile state(QDir(dir.path()).filePath("state.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.exists(); }, 10000));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(state.readAll());
    EXPECT_TRUE(text.contains("title=ZAZ: KITCHEN - IP:192.168.1.20 - ROOM EQ\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("link=1\n")) << text.toStdString();
    const QImage picture(QDir(dir.path()).filePath("window.png"));
    EXPECT_FALSE(picture.isNull());
    editor.close();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
}

}  // namespace
