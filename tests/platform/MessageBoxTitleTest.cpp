#include "platform/ui/Layout.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The Qt boxes themselves, as a user meets them: a short text still leaves room for the title.
TEST(MessageBoxTitle, AShortMessageIsWideEnoughForItsTitle) {
    platform::installMessageBoxes(nullptr);
    for (const char* title : {"Warning", "Recall factory program"}) {
        SCOPED_TRACE(title);
        int width = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            width = box->width();
            box->accept();
        });
        QTimer guard;  // never leave the test hanging on an unclosed box
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        guard.start(5000);
        platform::showMessage(QStringLiteral("Wrong value"), QString::fromLatin1(title), platform::Buttons::Ok,
                              platform::Icon::Warning);
        EXPECT_GE(width, platform::titleBarWidth(QString::fromLatin1(title)));
    }
}

}  // namespace
