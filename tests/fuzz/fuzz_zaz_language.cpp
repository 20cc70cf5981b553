// The room-EQ program's language file (SarnixLanguagesZaz.ini) as its window reads it at the
// start, in either language, with the program's keys: any bytes. A file without both sections, or
// with no key line in one of them, reads as a missing one; a file read gives each key the texts of
// its own line, trimmed and of one line each (the first line of a key written twice), never takes
// a line of a key the program knows for another key, names only its own keys as missing or spelt
// otherwise, and the window's text tables keep their sizes whatever the file holds.
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/app/LanguageCaptions.h"
#include "zaz/app/ZazLanguageKeys.h"
#include "zaz/widgets/LanguageTexts.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

QTemporaryDir* g_dir = nullptr;

bool oneTrimmedLine(const std::string& s) {
    if (s.find('\n') != std::string::npos) return false;
    const auto blank = [](char c) { return c == ' ' || c == '\r'; };
    return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_dir = fuzz::scratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int16_t flag = int16_t(in.byte() & 1);
    const std::vector<uint8_t> bytes = in.rest();
    const QString path = g_dir->filePath(QStringLiteral("SarnixLanguagesZaz.ini"));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    // Read as the window reads it, with the program's keys.
    const std::span<const std::string_view> program = zaz::programLanguageKeys();
    const zaz::LanguageTable table = zaz::LoadLanguageFile(path.toStdString(), program);
    const zaz::LanguageTable parsed =
        zaz::parseLanguageFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), program);
    FUZZ_CHECK(table.keys == parsed.keys && table.english == parsed.english && table.chinese == parsed.chinese);
    if (table.keys.empty()) {
        FUZZ_CHECK(table.english.empty() && table.chinese.empty());
    } else {
        FUZZ_CHECK(table.chinese.size() == table.keys.size() && !table.english.empty());
    }
    for (const auto* texts : {&table.keys, &table.english, &table.chinese})
        for (const std::string& s : *texts) FUZZ_CHECK(oneTrimmedLine(s));
    for (const std::string& key : table.keys) FUZZ_CHECK(key.find('=') == std::string::npos);
    // Every key said to be missing or spelt otherwise is one of the table's, and an undamaged
    // table gives each key an English text of its own line.
    const auto known = [&](const std::string& key) {
        return std::find(table.keys.begin(), table.keys.end(), key) != table.keys.end();
    };
    for (const std::string& key : table.missingEnglish) FUZZ_CHECK(known(key));
    // A line taken at another key's place is never one of a key the program knows.
    const auto programKey = [&](const std::string& key) {
        return std::find(program.begin(), program.end(), key) != program.end();
    };
    for (const auto& entry : table.misspelt)
        FUZZ_CHECK(known(entry.first) && !known(entry.second) && !programKey(entry.second));
    for (const std::string& key : table.missingKeys) FUZZ_CHECK(known(key));
    FUZZ_CHECK(table.english.size() == table.keys.size());
    FUZZ_CHECK(table.damaged() == !zaz::languageDamageList(table, 20).empty());

    zaz::installLanguageTable(table, flag);
    for (size_t i = 0; i < table.keys.size(); ++i) {
        size_t first = 0;
        while (table.keys[first] != table.keys[i]) ++first;
        const std::string text = zaz::GetLangString(table.keys[i]);
        if (first >= table.english.size()) {
            FUZZ_CHECK(text.empty());
            continue;
        }
        // The key's own text in the run's language, else its text in the other: never a
        // neighbour's, and nothing only when the key has no text in either.
        const std::string& own = flag == 1 ? table.chinese[first] : table.english[first];
        const std::string& other = flag == 1 ? table.english[first] : table.chinese[first];
        FUZZ_CHECK(text == (own.empty() ? other : own));
    }
    const zaz::LanguageCaptions c = zaz::PrintLanguageCaptions(flag);
    FUZZ_CHECK(c.IntroPageTexts.size() == 9 && c.ZazModeNames.size() == 2 && c.PanelTitles.size() == 10);
    FUZZ_CHECK(c.MessageTexts.size() == 31 && c.SaveDialogTexts.size() == 16 && c.MicTestTexts.size() == 11);
    zaz::installLangLookup({});
    QFile::remove(path);
    return 0;
}
