#pragma once
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

namespace platform {
class KnobFader;
}

// Control blocks the edit windows of every device kind build their sections from, named as the
// windows name their controls ("SliderNG(1)") and placed in twips inside the section's frame.
namespace editor {

// A fader of a section: the knob travels 400..2360 twips from the top of its 2600-twip column,
// position 1 at the top; the Down key moves the knob down, to the next position.
platform::KnobFader* makeFader(QWidget* parent, const QString& sliderName, const QString& knobName, int left,
                               int maximum);

// One column of a row of faders: the fader, the entry below it, the caption under the entry.
struct FaderColumn {
    platform::KnobFader* fader = nullptr;
    QLineEdit* entry = nullptr;
    QLabel* caption = nullptr;
};

// The control-array names of a row: column i is element first + i of each.
struct FaderRowNames {
    const char* slider;
    const char* knob;
    const char* entry;
    const char* caption;
};

// Where a row's columns lie in their frame, twips: the first column's left and the step to the
// next; the entry under the fader; the caption, its left relative to the column's.
struct FaderRowLayout {
    int firstLeft = 60;
    int pitch = 660;
    int entryWidth = 600;
    int captionOffset = 0;
    int captionTop = 2940;
    int captionWidth = 600;
    int captionHeight = 480;
};

// One column per caption, fader i taking positions 1..maxima[i].
std::vector<FaderColumn> makeFaderRow(QWidget* frame, const FaderRowNames& names, int first,
                                      std::span<const char* const> captions, std::span<const int16_t> maxima,
                                      const FaderRowLayout& layout);

}  // namespace editor
