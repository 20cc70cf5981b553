/*
 * Moves and retitles existing Qt labels so that they match a computed scale layout.
 */
#include "editor/graphs/ScaleLabelWidgets.h"

#include "platform/ui/Units.h"

#include <QLabel>

namespace editor::graphs {

void applyLabelWrites(QWidget* parent, const ScaleLabels& labels, const std::vector<LabelWrite>& writes) {
    if (!parent) return;
    for (const LabelWrite& write : writes) {
        // The write carries only a name and a field; the value comes from the layout, so several
        // writes to one field all apply its final value.
        const ScaleLabels::Label* laid = labels.find(write.label);
        auto* label = parent->findChild<QLabel*>(QString::fromStdString(write.label));
        if (!laid || !label) continue;
        switch (write.field) {
        case LabelWrite::Caption: label->setText(QString::fromStdString(laid->caption)); break;
        // Moves one axis and keeps the other, so Left and Top writes work in either order.
        case LabelWrite::Left: label->move(platform::twips(int(laid->left)), label->y()); break;
        case LabelWrite::Top: label->move(label->x(), platform::twips(int(laid->top))); break;
        }
    }
}

}  // namespace editor::graphs
