#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The main window's layout as numbers: the places of the toolbar's right-hand group, the page
// frames, the twelve plots and the columns' fixed frames and scroll bars, in twips, computed from
// the window's size, the page, the plot view and the verify view. Each place is written only when
// it changes (a plot redraws on every change of its size), and every write is recorded so that
// tests see what a layout touched. The window copies the places onto its controls. No Qt.
namespace zaz {

struct ControlPlace {
    std::string name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
};

// Writes a field only when the value differs, and notes "name.field" for each write.
class PlaceWriter {
public:
    void left(ControlPlace& c, double v) { set(c, c.left, v, "left"); }
    void top(ControlPlace& c, double v) { set(c, c.top, v, "top"); }
    void width(ControlPlace& c, double v) { set(c, c.width, v, "width"); }
    void height(ControlPlace& c, double v) { set(c, c.height, v, "height"); }
    void visible(ControlPlace& c, bool v);
    // The writes that the layout makes on every call, changed or not.
    void forceLeft(ControlPlace& c, double v) { c.left = v, note(c, "left"); }
    void forceTop(ControlPlace& c, double v) { c.top = v, note(c, "top"); }
    void forceWidth(ControlPlace& c, double v) { c.width = v, note(c, "width"); }

    std::vector<std::string> writes;

private:
    void set(ControlPlace& c, double& field, double v, const char* what);
    void note(const ControlPlace& c, const char* what) { writes.push_back(c.name + "." + what); }
};

// Plot families, index 0 the top plot of each.
enum class PlotFamily { Measure = 0, Calculate = 1, Listen = 2, Verify = 3 };

class MainWindowLayout {
public:
    MainWindowLayout();  // the design's places

    // What the layout reads besides the places.
    int16_t CurrentPage = 0;    // 0 intro, 1 IR, 2 ZAZ, 3 LISTEN
    int16_t PlotViewIndex = 2;  // 0..2: one to three plots; any other value is taken as 2
    int16_t VerifyViewOn = 0;
    int32_t ZazMode = 0;        // 1: the intro page shows the loudspeaker geometry
    double Width = 0, Height = 0, ScaleWidth = 0;  // the window's outer size and client width
    bool minimised = false;

    // The neighbours the layout calls: the LISTEN column's panel layout first on that page, the
    // page's column routine last (it may set the page frame's width and call plotResize once more).
    std::function<void()> ArrangeListenPanel;
    std::function<void(int16_t page)> RefreshColumn;

    void Form_Resize();
    void plotResize();

    ControlPlace FrameToolBar, ImageProcessing, ImageBtn2, FrameSession;
    std::array<ControlPlace, 3> ImagePlotView;
    std::array<ControlPlace, 4> FramePages;
    std::array<std::array<ControlPlace, 3>, 4> Plots;  // by PlotFamily
    // Of the IR, ZAZ and LISTEN pages' columns (index page - 1).
    std::array<ControlPlace, 3> FrameParamFix, ColumnScroll;
    ControlPlace LabelTitle, Label2_3;  // the intro page's title and its note

    PlaceWriter writer;
    int nesting = 0;  // plotResize calls in progress

    ControlPlace& plot(PlotFamily family, int index) { return Plots[size_t(family)][size_t(index)]; }
    // The family page p shows (pages 1 to 3).
    PlotFamily familyOf(int16_t page) const;
    int16_t viewIndex() const { return PlotViewIndex >= 0 && PlotViewIndex <= 2 ? PlotViewIndex : int16_t(2); }

    static constexpr double kToolBarMinWidth = 18390;
    static constexpr double kPlotMinWidth = 14040, kPlotMinHeight = 9390;
    // The smallest window in which nothing is cut: as wide as the least toolbar (the widest
    // column with its scroll bar and the least plot width fit in it), and from the plots' top
    // down to the line above which the intro page's note stands in mode 1, which is lower than
    // the least plot area reaches.
    static constexpr double kPlotsTop = 810, kIntroNoteLineModeOne = 10400, kNoteMargin = 600;
    static constexpr double kWindowMinWidth = kToolBarMinWidth;
    static constexpr double kWindowMinHeight = kPlotsTop + kIntroNoteLineModeOne - kNoteMargin;

private:
    void layoutToolbarRight();
    void layoutIntro();
    void layoutPlotPage(int16_t page);
};

}  // namespace zaz
