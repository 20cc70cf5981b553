/*
 * Turns the window's size, page and view settings into control places. A resize first settles the
 * toolbar's width and the shared top, then plotResize places the toolbar group and goes on to the
 * intro page or a plot page. Steps read places that earlier steps have just written, so their
 * order matters. The layout steps write through writer, which records what they touch.
 */
#include "zaz/app/WindowLayout.h"

#include <algorithm>

namespace zaz {

void PlaceWriter::visible(ControlPlace& c, bool v) {
    if (c.visible == v) return;
    c.visible = v;
    note(c, "visible");
}

void PlaceWriter::set(ControlPlace& c, double& field, double v, const char* what) {
    // Exact comparison is enough here: unchanged inputs repeat the same arithmetic to the same
    // double, so a repeated layout records nothing for the field.
    if (field == v) return;
    field = v;
    note(c, what);
}

namespace {

ControlPlace place(std::string name, double left, double top, double width, double height, bool visible = true) {
    return {std::move(name), left, top, width, height, visible};
}

}  // namespace

MainWindowLayout::MainWindowLayout() {
    FrameToolBar = place("FrameToolBar", 0, 0, 19200, 735);
    ImageProcessing = place("ImageProcessing", 0, 120, 480, 480);
    ImageBtn2 = place("ImageBtn(2)", 0, 120, 495, 495);
    FrameSession = place("FrameSession", 0, 120, 4245, 495);
    for (size_t i = 0; i < 3; ++i) ImagePlotView[i] = place("ImagePlotView(" + std::to_string(i) + ")", 0, 120, 495, 495);
    for (size_t p = 0; p < 4; ++p)
        FramePages[p] = place("FramePages(" + std::to_string(p) + ")", 0, 739, p == 0 ? 19200 : 4320, 11220, p == 0);
    // Must keep the order of PlotFamily, because its values index Plots. The tops come out as 810,
    // 4710 and 8610.
    static const char* const kFamilies[] = {"UCPlotMis", "UCPlot1", "UCPlotListen1", "UCPlotVerify1"};
    for (size_t f = 0; f < 4; ++f)
        for (size_t i = 0; i < 3; ++i)
            Plots[f][i] = place(std::string(kFamilies[f]) + "(" + std::to_string(i) + ")", i == 0 ? 4380 : 4410,
                                810 + 3900.0 * double(i), 13095, 3855, false);
    static const char* const kColumns[] = {"Mis", "", "Listen"};
    for (size_t c = 0; c < 3; ++c) {
        FrameParamFix[c] = place(std::string("FrameParamFix") + kColumns[c], 240, 30, 3765, 10000);
        ColumnScroll[c] = place(c == 0 ? "UCvScrollMis" : c == 1 ? "UCvScroll1" : "UCvScrollListen", 4020, 30, 165,
                                10015, false);
    }
    LabelTitle = place("LabelTitle", 600, 300, 9000, 285);
    Label2_3 = place("Label2(3)", 600, 2940, 9000, 285);
}

// Pages 1 and 2 are matched and anything else falls through to the verify or listen choice, so
// callers pass only 1 to 3. Only the value 1 selects Verify; -1 would give Listen.
PlotFamily MainWindowLayout::familyOf(int16_t page) const {
    if (page == 1) return PlotFamily::Measure;
    if (page == 2) return PlotFamily::Calculate;
    return VerifyViewOn == 1 ? PlotFamily::Verify : PlotFamily::Listen;
}

void MainWindowLayout::Form_Resize() {
    if (minimised) return;
    writer.forceWidth(FrameToolBar, std::max(Width, kToolBarMinWidth));
    // The top Calculate plot is the reference for the page frames and the top Measure plot, so the
    // frames move from their initial 739 to 810 at the first resize.
    const double anchor = plot(PlotFamily::Calculate, 0).top;
    for (ControlPlace& page : FramePages) writer.top(page, anchor);
    writer.top(plot(PlotFamily::Measure, 0), anchor);
    plotResize();
}

void MainWindowLayout::plotResize() {
    // RefreshColumn may call back into this method from layoutPlotPage; nesting then reads 2
    // during the inner pass.
    ++nesting;
    layoutToolbarRight();
    if (CurrentPage == 0) layoutIntro();
    else if (CurrentPage >= 1 && CurrentPage <= 3) layoutPlotPage(CurrentPage);
    --nesting;
}

// From the toolbar's right end leftwards; b, the border, keeps the group inside the client area.
void MainWindowLayout::layoutToolbarRight() {
    // Half the difference between outer and client width is one side's border. With a toolbar and
    // window of 19200 and a client width of 19080, b is 60, ImageProcessing lands at 18420 and
    // ImagePlotView(2) at 17665.
    const double b = (Width - ScaleWidth) / 2;
    writer.forceLeft(ImageProcessing, FrameToolBar.width - ImageProcessing.width - 240 - b);
    writer.forceLeft(ImagePlotView[2], ImageProcessing.left - ImagePlotView[2].width - 260);
    writer.forceLeft(ImagePlotView[1], ImagePlotView[2].left - ImagePlotView[1].width - 45);
    writer.forceLeft(ImagePlotView[0], ImagePlotView[1].left - ImagePlotView[0].width - 45);
    writer.forceLeft(ImageBtn2, ImagePlotView[0].left - ImageBtn2.width - 180);
    writer.forceLeft(FrameSession, ImageBtn2.left - FrameSession.width - 60);
}

void MainWindowLayout::layoutIntro() {
    const double h = std::max(Height - plot(PlotFamily::Calculate, 0).top, kPlotMinHeight);
    for (auto& family : Plots)
        for (ControlPlace& p : family) writer.visible(p, false);
    ControlPlace& frame = FramePages[0];
    writer.height(frame, h);
    writer.width(frame, FrameToolBar.width);
    writer.width(LabelTitle, frame.width);
    // In mode 1 the geometry pictures fill the page: the note never climbs above them.
    const double bottom = ZazMode == 1 && frame.height <= kIntroNoteLineModeOne ? kIntroNoteLineModeOne : frame.height;
    // A frame height of 9390 puts the note at 9515 in mode 1 (10400 - 285 - 600), but at 8505 in
    // other modes.
    writer.forceTop(Label2_3, bottom - Label2_3.height - kNoteMargin);
}

void MainWindowLayout::layoutPlotPage(int16_t page) {
    // Runs before left is computed, so that a change it makes to the page frame counts in the
    // plots' position.
    if (page == 3 && ArrangeListenPanel) ArrangeListenPanel();
    const PlotFamily shown = familyOf(page);
    const ControlPlace& frame = FramePages[size_t(page)];
    const double left = frame.left + frame.width + 60;
    if (page == 3) {
        writer.left(plot(PlotFamily::Listen, 0), left);
        writer.left(plot(PlotFamily::Verify, 0), plot(PlotFamily::Listen, 0).left);
    } else {
        writer.left(plot(shown, 0), left);
    }
    for (size_t f = 0; f < 4; ++f)
        if (PlotFamily(f) != shown)
            for (ControlPlace& p : Plots[f]) writer.visible(p, false);

    auto& plots = Plots[size_t(shown)];
    const double w = std::max(Width - plots[0].left, kPlotMinWidth);
    const double h = std::max(Height - plots[0].top, kPlotMinHeight);
    const int16_t view = viewIndex();
    // The three formulas make the stack equally high: with 60 between plots, it fills h - 600 in
    // every view. For h = 11190 that is one plot of 10590, two of 5265 or three of 3490.
    const double each = view == 0 ? h - 600 : view == 1 ? h / 2 - 330 : h / 3 - 240;
    for (int i = 0; i < 3; ++i) {
        ControlPlace& p = plots[size_t(i)];
        if (i > view) {
            writer.visible(p, false);
            continue;
        }
        if (i > 0) {
            writer.left(p, plots[0].left);
            // Needs the final top and height of the plot above, hence the ascending loop.
            writer.top(p, plots[size_t(i - 1)].top + plots[size_t(i - 1)].height + 60);
        }
        writer.width(p, w - 240);
        writer.height(p, each);
        writer.visible(p, true);
    }
    // Hidden families take over the tops, so switching family starts from the same line and
    // Form_Resize's reference stays in step with the family shown.
    for (size_t f = 0; f < 4; ++f)
        if (PlotFamily(f) != shown)
            for (size_t i = 0; i < 3; ++i) writer.top(Plots[f][i], plots[i].top);

    ControlPlace& pageFrame = FramePages[size_t(page)];
    // The same h - 600 as the plot stack, so column and plots end at equal heights below their
    // tops.
    writer.height(pageFrame, h - 600);
    ControlPlace& fixed = FrameParamFix[size_t(page - 1)];
    writer.top(fixed, 30);
    writer.height(fixed, pageFrame.height - 75);
    writer.height(ColumnScroll[size_t(page - 1)], fixed.height + 15);
    if (RefreshColumn) RefreshColumn(page);
}

}  // namespace zaz
