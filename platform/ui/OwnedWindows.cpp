#include "platform/ui/OwnedWindows.h"

#include <QWidget>

namespace platform {

// Brings a window forward, clearing only its minimised bit so a maximised one stays maximised;
// null does nothing.
void bringToFront(QWidget* window) {
    if (!window) return;
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace platform
