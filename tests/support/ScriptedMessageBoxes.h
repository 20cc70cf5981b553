#pragma once
#include "platform/ui/KeyState.h"
#include "platform/ui/MessageBoxes.h"

#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

// Installed for the life of the object: records every box, answers from a script.
// A box with only OK is answered OK; a question with no scripted answer fails the test.
class ScriptedMessageBoxes final : public platform::MessageBoxes {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes() override;

    void answerNext(platform::Answer answer) { m_script.push_back(answer); }
    const std::vector<platform::Message>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }
    // Called with each box while it is up, before it is answered: what the windows show meanwhile.
    std::function<void(const platform::Message&)> whileShown;

    platform::Answer show(const platform::Message& message) override;

private:
    std::deque<platform::Answer> m_script;
    std::vector<platform::Message> m_shown;
};

// Installed for the life of the object: Alt reads as held while `held` is true,
// or from the n-th query on when set with holdFromQuery(n).
class ScriptedKeyState final : public platform::KeyState {
public:
    ScriptedKeyState();
    ~ScriptedKeyState() override;
    bool held = false;
    int queries = 0;
    int holdFrom = -1;
    void holdFromQuery(int n) { holdFrom = n; }
    bool altDown() override;
};

}  // namespace testsupport
