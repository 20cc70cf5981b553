#pragma once
#include "zaz/plots/PlotCalcolateModel.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QKeyEvent;
class QMenu;
class QLineEdit;
class QMouseEvent;

namespace platform {
class ClickableImage;
class ClickableLabel;
class RepeatTimer;
}  // namespace platform

namespace zaz::plots {

// The interval of the plots' drag timer, which folds the moves of a drag into one step a tick;
// tests shorten it.
struct CalcPlotSettings {
    int dragTickMs = 10;
};
CalcPlotSettings& calcPlotSettings();

class PlotPictureArea;
class SideScaleFrame;
class UCSelTrace;
class UCverticalLine;
class UCCursor;
class CursorGrip;
class CursorMark;
class SegmentLine;

// The window's plot-type pop-up, which every plot's chooser opens, and the window's handler of
// its items, which finds the plot that opened it; without a handler the item goes to that plot
// at once. None installed, the chooser only marks its plot as the owner.
void installMenuPopUp(QMenu* menu, std::function<void(int16_t index)> itemClick = {});
QMenu* menuPopUp();

// Draws a model's picture into an image: cleared to its back colour, grid lines, then the curves
// in order, each run of points as one polyline with the curve's pen.
void renderPlotPicture(const PlotPicture& picture, QImage& image);

// The plot of the room-EQ program, of one family (the calculate plot unless told). Its model
// computes everything; this widget paints the picture into `Pic`'s retained image when a redraw
// drew one, and moves, sizes, captions and shows its children as the model says, writing each
// property only when it changed.
class UCPlotCalcolate : public QWidget {
    Q_OBJECT
public:
    explicit UCPlotCalcolate(QWidget* parent = nullptr) : UCPlotCalcolate(PlotFamily::Calculate, parent) {}
    UCPlotCalcolate(PlotFamily family, QWidget* parent);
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
    void AddCurve_Verify(int16_t trace, int16_t nTypePlot);
    // The verify plots' interface keeps these two: nothing reads the curve flag and the trace
    // refresh has nothing to do.
    void RefreshPlotTracke() {}
    void FlagPlotCurve(int16_t /*flag*/) {}
    void AddCurve_Listen(int16_t trace, int16_t nTypePlot);
    void RefreshColorCurve();
    void UpdateTraceOrder(int16_t tplotType, int16_t nTraceSel);
    void UpdateTraceList(int16_t tplot, int16_t tsel);
    void ApplyPlotType();
    void RedrawPlot();
    // Shows the retained image on the screen; draws nothing.
    void plotRefresh();
    void ReInitUndo();
    void hideLabelShowAxis();

    // Trace files and plot type; see the model.
    bool SavePlotTraces(int16_t n) const { return m_model.SavePlotTraces(n); }
    bool SavePlotPosTraces(int16_t n) const { return m_model.SavePlotPosTraces(n); }
    bool LoaPlotTraces(int16_t n);
    bool LoaPlotPosTraces(int16_t n) { return m_model.LoaPlotPosTraces(n); }
    void ReInitPosTrace(int16_t NCurveTime, int16_t NCurveMod, int16_t NCurvePhase, int16_t NCurvePhaseUnWr,
                        int16_t NCurveGroupDly);
    // Opens the window's pop-up below LabelPlotType and switches to the type chosen in it.
    void LabelPlotType_Click();
    void MenuPlotType(int16_t type);

    // The tool row's handlers, as its pictures and boxes call them.
    void ImageLinLog_Click(int16_t index);
    void ImageUndoRedo_MouseDown(int16_t index);
    void ImageUndoRedo_MouseUp();
    void ImageZoom_Click();
    void ImageShift_Click();
    void ImageZoomX_MouseDown(int16_t index);
    void ImageZoomX_MouseUp(int16_t index);
    void ImageAdapt_MouseDown();
    void ImageAdapt_MouseUp();
    void ImageToOriginal_Click();
    void Text1_LostFocus(int16_t index);

    // Leaves a drag's latest mouse state for the drag timer and starts it unless it runs: the
    // plot's own drags and the cursors' go through here.
    void queueDrag(const PendingDrag& pending);
    // The drag timer's tick: one step with the stored state.
    void Timer1_Timer();

    // The cursors, as the window calls them: each goes through its hook where one is installed,
    // then the children follow the model.
    void ShowCursor(bool fmode);
    void ShowCursorPost(bool fmode);
    void SetFocusPEQ(int16_t Index) { m_model.SetFocusPEQ(Index), sync(); }
    void SetFocusPEQPost(int16_t Index) { m_model.SetFocusPEQPost(Index), sync(); }
    void LostFocusPEQ() { m_model.LostFocusPEQ(), sync(); }
    void LostFocusPEQPost() { m_model.LostFocusPEQPost(), sync(); }
    void HideCursorSeg() { m_model.HideCursorSeg(), sync(); }
    void SetCursorSeg(int16_t indexSeg) { m_model.SetCursorSeg(indexSeg), sync(); }
    void ShowCursorSmooth(bool fmode, int16_t tipeGrid);
    void SetFocusSmoothMagn(int16_t Index) { m_model.SetFocusSmoothMagn(Index), sync(); }
    void SetFocusSmoothPhase(int16_t Index) { m_model.SetFocusSmoothPhase(Index), sync(); }
    void LostFocusSmoothMagn() { m_model.LostFocusSmoothMagn(), sync(); }
    void LostFocusSmoothPhase() { m_model.LostFocusSmoothPhase(), sync(); }
    void SetCursorCorr(int16_t modeSmooth, double CurFreqS, double CurFreqE);
    void SetFocusCorrMagn();
    void SetFocusCorrPhase();
    void ShowCursorZazCorrCur();
    void ShowCursorZazCorrCurPhase();
    void SetFocusZazCorrCur(int16_t Index) { m_model.SetFocusZazCorrCur(Index), sync(); }
    void SetFocusZazCorrCurPhase(int16_t Index) { m_model.SetFocusZazCorrCurPhase(Index), sync(); }
    void LostFocusZazCorrCur() { m_model.LostFocusZazCorrCur(), sync(); }
    void LostFocusZazCorrCurPhase() { m_model.LostFocusZazCorrCurPhase(), sync(); }
    void SetCursorZazCorrCur(int16_t nCursor, double CurFreq, double CurGain) {
        m_model.SetCursorZazCorrCur(nCursor, CurFreq, CurGain), sync();
    }
    void SetCursorZazCorrCurPhase(int16_t nCursor, double CurFreq, double CurGain) {
        m_model.SetCursorZazCorrCurPhase(nCursor, CurFreq, CurGain), sync();
    }

    // The retained picture of `Pic`, as the last redraw left it.
    const QImage& image() const { return m_image; }

    // Children, named as the window and the cursor code know them.
    PlotPictureArea* Pic = nullptr;
    std::vector<QLabel*> LabelX;  // 0..4 from the start, 5..20 added by InitPlot
    std::array<QLabel*, kLabelYCount> LabelY{};
    QLabel* LabelPlotTypeFix = nullptr;
    platform::ClickableLabel* LabelPlotType = nullptr;
    QLabel* ImagePlotType = nullptr;
    QLabel* LabelShowAxis = nullptr;
    std::array<platform::ClickableImage*, 2> ImageLinLog{}, ImageZoomX{}, Image1{}, ImageUndoRedo{};
    platform::ClickableImage* ImageToOriginal = nullptr;
    platform::ClickableImage* ImageZoom = nullptr;
    platform::ClickableImage* ImageAdapt = nullptr;
    platform::ClickableImage* ImageShift = nullptr;
    platform::ClickableImage* ImageSelAudio = nullptr;  // the listen plot's only; nothing handles it
    std::array<QLineEdit*, 2> Text1{};
    UCSelTrace* UCSelTrace1 = nullptr;
    SideScaleFrame* FrameScaleInternal = nullptr;
    SideScaleFrame* FrameScaleZAZ = nullptr;
    std::array<UCverticalLine*, 2> UCLabelSmooth{}, UCLabelSmoothPhase{}, UCLabelCorrMagn{}, UCLabelCorrPhase{},
        UCLabelDragWindow{};
    std::array<QWidget*, 2> LineAreaSelect{};
    std::array<CursorGrip*, 2> LabelSeg{};
    std::array<CursorMark*, 2> ShapeSeg{};
    std::array<UCCursor*, 10> UCLabelCorrCur{}, UCLabelCorrCurPhase{};
    std::array<CursorGrip*, 10> LabelTargetPost{};
    std::array<CursorMark*, 10> ShapeTargetPost{};
    std::array<CursorGrip*, 31> LabelTarget{};
    std::array<CursorMark*, 31> ShapeTarget{};
    SegmentLine* LineSeg = nullptr;

signals:
    // The cursors' events, in the order of the plot's event list.
    void UpdateIrCutWindow(float xstart, float xstop);
    void SendPEQ(int16_t nFiltro, double myF, double myG);
    void SendPEQSelected(int16_t nFiltro);
    void SendZazCorrCurSelected(int16_t nFiltro);
    void SendZazCorrCurPhaseSelected(int16_t nFiltro);
    void SendZazCorrCurVal(int16_t ntype, double myF, double myG);
    void SendZazCorrCurPhaseVal(int16_t ntype, double myF, double myG);
    void SendPEQPost(int16_t nFiltro, double myF, double myG);
    void SendPEQSelectedPost(int16_t nFiltro);
    void SendSmoothVal(int16_t ntype, double myF, double myG);
    void SendSmoothPhaseVal(int16_t ntype, double myF, double myG);
    void SendCorrMagnVal(int16_t ntype, double myF, double myG);
    void SendCorrPhaseVal(int16_t ntype, double myF, double myG);
    void SendFocusToTargetPEQ(int16_t Item);
    void SendFocusToTargetPEQPost(int16_t Item);
    void SendFocusToGridSmoothMagn(int16_t Item);
    void SendFocusToGridSmoothPhase(int16_t Item);
    void SendFocusToGridZAZMagn(int16_t Item);
    void SendFocusToGridZAZPhase(int16_t Item);
    void SendFocusToCorrMagn(int16_t Item);
    void SendFocusToCorrPhase(int16_t Item);
    void SendFocusToZazCorrCur(int16_t Item);
    void SendFocusToZazCorrCurPhase(int16_t Item);
    void CursorSegChanged(int16_t Item, const QString& Col1, const QString& Col2, const QString& Col3);
    void SendFocusToGridSeg(int16_t Item);
    // A correction point lost the input focus: the grid of its family (0 magnitude, 1 phase)
    // drops the mark of row Item.
    void ZazCorrCurLostFocus(int16_t family, int16_t Item);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildCursors();
    void wireCursorEvents();
    template <typename Widget>
    void wireCursorMouse(Widget* cursor, CursorFamily family, int16_t index);
    void sync();
    void syncLabels();
    void syncTools();
    void syncCursors();
    void picMouse(QMouseEvent& event);
    bool text1Key(int16_t index, QKeyEvent& event);
    void showWrongValue();

    PlotCalcolateModel m_model;
    QImage m_image;
    uint64_t m_renderedDraw = 0, m_renderedEmpty = 0, m_shownPresent = 0, m_shownRangeTexts = 0;
    int16_t m_colourHookIndex = -1;
    std::unique_ptr<platform::RepeatTimer> m_timer1;
};

// The measure page's plot: the last measurement, one curve per type.
class UCPlotMisure : public UCPlotCalcolate {
    Q_OBJECT
public:
    explicit UCPlotMisure(QWidget* parent = nullptr) : UCPlotCalcolate(PlotFamily::Measure, parent) {}
};

// The verify view's plot on the LISTEN page: before, after and equalized, six traces a type.
class UCPlotVerify : public UCPlotCalcolate {
    Q_OBJECT
public:
    explicit UCPlotVerify(QWidget* parent = nullptr) : UCPlotCalcolate(PlotFamily::Verify, parent) {}
};

// The LISTEN page's plot: the traces of a stored correction.
class UCPlotListen : public UCPlotCalcolate {
    Q_OBJECT
public:
    explicit UCPlotListen(QWidget* parent = nullptr) : UCPlotCalcolate(PlotFamily::Listen, parent) {}
};

// The picture box: shows the retained image, clipped to its own size, and hands its mouse
// events to the plot.
class PlotPictureArea : public QWidget {
    Q_OBJECT
public:
    PlotPictureArea(const QImage& image, QWidget* parent);
    std::function<void(QMouseEvent&)> onMouse;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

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
