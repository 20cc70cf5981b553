#pragma once
#include <QString>

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };
enum class Icon { None, Information, Warning, Critical, Question };

struct Message {
    QString title;
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // Stays above every other window, another program's included (the room-EQ program's window
    // covers the editor's while it works on a unit).
    bool inFront = false;
};

// Every message box the user sees goes through here, so a test can answer and read them.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual Answer show(const Message& message) = 0;  // modal: returns once answered
};

MessageBoxes& messageBoxes();                   // the Qt one unless a test installed another
void installMessageBoxes(MessageBoxes* boxes);  // nullptr puts the Qt one back; not owned

// Shorthand for the common case.
Answer showMessage(const QString& text, const QString& title, Buttons buttons = Buttons::Ok,
                   Icon icon = Icon::None);

}  // namespace platform
