#include "platform/ui/Layout.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The Qt boxes themselves, as a user meets them: a short text still leaves room for the title,
// and for the program's name that stands for an empty title.
TEST(MessageBoxTitle, AShortMessageIsWideEnoughForItsTitle) {
    platform::installMessageBoxes(nullptr);
    for (const char* title : {"Warning", "Recall factory program", ""}) {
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
        const QString shown = *title ? QString::fromLatin1(title) : QGuiApplication::applicationDisplayName();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_GE(width, platform::titleBarWidth(shown));
    }
}

// A box raised over a dark window (style sheet and palette both dark, as the editor's windows
// are) is drawn in the application's plain look, and offers no minimise or maximise.
TEST(MessageBoxTitle, ABoxOverADarkWindowKeepsItsOwnLook) {
    platform::installMessageBoxes(nullptr);
    QWidget owner;
    owner.setStyleSheet(QStringLiteral("QLabel { background: black; color: rgb(200, 200, 200); }"));
    QPalette dark = owner.palette();
    dark.setColor(QPalette::Window, Qt::black);
    owner.setPalette(dark);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    QColor behindText;
    Qt::WindowFlags flags;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        flags = box->windowFlags();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const QImage picture = label->grab().toImage();
        behindText = picture.pixelColor(1, 1);
        box->accept();
    });
    platform::showMessage(QStringLiteral("Saved."), QStringLiteral("Store"), platform::Buttons::Ok);
    EXPECT_EQ(behindText, QApplication::palette().color(QPalette::Window)) << behindText.name().toStdString();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

// A box that must not hide behind another program's window stays on top of every window; an
// ordinary box does not.
TEST(MessageBoxTitle, ABoxInFrontStaysAboveOtherWindows) {
    platform::installMessageBoxes(nullptr);
    for (const bool inFront : {false, true}) {
        SCOPED_TRACE(inFront);
        Qt::WindowFlags flags;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            flags = box->windowFlags();
            box->accept();
        });
        platform::Message message{QStringLiteral("Communication problem"), QStringLiteral("Lost."),
                                  platform::Buttons::Ok, platform::Icon::Warning};
        message.inFront = inFront;
        platform::messageBoxes().show(message);
        EXPECT_EQ(bool(flags & Qt::WindowStaysOnTopHint), inFront);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    }
}

}  // namespace
