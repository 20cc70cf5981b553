/*
 * Lists, creates and renames the folders and files of stored corrections, and vets and proposes
 * their names. The listings share entries(), which works with error codes and sorts, so a missing
 * folder gives an empty list. No function here calls checkName, so a caller must run it before
 * joining a user's name to a folder. The one state kept is the ListenSelection.
 */
#include "zaz/sessions/Sessions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zaz::sessions {

namespace {

// The names of the entries of `folder` that `take` accepts, sorted; errors end the listing.
template <typename Take>
std::vector<std::string> entries(const fs::path& folder, Take take) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Each entry has its own error code: one whose type cannot be read is skipped, while an
        // error in `ec` stops the loop.
        std::error_code typeError;
        if (take(*it, typeError) && !typeError) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The size test keeps the start iterator inside `text`. An empty tail matches everything, which
// listFiles uses for "every file".
bool endsWithNoCase(std::string_view text, std::string_view tail) {
    if (tail.size() > text.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - std::ptrdiff_t(tail.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Counts the bytes that do not continue a character (10xxxxxx): the two bytes C3 A9 count as one.
size_t utf8Characters(std::string_view text) {
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

}  // namespace

ListenSelection& listenSelection() {
    static ListenSelection selection;
    return selection;
}

fs::path sessionsFolder(const fs::path& root) { return root / "Sessions"; }
fs::path projectFolder(const fs::path& root) { return root / "Project"; }

bool makeZazFolders(const fs::path& root) {
    bool ok = true;
    for (const fs::path& folder : {sessionsFolder(root), projectFolder(root)}) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        // The folder test decides, not the creation's result, so an existing folder passes and a
        // plain file of that name fails. Both folders are tried even if the first fails.
        ok = ok && fs::is_directory(folder, ec);
    }
    return ok;
}

std::vector<std::string> sessionNames(const fs::path& root) {
    return entries(sessionsFolder(root),
                   [](const fs::directory_entry& e, std::error_code& ec) { return e.is_directory(ec); });
}

int16_t listFiles(const fs::path& folder, std::string_view pattern, std::vector<std::string>& names) {
    const std::string wanted = trimBlanks(pattern);
    // "*.ext" keeps the files ending in ".ext"; "*.*" or nothing keeps every file.
    const std::string tail = wanted.empty() || wanted == "*.*" ? std::string() : wanted.substr(wanted.find('*') + 1);
    // A pattern without a star makes find return npos, and npos + 1 is 0, so the whole pattern
    // serves as the tail.
    std::vector<std::string> found = entries(folder, [&](const fs::directory_entry& e, std::error_code& ec) {
        const std::string name = e.path().filename().string();
        return e.is_regular_file(ec) && !name.starts_with('.') && endsWithNoCase(name, tail);
    });
    if (found.empty()) return -1;
    for (std::string& name : found) name.resize(name.size() > 4 ? name.size() - 4 : 0);
    // Capped at 32767 names so that the last index fits the return type; three files return 2.
    const auto count = std::min<size_t>(found.size(), INT16_MAX);
    found.resize(count);
    names = std::move(found);
    return int16_t(count - 1);
}

bool fileOrDirExists(const fs::path& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // The link itself is tested, not its target, so a dangling link counts as existing.
    return fs::exists(fs::symlink_status(path, ec));
}

int32_t renameFileOrDir(const fs::path& source, const fs::path& destination, std::error_code* error) {
    if (error) error->clear();
    if (source.empty() || destination.empty() || !fileOrDirExists(source)) return 2;
    // Tested first because a file system rename may silently replace an existing file.
    if (fileOrDirExists(destination)) return 1;
    std::error_code ec;
    fs::rename(source, destination, ec);
    if (error) *error = ec;
    return ec ? 2 : 0;
}

std::vector<std::string> loadFolderList(const fs::path& folder) {
    return entries(folder, [](const fs::directory_entry& e, std::error_code& ec) { return e.is_directory(ec); });
}

std::string trimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

NameCheck checkName(std::string_view name, const fs::path& folder) {
    if (trimBlanks(name).empty()) return NameCheck::Empty;
    if (utf8Characters(name) > kMaxNameCharacters) return NameCheck::Invalid;
    // front() and back() need a non-empty name, which the first test ensures.
    if (name.front() == '.' || name.back() == '.') return NameCheck::Invalid;
    for (char c : name) {
        // As a signed char, UTF-8 bytes from 0x80 up would be negative and fail the control
        // character test.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return NameCheck::Invalid;
    }
    fs::path base = folder.lexically_normal();
    // A trailing separator leaves an empty last part: "a/Sessions/" must become "a/Sessions" to
    // equal the joined path's parent.
    if (!base.has_filename()) base = base.parent_path();
    const fs::path joined = (base / fs::path(std::string(name))).lexically_normal();
    if (joined.parent_path() != base) return NameCheck::Invalid;
    return NameCheck::Ok;
}

// Fields in their usual ranges give 13 characters, within kMaxNameCharacters.
std::string saveStamp(const SaveClock& c) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%04d %02d%02d", c.day, c.month, c.year, c.hour, c.minute);
    return text;
}

}  // namespace zaz::sessions
