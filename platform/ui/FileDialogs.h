#pragma once
#include <QString>

#include <optional>

namespace platform {

// One open or save dialog as the windows set it up: a filter of "label|pattern" pairs joined by
// "|" ("FIR (*.Saf)|*.saf"), the pair to select first, the folder to start in, a proposed name.
struct FileRequest {
    bool save = false;       // a save dialog asks before overwriting; an open dialog does not create
    QString title;
    QString filter;
    int filterIndex = 0;
    QString folder;
    QString fileName;
};

struct FileChoice {
    QString path;   // full path
    QString title;  // the name without its folder
};

// Every file dialog goes through here, so a test can choose the file and read what was asked.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Modal; nothing when the user cancels.
    virtual std::optional<FileChoice> show(const FileRequest& request) = 0;
};

FileDialogs& fileDialogs();                      // the Qt one unless a test installed another
void installFileDialogs(FileDialogs* dialogs);   // nullptr puts the Qt one back; not owned

// "label|pattern|label|pattern" -> Qt's ";;"-separated name filters. The pattern decides what
// is listed, so "file program (*.Sat)|*.sat" lists the lower-case files Linux holds.
QString qtNameFilters(const QString& filter);

// The suffix a save dialog adds to a name typed without one, from the chosen Qt name filter:
// "Wizard (*.wzn)" gives "wzn"; a filter that takes any name ("*.*", "*") gives none.
QString filterSuffix(const QString& qtNameFilter);

}  // namespace platform
