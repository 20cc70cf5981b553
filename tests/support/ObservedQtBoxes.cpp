/*
 * Passes the program's message calls on to Qt's boxes and closes each box from a timer while the
 * call is still blocked. The boxes installed before must be noted first, since fetching Qt's
 * replaces them. Nested objects must therefore be destroyed in reverse order of creation.
 */
#include "tests/support/ObservedQtBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

platform::MessageBoxes& qtBoxes() {
    platform::installMessageBoxes(nullptr);
    return platform::messageBoxes();
}

}  // namespace

ObservedQtBoxes::ObservedQtBoxes() : m_before(platform::messageBoxes()), m_qt(qtBoxes()) {
    platform::installMessageBoxes(this);
}

ObservedQtBoxes::~ObservedQtBoxes() { platform::installMessageBoxes(&m_before); }

platform::Answer ObservedQtBoxes::show(const platform::Message& message) {
    if (message.buttons != platform::Buttons::Ok) {
        ADD_FAILURE() << "a question among Qt's boxes: " << message.title.toStdString() << ": "
                      << message.text.toStdString();
        return platform::Answer::Cancel;
    }
    Shown seen{message, {}};
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    // Fires inside the box's own event loop, so the locals captured by reference are still alive;
    // `answered` keeps a later tick from clicking a second time while the box closes.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || answered) return;
        answered = true;
        for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        else box->reject();
    });
    poll.start();
    const platform::Answer answer = m_qt.show(message);
    EXPECT_TRUE(answered) << "the box closed before it was seen";
    m_shown.push_back(seen);
    return answer;
}

}  // namespace testsupport
