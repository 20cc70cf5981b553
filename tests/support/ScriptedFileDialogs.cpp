/*
 * Answers the program's file dialogs from a queue while the object lives, recording each request.
 */
#include "tests/support/ScriptedFileDialogs.h"

#include <QFileInfo>

namespace testsupport {

ScriptedFileDialogs::ScriptedFileDialogs() { platform::installFileDialogs(this); }
ScriptedFileDialogs::~ScriptedFileDialogs() { platform::installFileDialogs(nullptr); }

void ScriptedFileDialogs::chooseNext(const QString& path) {
    m_script.push_back(platform::FileChoice{path, QFileInfo(path).fileName()});
}

std::optional<platform::FileChoice> ScriptedFileDialogs::show(const platform::FileRequest& request) {
    m_shown.push_back(request);
    if (m_script.empty()) return std::nullopt;
    std::optional<platform::FileChoice> choice;
    // Swapping with the empty local moves the entry out before the pop; a scripted cancel is
    // itself an empty entry, so it returns nullopt too.
    choice.swap(m_script.front());
    m_script.pop_front();
    return choice;
}

}  // namespace testsupport
