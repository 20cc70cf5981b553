/*
 * Creates and styles the controls that two windows have in common, so that both look and measure
 * alike. Positions are given in twips and converted by twipsRect, and the widgets belong to the
 * parent passed in. The functions keep no state: the caller holds the returned pointers and calls
 * the colouring functions again whenever a choice changes.
 */
#include "editor/services/BackupControls.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/Units.h"

#include <QCheckBox>
#include <QLabel>

namespace editor::BackupControls {

// The label colour is inherited by the labels inside the window, so a caption that needs another
// colour sets its own style sheet, as makeButton does.
void applyWindowLook(QWidget* window) {
    platform::setBackColor(window, 0x141414);
    window->setStyleSheet(QStringLiteral("QLabel { color: rgb(192, 192, 192); }"
                                         " QFrame#FrameProgram { background: transparent; }"));
}

std::array<QCheckBox*, 8> makeProgramBoxes(QWidget* frame) {
    std::array<QCheckBox*, 8> boxes{};
    for (int i = 0; i < 8; ++i) {
        auto* box = new QCheckBox(frame);
        box->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        // With eight boxes the column term stays 0 and only the row counts: box 7 lies at 7 * 270
        // + 420 = 2310 twips.
        box->setGeometry(platform::twipsRect((i / 24) * 3360 + 90, (i % 24) * 270 + 420, 3200, 255));
        boxes[size_t(i)] = box;
    }
    return boxes;
}

// A ticked box that is disabled turns grey as well. The colour is set once per call and does not
// follow the box, so call this after each change of tick or enabled state.
void colourBox(QCheckBox* box) {
    const bool lit = box->isChecked() && box->isEnabled();
    box->setStyleSheet(lit ? QStringLiteral("color: rgb(250, 160, 28);") : QStringLiteral("color: rgb(128, 128, 128);"));
}

void showOption(platform::Shape* shape, bool on) { platform::showSwitchLook(shape, on); }

void captionOption(platform::Shape* shape, QLabel* caption) { shape->addCaption(caption); }

platform::ClickableLabel* makeButton(QWidget* parent, const QString& name, QLabel*& caption,
                                     const QString& captionName, const QString& text, int left, int top) {
    auto* button = new platform::ClickableLabel(parent);
    button->setObjectName(name);
    button->setGeometry(platform::twipsRect(left, top, 1455, 390));
    // A light face under a black caption (the store window's OK is black, dark grey when off):
    // readable on the windows' dark ground.
    platform::setBackColor(button, 0xC0C0C0);
    caption = new QLabel(text, button);
    caption->setStyleSheet(QStringLiteral("color: black;"));
    caption->setObjectName(captionName);
    caption->setAlignment(Qt::AlignCenter);
    // In pixels, taken from the button, so the button's own geometry has to be set before this.
    caption->setGeometry(0, 0, button->width(), button->height());
    // The caption covers the whole button; without this it would receive the clicks meant for the
    // button below it.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

// The step of 1800 against a width of 1600 leaves 200 twips between the two. The language is
// chosen here once, when the labels are made.
std::array<platform::ClickableLabel*, 2> makeSelectLabels(QWidget* parent, int left, int top) {
    const char* const english[2] = {"Unselect ALL", "Select ALL"};
    const char* const chinese[2] = {"取消选择", "选择全部"};
    std::array<platform::ClickableLabel*, 2> labels{};
    for (int i = 0; i < 2; ++i) {
        labels[size_t(i)] = new platform::ClickableLabel(parent);
        labels[size_t(i)]->setObjectName(QStringLiteral("LabelSel(%1)").arg(i));
        labels[size_t(i)]->setText(QString::fromUtf8(tr2(english[i], chinese[i])));
        labels[size_t(i)]->setGeometry(platform::twipsRect(left + i * 1800, top, 1600, 255));
    }
    return labels;
}

void makeFootButtons(QWidget* parent, const QString& prefix, const QString& captionPrefix,
                     const std::array<QString, 2>& texts, std::array<platform::ClickableLabel*, 2>& buttons,
                     std::array<QLabel*, 2>& captions, int top, int right) {
    constexpr int kWidth = 1455, kGap = 245;
    // Counted back from the right edge. With right = 5000, button 0 starts at 5000 - 2910 - 245 =
    // 1845 and ends at 3300, and button 1 runs from 3545 to 5000.
    for (int i = 0; i < 2; ++i)
        buttons[size_t(i)] = makeButton(parent, prefix + QStringLiteral("(%1)").arg(i), captions[size_t(i)],
                                        captionPrefix + QStringLiteral("(%1)").arg(i), texts[size_t(i)],
                                        right - (2 - i) * kWidth - (1 - i) * kGap, top);
}

QLabel* makeLabel(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(platform::twipsRect(left, top, width, 255));
    return label;
}

QString programCaption(int i, const QString& name) {
    return SmallHelpers::TwoDigitText(int16_t(i + 1)) + QStringLiteral(":") + name;
}

}  // namespace editor::BackupControls
