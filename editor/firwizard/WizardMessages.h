#pragma once
#include <QString>

#include "platform/ui/MessageBoxes.h"

// What the wizard's pages share: its messages in the user's language and where its files start.
namespace editor::firwizard {

inline constexpr double kDegreesPerRadian = 57.2957795130823;

// An OK box with the English or the Chinese text and title (LanguageFlag).
void warn(const char* english, const char* chinese, const char* titleEnglish, const char* titleChinese,
          platform::Icon icon = platform::Icon::Warning);
// The refusal of a file that is not what its name says.
void wrongFile();
// A folder, or a file in it, under the program folder.
QString programFile(const char* folder, const char* name = nullptr);

}  // namespace editor::firwizard
