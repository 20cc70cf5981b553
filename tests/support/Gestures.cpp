#include "tests/support/Gestures.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

namespace testsupport {
namespace {

void send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

}  // namespace

void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void dragVertically(QWidget* knob, std::initializer_list<int> dyPixels, bool releaseWhereMoved) {
    const QPoint start(knob->width() / 2, knob->height() / 2);
    QPoint at = start;
    send(knob, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int dy : dyPixels) {
        at = start + QPoint(0, dy);
        send(knob, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    send(knob, QEvent::MouseButtonRelease, releaseWhereMoved ? at : start, Qt::LeftButton, Qt::NoButton);
}

void dragThrough(QWidget* widget, QPoint from, std::initializer_list<QPoint> points) {
    send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (QPoint p : points) send(widget, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    send(widget, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
}

}  // namespace testsupport
