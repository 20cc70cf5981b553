#include "tests/zaz/GridHost.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/TwipsGeometry.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QAction>
#include <QMenu>

namespace zaztest {

namespace {

QString lang(const char* key) { return QString::fromStdString(zaz::GetLangString(key)); }
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

GridHost::GridHost() {
    platform::setBackColor(this, 0x202020);
    platform::setTwipsGeometry(this, QRectF(0, 0, 17250, 6300));
    const auto grid = grids();
    for (size_t i = 0; i < grid.size(); ++i) {
        grid[i]->setParent(this);
        platform::setTwipsGeometry(grid[i], QRectF(150 + 3450 * double(i % 4), 150 + 3150 * double(i / 4), 3330, 2955));
        QObject::connect(grid[i], &zaz::GridTab::AutoSizeGrid, this, [this, i] { ++autoSizeCalls[i]; });
    }
    GridTabSession.setParent(this);
    platform::setTwipsGeometry(&GridTabSession, QRectF(13950, 150, 3225, 1395));

    // As the main window sets the grids up at start.
    const QString start = lang("StrSTART"), stop = lang("StrSTOPuc"), freq = lang("StrFREQuc"), gain = lang("StrGAIN");
    GridTargetSeg.InitGrid(39, start, stop, "dB/Oct", 0, 0, 0, 2, 24000, 0, 24000, 0, 100, -100, 255,
                           "Start [Hz]", "Stop [Hz]", "Slope [dB/Oct]", true);
    for (zaz::GridTab* peq : {&GridEQTarget, &GridEQpostTarget})
        peq->InitGrid(9, freq, gain, "Q", 0, 0, 0, 2, 20000, 20, 15, -15, 50, 0.1, 0, "Frequency [Hz]",
                      "Gain [dB]", "EQ Q", true);
    GridSmoothMagn.InitGrid(30, start, stop, "OCT", 0, 0, 1, 2, 24000, 0, 24000, 0, 7, 0, 0, "Start [Hz]",
                            "Stop [Hz]", "Smoothing [Oct]", true);
    GridSmoothPhase.InitGrid(30, start, stop, "OCT", 0, 0, 1, 2, 24000, 0, 24000, 0, 7, 0, 1, "Start [Hz]",
                             "Stop [Hz]", "Smoothing [Oct]", true);
    GridZAZMagn.InitGrid(9, freq, "BW", "ZAZ%", 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0, 0, "Frequency [Hz]",
                         "Bandwidth [Oct]", "Correction [%]", true);
    GridZAZPhase.InitGrid(9, freq, "BW", "ZAZ%", 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0, 1, "Frequency [Hz]",
                          "Bandwidth [Oct]", "Correction [%]", true);
    GridIIRZaz.InitGrid(49, freq, gain, "Q", 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0, "Filter Frequency [Hz]",
                        "Filter Gain [dB]", "Filter Q", false);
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
        popups.push_back({menu, at});
        (menu == zaz::GridMenu::Bandwidth ? BWCorrMenu : SmothingOctMenu)->popup(at);
    });
}

GridHost::~GridHost() { zaz::installGridMenuPopup({}); }

void GridHost::BWCorrMenuItem_Click(int16_t index) {
    (zaz::PopupGridType() == 0 ? GridZAZMagn : GridZAZPhase).BWCorrMenuItemSelected(index);
}

void GridHost::SmothingOctMenuItem_Click(int16_t index) {
    (zaz::PopupGridType() == 0 ? GridSmoothMagn : GridSmoothPhase).SmothingOctMenuItemSelected(index);
}

}  // namespace zaztest
