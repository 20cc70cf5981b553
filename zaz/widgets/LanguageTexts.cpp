#include "zaz/widgets/LanguageTexts.h"

#include <array>
#include <utility>

namespace zaz {

namespace {

std::optional<std::string> englishText(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTexts{{
        {"StrUcMenu_0", "IR TIME"},
        {"StrMAGNITUDE", "MAGNITUDE"},
        {"StrPHASE", "PHASE"},
        {"StrUcMenu_3", "UNWRAPPED PHASE"},
        {"StrUcMenu_4", "GROUP DELAY"},
        {"StrWrongValue", "Wrong value"},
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
std::string g_addButtonText = "ADD";

}  // namespace

std::string GetLangString(std::string_view key) {
    const std::optional<std::string> text = g_lookup ? g_lookup(key) : englishText(key);
    return text.value_or(std::string());
}

void installLangLookup(LangLookup replacement) { g_lookup = std::move(replacement); }

const std::string& AddButtonText() { return g_addButtonText; }
void setAddButtonText(std::string text) { g_addButtonText = std::move(text); }

}  // namespace zaz
