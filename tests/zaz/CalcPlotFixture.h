#pragma once
#include "zaz/state/CalcResultArrays.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calcplot {

// Tables, hooks, ranges and results as at start, the name tables built for a plain device.
inline void resetAll() {
    zaz::ModZAZPlotCalcolate::reset();
    zaz::ModZAZPlotCalcolate::InitZazTables({});
    zaz::plots::resetCalcPlots();
    zaz::installLangLookup({});
}

// The window's set-up of one calculate plot, then the type it is to show, drawing still off.
inline void setUpAsTheWindowDoes(zaz::plots::PlotCalcolateModel& model, int16_t index, int16_t type) {
    model.set_ucPlotIdx(index);
    EXPECT_TRUE(model.InitCurve(4, 9, 6, 6, 6));
    model.set_ucPlotType(3);
    model.InitPlot(index, 0, false);
    model.set_ucPlotType(type);
}

// Every trace a type can draw shown (all but "IR-S" of the frequency types), for tests of the
// drawing rather than of the default choice.
inline void showEveryTrace(zaz::plots::PlotCalcolateModel& model) {
    for (size_t t = 0; t < 5; ++t)
        for (zaz::plots::TraceRecord& record : model.TraceTables[t]) record.visible = t == 0 || record.index != 2 ? -1 : 0;
}

template <size_t N>
std::vector<std::string> visibleCaptions(const std::array<zaz::plots::Caption, N>& labels) {
    std::vector<std::string> captions;
    for (const auto& label : labels)
        if (label.place.visible) captions.push_back(label.text);
    return captions;
}

}  // namespace calcplot
