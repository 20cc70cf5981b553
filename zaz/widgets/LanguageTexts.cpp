#include "zaz/widgets/LanguageTexts.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <unordered_map>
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

LanguageTable parseLanguageFile(std::string_view text) {
    const std::vector<std::string_view> lines = linesOf(text);
    const auto keyed = section(lines, "StringCN");
    const auto english = section(lines, "StringEN");
    // Such a file holds no usable text: it reads as a missing one rather than ending the program.
    if (!keyed || !english || keyed->empty() || english->empty()) return {};
    LanguageTable table;
    for (const auto& [key, chinese] : *keyed) {
        table.keys.push_back(key);
        table.chinese.push_back(chinese);
    }
    const auto keyedFirst = firstOfEachKey(*keyed);
    const auto englishFirst = firstOfEachKey(*english);
    // A file whose English lines carry other names than the key section's can only be read by
    // position.
    if (std::none_of(english->begin(), english->end(), [&](const auto& entry) { return keyedFirst.contains(entry.first); })) {
        for (const auto& entry : *english) table.english.push_back(entry.second);
        return table;
    }
    // The sections name the same keys, so a line missing from one of them, or two lines swapped,
    // shows as a key that differs from the one at its place. Reading by position would then put
    // every later text on its neighbour's control (a RENAME caption on the button that deletes),
    // so such a text is read by its key, and a key that has no English line keeps its Chinese text
    // rather than taking another's.
    for (size_t i = 0; i < table.keys.size(); ++i) {
        if (i < english->size() && (*english)[i].first == table.keys[i]) {
            table.english.push_back((*english)[i].second);
        } else {
            const auto at = englishFirst.find(table.keys[i]);
            table.english.push_back(at == englishFirst.end() ? std::string() : (*english)[at->second].second);
        }
    }
    // A key the key section lost keeps its English text in both languages.
    for (size_t i = 0; i < english->size(); ++i) {
        const std::string& key = (*english)[i].first;
        if (keyedFirst.contains(key) || englishFirst.at(key) != i) continue;
        table.keys.push_back(key);
        table.english.push_back((*english)[i].second);
        table.chinese.emplace_back();
    }
    return table;
}

LanguageTable LoadLanguageFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return {};
    return parseLanguageFile(text);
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
