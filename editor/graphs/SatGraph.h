#pragma once
#include "editor/graphs/SatGraphModel.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QPainter;

namespace editor::graphs {

class SatPlotArea;

// The response graph of a SAT edit window: the plot area `Picture1` with its axis labels and the
// two notes, as the window's graph frame lays them out. It paints what setPlot() was given.
class SatGraph : public QWidget {
    Q_OBJECT
public:
    explicit SatGraph(QWidget* parent = nullptr);

    void setPlot(SatGraphPlot plot);
    const SatGraphPlot& plot() const { return m_plot; }
    // The scale of the frame shown last: curves, handles and read-outs on this graph map with it.
    const GraphScale& scale() const { return m_plot.frame.scale; }

    SatPlotArea* Picture1 = nullptr;
    std::array<QLabel*, 5> LblFreqGraph{};
    std::array<QLabel*, 17> LblAmpGraph{};  // 0..6 left of the plot, 10..16 right; 7..9 unused
    QLabel* LabelMsgDly = nullptr;
    QLabel* LabelMsgFIR = nullptr;

    // Where the plot area lies inside this widget, in pixels.
    QPoint plotOrigin() const;

    // A plot narrower (or wider) than the 12345 twips of the edit windows, for a window that has
    // less room beside its graph: the right-hand level column and the frequency captions follow
    // it, and every scale is taken from the plot's width as drawn.
    void setPlotWidth(int twips);

private:
    void applyFrame(const SatGraphFrame& frame);
    SatGraphPlot m_plot;
    int m_plotWidth;  // twips
};

class SatPlotArea : public QWidget {
    Q_OBJECT
public:
    explicit SatPlotArea(QWidget* parent = nullptr);
    void setPlot(const SatGraphPlot* plot) { m_plot = plot; update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const SatGraphPlot* m_plot = nullptr;
};

// Paints a plot: the frame in RGB(80, 80, 80), then the curves in order, each with its pen.
void paintSatPlot(QPainter& painter, const SatGraphPlot& plot);
// Lines and curves of a plot whose units are unitsPerPixel to a pixel (15 for twips).
void paintPlot(QPainter& painter, const std::vector<PlotLine>& gridLines, const std::vector<PlotCurve>& curves,
               double unitsPerPixel = 1);

// How the graph code reaches the edit windows, which live above it; the defaults find none.
struct SatGraphHooks {
    // The device's graph, created on demand by the edit window; nullptr when there is none.
    std::function<SatGraph*(int16_t device)> graphFor = [](int16_t) -> SatGraph* { return nullptr; };
    // The graph of the device's SUB edit window.
    std::function<SatGraph*(int16_t device)> subGraphFor = [](int16_t) -> SatGraph* { return nullptr; };
};
SatGraphHooks& satGraphHooks();
void resetSatGraphHooks();

// A plot built for the graph's plot area (the window's size when the graph is missing), then shown.
void RedrawResponseGraph(SatGraph* graph, const std::function<SatGraphPlot(double width, double height)>& build);

// Recomputes the shown channel totals and redraws the device's graph (frame alone for a channel
// that is none of 0..2). Without a graph the totals are still computed.
void RedrawSatGraph(int16_t device, int16_t channel);

}  // namespace editor::graphs
