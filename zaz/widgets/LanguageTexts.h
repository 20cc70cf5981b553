#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The room-EQ program's texts by language key. Until the language file is loaded, a built-in
// lookup answers the keys the program's controls use with their English texts.
namespace zaz {

// The text of `key` in the current language, UTF-8; a key the lookup does not know gives "".
std::string GetLangString(std::string_view key);

// What answers GetLangString: nothing for a key it does not hold. An empty function puts the
// built-in English lookup back.
using LangLookup = std::function<std::optional<std::string>(std::string_view key)>;
void installLangLookup(LangLookup lookup);

// The caption of every edit grid's ADD button, which has no language key: the window sets it
// with the language at start; "ADD" until then.
const std::string& AddButtonText();
void setAddButtonText(std::string text);

}  // namespace zaz
