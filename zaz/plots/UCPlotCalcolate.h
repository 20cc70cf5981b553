#pragma once
#include "zaz/plots/PlotCalcolateModel.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;

namespace zaz::plots {

class PlotPictureArea;
class SideScaleFrame;

// Draws a model's picture into an image: cleared to its back colour, grid lines, then the curves
// in order, each run of points as one polyline with the curve's pen.
void renderPlotPicture(const PlotPicture& picture, QImage& image);

// The calculate plot of the room-EQ program. Its model computes everything; this widget paints
// the picture into `Pic`'s retained image when a redraw drew one, and moves, sizes, captions and
// shows its children as the model says, writing each property only when it changed.
class UCPlotCalcolate : public QWidget {
    Q_OBJECT
public:
    explicit UCPlotCalcolate(QWidget* parent = nullptr);
    ~UCPlotCalcolate() override;

    const PlotCalcolateModel& model() const { return m_model; }
    // For the window's code that writes state members (shifts, flags) before a redraw.
    PlotCalcolateModel& model() { return m_model; }

    int16_t ucPlotType() const { return m_model.ucPlotType(); }
    int16_t ucPlotIdx() const { return m_model.ucPlotIdx(); }
    bool ucPlotEnabled() const { return m_model.ucPlotEnabled(); }
    bool ucShowCursor() const { return m_model.ucShowCursor(); }
    bool ucShowCursorPost() const { return m_model.ucShowCursorPost(); }
    bool ucShowCursorSmooth() const { return m_model.ucShowCursorSmooth(); }
    void set_ucPlotType(int16_t type);
    void set_ucPlotIdx(int16_t index);
    void set_ucPlotEnabled(bool enabled);
    void set_ucShowCursor(bool show);
    void set_ucShowCursorPost(bool show);
    void set_ucShowCursorSmooth(bool show);

    // Also installs this plot's recolouring for ApplyCurveColors under tPlotIdx.
    void InitPlot(int16_t tPlotIdx, int16_t tplotType, bool tPlotEnabled);
    bool InitCurve(int16_t nTime, int16_t nMod, int16_t nPhase, int16_t nPhaseUnWr, int16_t nGroupDly);
    void AddCurve(int16_t trace, int16_t nTypePlot, int32_t colour);
    void RefreshColorCurve();
    void UpdateTraceOrder(int16_t tplotType, int16_t nTraceSel);
    void UpdateTraceList(int16_t tplot, int16_t tsel);
    void ApplyPlotType();
    void RedrawPlot();
    // Shows the retained image on the screen; draws nothing.
    void plotRefresh();

    // The retained picture of `Pic`, as the last redraw left it.
    const QImage& image() const { return m_image; }

    // Children, named as the window and the cursor code know them.
    PlotPictureArea* Pic = nullptr;
    std::vector<QLabel*> LabelX;  // 0..4 from the start, 5..20 added by InitPlot
    std::array<QLabel*, kLabelYCount> LabelY{};
    QLabel* LabelPlotTypeFix = nullptr;
    QLabel* LabelPlotType = nullptr;
    QLabel* ImagePlotType = nullptr;
    QLabel* LabelShowAxis = nullptr;
    std::array<QLabel*, 2> ImageLinLog{}, ImageZoomX{}, Image1{}, ImageUndoRedo{};
    QLabel* ImageToOriginal = nullptr;
    QLabel* ImageZoom = nullptr;
    QLabel* ImageAdapt = nullptr;
    QLabel* ImageShift = nullptr;
    std::array<QLineEdit*, 2> Text1{};
    QWidget* UCSelTrace1 = nullptr;
    SideScaleFrame* FrameScaleInternal = nullptr;
    SideScaleFrame* FrameScaleZAZ = nullptr;
    std::array<QWidget*, 2> UCLabelSmooth{}, UCLabelSmoothPhase{}, UCLabelCorrMagn{}, UCLabelCorrPhase{},
        UCLabelDragWindow{}, LineAreaSelect{}, LabelSeg{}, ShapeSeg{};
    std::array<QWidget*, 10> UCLabelCorrCur{}, UCLabelCorrCurPhase{}, LabelTargetPost{}, ShapeTargetPost{};
    std::array<QWidget*, 31> LabelTarget{}, ShapeTarget{};
    QWidget* LineSeg = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar();
    void buildCursors();
    void sync();
    void syncLabels();
    void syncCursors();

    PlotCalcolateModel m_model;
    QImage m_image;
    uint64_t m_renderedDraw = 0, m_shownPresent = 0;
    int16_t m_colourHookIndex = -1;
};

// The picture box: shows the retained image, clipped to its own size.
class PlotPictureArea : public QWidget {
    Q_OBJECT
public:
    PlotPictureArea(const QImage& image, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& m_image;
};

// A side scale: black ground, three labels and the tick lines, from the model's numbers.
class SideScaleFrame : public QWidget {
    Q_OBJECT
public:
    SideScaleFrame(const SideScale& scale, const float& pixelsPerTwipY, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const SideScale& m_scale;
    const float& m_pixelsPerTwipY;
};

}  // namespace zaz::plots
