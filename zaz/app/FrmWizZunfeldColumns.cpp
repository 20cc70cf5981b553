// The main window's parameter columns: built with the pages, their panels registered at start,
// the tabs, opening and closing a panel, the bars' events; and the wheel, routed by the hover
// state that the mouse-over tick keeps.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/GridTabFile.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/ParamColumns.h"
#include "zaz/widgets/UCVerticalPic.h"
#include "zaz/widgets/UCvScroll.h"
#include "zaz/widgets/frmImages.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zaz {

namespace {

using Frm = FrmWizZunfeld;
namespace Hook = ModZAZHook;

ModZAZHook::Box boxOf(const QWidget* widget) {
    const QRectF twips = platform::twipsGeometry(widget);
    return {twips.left(), twips.top(), twips.width(), twips.height()};
}

// What each column's elements call, by page - 1.
struct ColumnHandlers {
    void (Frm::*tabClick)(int16_t);
    void (Frm::*openClick)(int16_t);
    void (Frm::*titleDoubleClick)(int16_t);
    void (Frm::*valueChanged)(int32_t);
    void (Frm::*valueScrollChanged)();
    void (Frm::*markTab)(int16_t);
};
constexpr std::array<ColumnHandlers, 3> kHandlers{{
    {&Frm::UCPictureVerticalMis_PicClick, &Frm::ImageWinOpenMis_Click, &Frm::LabelParamTiltleMis_DblClick,
     &Frm::UCvScrollMis_ValueChanged, &Frm::UCvScrollMis_ValueScrollChanged, &Frm::LoadPictureVerticalMis},
    {&Frm::UCPictureVertical_PicClick, &Frm::ImageWinOpen_Click, &Frm::LabelParamTiltle_DblClick,
     &Frm::UCvScroll1_ValueChanged, &Frm::UCvScroll1_ValueScrollChanged, &Frm::LoadPictureVertical},
    {&Frm::UCPictureVerticalListen_PicClick, &Frm::ImageWinOpenListen_Click, &Frm::LabelParamTiltleListen_DblClick,
     &Frm::UCvScrollListen_ValueChanged, &Frm::UCvScrollListen_ValueScrollChanged, &Frm::LoadPictureVerticalListen},
}};

// The panel of the calculate column that holds each of the eight grids, in the wheel's order.
constexpr std::array<int16_t, Hook::kCalculateGrids> kGridPanels{4, 4, 4, 5, 3, 3, 2, 2};
constexpr float kClosedHeight = 240;  // the title bar

void markTabs(const std::vector<UCVerticalPic*>& tabs, int16_t index) {
    for (size_t n = 0; n < tabs.size(); ++n) tabs[n]->SelectPic(int16_t(n) == index);
}

}  // namespace

void FrmWizZunfeld::buildColumns() {
    const std::array<QString, 3> suffixes{QStringLiteral("Mis"), QString(), QStringLiteral("Listen")};
    const std::array<int, 3> panelCounts{3, 6, 2};
    std::array<ParamColumnWidgets, 3> built;
    for (size_t c = 0; c < 3; ++c) {
        built[c] = buildParamColumn(FramePages[c + 1], suffixes[c], panelCounts[c]);
        ParamColumnWidgets& column = built[c];
        const ColumnHandlers h = kHandlers[c];
        column.frames.plotResize = [this] { plotResize(); };
        column.frames.loadPictureVertical = [this, h](int16_t index) { (this->*h.markTab)(index); };
        for (size_t n = 0; n < column.tabs.size(); ++n) {
            const auto index = int16_t(n);
            connect(column.tabs[n], &UCVerticalPic::PicClick, this, [this, h, index] { (this->*h.tabClick)(index); });
            connect(column.openPictures[n], &platform::ClickableLabel::clicked, this,
                    [this, h, index] { (this->*h.openClick)(index); });
            connect(column.titles[n], &platform::ClickableLabel::doubleClicked, this,
                    [this, h, index] { (this->*h.titleDoubleClick)(index); });
        }
        connect(column.frames.bar, &UCvScroll::ValueChanged, this, [this, h](int32_t value) { (this->*h.valueChanged)(value); });
        connect(column.frames.bar, &UCvScroll::ValueScrollChanged, this, [this, h] { (this->*h.valueScrollChanged)(); });
        m_openPictures[c] = column.openPictures;
    }
    UCPictureVerticalMis = built[0].tabs;
    UCPictureVertical = built[1].tabs;
    UCPictureVerticalListen = built[2].tabs;
    UCvScrollMis = built[0].frames.bar;
    UCvScroll1 = built[1].frames.bar;
    UCvScrollListen = built[2].frames.bar;
    m_columns = std::make_unique<ParamColumns>(built[1].frames, built[0].frames, built[2].frames);
}

namespace {

bool isCaption(const QWidget* w) { return qobject_cast<const QLabel*>(w) && !qobject_cast<const platform::ClickableLabel*>(w); }

// Stacks a panel's rows from below its title bar, each row's controls left to right: 40 twips
// below a caption alone, 100 below anything else. A caption beside a control is 1560 wide, one
// alone spans the panel. Returns the bottom of the last row.
double stackRows(QWidget* panel, const std::vector<std::vector<QWidget*>>& rows) {
    const double panelWidth = platform::twipsGeometry(panel).width();
    double top = 330;
    for (const std::vector<QWidget*>& row : rows) {
        if (std::all_of(row.begin(), row.end(), [](const QWidget* w) { return w == nullptr; })) continue;
        double left = 120, height = 0;
        for (QWidget* w : row) {
            if (!w) continue;  // a control that later work builds
            if (w->parentWidget() != panel) {
                const bool hidden = w->isHidden();
                w->setParent(panel);
                w->setVisible(!hidden);
            }
            if (isCaption(w)) platform::setTwipsWidth(w, row.size() > 1 ? 1560 : panelWidth - 240);
            platform::setTwipsLeft(w, left);
            platform::setTwipsTop(w, top);
            const QRectF place = platform::twipsGeometry(w);
            left += place.width() + 90;
            height = std::max(height, place.height());
        }
        top += height + (row.size() == 1 && isCaption(row[0]) ? 40 : 100);
    }
    return top - 100;
}

}  // namespace

// Each panel's controls in rows, in the order the panel reads; the target and the session panel
// are laid out by their own procedures, which also size them.
void FrmWizZunfeld::placePanelContents() {
    const auto panel = [this](int16_t page, int16_t n) { return columnOf(page)->frames().FrameParam[size_t(n)]; };
    using Row = std::vector<QWidget*>;
    using Rows = std::vector<Row>;
    const std::array<Rows, 2> asio{{
        {{Label5[7]}, {UCComboAsio[0]}, {Label5[10]}, {UCComboAsio[1]}, {Label5[5]}, {UCComboAsio[2]}, {UCBtnCtrlPnl[0]}},
        {{Label5[13]}, {UCComboAsio[3]}, {Label5[18]}, {UCComboAsio[4]}, {Label5[11]}, {UCComboAsio[5]}, {UCBtnCtrlPnl[1]}},
    }};
    stackRows(panel(1, 0), asio[0]);
    stackRows(panel(1, 1), {{UCBtnAsio[0], UCBtnAsio[1]}});
    for (QWidget* button : ImageBtnIr) platform::setTwipsGeometry(button, QRectF(0, 0, 495, 495));
    stackRows(panel(1, 2), {{ImageBtnIr[0], ImageBtnIr[1], LabelImportExportIR}});
    platform::setTwipsWidth(LabelImportExportIR, 2000);

    placeCalculatePanels();
    stackRows(panel(3, 0), asio[1]);
    ArrangeListenPanelContents();
}

// The LISTEN panel from top to bottom: the session combo and its buttons; with corrections
// listed, the grid, the correction's buttons, INFO, STORE and EDIT, the Enable buttons with their
// Link; and the VERIFY part while the correction shown is the one in the unit. Returns the
// panel's open height.
double FrmWizZunfeld::ArrangeListenPanelContents() {
    using namespace platform;
    QWidget* panel = columnOf(3)->frames().FrameParam[1];
    const double width = twipsGeometry(panel).width();
    // A position is written only where it changed, so an unchanged layout moves nothing.
    const auto place = [this, panel](QWidget* w, double left, double top) {
        if (!w) return;
        if (w->parentWidget() != panel && w->parentWidget() != FrameSessionParam[2]) {
            const bool hidden = w->isHidden();
            w->setParent(panel);
            w->setVisible(!hidden);
        }
        const QRectF at = twipsGeometry(w);
        if (std::abs(at.left() - left) > 0.5) setTwipsLeft(w, left);
        if (std::abs(at.top() - top) > 0.5) setTwipsTop(w, top);
    };
    const auto bottom = [](QWidget* w) { return twipsGeometry(w).bottom(); };
    const auto height = [](QWidget* w) { return twipsGeometry(w).height(); };
    const double left = 120, right = 120 + 1065 + 90;
    const sessions::ListenSelection& sel = sessions::listenSelection();
    const struct {
        bool filled, current;
    } flags{sel.SessionGridFilled != 0, ModZAZPlotCalcolate::IsCurrentZaz(sel.ListenSessionName, sel.ListenZazName)};

    const auto widen = [](QWidget* w, double to) {
        if (w && std::abs(twipsGeometry(w).width() - to) > 0.5) setTwipsWidth(w, to);
    };
    // The session combo has a row of its own across the panel: its hint once the last session is
    // gone ("Please add a session first") does not fit beside the caption.
    widen(Label5[8], width - 240);
    if (std::abs(height(Label5[8]) - 255) > 0.5) setTwipsHeight(Label5[8], 255);
    place(Label5[8], left, 420);
    widen(UCComboSession, width - 240);
    place(UCComboSession, left, bottom(Label5[8]) + 40);
    place(UCBtnSession[0], left, bottom(UCComboSession) + 120);
    place(UCBtnSession[1], right, bottom(UCComboSession) + 120);
    // Without corrections the rest is placed all the same, below the panel's shortened height.
    const double sessionBottom = bottom(UCBtnSession[0]) + 120;

    setTwipsWidth(GridTabSession, width - 240);
    // The INFO box and its values take the column's width as the grid does: built before the
    // column had its width, they would cut "Magnitude + Phase" and the date to a few letters.
    const double infoWidth = width - 240, valueWidth = std::max(600.0, infoWidth - 1600);
    widen(FrameSessionParam[2], infoWidth);
    widen(LabelErr, valueWidth);
    for (QLabel* value : LabelInfos) widen(value, valueWidth);
    place(GridTabSession, left, bottom(UCBtnSession[0]) + 120);
    place(UCBtnSession[2], left, bottom(GridTabSession) + 120);
    place(UCBtnSession[3], right, bottom(GridTabSession) + 120);
    place(FrameSessionParam[2], left, bottom(UCBtnSession[2]) + 90);
    place(UCBtnSession[4], left, bottom(FrameSessionParam[2]) + 90);
    place(UCBtnSession[5], right, bottom(FrameSessionParam[2]) + 90);
    place(UCBtnByp[0], left, bottom(UCBtnSession[4]) + 150);
    place(UCBtnByp[1], right, bottom(UCBtnSession[4]) + 150);
    place(LabelInfosFix[6], right + 1065 + 90, twipsGeometry(UCBtnByp[0]).top() + height(UCBtnByp[0]) / 2 -
                                                   height(LabelInfosFix[6]) / 2);
    place(ImageBypBtnLink, left, bottom(UCBtnByp[0]) + 60);
    place(LabelInfosFix[5], left + twipsGeometry(ImageBypBtnLink).width() + 90, twipsGeometry(ImageBypBtnLink).top());
    for (QWidget* w : {static_cast<QWidget*>(Label6[19]), static_cast<QWidget*>(UCBtnAsio[2]), static_cast<QWidget*>(UCBtnAsio[3])})
        w->setVisible(flags.filled && flags.current);
    place(Label6[19], left, bottom(UCBtnByp[0]) + 360);
    place(UCBtnAsio[2], left, bottom(Label6[19]) + 120);
    place(UCBtnAsio[3], right, bottom(Label6[19]) + 120);
    if (!flags.filled) return sessionBottom;
    return flags.current ? bottom(UCBtnAsio[2]) + 240 : bottom(ImageBypBtnLink) + 240;
}

void FrmWizZunfeld::ArrangeListenPanel() {
    const double openHeight = ArrangeListenPanelContents();
    ParamColumn& column = m_columns->listen;
    const ParamPanel& panel = column.ParamPanels[1];
    column.SetParamPanel(1, panel.PanelState, true, panel.PanelWidth, kClosedHeight, float(openHeight), 0,
                         panel.PanelTitle);
    RefreshParamColumnListen();
}

// The panel records at start: the ZAZ column closed, the IR and LISTEN columns open, each tab
// with its caption and unmarked.
void FrmWizZunfeld::registerParamPanels() {
    const LanguageCaptions& c = m_captions;
    const auto title = [&c](int entry) { return c.PanelTitles.value(entry); };
    struct Panel {
        QString title, tab;
        float openHeight;
    };
    const std::array<std::vector<Panel>, 3> panels{{
        {{title(0), c.AsioFrameLabels.value(0), 3030}, {title(1), title(1), 1080}, {title(2), c.StrIMPORTIRuc, 1170}},
        {{title(4), c.StrDEVICE, 2040},
         {title(5), c.StrIRWINuc, 2640},
         {title(6), c.StrSMOOTHuc, 3520},
         {title(7), title(7), 4845},
         {title(8), c.PageButtonCaptions.value(2), 9705},
         {title(9), title(9), 2745}},
        {{title(0), c.AsioFrameLabels.value(0), 3030}, {title(3), title(3), 1620}},
    }};
    const std::array<std::vector<UCVerticalPic*>*, 3> tabs{&UCPictureVerticalMis, &UCPictureVertical, &UCPictureVerticalListen};
    for (size_t col = 0; col < 3; ++col) {
        ParamColumn& column = *columnOf(int16_t(col + 1));
        const auto open = int16_t(col == 1 ? 0 : 1);
        const auto width = float(platform::twipsGeometry(column.frames().FrameParamFix).width());
        for (size_t n = 0; n < panels[col].size(); ++n) {
            const Panel& p = panels[col][n];
            column.SetParamPanel(int16_t(n), open, true, width, kClosedHeight, p.openHeight, 0, p.title);
            m_openPictures[col][n]->setPixmap(m_images->Picture(frmImages::Tool::ImageEdit, open == 1 ? 0 : 1));
            (*tabs[col])[n]->InitPic(p.tab, false);
        }
    }
    LoadPictureVertical(255);
    RefreshParamColumnMis();
    RefreshParamColumn();
    RefreshParamColumnListen();
}

ParamColumn* FrmWizZunfeld::columnOf(int16_t page) {
    switch (page) {
    case 1: return &m_columns->measure;
    case 2: return &m_columns->calculate;
    case 3: return &m_columns->listen;
    default: return nullptr;
    }
}

void FrmWizZunfeld::RefreshParamColumn() { m_columns->RefreshParamColumn(); }
void FrmWizZunfeld::RefreshParamColumnMis() { m_columns->RefreshParamColumnMis(); }
void FrmWizZunfeld::RefreshParamColumnListen() { m_columns->RefreshParamColumnListen(); }

void FrmWizZunfeld::LoadPictureVertical(int16_t index) { markTabs(UCPictureVertical, index); }
void FrmWizZunfeld::LoadPictureVerticalMis(int16_t index) { markTabs(UCPictureVerticalMis, index); }
void FrmWizZunfeld::LoadPictureVerticalListen(int16_t index) { markTabs(UCPictureVerticalListen, index); }

// The re-stacking in between may mark the tab of another panel: the clicked one is marked again.
void FrmWizZunfeld::UCPictureVertical_PicClick(int16_t index) {
    LoadPictureVertical(index);
    OpenAndShowPanel(index);
    LoadPictureVertical(index);
}

void FrmWizZunfeld::UCPictureVerticalMis_PicClick(int16_t index) { LoadPictureVerticalMis(index); }

void FrmWizZunfeld::UCPictureVerticalListen_PicClick(int16_t index) {
    LoadPictureVerticalListen(index);
    OpenAndShowPanelListen(index);
    LoadPictureVerticalListen(index);
}

void FrmWizZunfeld::togglePanel(ParamColumn& column, std::vector<platform::ClickableLabel*>& pictures, int16_t index) {
    ParamPanel& panel = column.ParamPanels[size_t(index)];
    panel.PanelState = int16_t(1 - panel.PanelState);
    pictures[size_t(index)]->setPixmap(m_images->Picture(frmImages::Tool::ImageEdit, panel.PanelState == 1 ? 0 : 1));
}

// The SMOOTHING panel sits above the target panel, whose contents are laid out again first.
void FrmWizZunfeld::ImageWinOpen_Click(int16_t index) {
    if (index < 0 || index >= int16_t(m_columns->calculate.ParamPanels.size())) return;
    togglePanel(m_columns->calculate, m_openPictures[1], index);
    if (index == 2) windowHooks().ArrangeTargetPanel(*this);
    else RefreshParamColumn();
}

void FrmWizZunfeld::ImageWinOpenMis_Click(int16_t index) {
    if (index < 0 || index >= int16_t(m_columns->measure.ParamPanels.size())) return;
    togglePanel(m_columns->measure, m_openPictures[0], index);
    RefreshParamColumnMis();
}

void FrmWizZunfeld::ImageWinOpenListen_Click(int16_t index) {
    if (index < 0 || index >= int16_t(m_columns->listen.ParamPanels.size())) return;
    togglePanel(m_columns->listen, m_openPictures[2], index);
    RefreshParamColumnListen();
}

void FrmWizZunfeld::UCvScroll1_ValueChanged(int32_t value) {
    UCvScroll1->setUcmValue(value);
    RefreshParamColumn();
}

void FrmWizZunfeld::UCvScrollMis_ValueChanged(int32_t value) {
    UCvScrollMis->setUcmValue(value);
    RefreshParamColumnMis();
}

void FrmWizZunfeld::UCvScrollListen_ValueChanged(int32_t value) {
    UCvScrollListen->setUcmValue(value);
    RefreshParamColumnListen();
}

void FrmWizZunfeld::OpenAndShowPanel(int16_t n) {
    ParamColumn& column = m_columns->calculate;
    if (n < 0 || n >= int16_t(column.ParamPanels.size())) return;
    if (column.ParamPanels[size_t(n)].PanelState == 0) {
        togglePanel(column, m_openPictures[1], n);
        if (n == 2) windowHooks().ArrangeTargetPanel(*this);
        else RefreshParamColumn();
    }
    showPanel(column, n);
}

void FrmWizZunfeld::OpenAndShowPanelListen(int16_t n) {
    ParamColumn& column = m_columns->listen;
    if (n < 0 || n >= int16_t(column.ParamPanels.size())) return;
    if (column.ParamPanels[size_t(n)].PanelState == 0) {
        togglePanel(column, m_openPictures[2], n);
        RefreshParamColumnListen();
    }
    showPanel(column, n);
}

void FrmWizZunfeld::showPanel(ParamColumn& column, int16_t n) {
    if (!column.ParamScrollOn) return;
    UCvScroll* bar = column.frames().bar;
    bar->setUcmValue(0);
    const double top = platform::twipsGeometry(column.frames().FrameParam[size_t(n)]).top();
    bar->setUcmValue(Hook::PanelScrollValue(top, bar->ucmMax()));
    column.placeContent();
}

// ---- Wheel ---------------------------------------------------------------------------------------

// A column's and its grids' places are relative to the page frame: its screen position stands
// for the window's, so that each region lies on the control it tests.
void FrmWizZunfeld::updateHover(double x, double y) {
    ParamColumn* column = columnOf(CurrentPage);
    if (!column) return;
    const ParamColumnFrames& f = column->frames();
    const QPoint origin = f.FramePages->mapToGlobal(QPoint(0, 0));
    const double left = origin.x() * double(platform::kTwipsPerPixel), top = origin.y() * double(platform::kTwipsPerPixel);
    const Hook::Box fixed = boxOf(f.FrameParamFix), mobile = boxOf(f.FrameParamMobile);
    std::array<Hook::GridUnderTest, Hook::kGridCount> grids{};
    ZazWindowHooks& hooks = windowHooks();
    if (CurrentPage == 2) {
        const std::array<QWidget*, 3> containers{FrameMagn, FramePhase, FrameIir};
        for (int g = 0; g < Hook::kCalculateGrids; ++g) {
            const GridTab* grid = calculateGrids[size_t(g)];
            if (!grid) continue;
            const QWidget* panel = f.FrameParam[size_t(kGridPanels[size_t(g)])];
            const QWidget* container = g <= Hook::GridIir ? containers[size_t(g)] : nullptr;
            Hook::GridUnderTest& t = grids[size_t(g)];
            t.region = Hook::CalcRectGrid(fixed, left, top, mobile, boxOf(panel),
                                          container ? std::optional<Hook::Box>(boxOf(container)) : std::nullopt, boxOf(grid));
            t.panelHeight = boxOf(panel).height;
            t.lastRow = hooks.GridLastRow(*this, Hook::Grid(g));
            t.containerVisible = container && !container->isHidden();
        }
    } else if (CurrentPage == 3) {
        const QWidget* panel = f.FrameParam[1];
        Hook::GridUnderTest& t = grids[Hook::GridSession];
        t.region = Hook::CalcRectGridSession(fixed, left, top, mobile, boxOf(panel), boxOf(GridTabSession));
        t.panelHeight = boxOf(panel).height;
        t.lastRow = hooks.GridLastRow(*this, Hook::GridSession);
    }
    Hook::UpdateHover(m_hover, CurrentPage, Hook::CalcRectParamFix(fixed, left, top), grids, WheelScrollHold != 0, x, y);
}

void FrmWizZunfeld::MouseWheel(int32_t, int32_t delta, int32_t, int32_t) {
    if (CurrentPage != 2 && CurrentPage != 3) return;
    UCvScroll* bar = columnOf(CurrentPage)->frames().bar;
    const Hook::WheelTurn turn =
        Hook::MouseWheel(CurrentPage, delta, m_hover, !bar->isHidden(), bar->ucmValue(), bar->ucmMax());
    if (turn.restartHold) {
        m_timerCheckScroll->stop();
        WheelScrollHold = -1;
        startTimerCheckScroll();
    }
    if (turn.columnValue) {
        bar->setUcmValue(*turn.columnValue);
        if (CurrentPage == 2) RefreshParamColumn();
        else RefreshParamColumnListen();
    }
    if (!turn.grid) return;
    if (*turn.grid == Hook::GridSession) GridTabSession->ChangeVScroll(turn.gridStep);
    else if (GridTab* grid = calculateGrids[size_t(*turn.grid)]) grid->ChangeVScroll(turn.gridStep);
}

}  // namespace zaz
