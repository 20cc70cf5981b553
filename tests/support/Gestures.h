#pragma once
#include <QEvent>
#include <QPoint>
#include <QString>

#include <initializer_list>

class QLineEdit;
class QWidget;

// What a user does with the mouse and keyboard, delivered as the window system delivers it.
namespace testsupport {

// One mouse event at `at`, in the widget's own coordinates, with `button` the one that changed
// and `held` those down after it.
void sendMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held);
// The pointer moved over the widget to `at`, no button held.
void hoverAt(QWidget* widget, QPoint at);
// Types into a text box, replacing its text, and presses Return.
void typeInto(QLineEdit* box, const QString& text);
// A drag of a knob: press at its centre, a move for each offset (pixels down) with the button
// held, release at the centre or where the last move went.
void dragVertically(QWidget* knob, std::initializer_list<int> dyPixels, bool releaseWhereMoved = false);
// A drag through points of the widget's own coordinates: press at `from`, a move to each point,
// release at `from`.
void dragThrough(QWidget* widget, QPoint from, std::initializer_list<QPoint> points);

}  // namespace testsupport
