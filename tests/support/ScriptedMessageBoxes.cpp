/*
 * Replaces the program's message boxes and Alt key query for the life of two objects, which
 * install themselves on construction.
 */
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace testsupport {

ScriptedMessageBoxes::ScriptedMessageBoxes() { platform::installMessageBoxes(this); }
ScriptedMessageBoxes::~ScriptedMessageBoxes() { platform::installMessageBoxes(nullptr); }

QStringList ScriptedMessageBoxes::texts() const {
    QStringList out;
    for (const auto& m : m_shown) out << m.text;
    return out;
}

platform::Answer ScriptedMessageBoxes::show(const platform::Message& message) {
    m_shown.push_back(message);
    // Runs before the script is looked at, so the callback can still queue the answer to this very
    // box.
    if (whileShown) whileShown(message);
    if (!m_script.empty()) {
        platform::Answer a = m_script.front();
        m_script.pop_front();
        return a;
    }
    // Reached only with an empty script: a queued answer is used up even by an OK box.
    if (message.buttons == platform::Buttons::Ok) return platform::Answer::Ok;
    ADD_FAILURE() << "unscripted question: " << message.title.toStdString() << ": "
                  << message.text.toStdString();
    return message.buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Cancel;
}

ScriptedKeyState::ScriptedKeyState() { platform::installKeyState(this); }
ScriptedKeyState::~ScriptedKeyState() { platform::installKeyState(nullptr); }

bool ScriptedKeyState::altDown() {
    // Counted before the comparison, so queries number from 1: with holdFrom 3 the first two
    // return false, the third true.
    ++queries;
    return held || (holdFrom >= 0 && queries >= holdFrom);
}

}  // namespace testsupport
