#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The room-EQ program's texts by language key. Until the language file is loaded, a built-in
// lookup answers the keys the program's controls use with their English texts.
namespace zaz {

// The text of `key` in the current language, UTF-8; a key the lookup does not know gives "".
std::string GetLangString(std::string_view key);
// The same text for a control or a message.
QString langText(std::string_view key);

// What answers GetLangString: nothing for a key it does not hold. An empty function puts the
// built-in English lookup back.
using LangLookup = std::function<std::optional<std::string>(std::string_view key)>;
void installLangLookup(LangLookup lookup);

// The language file's three lists, one entry per key. A key's English text is the text of the
// English line of that key; where the English section has no line of the key, the line at the
// key's place is taken when its key is one neither the key section nor the program knows (the key
// spelt otherwise), and none else: no line gives its text to another key. A key left without an
// English line shows its Chinese text; a key only the English section writes is added with its
// English text. What was missing or spelt otherwise is listed, for the start to say once; a file
// whose English section names none of the known keys and has a line for each key line is read by
// the order of its lines alone, as such a file is meant to be, and lists nothing.
struct LanguageTable {
    std::vector<std::string> keys;
    std::vector<std::string> english;
    std::vector<std::string> chinese;
    std::vector<std::string> missingEnglish;                       // keys with no English line
    std::vector<std::pair<std::string, std::string>> misspelt;     // key, the English line's spelling
    std::vector<std::string> missingKeys;                          // English keys the key section lacks
    // Chinese only for language 1, and the other language's text when the key has none in this
    // one; nothing for a key the table does not hold.
    std::optional<std::string> text(std::string_view key, int16_t languageFlag) const;
    bool damaged() const { return !missingEnglish.empty() || !misspelt.empty() || !missingKeys.empty(); }
};
// The keys a damaged file lacks or spells otherwise, one line each ("key" missing, "key (spelling)"
// misspelt), at most `most` lines and then how many more; empty for an undamaged table.
std::string languageDamageList(const LanguageTable& table, size_t most);

// Reads the language file's text (UTF-8, lines ended by CR LF or LF): keys and Chinese texts
// from the first section whose header holds "StringCN", English texts from the first whose
// header holds "StringEN". A file without either section, or whose sections hold no key lines,
// gives an empty table, as a missing file does: every text is then empty.
// `programKeys`: the keys the program itself asks for; a line of one of them is that key's only.
LanguageTable parseLanguageFile(std::string_view text, std::span<const std::string_view> programKeys = {});
// Reads the file at path; a missing or unreadable file gives an empty table.
LanguageTable LoadLanguageFile(const std::string& path, std::span<const std::string_view> programKeys = {});
// Makes GetLangString answer from `table` in `languageFlag` (1 Chinese, any other English).
void installLanguageTable(LanguageTable table, int16_t languageFlag);
// The language the installed table answers in (1 Chinese), for the fixed texts that have no key;
// 0 for the built-in lookup or one installed by installLangLookup.
int16_t installedLanguageFlag();

// The caption of every edit grid's ADD button, which has no language key: the window sets it
// with the language at start; "ADD" until then.
const std::string& AddButtonText();
void setAddButtonText(std::string text);

}  // namespace zaz
