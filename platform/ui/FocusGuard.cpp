/*
 * Keeps keyboard focus off controls that are hidden, clipped away or covered. Each focus change in
 * the application is checked, and focus that lands on an unseen control of the window moves along
 * the tab chain to a seen one.
 */
#include "platform/ui/FocusGuard.h"

#include <QApplication>
#include <QWidget>

namespace platform {

bool seenInWindow(const QWidget* w) {
    if (!w || !w->isVisible()) return false;
    const QWidget* window = w->window();
    QRect area(w->mapTo(window, QPoint(0, 0)), w->size());
    // Each holder clips its children, so a control scrolled out of view ends with an empty area.
    for (const QWidget* holder = w->parentWidget(); holder && holder != window; holder = holder->parentWidget())
        area &= QRect(holder->mapTo(window, QPoint(0, 0)), holder->size());
    area &= window->rect();
    if (area.isEmpty()) return false;
    // Probes just the centre of the visible part; a child of the control found there counts as the
    // control.
    const QWidget* top = window->childAt(area.center());
    return top == w || (top && w->isAncestorOf(top));
}

void moveFocusToSeenControl(QWidget* window) {
    if (!window) return;
    QWidget* focus = window->focusWidget();
    if (!focus || focus == window || seenInWindow(focus)) return;
    // The focus chain is a ring, so coming back to the start means no control qualified.
    for (QWidget* next = focus->nextInFocusChain(); next && next != focus; next = next->nextInFocusChain()) {
        if (next->window() != window || next == window) continue;
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && seenInWindow(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    window->setFocus(Qt::OtherFocusReason);
}

void keepFocusOnSeenControls(QWidget* window) {
    if (!window || !qApp) return;
    // With the window as context, the connection ends when the window is destroyed.
    QObject::connect(qApp, &QApplication::focusChanged, window, [window](QWidget*, QWidget* now) {
        if (now && now != window && now->window() == window && !seenInWindow(now)) moveFocusToSeenControl(window);
    });
}

}  // namespace platform
