#pragma once
#include "editor/groups/GroupEqGraph.h"

#include <QWidget>

namespace editor {

// The drawing area of a group window's graph: black, the frame and the group's total as the
// plot it was given, whose units are twips of this area.
class GroupGraphArea : public QWidget {
    Q_OBJECT
public:
    explicit GroupGraphArea(QWidget* parent = nullptr);
    void setPlot(GroupEqGraph::GroupGraphPlot plot);
    const GroupEqGraph::GroupGraphPlot& plot() const { return m_plot; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    GroupEqGraph::GroupGraphPlot m_plot;
};

}  // namespace editor
