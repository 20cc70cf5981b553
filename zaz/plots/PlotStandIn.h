#pragma once
#include <QWidget>

#include <cstdint>

namespace zaz::plots {

// Takes the place of the measure, listen and verify plots until those are built: the window lays
// it out like any plot and calls the two operations it needs of them.
class PlotStandIn : public QWidget {
    Q_OBJECT
public:
    explicit PlotStandIn(QWidget* parent = nullptr);

    void hideLabelShowAxis() { ++readOutHides; }
    void MenuPlotType(int16_t type) { plotType = type; }
    void RefreshColorCurve() { ++recolours; }

    int16_t plotType = 1;
    int readOutHides = 0;
    int recolours = 0;
};

}  // namespace zaz::plots
