/*
 * Computes where the frame lines of a response graph go and keeps a record of its scale labels.
 * The list functions give frequencies and levels, which the two add functions turn into line
 * segments. ScaleLabels compares each new value with the stored one and queues a write for the
 * widget to collect.
 */
#include "editor/graphs/GraphFrame.h"

namespace editor::graphs {

std::array<double, 28> LogGridFrequencies(double last) {
    std::array<double, 28> f{};
    size_t n = 0;
    // Multiples start at 2 because 1 x 100 would repeat 10 x 10; three runs of nine fill indices 0
    // to 26 and leave 27 for the last line.
    for (double step : {10.0, 100.0, 1000.0})
        for (int k = 2; k <= 10; ++k) f[n++] = k * step;
    f[n] = last;
    return f;
}

std::array<double, 30> LinGridFrequencies() {
    std::array<double, 30> f{};
    size_t n = 0;
    f[n++] = 20;
    for (int k = 1; k <= 10; ++k) f[n++] = 100.0 * k;
    for (int k = 2; k <= 19; ++k) f[n++] = 1000.0 * k;
    f[n] = 19980;
    return f;
}

std::array<double, 13> GridLevels(double bottomLine, double low, double high) {
    std::array<double, 13> levels{};
    levels[0] = bottomLine;
    // With low -40 and high 20 the steps are 5 dB: -35 at i = 1, 20 at i = 12. The value low
    // itself is not in the list, since bottomLine takes its place.
    for (int i = 1; i <= 12; ++i) levels[size_t(i)] = i / 12.0 * (high - low) + low;
    return levels;
}

void addLevelLines(std::vector<PlotLine>& lines, double width, std::span<const double> ys) {
    for (double y : ys) lines.push_back({width, y, 0, y});
}

void addFrequencyLines(std::vector<PlotLine>& lines, std::span<const double> xs, double yBottom, double yTop) {
    for (double x : xs) lines.push_back({x, yBottom, x, yTop});
}

void ScaleLabels::lay(const std::string& name, const std::string& caption, float left, float top) {
    Label& label = at(name);
    label.caption = caption;
    label.left = left;
    label.top = top;
}

bool ScaleLabels::setCaption(const std::string& name, const std::string& caption) {
    Label& label = at(name);
    if (label.caption == caption) return false;
    label.caption = caption;
    m_writes.push_back({name, LabelWrite::Caption});
    return true;
}

bool ScaleLabels::setLeft(const std::string& name, float left, bool always) {
    Label& label = at(name);
    if (!always && label.left == left) return false;
    label.left = left;
    m_writes.push_back({name, LabelWrite::Left});
    return true;
}

bool ScaleLabels::setTop(const std::string& name, float top) {
    Label& label = at(name);
    if (label.top == top) return false;
    label.top = top;
    m_writes.push_back({name, LabelWrite::Top});
    return true;
}

// The pointer aims into the label vector, so a later call that adds a label can invalidate it.
const ScaleLabels::Label* ScaleLabels::find(const std::string& name) const {
    for (const Label& label : m_labels)
        if (label.name == name) return &label;
    return nullptr;
}

std::vector<LabelWrite> ScaleLabels::takeWrites() {
    std::vector<LabelWrite> writes;
    writes.swap(m_writes);
    return writes;
}

// A new label starts with an empty caption at 0, 0, so a first write of just those values adds the
// label but queues nothing, unless setLeft is forced.
ScaleLabels::Label& ScaleLabels::at(const std::string& name) {
    for (Label& label : m_labels)
        if (label.name == name) return label;
    m_labels.push_back({name, {}, 0, 0});
    return m_labels.back();
}

std::string indexedName(const char* array, int index) {
    return std::string(array) + "(" + std::to_string(index) + ")";
}

}  // namespace editor::graphs
