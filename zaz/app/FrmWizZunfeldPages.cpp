// The main window's pages: the page switch with the LISTEN entry, the plot views, the intro page,
// the layout of toolbar, pages and plots, the plots' pop-up and their read-outs.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SetupPictures.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCComboLabel.h"
#include "zaz/app/ModZAZHook.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ParamColumns.h"
#include "zaz/widgets/UCvScroll.h"
#include "zaz/widgets/frmImages.h"

#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace zaz {

using platform::setVisibleIfChanged;
namespace {

using Tool = frmImages::Tool;
constexpr double kTwipsPerPixel = 15;  // the window's places, as the twips helpers keep them

void applyPlace(QWidget* widget, const ControlPlace& place) {
    platform::setTwipsGeometry(widget, QRectF(place.left, place.top, place.width, place.height));
    setVisibleIfChanged(widget, place.visible);
}

void setOrange(QLabel* label, bool orange) {
    const QString sheet = orange ? QStringLiteral("color: #FAA01C;") : QStringLiteral("color: #808080;");
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

ModZAZHook::Box boxOf(const QWidget* widget) {
    const QRectF twips = platform::twipsGeometry(widget);
    return {twips.left(), twips.top(), twips.width(), twips.height()};
}

}  // namespace

// ---- Pages ---------------------------------------------------------------------------------------

void FrmWizZunfeld::UCBtnSelPage_ButtonClick(int16_t index) {
    if (index != CurrentPage) windowHooks().SelectPage(*this, index);
}

void FrmWizZunfeld::SelectPage(int16_t page) {
    ZazWindowHooks& hooks = windowHooks();
    CurrentPage = page;
    if (page >= 0 && page <= 3) {
        // The processing mark and the view buttons belong to the pages with plots; the upload and
        // the session group to the ZAZ page.
        setVisibleIfChanged(ImageProcessing, page != 0);
        for (QWidget* view : ImagePlotView) setVisibleIfChanged(view, page != 0);
        setVisibleIfChanged(ImageBtn[2], page == 2);
        setVisibleIfChanged(FrameSession, page == 2);
        setVisibleIfChanged(ImageBtn[7], true);
        if (page == 0) plotResize();
        else LoadnPlot(PlotViewIndex);
        if (page == 2) {
            hooks.LoadInfoDevice(*this);
            hooks.ShowPageButtons(*this);
        } else if (page == 3) {
            hooks.UpdateBypassButtons(*this);
            enterListenPage();
        }
    }
    // Button 3 takes the LISTEN panel's title.
    for (size_t n = 0; n < UCBtnSelPage.size(); ++n)
        UCBtnSelPage[n]->eStatus(int16_t(n) == CurrentPage ? 1 : 0,
                                 n == 3 ? m_captions.PanelTitles.value(3) : m_captions.PageButtonCaptions.value(qsizetype(n)));
    for (size_t n = 0; n < FramePages.size(); ++n) setVisibleIfChanged(FramePages[n], int16_t(n) == CurrentPage);
}

// Entering LISTEN keeps one automatic save, of the correction being worked on, in the current
// session, making a first session when there is none.
void FrmWizZunfeld::enterListenPage() {
    namespace fs = std::filesystem;
    ZazWindowHooks& hooks = windowHooks();
    const fs::path sessions = fs::path(ZazMain::state().ZazRootPath.toStdString()) / "Sessions";
    // The list shows the session folders as they are now, those made or removed outside the
    // program too; the current session stays current by its name while its folder is there.
    const QString current = m_currentSession >= 0 && size_t(m_currentSession) < m_sessionNames.size()
                                ? m_sessionNames[size_t(m_currentSession)]
                                : QString();
    m_sessionNames = hooks.FillSessionMenu(*this);
    if (!m_sessionNames.empty()) {
        const auto kept = std::find(m_sessionNames.begin(), m_sessionNames.end(), current);
        m_currentSession = kept != m_sessionNames.end() ? int16_t(kept - m_sessionNames.begin()) : 0;
        UCComboLabelSession->cCaption(m_sessionNames[size_t(m_currentSession)]);
    }
    bool failed = false;
    for (const QString& name : m_sessionNames) {
        std::error_code error;
        const fs::path save = sessions / name.toStdString() / "0_AutoSavedZaz.zaz";
        if (fs::exists(save, error) && !fs::remove(save, error)) failed = true;
    }
    if (m_sessionNames.empty()) {
        std::error_code error;
        fs::create_directories(sessions / "Session1", error);
        m_sessionNames = hooks.FillSessionMenu(*this);
        const auto first = std::find(m_sessionNames.begin(), m_sessionNames.end(), QStringLiteral("Session1"));
        if (first != m_sessionNames.end()) {
            m_currentSession = int16_t(first - m_sessionNames.begin());
            UCComboLabelSession->cCaption(*first);
        }
    }
    if (!hooks.AutoSaveZazInSession(*this)) failed = true;
    // The page opens all the same; the user learns that the automatic save is not what it seems.
    if (failed)
        platform::showMessage(langText("StrMsgAutoSaveFailed"), m_captions.MessageTexts.value(1), platform::Buttons::Ok,
                              platform::Icon::Warning);
    hooks.ReloadListenSession(*this);
    plotResize();
}

void FrmWizZunfeld::ShowPageButtons() {
    for (platform::UCButton* button : UCBtnSelPage) setVisibleIfChanged(button, true);
}

void FrmWizZunfeld::LoadnPlot(int16_t index) {
    PlotViewIndex = index;
    for (size_t i = 0; i < ImagePlotView.size(); ++i)
        ImagePlotView[i]->setPixmap(pictureStore().Picture(int16_t(i) == index ? Tool::ImgPlotOn : Tool::ImgPlotOff, int(i)));
    ZazWindowHooks& hooks = windowHooks();
    switch (CurrentPage) {
    case 1:
        plotResize();
        break;
    case 2: {
        setVisibleIfChanged(UCPlot1[0], true);
        plotResize();
        hooks.LoadAllPlotTraces(*this);
        // The correction's range and point cursors go back where the new sizes put them.
        for (plots::UCPlotCalcolate* plot : UCPlot1) {
            plot->SetFocusCorrMagn();
            plot->ShowCursorZazCorrCur();
            plot->SetFocusCorrPhase();
            plot->ShowCursorZazCorrCurPhase();
        }
        break;
    }
    case 3:
        plotResize();
        hooks.LoadAllPlotTraces(*this);
        break;
    default:
        break;
    }
}

void FrmWizZunfeld::ImagePlotView_Click(int16_t index) {
    if (index == PlotViewIndex) return;
    windowHooks().SaveAllPlotTraces(*this);
    LoadnPlot(index);
}

// The intro page's own places, in twips inside its page: the title across the page, the MODE
// line with its choice, the description with each heading above its own paragraph, and below it
// the geometry block, its names and notes on the left and the two pictures beside them, all above
// the line where the layout puts the linked-channels note in mode 1 (9800 less its height). At the
// window's smallest size everything lies inside it.
void FrmWizZunfeld::placeIntroPage() {
    using platform::setTwipsGeometry;
    constexpr double kLine = 285, kRow = 300, kGap = 120;
    constexpr double kLeft = 600, kIndent = 900, kTextWidth = 17000;
    QFont title = LabelTitle->font();
    title.setBold(true);
    title.setPixelSize(18);
    LabelTitle->setFont(title);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTwipsGeometry(LabelTitle, QRectF(0, 240, platform::twipsGeometry(FramePages[0]).width(), 360));
    setTwipsGeometry(LabelPage0[0], QRectF(kLeft, 675, 1500, kLine));
    platform::setTwipsLeft(UCComboZAZMode, 2200);
    platform::setTwipsTop(UCComboZAZMode, 600);

    // Lines 0 and 1 introduce the three views; a heading, then its paragraph indented below it.
    double top = 1320;
    const auto line = [&](QLabel* label, double left) {
        setTwipsGeometry(label, QRectF(left, top, kTextWidth, kLine));
        top += kRow;
    };
    line(Label9[0], kLeft);
    line(Label9[1], kLeft);
    const std::array<std::pair<int, std::vector<int>>, 3> views{{{10, {2, 3, 4}}, {11, {5, 6, 7}}, {12, {8, 9}}}};
    for (const auto& [heading, paragraph] : views) {
        top += kGap;
        line(Label9[size_t(heading)], kLeft);
        for (int i : paragraph) line(Label9[size_t(i)], kIndent);
    }

    // The geometry block: its label, the three names to choose from, the two notes on the
    // pictures (wrapped), and the pictures, which keep the drawings' proportions.
    top += 2 * kGap;
    constexpr double kBlockWidth = 5700, kPictureWidth = 5400, kPictureHeight = 3450;
    setTwipsGeometry(LabelPage0[1], QRectF(kLeft, top, kBlockWidth, kLine));
    for (size_t i = 0; i < LabelGeo.size(); ++i)
        setTwipsGeometry(LabelGeo[i], QRectF(kIndent, top + kRow * double(i + 1), kBlockWidth - (kIndent - kLeft), kLine));
    for (size_t n : {size_t(2), size_t(1)}) {
        Label2[n]->setWordWrap(true);
        Label2[n]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    setTwipsGeometry(Label2[2], QRectF(kLeft, top + 4 * kRow + kGap, kBlockWidth, 2 * kRow));
    setTwipsGeometry(Label2[1], QRectF(kLeft, top + 6 * kRow + 2 * kGap, kBlockWidth, 2 * kRow));
    for (size_t i = 0; i < ImageGeo.size(); ++i)
        setTwipsGeometry(ImageGeo[i], QRectF(6600 + 5550.0 * double(i), top, kPictureWidth, kPictureHeight));
    setTwipsGeometry(Label2[3], QRectF(kLeft, 9515, kTextWidth, kLine));
}

void FrmWizZunfeld::ArrangeIntroPage() {
    const bool geometry = windowHooks().ZazMode(*this) != 0;
    setVisibleIfChanged(LabelPage0[1], geometry);
    for (QWidget* label : LabelGeo) setVisibleIfChanged(label, geometry);
    for (QWidget* picture : ImageGeo) setVisibleIfChanged(picture, geometry);
    setVisibleIfChanged(Label2[1], geometry);
    setVisibleIfChanged(Label2[2], geometry);
    plotResize();
}

// The editor's wizard draws the same set-ups: the microphone's distance and the obstacles' least
// distance written in, the set-up named as the list beside names it.
void FrmWizZunfeld::SelectGeometry(int16_t index) {
    namespace Pictures = platform::SetupPictures;
    for (size_t n = 0; n < LabelGeo.size(); ++n) setOrange(LabelGeo[n], int16_t(n) == index);
    const int setup = std::clamp<int>(index, 0, int(LabelGeo.size()) - 1);
    const int obstacles = setup < 2 ? 0 : 1;
    const QString obstacleCaption = ZazMain::state().LanguageFlag == 1 ? QString::fromUtf8("\u969c\u788d\u7269")
                                                                       : Pictures::obstacleCaption(obstacles);
    ImageGeo[0]->setPixmap(Pictures::setupPicture(setup, ImageGeo[0]->contentsRect().size(), LabelGeo[size_t(setup)]->text()));
    ImageGeo[1]->setPixmap(Pictures::obstaclePicture(ImageGeo[1]->contentsRect().size(), obstacleCaption));
}

// ---- Layout --------------------------------------------------------------------------------------

std::array<QWidget*, 3> FrmWizZunfeld::plotsOf(PlotFamily family) const {
    switch (family) {
    case PlotFamily::Measure: return {UCPlotMis[0], UCPlotMis[1], UCPlotMis[2]};
    case PlotFamily::Calculate: return {UCPlot1[0], UCPlot1[1], UCPlot1[2]};
    case PlotFamily::Listen: return {UCPlotListen1[0], UCPlotListen1[1], UCPlotListen1[2]};
    case PlotFamily::Verify: return {UCPlotVerify1[0], UCPlotVerify1[1], UCPlotVerify1[2]};
    }
    return {};
}

void FrmWizZunfeld::Form_Resize() {
    if (!UCPlot1[0]) return;  // still being built
    takeLayoutInputs();
    m_layout.Form_Resize();
    applyLayout();
}

void FrmWizZunfeld::plotResize() {
    if (!UCPlot1[0]) return;
    takeLayoutInputs();
    m_layout.plotResize();
    applyLayout();
}

// The layout reads the window as it is now: its size, the page and views, and the page frames'
// left and width, which the columns set.
void FrmWizZunfeld::takeLayoutInputs() {
    MainWindowLayout& l = m_layout;
    const QRect outer = frameGeometry();
    l.Width = outer.width() * kTwipsPerPixel;
    l.Height = outer.height() * kTwipsPerPixel;
    l.ScaleWidth = width() * kTwipsPerPixel;
    l.minimised = isMinimized();
    l.CurrentPage = CurrentPage;
    l.PlotViewIndex = PlotViewIndex;
    l.VerifyViewOn = VerifyViewOn;
    l.ZazMode = windowHooks().ZazMode(*this);
    for (size_t p = 0; p < FramePages.size(); ++p) {
        const QRectF twips = platform::twipsGeometry(FramePages[p]);
        l.FramePages[p].left = twips.left();
        l.FramePages[p].width = twips.width();
    }
}

void FrmWizZunfeld::applyLayout() {
    const MainWindowLayout& l = m_layout;
    platform::setTwipsWidth(FrameToolBar, l.FrameToolBar.width);
    for (auto [widget, place] : {std::pair{static_cast<QWidget*>(ImageProcessing), &l.ImageProcessing},
                                 std::pair{static_cast<QWidget*>(ImageBtn[2]), &l.ImageBtn2},
                                 std::pair{FrameSession, &l.FrameSession},
                                 std::pair{static_cast<QWidget*>(ImagePlotView[0]), &l.ImagePlotView[0]},
                                 std::pair{static_cast<QWidget*>(ImagePlotView[1]), &l.ImagePlotView[1]},
                                 std::pair{static_cast<QWidget*>(ImagePlotView[2]), &l.ImagePlotView[2]}})
        platform::setTwipsLeft(widget, place->left);
    // The widths of the column pages are the column routines' to set.
    platform::setTwipsWidth(FramePages[0], l.FramePages[0].width);
    for (size_t p = 0; p < FramePages.size(); ++p) {
        platform::setTwipsTop(FramePages[p], l.FramePages[p].top);
        platform::setTwipsHeight(FramePages[p], l.FramePages[p].height);
    }
    for (int16_t page = 1; page <= 3; ++page) {
        const ParamColumnFrames& f = columnOf(page)->frames();
        platform::setTwipsTop(f.FrameParamFix, l.FrameParamFix[size_t(page - 1)].top);
        platform::setTwipsHeight(f.FrameParamFix, l.FrameParamFix[size_t(page - 1)].height);
        platform::setTwipsHeight(f.bar, l.ColumnScroll[size_t(page - 1)].height);
    }
    for (size_t f = 0; f < 4; ++f) {
        const std::array<QWidget*, 3> family = plotsOf(PlotFamily(f));
        for (size_t i = 0; i < 3; ++i) applyPlace(family[i], l.Plots[f][i]);
    }
    platform::setTwipsWidth(LabelTitle, l.LabelTitle.width);
    platform::setTwipsTop(Label2[3], l.Label2_3.top);
}

// ---- Pointer and pop-up --------------------------------------------------------------------------

void FrmWizZunfeld::UpdateMouseOverDisplay() {
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96, dpiY = screen ? screen->logicalDotsPerInchY() : 96;
    const double x = std::nearbyint(pointer.x() * 1440.0 / dpiX), y = std::nearbyint(pointer.y() * 1440.0 / dpiY);
    if (!windowHooks().CurvesShownFlag(*this)) return;
    if (CurrentPage < 1 || CurrentPage > 3) return;
    updateHover(x, y);
    const QPoint origin = centralWidget()->mapToGlobal(QPoint(0, 0));
    const PlotFamily family = m_layout.familyOf(CurrentPage);
    const std::array<QWidget*, 3> widgets = plotsOf(family);
    std::array<ModZAZHook::Box, 3> boxes{};
    for (size_t n = 0; n < 3; ++n) boxes[n] = boxOf(widgets[n]);
    const std::array<bool, 3> hide = ModZAZHook::PlotsToHideReadOut(
        boxes, m_layout.viewIndex(), origin.x() * kTwipsPerPixel, origin.y() * kTwipsPerPixel, x, y);
    for (size_t n = 0; n < 3; ++n) {
        if (!hide[n]) continue;
        if (family == PlotFamily::Calculate) UCPlot1[n]->hideLabelShowAxis();
        else if (family == PlotFamily::Measure) UCPlotMis[n]->hideLabelShowAxis();
        else if (family == PlotFamily::Verify) UCPlotVerify1[n]->hideLabelShowAxis();
        else UCPlotListen1[n]->hideLabelShowAxis();
    }
}

void FrmWizZunfeld::MenuPopUpItem_Click(int16_t index) {
    const plots::PlotMenuOwner& owner = plots::plotMenuOwner();
    const auto valid = [](int16_t i) { return i >= 0 && i < 3; };
    switch (owner.family) {
    case 0:
        if (valid(owner.plotIndex)) UCPlot1[size_t(owner.plotIndex)]->MenuPlotType(index);
        break;
    case 1:
        if (valid(owner.plotIndex)) UCPlotMis[size_t(owner.plotIndex)]->MenuPlotType(index);
        break;
    case 2:
        if (valid(owner.listenIndex)) UCPlotListen1[size_t(owner.listenIndex)]->MenuPlotType(index);
        break;
    case 3:
        if (valid(owner.verifyIndex)) UCPlotVerify1[size_t(owner.verifyIndex)]->MenuPlotType(index);
        break;
    default:
        break;
    }
}

}  // namespace zaz
