#pragma once

class QLabel;
class QWidget;

// The lock and login captions of an edit window's button bar, whatever the device's kind, with
// their buttons' tool tips, for the states they stand for. Texts and colours are written only when
// they change, so a refresh does not repaint.
namespace editor::BarCaptions {

void showPanelLockCaption(QLabel* caption, QWidget* button, bool locked);
void showLoginCaption(QLabel* caption, QWidget* button, bool admin);
void showGuiLockCaption(QLabel* caption, QWidget* button, bool locked);
// The GUI caption's colour alone: the user level greys it while an administrator is logged in.
void showGuiLockColour(QLabel* caption, bool locked);

}  // namespace editor::BarCaptions
