/*
 * Lays out the response graph as widgets and paints plots that are computed elsewhere. A redraw
 * looks up the device's graph through the hooks, has a plot built for the pixel size of its plot
 * area and passes it to setPlot(), which keeps it, updates the labels and schedules a repaint. The
 * plot area holds only a pointer to the kept plot and draws from it when Qt calls paintEvent().
 * The frame's label positions come in twips and are converted as the labels are moved, while lines
 * and curves arrive in pixels.
 */
#include "editor/graphs/SatGraph.h"

#include "platform/ui/Layout.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace editor::graphs {
namespace {

using platform::setVisibleIfChanged;

using platform::setTextIfChanged;

SatGraphHooks g_satGraphHooks;

// The plot lies at (420, 180) twips in the graph frame and is 12345 x 3210 twips.
constexpr int kPlotLeft = 420, kPlotTop = 180, kPlotWidth = 12345, kPlotHeight = 3210;
constexpr int kRightColumnGap = 30, kRightColumnWidth = 900;

QColor rgb(uint32_t v) { return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)); }

// Label properties are written only when they change, so a redraw with nothing new touches none.
void setTopTwips(QLabel* label, int top) {
    const int y = platform::twips(top);
    if (label->y() != y) label->move(label->x(), y);
}
void setLeftTwips(QLabel* label, double left) {
    // The fraction is cut before the conversion, so 3097.2 twips is placed as 3097.
    const int x = platform::twips(int(left));
    if (label->x() != x) label->move(x, label->y());
}
}  // namespace

SatGraphHooks& satGraphHooks() { return g_satGraphHooks; }
// Assigning a fresh object brings back the default lookups, which return nullptr, so later redraws
// compute but show nothing.
void resetSatGraphHooks() { g_satGraphHooks = SatGraphHooks{}; }

SatGraph::SatGraph(QWidget* parent) : QWidget(parent), m_plotWidth(kPlotWidth) {
    setObjectName("Frame10");
    // The 1200 twips beside the plot leave room for the right level column, which ends 30 + 900 =
    // 930 twips past it.
    resize(platform::twips(kPlotLeft + kPlotWidth + 1200), platform::twips(kPlotTop + kPlotHeight + 420));
    Picture1 = new SatPlotArea(this);
    Picture1->setObjectName("Picture1(0)");
    Picture1->setGeometry(platform::twipsRect(kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight));

    const std::array<const char*, 5> freqCaptions{"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(QString::fromUtf8(freqCaptions[size_t(i)]), this);
        label->setObjectName(QString("LblFreqGraph(%1)").arg(i));
        label->adjustSize();
        label->move(0, platform::twips(kPlotTop + kPlotHeight + 30));
        LblFreqGraph[size_t(i)] = label;
    }
    // Entries 7 to 9 stay nullptr, so a loop over LblAmpGraph has to skip them.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16}) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("LblAmpGraph(%1)").arg(i));
        // Wide enough for "-160"; the left column ends at the plot's left edge.
        label->setGeometry(i < 10 ? 0 : platform::twips(kPlotLeft + kPlotWidth + kRightColumnGap), 0,
                           platform::twips(i < 10 ? kPlotLeft - 15 : kRightColumnWidth), platform::twips(240));
        // The small face of the captions under the faders: "+180" fits the column left of the plot.
        QFont small = label->font();
        small.setPointSize(7);
        label->setFont(small);
        label->setAlignment(i < 10 ? (Qt::AlignRight | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignTop));
        LblAmpGraph[size_t(i)] = label;
    }
    // Both notes are children of the plot area, so they move with it and show on top of the
    // curves.
    LabelMsgDly = new QLabel(QStringLiteral("Delay's phase not shown"), Picture1);
    LabelMsgDly->setObjectName("LabelMsgDly");
    LabelMsgDly->setStyleSheet(QStringLiteral("color: rgb(200, 200, 200);"));
    LabelMsgDly->adjustSize();
    LabelMsgDly->move(8, 4);
    LabelMsgDly->hide();
    LabelMsgFIR = new QLabel(QStringLiteral("FIR's phase not shown"), Picture1);
    LabelMsgFIR->setObjectName("LabelMsgFIR");
    LabelMsgFIR->setStyleSheet(QStringLiteral("color: rgb(200, 200, 200);"));
    LabelMsgFIR->adjustSize();
    LabelMsgFIR->move(8, 20);
    LabelMsgFIR->hide();
}

QPoint SatGraph::plotOrigin() const { return Picture1->pos(); }

// Only the geometry changes here: the stored plot keeps its points and the frequency captions stay
// put until the next setPlot(), so a redraw has to follow.
void SatGraph::setPlotWidth(int twips) {
    m_plotWidth = twips;
    Picture1->setGeometry(platform::twipsRect(kPlotLeft, kPlotTop, twips, kPlotHeight));
    const int columnLeft = platform::twips(kPlotLeft + twips + kRightColumnGap);
    for (int i = 10; i <= 16; ++i) LblAmpGraph[size_t(i)]->move(columnLeft, LblAmpGraph[size_t(i)]->y());
    resize(platform::twips(kPlotLeft + twips + kRightColumnGap + kRightColumnWidth), height());
}

void SatGraph::setPlot(SatGraphPlot plot) {
    // The plot is stored first because the plot area keeps the address of m_plot, not of the
    // argument, which ends with this call.
    m_plot = std::move(plot);
    applyFrame(m_plot.frame);
    Picture1->setPlot(&m_plot);
}

void SatGraph::applyFrame(const SatGraphFrame& frame) {
    setVisibleIfChanged(LabelMsgDly, frame.delayNoteVisible);
    setVisibleIfChanged(LabelMsgFIR, frame.firNoteVisible);
    // The frame's captions stand where they belong on a plot of 12345 twips; on another width
    // each keeps its place relative to the plot, so it stays under its own frequency.
    for (int i = 0; i < 5; ++i) {
        const double left = frame.freqLabelLeft[size_t(i)];
        // With a plot of 4115 twips, a third of the usual width, a caption at 11484 goes to 420 +
        // (11484 - 420) / 3 = 4108.
        setLeftTwips(LblFreqGraph[size_t(i)],
                     m_plotWidth == kPlotWidth ? left : kPlotLeft + (left - kPlotLeft) * m_plotWidth / kPlotWidth);
    }
    for (int k = 0; k < 7; ++k) {
        const QString caption = QString::fromStdString(frame.levelCaptions[size_t(k)]);
        for (int column : {k, 10 + k}) {
            setTextIfChanged(LblAmpGraph[size_t(column)], caption);
            setTopTwips(LblAmpGraph[size_t(column)], frame.levelLabelTop[size_t(k)]);
        }
    }
}

SatPlotArea::SatPlotArea(QWidget* parent) : QWidget(parent) {
    // Qt fills the black background before paintEvent(), so the painting code does not have to
    // clear the last plot.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

void paintSatPlot(QPainter& painter, const SatGraphPlot& plot) { paintPlot(painter, plot.frame.gridLines, plot.curves); }

void paintPlot(QPainter& painter, const std::vector<PlotLine>& gridLines, const std::vector<PlotCurve>& curves,
               double unitsPerPixel) {
    // At 15 units per pixel, x = 12345 is drawn at pixel 823.
    const double k = 1.0 / unitsPerPixel;
    QPen frame(rgb(kFrameRgb));
    frame.setWidth(1);
    painter.setPen(frame);
    for (const PlotLine& l : gridLines) painter.drawLine(QLineF(l.x1 * k, l.y1 * k, l.x2 * k, l.y2 * k));
    QPolygonF polygon;
    for (const PlotCurve& c : curves) {
        // An empty curve, as a channel without responses gives, or a lone point has no segment to
        // draw.
        if (c.points.size() < 2) continue;
        QPen pen(rgb(c.rgb));
        pen.setWidth(c.width);
        painter.setPen(pen);
        polygon.clear();
        polygon.reserve(qsizetype(c.points.size()));
        for (const auto& p : c.points) polygon << QPointF(p[0] * k, p[1] * k);
        painter.drawPolyline(polygon);
    }
}

void SatPlotArea::paintEvent(QPaintEvent*) {
    if (!m_plot) return;
    QPainter painter(this);
    paintSatPlot(painter, *m_plot);
}

void RedrawResponseGraph(SatGraph* graph, const std::function<SatGraphPlot(double width, double height)>& build) {
    // The size is read from the plot area at each redraw, so a width set by setPlotWidth() reaches
    // the scale.
    const double w = graph ? graph->Picture1->width() : platform::twips(kPlotWidth);
    const double h = graph ? graph->Picture1->height() : platform::twips(kPlotHeight);
    SatGraphPlot plot = build(w, h);
    if (graph) graph->setPlot(std::move(plot));
}

void RedrawSatGraph(int16_t device, int16_t channel) {
    RedrawResponseGraph(g_satGraphHooks.graphFor(device),
                        [device, channel](double w, double h) { return BuildSatGraphPlot(device, channel, w, h); });
}

}  // namespace editor::graphs
