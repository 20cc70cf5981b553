#include "zaz/widgets/LanguageTexts.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace zaz {

namespace {

std::optional<std::string> englishText(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTexts{{
        {"StrUcMenu_0", "IR TIME"},
        {"StrMAGNITUDE", "MAGNITUDE"},
        {"StrPHASE", "PHASE"},
        {"StrUcMenu_3", "UNWRAPPED PHASE"},
        {"StrUcMenu_4", "GROUP DELAY"},
        {"StrWrongValue", "Wrong value"},
        {"StrPLOT", "PLOT"},
        {"StrRemoveuc", "REMOVE"},
        {"StrOFF", "OFF"},
        {"StrSTART", "START"},
        {"StrSTOPuc", "STOP"},
        {"StrFREQuc", "FREQ"},
        {"StrGAIN", "GAIN"},
    }};
    for (const auto& [k, text] : kTexts)
        if (k == key) return std::string(text);
    return std::nullopt;
}

LangLookup g_lookup;
int16_t g_languageFlag = 0;
std::string g_addButtonText = "ADD";

}  // namespace

namespace {

std::string_view trimmed(std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\r'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(trimmed(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// The key lines of the first section whose header holds `marker`, as (key, text) pairs; nothing
// when there is no such section.
std::optional<std::vector<std::pair<std::string, std::string>>> section(const std::vector<std::string_view>& lines,
                                                                         std::string_view marker) {
    size_t i = 0;
    while (i < lines.size() && !(lines[i].starts_with('[') && lines[i].find(marker) != std::string_view::npos)) ++i;
    if (i == lines.size()) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> entries;
    for (++i; i < lines.size() && !lines[i].starts_with('['); ++i) {
        const std::string_view line = lines[i];
        const size_t first = line.find('=');
        if (first == std::string_view::npos) continue;
        const size_t second = line.find('=', first + 1);
        const std::string_view text =
            second == std::string_view::npos ? line.substr(first + 1) : line.substr(first + 1, second - first - 1);
        entries.emplace_back(std::string(trimmed(line.substr(0, first))), std::string(trimmed(text)));
    }
    return entries;
}

}  // namespace

std::optional<std::string> LanguageTable::text(std::string_view key, int16_t languageFlag) const {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != key) continue;
        if (i >= english.size() || i >= chinese.size()) return std::string();
        const std::string& wanted = languageFlag == 1 ? chinese[i] : english[i];
        return wanted.empty() ? (languageFlag == 1 ? english[i] : chinese[i]) : wanted;
    }
    return std::nullopt;
}

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Each key written in `entries` with the index of its first entry.
std::unordered_map<std::string_view, size_t> firstOfEachKey(const Entries& entries) {
    std::unordered_map<std::string_view, size_t> first;
    for (size_t i = 0; i < entries.size(); ++i) first.emplace(entries[i].first, i);
    return first;
}

}  // namespace

LanguageTable parseLanguageFile(std::string_view text, std::span<const std::string_view> programKeys) {
    const std::vector<std::string_view> lines = linesOf(text);
    const auto keyed = section(lines, "StringCN");
    const auto english = section(lines, "StringEN");
    // Such a file holds no usable text: it reads as a missing one rather than ending the program.
    if (!keyed || !english || keyed->empty() || english->empty()) return {};
    LanguageTable table;
    const auto englishFirst = firstOfEachKey(*english);
    const auto keyedFirst = firstOfEachKey(*keyed);
    const std::unordered_set<std::string_view> program(programKeys.begin(), programKeys.end());
    // A key the file's key section or the program knows: its line is its own.
    const auto known = [&](const std::string& key) { return keyedFirst.contains(key) || program.contains(key); };
    // English keys that are all other names, a line for each key line: only the order counts, and
    // nothing is spelt otherwise.
    const bool byOrder = english->size() == keyed->size() &&
                         std::none_of(english->begin(), english->end(), [&](const auto& e) { return known(e.first); });
    // A key's English text comes from its own line. Only where the file has none is the line at
    // the key's place taken, and only when that line's key is one neither the file nor the program
    // knows (the key spelt otherwise): a line of a known key is that key's, so a line lost or moved
    // never puts a text on its neighbour's control (a RENAME caption on the button that deletes).
    // A key left without an English line shows its Chinese text.
    std::vector<bool> taken(english->size(), false);
    std::unordered_set<std::string_view> spellings;  // of the lines taken at their place
    for (size_t i = 0; i < keyed->size(); ++i) {
        const std::string& key = (*keyed)[i].first;
        table.keys.push_back(key);
        table.chinese.push_back((*keyed)[i].second);
        if (const auto own = englishFirst.find(key); own != englishFirst.end()) {
            table.english.push_back((*english)[own->second].second);
            taken[own->second] = true;
            continue;
        }
        if (keyedFirst.at(key) != i) {  // a key written twice: the lookups take its first line
            table.english.emplace_back();
            continue;
        }
        if (i < english->size() && !known((*english)[i].first) && !taken[i]) {
            table.english.push_back((*english)[i].second);
            taken[i] = true;
            spellings.insert((*english)[i].first);
            if (!byOrder) table.misspelt.emplace_back(key, (*english)[i].first);
            continue;
        }
        table.english.emplace_back();
        table.missingEnglish.push_back(key);
    }
    // A key the key section lost keeps its English text in both languages; a spelling taken as
    // another key's is none.
    for (size_t j = 0; j < english->size(); ++j) {
        const std::string& key = (*english)[j].first;
        if (taken[j] || keyedFirst.contains(key) || englishFirst.at(key) != j || spellings.contains(key)) continue;
        table.keys.push_back(key);
        table.english.push_back((*english)[j].second);
        table.chinese.emplace_back();
        table.missingKeys.push_back(key);
    }
    return table;
}

std::string languageDamageList(const LanguageTable& table, size_t most) {
    // A line "=text" has an empty key: named so that the line still says something.
    const auto named = [](const std::string& key) { return key.empty() ? std::string("\"\"") : key; };
    std::vector<std::string> lines;
    for (const std::string& key : table.missingEnglish) lines.push_back(named(key));
    for (const auto& [key, spelling] : table.misspelt) lines.push_back(named(key) + " (" + named(spelling) + ")");
    for (const std::string& key : table.missingKeys) lines.push_back(named(key));
    std::string out;
    for (size_t i = 0; i < std::min(most, lines.size()); ++i) out += (i ? "\n" : "") + lines[i];
    if (lines.size() > most) out += "\n... (" + std::to_string(lines.size() - most) + ")";
    return out;
}

LanguageTable LoadLanguageFile(const std::string& path, std::span<const std::string_view> programKeys) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return {};
    return parseLanguageFile(text, programKeys);
}

void installLanguageTable(LanguageTable table, int16_t languageFlag) {
    installLangLookup([table = std::move(table), languageFlag](std::string_view key) {
        return table.text(key, languageFlag);
    });
    g_languageFlag = languageFlag;
}

int16_t installedLanguageFlag() { return g_languageFlag; }

std::string GetLangString(std::string_view key) {
    const std::optional<std::string> text = g_lookup ? g_lookup(key) : englishText(key);
    return text.value_or(std::string());
}

QString langText(std::string_view key) { return QString::fromStdString(GetLangString(key)); }

void installLangLookup(LangLookup replacement) {
    g_lookup = std::move(replacement);
    g_languageFlag = 0;
}

const std::string& AddButtonText() { return g_addButtonText; }
void setAddButtonText(std::string text) { g_addButtonText = std::move(text); }

}  // namespace zaz
