#pragma once
#include "editor/graphs/SatGraphModel.h"

#include <array>
#include <span>
#include <string>
#include <vector>

// Pieces of the frame of a response graph that the graphs of the editor's windows share: the
// frequency lists of the vertical lines, the thirteen level lines, and the scale labels beside
// and under the plot with the writes a drawing makes to them. Numbers only; a widget applies them.
namespace editor::graphs {

// The 28 frequencies of the lines on a logarithmic axis: 20 to 100 Hz by 10, to 1 kHz by 100, to
// 10 kHz by 1000, then `last` (each graph has its own last line just inside 20 kHz).
std::array<double, 28> LogGridFrequencies(double last);
// The 30 of a linear axis: 20, 100 to 1000 by 100, 2000 to 19000 by 1000, 19980.
std::array<double, 30> LinGridFrequencies();

// The values of the thirteen level lines, bottom first: `bottomLine` (a little above the low
// edge, so that it shows), then twelve equal steps from `low` up to `high`, the top edge.
std::array<double, 13> GridLevels(double bottomLine, double low, double high);

// Lines across the whole width, from x = width to x = 0, at each y; lines over the whole height,
// from yBottom to yTop, at each x. Appended in order.
void addLevelLines(std::vector<PlotLine>& lines, double width, std::span<const double> ys);
void addFrequencyLines(std::vector<PlotLine>& lines, std::span<const double> xs, double yBottom, double yTop);

// A write a grid drawing made to a scale label.
struct LabelWrite {
    enum Field { Caption, Left, Top };
    std::string label;  // the label's name, "LblAmpGraph(3)"
    Field field = Caption;
    bool operator==(const LabelWrite&) const = default;
};

// The scale labels of one graph as its drawings left them: caption and place, twips in the graph's
// frame, positions compared in single precision. A write that would change nothing is not made,
// unless the graph writes that property every time; the writes of a drawing are kept in order
// until taken, so a widget applies exactly those.
class ScaleLabels {
public:
    struct Label {
        std::string name, caption;
        float left = 0, top = 0;
    };
    // A label as the window lays it out; no write.
    void lay(const std::string& name, const std::string& caption, float left, float top);

    // Each returns whether it wrote. A label not laid out is laid out by its first write.
    bool setCaption(const std::string& name, const std::string& caption);
    bool setLeft(const std::string& name, float left, bool always = false);
    bool setTop(const std::string& name, float top);

    const Label* find(const std::string& name) const;
    const std::vector<Label>& labels() const { return m_labels; }
    const std::vector<LabelWrite>& writes() const { return m_writes; }
    std::vector<LabelWrite> takeWrites();

private:
    Label& at(const std::string& name);
    std::vector<Label> m_labels;
    std::vector<LabelWrite> m_writes;
};

// "LblAmpGraph(3)": the name of element i of a control array.
std::string indexedName(const char* array, int index);

}  // namespace editor::graphs
