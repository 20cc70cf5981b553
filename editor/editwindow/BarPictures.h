#pragma once
#include <QPixmap>
#include <QString>

// Pictures of the edit windows' button bars (SAT and SUB), drawn rather than loaded: one per
// button, found by the button's caption.
namespace editor::BarPictures {

// The picture of the bar button captioned `caption` (blanks around it do not count), `wTwips` x
// `hTwips`; a caption without a picture of its own gets a plain face with a ring.
QPixmap barPicture(const QString& caption, int wTwips, int hTwips);

}  // namespace editor::BarPictures
