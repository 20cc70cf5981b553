#pragma once
#include "zaz/sessions/ZazFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The folders the stored corrections live in: the sessions (ZazRoot/Sessions/<session>/<name>.zaz)
// and the projects (ZazRoot/Project/<project>/<project>.zaz and .clr), their listings, renames and
// the names a user may give them. Listings are sorted, so every run shows the same order. No Qt.
namespace zaz::sessions {

namespace fs = std::filesystem;

inline constexpr std::string_view kAutoSaveName = "0_AutoSavedZaz";
inline constexpr std::string_view kZazExtension = ".zaz";
inline constexpr std::string_view kColorExtension = ".clr";

fs::path sessionsFolder(const fs::path& root);  // root/Sessions
fs::path projectFolder(const fs::path& root);   // root/Project
// Creates Sessions and Project when missing; false when either still is no folder.
bool makeZazFolders(const fs::path& root);

// The session folders' names, sorted; empty when there is none (or no Sessions folder).
std::vector<std::string> sessionNames(const fs::path& root);

// The names of the normal files of `folder` that match `pattern` ("*.zaz"; blank or empty: every
// file), each without its last four characters, sorted, into `names`; the last index filled, -1
// when none matched, in which case `names` keeps what it held.
int16_t listFiles(const fs::path& folder, std::string_view pattern, std::vector<std::string>& names);

// True when a file or folder of exactly that path exists (no patterns); false for "".
bool fileOrDirExists(const fs::path& path);

// 0 renamed, 1 the destination exists (also when it is the source), 2 not renamed: a path is
// empty, the source is missing, or the file system refused (then `error` holds its error, else it
// is cleared). One rename of the file system; nothing is copied.
int32_t renameFileOrDir(const fs::path& source, const fs::path& destination, std::error_code* error = nullptr);

// The subfolders of `folder`, hidden ones included, sorted; empty when there is none or the
// folder is missing.
std::vector<std::string> loadFolderList(const fs::path& folder);

// Blanks cut from both ends.
std::string trimBlanks(std::string_view text);

// Whether `name` can be a stored correction's, session's, project's or preset's name: not empty,
// at most kMaxNameCharacters characters, no path separator, no control character, no leading or
// trailing dot (so neither "." nor ".."), and inside `folder` once joined to it.
enum class NameCheck { Ok, Empty, Invalid, Reserved };
inline constexpr size_t kMaxNameCharacters = 16;
NameCheck checkName(std::string_view name, const fs::path& folder);

// The name a save in a session offers: day, month, year, a blank, hour, minute ("07032024 0905").
std::string saveStamp(const SaveClock& clock);

// The stored corrections of the session the LISTEN page lists, one record a grid row.
struct SessionZazRecord {
    std::string Name;  // without extension
    int16_t Checked = 0, Listed = 0, Found = 0, Current = 0;
};
// What the LISTEN page shows and selected; the save dialog renames the selected record.
struct ListenSelection {
    std::string ListenSessionName, ListenZazName;
    std::vector<std::string> ListenFileNames;
    std::vector<SessionZazRecord> SessionZazList{SessionZazRecord{}};
    int16_t SessionZazLastRow = -1, SessionZazSelectedRow = -1;
    // The session the grid shows, and flags (-1 true, 0 false): the grid holds corrections, it is
    // being refilled, the selected correction was read, it is the one last stored into the unit.
    std::string ListedSessionName;
    int16_t SessionGridFilled = 0, SessionGridRefilling = 0, ListenZazLoaded = 0, ListenZazIsCurrent = 0;
};
ListenSelection& listenSelection();

}  // namespace zaz::sessions
