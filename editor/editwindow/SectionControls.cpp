/*
 * Builds fader columns for a section's frame. A row is laid out from left to right, each column
 * getting its fader, entry and caption as children of the frame, and the pointers are handed back
 * in column order. No signal is connected here.
 */
#include "editor/editwindow/SectionControls.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

namespace editor {

platform::KnobFader* makeFader(QWidget* parent, const QString& sliderName, const QString& knobName, int left,
                               int maximum) {
    auto* fader = new platform::KnobFader(parent);
    fader->setObjectName(sliderName + QStringLiteral(" fader"));
    fader->setGeometry(platform::twipsRect(left, 0, 540, 2600));
    fader->Slider->setObjectName(sliderName);
    fader->Slider->setInvertedControls(true);
    fader->Knob->setObjectName(knobName);
    // The second number is a length, not an end point: 400 + 1960 gives the 2360 at which the knob
    // stops.
    fader->setTravel(400, 1960, maximum);
    fader->lower();
    return fader;
}

std::vector<FaderColumn> makeFaderRow(QWidget* frame, const FaderRowNames& names, int first,
                                      std::span<const char* const> captions, std::span<const int16_t> maxima,
                                      const FaderRowLayout& layout) {
    std::vector<FaderColumn> row;
    // The shorter list decides, so a caption without a maximum, or the reverse, gets no column.
    const size_t count = std::min(captions.size(), maxima.size());
    for (size_t i = 0; i < count; ++i) {
        // Names count from first, places from 0: with first 5 and the default layout, the third
        // column is element 7 at 60 + 2 * 660 = 1380 twips.
        const int index = first + int(i);
        const int left = layout.firstLeft + int(i) * layout.pitch;
        FaderColumn column;
        column.fader = makeFader(frame, platform::indexed(names.slider, index), platform::indexed(names.knob, index),
                                 left, maxima[i]);
        // The entry spans 2640 to 2910, so a captionTop below 2910 would overlap it.
        column.entry = platform::makeEntry(frame, platform::indexed(names.entry, index), left, 2640, layout.entryWidth, 270);
        column.caption = platform::makeCaption(frame, platform::indexed(names.caption, index),
                                               QString::fromLatin1(captions[i]), left + layout.captionOffset,
                                               layout.captionTop, layout.captionWidth, layout.captionHeight);
        // Two lines of the small face fit under an entry where the window's own would be cut.
        QFont small = column.caption->font();
        small.setPointSize(7);
        column.caption->setFont(small);
        row.push_back(column);
    }
    return row;
}

}  // namespace editor
