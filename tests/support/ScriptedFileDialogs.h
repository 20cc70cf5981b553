#pragma once
#include "platform/ui/FileDialogs.h"

#include <deque>
#include <vector>

namespace testsupport {

// Installed for the life of the object: records every dialog, returns the scripted choices in
// turn; a dialog with nothing scripted is cancelled.
class ScriptedFileDialogs final : public platform::FileDialogs {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;

    // The next dialog returns this path (title = the name without its folder).
    void chooseNext(const QString& path);
    void cancelNext() { m_script.push_back(std::nullopt); }
    const std::vector<platform::FileRequest>& shown() const { return m_shown; }

    std::optional<platform::FileChoice> show(const platform::FileRequest& request) override;

private:
    std::deque<std::optional<platform::FileChoice>> m_script;
    std::vector<platform::FileRequest> m_shown;
};

}  // namespace testsupport
