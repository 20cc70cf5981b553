#pragma once
#include <QCursor>
#include <QWidget>
#include <cstdint>

namespace platform {

// The programs' own pointing hand: 32 x 32, the hot spot at the fingertip (12, 1). Drawn once,
// on first use (a GUI application must exist by then).
const QCursor& handPointer();

// The pointer that a code of the windows' MousePointer property shows over a control: 0 the
// default arrow, 11 the hourglass, 99 the programs' pointing hand; other codes the arrow.
inline void setPointerCode(QWidget* widget, int16_t code) {
    switch (code) {
    case 99: widget->setCursor(handPointer()); break;
    case 11: widget->setCursor(Qt::WaitCursor); break;
    default: widget->setCursor(Qt::ArrowCursor); break;
    }
}

}  // namespace platform

#include <QApplication>

namespace platform {

// The hourglass over the whole program for as long as the object lives, whatever way the scope
// is left.
class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

}  // namespace platform
