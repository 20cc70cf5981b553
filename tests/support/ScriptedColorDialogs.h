#pragma once
#include "platform/ui/ColorDialogs.h"

#include <deque>
#include <vector>

namespace testsupport {

// Installed for the life of the object: records every colour dialog and gives the scripted
// outcomes in turn; a dialog with nothing scripted is cancelled.
class ScriptedColorDialogs final : public platform::ColorDialogs {
public:
    ScriptedColorDialogs();
    ~ScriptedColorDialogs() override;
    ScriptedColorDialogs(const ScriptedColorDialogs&) = delete;
    ScriptedColorDialogs& operator=(const ScriptedColorDialogs&) = delete;

    void pickNext(uint32_t bgr) { m_script.push_back({platform::ColorOutcome::Picked, bgr}); }
    void cancelNext() { m_script.push_back({platform::ColorOutcome::Cancelled, 0}); }
    void failNext() { m_script.push_back({platform::ColorOutcome::Failed, 0}); }
    const std::vector<platform::ColorRequest>& shown() const { return m_shown; }

    platform::ColorChoice show(const platform::ColorRequest& request) override;

private:
    std::deque<platform::ColorChoice> m_script;
    std::vector<platform::ColorRequest> m_shown;
};

}  // namespace testsupport
