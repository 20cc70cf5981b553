#pragma once
#include <QChar>
#include <QObject>
#include <cstdint>
#include <functional>

class QLineEdit;

namespace platform {

// Puts a key rule of its own in front of a text field: each key press goes to `filter` first,
// which returns the key to type (0 drops it, 13 is Enter and calls `enter`). Arrows, Delete and
// the edit keys the rule lets through stay the field's own.
class KeyFilter : public QObject {
public:
    KeyFilter(QLineEdit* box, std::function<int16_t(int16_t)> filter, std::function<void()> enter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_box;
    std::function<int16_t(int16_t)> m_filter;
    std::function<void()> m_enter;
};

// The rule of a typed delay field: digits, Backspace, Space and Enter pass, a comma or point
// becomes `separator`, any other key becomes a space (the entry reads only up to its first blank,
// so a stray key ends the number instead of spoiling it).
int16_t delayEntryKey(int16_t key, QChar separator);

}  // namespace platform
