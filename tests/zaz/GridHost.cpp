/*
 * Builds one window with the eight edit grids, the session list and the two choice menus, so that
 * tests can drive them together. A choice cell asks for its menu through the installed popup
 * handler, which records the request and opens the menu. The chosen item then goes back to the
 * magnitude or the phase grid, as the shared PopupGridType value says.
 */
#include "tests/zaz/GridHost.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/TwipsGeometry.h"
#include "zaz/app/LanguageCaptions.h"
#include "zaz/widgets/CalculateGrids.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QAction>
#include <QMenu>

namespace zaztest {

namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

GridHost::GridHost() {
    platform::setBackColor(this, 0x202020);
    platform::setTwipsGeometry(this, QRectF(0, 0, 17250, 6300));
    const auto grid = grids();
    for (size_t i = 0; i < grid.size(); ++i) {
        // The grids are members, destroyed before the QWidget base, so each one leaves its parent
        // before the parent could delete it.
        grid[i]->setParent(this);
        platform::setTwipsGeometry(grid[i], QRectF(150 + 3450 * double(i % 4), 150 + 3150 * double(i / 4), 3330, 2955));
        // Connected before the grids are initialised, so that signals sent during set-up are
        // counted too.
        QObject::connect(grid[i], &zaz::GridTab::AutoSizeGrid, this, [this, i] { ++autoSizeCalls[i]; });
    }
    GridTabSession.setParent(this);
    platform::setTwipsGeometry(&GridTabSession, QRectF(13950, 150, 3225, 1395));

    // As the main window sets the grids up at start.
    const zaz::CalculateGridSet set{GridTargetSeg,   GridEQTarget, GridEQpostTarget, GridSmoothMagn,
                                    GridSmoothPhase, GridZAZMagn,  GridZAZPhase,     GridIIRZaz};
    zaz::InitCalculateGrids(set);
    zaz::CaptionCalculateGrids(set, zaz::GridColumnTips(zaz::PrintLanguageCaptions(0)));
    GridTabSession.InitGrid(0, true);

    namespace M = zaz::ModZAZPlotCalcolate;
    BWCorrMenu = new QMenu(this);
    for (size_t i = 0; i < BWCorrMenuItem.size(); ++i) {
        BWCorrMenuItem[i] = BWCorrMenu->addAction(text(M::CorrectionBandwidthNames[i]) + QStringLiteral(" Oct"));
        QObject::connect(BWCorrMenuItem[i], &QAction::triggered, this, [this, i] { BWCorrMenuItem_Click(int16_t(i)); });
    }
    SmothingOctMenu = new QMenu(this);
    for (size_t i = 0; i < SmothingOctMenuItem.size(); ++i) {
        SmothingOctMenuItem[i] = SmothingOctMenu->addAction(text(M::SmoothingFractionNames[i]));
        QObject::connect(SmothingOctMenuItem[i], &QAction::triggered, this,
                         [this, i] { SmothingOctMenuItem_Click(int16_t(i)); });
    }
    zaz::installGridMenuPopup([this](zaz::GridMenu menu, QPoint at) {
        // Recorded before the menu opens, so a test can check the request and its place.
        popups.push_back({menu, at});
        (menu == zaz::GridMenu::Bandwidth ? BWCorrMenu : SmothingOctMenu)->popup(at);
    });
}

// The installed handler captures this window and would outlive it, so it is taken out here.
GridHost::~GridHost() { zaz::installGridMenuPopup({}); }

// 0 stands for the magnitude grid; another value goes to the phase grid.
void GridHost::BWCorrMenuItem_Click(int16_t index) {
    (zaz::PopupGridType() == 0 ? GridZAZMagn : GridZAZPhase).BWCorrMenuItemSelected(index);
}

void GridHost::SmothingOctMenuItem_Click(int16_t index) {
    (zaz::PopupGridType() == 0 ? GridSmoothMagn : GridSmoothPhase).SmothingOctMenuItemSelected(index);
}

}  // namespace zaztest
