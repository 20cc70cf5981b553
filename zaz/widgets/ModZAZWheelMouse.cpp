#include "zaz/widgets/ModZAZWheelMouse.h"

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace zaz::ModZAZWheelMouse {

namespace {

// Sees each wheel turn where the window system hands it to the window, once, before the window
// passes it to the control under the pointer; it never keeps it from going there.
class WheelFilter : public QObject {
public:
    explicit WheelFilter(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || !m_form || !m_hook) return false;
        if (!watched->isWindowType() || watched != m_form->windowHandle()) return false;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        if (delta == 0) return false;  // a sideways turn is another message
        const QPointF global = wheel->globalPosition();
        const MouseWheelHook hook = m_hook;  // the hook may unhook (a dialog it opens)
        hook(wheelKeys(wheel->buttons(), wheel->modifiers()), delta, int32_t(std::lround(global.x())),
             int32_t(std::lround(global.y())));
        return false;
    }

    QPointer<QWidget> m_form;
    MouseWheelHook m_hook;
};

QPointer<WheelFilter> g_filter;  // lives with the application

}  // namespace

int32_t wheelKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int32_t keys = 0;
    if (buttons & Qt::LeftButton) keys |= 0x0001;
    if (buttons & Qt::RightButton) keys |= 0x0002;
    if (modifiers & Qt::ShiftModifier) keys |= 0x0004;
    if (modifiers & Qt::ControlModifier) keys |= 0x0008;
    if (buttons & Qt::MiddleButton) keys |= 0x0010;
    if (buttons & Qt::BackButton) keys |= 0x0020;
    if (buttons & Qt::ForwardButton) keys |= 0x0040;
    return keys;
}

void HookMouseWheel(QWidget* form, MouseWheelHook mouseWheel) {
    if (!g_filter) g_filter = new WheelFilter(qApp);
    // Installing an installed filter again leaves it in once.
    qApp->installEventFilter(g_filter);
    g_filter->m_form = form;
    g_filter->m_hook = std::move(mouseWheel);
}

void UnhookMouseWheel() {
    if (!g_filter) return;
    qApp->removeEventFilter(g_filter);
    g_filter->m_form = nullptr;
    g_filter->m_hook = nullptr;
}

}  // namespace zaz::ModZAZWheelMouse
