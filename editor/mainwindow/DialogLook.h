#pragma once
#include <QColor>
#include <QString>

// Style sheets the dark windows share.
namespace editor::DialogLook {

// Text of a label on a dark window. Its tool tip keeps the usual dark-on-pale look: a label's
// sheet otherwise reaches the tip it shows.
QString textSheet(const QColor& text);
// An option button whose caption and ring take `text`; the chosen one shows a filled dot, the
// others an empty ring, both visible on the dark back colour.
QString optionSheet(const QColor& text, const QColor& back);

}  // namespace editor::DialogLook
