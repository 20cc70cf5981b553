/*
 * Stands in for the program's colour dialogs: the constructor installs the object, show() records
 * each request and hands out the next queued outcome, the destructor uninstalls it.
 */
#include "tests/support/ScriptedColorDialogs.h"

namespace testsupport {

ScriptedColorDialogs::ScriptedColorDialogs() { platform::installColorDialogs(this); }
ScriptedColorDialogs::~ScriptedColorDialogs() { platform::installColorDialogs(nullptr); }

platform::ColorChoice ScriptedColorDialogs::show(const platform::ColorRequest& request) {
    m_shown.push_back(request);
    if (m_script.empty()) return {};
    const platform::ColorChoice choice = m_script.front();
    m_script.pop_front();
    return choice;
}

}  // namespace testsupport
