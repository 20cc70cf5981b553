#pragma once
#include "editor/firwizard/UCWizardModel.h"

#include <QWidget>
#include <array>
#include <memory>

class QLineEdit;
class QMenu;
class QAction;
class QLabel;
class QPainter;

namespace platform {
class ClickableLabel;
class ClickableImage;
class RepeatTimer;
}

namespace editor::firwizard {

class WizardPlot;

// The wizard's graph control: a frequency graph (magnitude, group delay, phase of up to four
// traces) or a time graph (three impulse traces), as its set-up says. The model holds every
// number; this widget lays out the controls in twips, shows what the model holds and hands the
// user's gestures to it. Owners call the methods below, never the controls.
class UCWizard : public QWidget {
    Q_OBJECT
public:
    // screenScale: the screen's dots per inch over 96, read at each set-up.
    explicit UCWizard(double screenScale = 1.0, QWidget* parent = nullptr);
    ~UCWizard() override;

    UCWizardModel& model() { return m_model; }
    const UCWizardModel& model() const { return m_model; }

    void wzZeroAdjust(int16_t tVisible, double dB);
    void ShowPhaseOption(int16_t fLatencyFlag, int16_t fThrPhaseFlag);
    void ShowCheckBox(int16_t Index, int16_t fFlag);
    void SetCheckBox(int16_t Index, int16_t fFlag);
    void PlotAllGraph();
    void ResetFlags(int16_t Index, int16_t fFlag);
    void SarnixWzGraph_SetDotFreq(double dotFreq);
    bool SarnixWzGraph_SetWinLen(double msWinLen);
    void SarnixWzGraph_SetNameCheck(const QString& ir, const QString& fir, const QString& irFir,
                                    const QString& target);
    void SarnixWzGraphInitOcx(int32_t tType, double dotFreq, int32_t pointFFT);
    // Loads copy the arrays; nothing is drawn until PlotAllGraph.
    template <typename Load, typename... Args>
    void load(Load loader, const Args&... args) {
        (m_model.*loader)(args...);
        sync();
    }

    // The controls, by the names the control has always used.
    QWidget* FrameF = nullptr;
    QWidget* FrameT = nullptr;
    WizardPlot* PictureF = nullptr;
    WizardPlot* PictureT = nullptr;
    QWidget* FrameZeroAdjust = nullptr;
    QLineEdit* TextZeroOffset = nullptr;
    platform::ClickableImage* ImageDrag = nullptr;
    QWidget* FrameModPhase = nullptr;
    QWidget* FrameLatency = nullptr;
    QWidget* FrameThrPhase = nullptr;
    platform::ClickableImage* ImgCheckLatancy = nullptr;
    platform::ClickableLabel* LblCheckLatancy = nullptr;
    std::array<platform::ClickableImage*, 2> ImgOptionPhase{}, ImgOptionScale{};
    std::array<platform::ClickableLabel*, 2> LblOptionPhase{}, LblOptionScale{};
    QLabel* ImgComboPrecision = nullptr;  // the threshold box's spin-box picture
    std::array<platform::ClickableLabel*, 2> LblUpdownPrecision{};  // its press areas, down then up
    QLabel* LblThrPhase = nullptr;
    std::array<platform::ClickableImage*, 3> ImgView{};
    std::array<platform::ClickableLabel*, 3> LblImgView{};
    std::array<platform::ClickableImage*, 4> ImgFCheck{};
    std::array<platform::ClickableLabel*, 4> LblFCheck{};
    std::array<platform::ClickableImage*, 3> ImgCheck{};
    std::array<platform::ClickableLabel*, 3> LblCheck{};
    std::array<QLabel*, 5> Lbl_XF{};
    std::array<QLabel*, 7> Lbl_YF{};
    std::array<QLabel*, 6> Lbl_X{};
    std::array<QLabel*, 5> Lbl_Y{};
    QWidget* FrameFShift = nullptr;
    QWidget* FrameFZoom = nullptr;
    QWidget* FrameTZoom = nullptr;
    QWidget* FrameTShift = nullptr;
    std::array<platform::ClickableLabel*, 2> ImgFShift{};
    platform::ClickableLabel* ImgFShiftReset = nullptr;
    std::array<platform::ClickableLabel*, 4> ImgFZoom{};
    platform::ClickableLabel* ImgFZoomReset = nullptr;
    std::array<platform::ClickableLabel*, 4> ImgTZoom{};
    platform::ClickableLabel* ImgTZoomReset = nullptr;
    std::array<platform::ClickableLabel*, 4> ImgTShift{};
    platform::ClickableLabel* ImgTShiftReset = nullptr;
    QLabel* LblFreqGain = nullptr;
    QLabel* LblmsIR = nullptr;
    QMenu* ZoomXYF = nullptr;
    QMenu* ZoomXY = nullptr;
    QAction* ZoomXYAxisF = nullptr;
    QAction* ShiftXYAxisF = nullptr;
    QAction* ZoomtoOriginalF = nullptr;
    QAction* ZoomXYAxisT = nullptr;
    QAction* ShiftXYAxisT = nullptr;
    QAction* ZoomtoOriginal = nullptr;

    // Handlers, plain members so tests may call them.
    void LblUpdownPrecision_MouseDown(int16_t index);
    void TimerVal_Timer();
    void LblUpdownPrecision_MouseUp();
    // A key typed into the zero-adjust entry (its character code, 13 Enter, 8 Backspace).
    // Returns true when the key goes into the box as keyAscii now says.
    bool TextZeroOffset_KeyPress(int16_t& keyAscii);

    // Shows every control as the model now holds it.
    void sync();

signals:
    void SendZeroAdjust(double newdB);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void plotPressed(bool frequency, Qt::MouseButton button, QPointF pos);
    void plotMoved(bool frequency, QPointF pos);
    void plotReleased(bool frequency, Qt::MouseButton button);
    QPointF toModel(bool frequency, QPointF widgetPos) const;

    UCWizardModel m_model;
    std::unique_ptr<platform::RepeatTimer> m_timerVal;
    std::string m_lastZeroText;
};

// The drawing area of either graph: its background grid, the model's segments and, on the
// frequency graph, the zero-adjust line.
class WizardPlot : public QWidget {
    Q_OBJECT
public:
    WizardPlot(const UCWizardModel& model, bool frequency, QWidget* parent);

signals:
    void pressed(Qt::MouseButton button, QPointF pos);
    void moved(QPointF pos);
    void released(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const UCWizardModel& m_model;
    bool m_frequency;
};

// Paints a redraw's segments; toWidget turns the drawing's units into the painter's.
void paintDrawing(QPainter& painter, const Drawing& drawing, double toWidget);

}  // namespace editor::firwizard
