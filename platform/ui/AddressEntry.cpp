/*
 * One filter object, owned by the first box, watches the key presses of all the boxes, swallows a
 * dot or comma and turns it into a focus move.
 */
#include "platform/ui/AddressEntry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace platform {
namespace {

class DotAdvance final : public QObject {
public:
    DotAdvance(const std::vector<QLineEdit*>& boxes, QObject* parent) : QObject(parent) {
        for (QLineEdit* box : boxes) m_boxes.emplace_back(box);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() != QLatin1String(".") && key->text() != QLatin1String(",")) return false;
        // Stops one short of the end, so a dot in the last box finds no next box and is merely
        // swallowed.
        for (size_t i = 0; i + 1 < m_boxes.size(); ++i) {
            if (m_boxes[i] != watched || !m_boxes[i + 1]) continue;
            m_boxes[i + 1]->setFocus(Qt::TabFocusReason);
            m_boxes[i + 1]->selectAll();
        }
        return true;
    }

private:
    // A QPointer turns null when its box is destroyed, so the filter skips a box that goes before
    // it does.
    std::vector<QPointer<QLineEdit>> m_boxes;
};

}  // namespace

void chainAddressBoxes(const std::vector<QLineEdit*>& boxes) {
    if (boxes.empty() || !boxes.front()) return;
    auto* filter = new DotAdvance(boxes, boxes.front());
    for (QLineEdit* box : boxes)
        if (box) box->installEventFilter(filter);
}

}  // namespace platform
