#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QWidget;

namespace platform {
class ClickableLabel;
}

namespace zaz {

class UCVerticalPic;
class UCvScroll;

// One folding panel of a parameter column. Heights are twips, by PanelState (0 closed, 1 open).
struct ParamPanel {
    float PanelWidth = 0;  // kept only: a panel is as wide as the column's content frame
    std::array<float, 3> PanelHeights{};
    float PanelLeft = 0;
    int16_t PanelState = 0;
    bool PanelVisible = false;
    QString PanelTitle;
};

// The elements of one column, owned by the window that hands them over, one per panel where a
// list. plotResize lays the page's plots out again for the page's new width; loadPictureVertical
// selects one tab of the strip and clears the others.
struct ParamColumnFrames {
    QWidget* FramePages = nullptr;        // the page
    QWidget* FrameParamFix = nullptr;     // the visible window of the column
    QWidget* FrameParamMobile = nullptr;  // the content, moved by the scroll position
    std::vector<QWidget*> FrameParam;
    std::vector<QWidget*> ShapeParam;
    std::vector<QLabel*> LabelParamTiltle;
    std::vector<QWidget*> ImageWinOpen;
    QWidget* FrameVertical = nullptr;  // the tab strip
    QWidget* ShapeExternal = nullptr;  // the outline around the column
    UCvScroll* bar = nullptr;
    std::function<void()> plotResize;
    std::function<void(int16_t)> loadPictureVertical;
};

// A column of parameter panels: stacks them by their state from the top with 30-twip gaps and,
// while the stack is taller than the visible window, shows the scroll bar and the tab strip and
// moves the content by 135 twips a scroll position. Places are twips.
class ParamColumn {
public:
    ParamColumn(size_t panelCount, ParamColumnFrames frames);

    std::vector<ParamPanel> ParamPanels;
    bool ParamScrollOn = false;  // the bar and the tab strip are shown

    // An index outside the table changes nothing and returns false.
    bool SetParamPanel(int16_t index, int16_t state, bool visible, float width, float closedHeight,
                       float openHeight, float left, const QString& title);
    bool ArrangeParamPanels(int16_t index);
    void RefreshParamColumn();
    // Moves the content to the bar's position; the last position stops at the content's end.
    void placeContent();

    const ParamColumnFrames& frames() const { return m_frames; }

    static constexpr float kScrollStep = 135;  // twips of content per scroll position

private:
    bool valid(int16_t index) const;
    ParamColumnFrames m_frames;
};

// The three columns of the main window's measure, calculate and LISTEN pages.
class ParamColumns {
public:
    ParamColumns(ParamColumnFrames calculate, ParamColumnFrames measure, ParamColumnFrames listen);

    ParamColumn calculate;  // six panels
    ParamColumn measure;    // three
    ParamColumn listen;     // two

    bool SetParamPanel(int16_t index, int16_t state, bool visible, float width, float closedHeight,
                       float openHeight, float left, const QString& title);
    bool SetParamPanelMis(int16_t index, int16_t state, bool visible, float width, float closedHeight,
                          float openHeight, float left, const QString& title);
    bool SetParamPanelListen(int16_t index, int16_t state, bool visible, float width, float closedHeight,
                             float openHeight, float left, const QString& title);
    bool ArrangeParamPanels(int16_t index) { return calculate.ArrangeParamPanels(index); }
    bool ArrangeParamPanelsMis(int16_t index) { return measure.ArrangeParamPanels(index); }
    bool ArrangeParamPanelsListen(int16_t index) { return listen.ArrangeParamPanels(index); }
    void RefreshParamColumn() { calculate.RefreshParamColumn(); }
    void RefreshParamColumnMis() { measure.RefreshParamColumn(); }
    void RefreshParamColumnListen() { listen.RefreshParamColumn(); }
};

// One column's elements as a window builds them, owned by their page. `suffix` ends their names
// ("Mis" gives "FrameParamFixMis", "FrameParamMis(0)", "UCvScrollMis"; the calculate column's
// bar is "UCvScroll1"). The places are the design's: the tab strip at 0, the outline at 210,
// the visible window at 240, 3765 wide, the bar at 4020; the heights come from the page layout.
// The handler slots of the frames (plotResize, loadPictureVertical) are left to the window.
struct ParamColumnWidgets {
    ParamColumnFrames frames;
    std::vector<UCVerticalPic*> tabs;                      // UCPictureVertical<suffix>(n)
    std::vector<platform::ClickableLabel*> openPictures;   // ImageWinOpen<suffix>(n)
    std::vector<platform::ClickableLabel*> titles;         // LabelParamTiltle<suffix>(n)
};
ParamColumnWidgets buildParamColumn(QWidget* page, const QString& suffix, int panelCount);

// ln x / ln 2; -33 for 0 and below, where there is none.
double Log2(double x);
// Makes the array hold elements 0..upperBound, all 0, unless it already has that upper bound,
// in which case its values stay. A bound below -1 (not even an empty array) changes nothing.
void EnsureArraySize(std::vector<double>& array, int32_t upperBound);

}  // namespace zaz
