/*
 * Turns user gestures into Qt events sent straight to a widget. The mouse helpers all go through
 * sendMouse(), which delivers synchronously, so the widget's handlers have run by the time a
 * gesture returns.
 */
#include "tests/support/Gestures.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

namespace testsupport {

void sendMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

void hoverAt(QWidget* widget, QPoint at) { sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }

void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    // Deletes the selection with a key of its own, so an empty text clears the box too.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void dragVertically(QWidget* knob, std::initializer_list<int> dyPixels, bool releaseWhereMoved) {
    const QPoint start(knob->width() / 2, knob->height() / 2);
    QPoint at = start;
    sendMouse(knob, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int dy : dyPixels) {
        // Offsets count from the centre, not from the previous move: {10, 20} ends 20 pixels down,
        // not 30.
        at = start + QPoint(0, dy);
        sendMouse(knob, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    sendMouse(knob, QEvent::MouseButtonRelease, releaseWhereMoved ? at : start, Qt::LeftButton, Qt::NoButton);
}

void dragThrough(QWidget* widget, QPoint from, std::initializer_list<QPoint> points) {
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // With no points this is a plain click at `from`.
    for (QPoint p : points) sendMouse(widget, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
}

}  // namespace testsupport
