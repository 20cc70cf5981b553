#pragma once
#include "platform/ui/MessageBoxes.h"

#include <QStringList>
#include <vector>

namespace testsupport {

// Qt's own boxes, shown as the program shows them, for what only they show (their buttons'
// texts): installed for the life of the object, then whatever was installed before is put back.
// Each box is recorded with its buttons' texts and closed by its OK button; a question fails
// the test.
class ObservedQtBoxes final : public platform::MessageBoxes {
public:
    struct Shown {
        platform::Message message;
        QStringList buttons;  // as the box shows them
    };
    ObservedQtBoxes();
    ~ObservedQtBoxes() override;
    const std::vector<Shown>& shown() const { return m_shown; }
    platform::Answer show(const platform::Message& message) override;

private:
    platform::MessageBoxes& m_before;
    platform::MessageBoxes& m_qt;
    std::vector<Shown> m_shown;
};

}  // namespace testsupport
