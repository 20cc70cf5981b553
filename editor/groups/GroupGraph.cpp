/*
 * Paints a group's EQ plot on a black widget: setPlot stores a finished plot and schedules a
 * repaint, and paintEvent draws whatever was stored last, at the editor's twips-per-pixel scale.
 */
#include "editor/groups/GroupGraph.h"

#include "editor/graphs/SatGraph.h"
#include "platform/ui/Units.h"

#include <QPainter>

namespace editor {

GroupGraphArea::GroupGraphArea(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
}

void GroupGraphArea::setPlot(GroupEqGraph::GroupGraphPlot plot) {
    m_plot = std::move(plot);
    update();
}

void GroupGraphArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    graphs::paintPlot(painter, m_plot.gridLines, m_plot.curves, platform::kTwipsPerPixel);
}

}  // namespace editor
