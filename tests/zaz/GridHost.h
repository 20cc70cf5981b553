#pragma once
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/GridTabFile.h"

#include <QPoint>
#include <QWidget>
#include <array>
#include <vector>

class QAction;
class QMenu;

namespace zaztest {

// Stands in for the room-EQ main window's calculate and LISTEN pages: the eight edit grids set
// up as the window sets them up, the session list, and the bandwidth and smoothing menus that
// route a choice to the grid of the pair that opened them. Places are twips.
class GridHost : public QWidget {
public:
    GridHost();
    ~GridHost() override;

    zaz::GridTab GridTargetSeg, GridEQTarget, GridEQpostTarget, GridSmoothMagn, GridSmoothPhase, GridZAZMagn,
        GridZAZPhase, GridIIRZaz;
    zaz::GridTabFile GridTabSession;
    std::array<zaz::GridTab*, 8> grids() {
        return {&GridTargetSeg, &GridEQTarget, &GridEQpostTarget, &GridSmoothMagn,
                &GridSmoothPhase, &GridZAZMagn, &GridZAZPhase, &GridIIRZaz};
    }

    QMenu* BWCorrMenu = nullptr;
    QMenu* SmothingOctMenu = nullptr;
    std::array<QAction*, 4> BWCorrMenuItem{};
    std::array<QAction*, 8> SmothingOctMenuItem{};
    void BWCorrMenuItem_Click(int16_t index);
    void SmothingOctMenuItem_Click(int16_t index);

    struct Popup {
        zaz::GridMenu menu;
        QPoint globalTopLeft;
    };
    std::vector<Popup> popups;  // every menu a choice cell asked for
    std::vector<int> autoSizeCalls = std::vector<int>(8, 0);  // AutoSizeGrid per grid, InitGrid's included
};

}  // namespace zaztest
