/*
 * Sits as an event filter on a line edit and decides for each key press whether the field handles
 * it, it is swallowed, or another character is inserted.
 */
#include "platform/ui/KeyFilter.h"

#include "platform/ui/Locale.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace platform {

KeyFilter::KeyFilter(QLineEdit* box, std::function<int16_t(int16_t)> filter, std::function<void()> enter)
    : QObject(box), m_box(box), m_filter(std::move(filter)), m_enter(std::move(enter)) {
    // The box is also the QObject parent, so the filter is deleted with it and m_box stays valid.
    box->installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_box || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int16_t ascii = Locale::keyAsciiOf(*key);
    if (ascii < 0) return false;  // arrows, Delete: the field's own
    const int16_t typed = m_filter(ascii);
    // Tested before the control keys below, or an unchanged Enter would go on to the field.
    if (typed == 13) {
        m_enter();
        return true;
    }
    if (typed == 0) return true;
    if (typed == ascii && ascii < 32) return false;  // Backspace and the edit keys
    // insert() replaces the selection, as typing does.
    m_box->insert(QString(QChar(typed)));
    return true;
}

int16_t delayEntryKey(int16_t key, QChar separator) {
    if ((key >= '0' && key <= '9') || key == 8 || key == ' ' || key == 13) return key;
    if (key == ',' || key == '.') return int16_t(separator.unicode());
    return ' ';
}

}  // namespace platform
