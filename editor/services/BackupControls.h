#pragma once
#include <QString>
#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QWidget;

namespace platform {
class ClickableLabel;
class Shape;
}

// The controls the backup and the restore window share: the column of eight program boxes, the
// YES / NO look of a choice, and the captioned buttons.
namespace editor::BackupControls {

// The dark look of both windows: light captions and buttons on the near-black ground on which the
// program boxes' orange and grey texts read.
void applyWindowLook(QWidget* window);
// Boxes 0..7 in one column of the frame (Top = i x 270 + 420, Left = 90 twips).
std::array<QCheckBox*, 8> makeProgramBoxes(QWidget* frame);
// Orange text when ticked and enabled, grey otherwise.
void colourBox(QCheckBox* box);
// The option shape of a choice: lit when `on`, dark otherwise; `caption` on it reads on both.
void showOption(platform::Shape* shape, bool on);
void captionOption(platform::Shape* shape, QLabel* caption);
// A clickable caption on a light face, named `name`, with its caption label `captionName`.
platform::ClickableLabel* makeButton(QWidget* parent, const QString& name, QLabel*& caption,
                                     const QString& captionName, const QString& text, int left, int top);
// "Unselect ALL" (0) and "Select ALL" (1) side by side from (left, top) twips.
std::array<platform::ClickableLabel*, 2> makeSelectLabels(QWidget* parent, int left, int top);
// The two captioned buttons at the window's foot, named prefix(0), prefix(1) and their captions
// captionPrefix(0), captionPrefix(1), side by side at `top` and ending at `right` (twips).
void makeFootButtons(QWidget* parent, const QString& prefix, const QString& captionPrefix,
                     const std::array<QString, 2>& texts, std::array<platform::ClickableLabel*, 2>& buttons,
                     std::array<QLabel*, 2>& captions, int top, int right);
// A plain label named `name` at (left, top) twips, one line high.
QLabel* makeLabel(QWidget* parent, const QString& name, int left, int top, int width);
// "01:" and the name, for program i (0..7).
QString programCaption(int i, const QString& name);

}  // namespace editor::BackupControls
