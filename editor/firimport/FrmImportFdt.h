#pragma once
#include "editor/firimport/ExtIrGraphModel.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class QFrame;
class QLabel;
class QTimer;

namespace platform {
class ClickableImage;
class ClickableLabel;
class Shape;
}  // namespace platform

namespace editor::firimport {

// One picture of the window: it keeps its grid and the curves drawn since it was last cleared.
class ExtIrPicture : public QWidget {
    Q_OBJECT
public:
    explicit ExtIrPicture(QWidget* parent = nullptr);
    void clear(std::vector<graphs::PlotLine> gridLines);
    void addCurve(graphs::PlotCurve curve);
    const std::vector<graphs::PlotLine>& gridLines() const { return m_lines; }
    const std::vector<graphs::PlotCurve>& curves() const { return m_curves; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<graphs::PlotLine> m_lines;
    std::vector<graphs::PlotCurve> m_curves;
};

// The External IR window: shows what one external-IR slot of CurrentDevice holds, loads an
// analyser's measurement, smooths it and stores it into the slot on CONFIRM.
class FrmImportFdt : public QDialog {
    Q_OBJECT
public:
    FrmImportFdt(int16_t device, int16_t slot, QWidget* parent = nullptr);
    ~FrmImportFdt() override;

    // Modal, for the device's slot (the page its edit window shows).
    static void showModal(int16_t device, int16_t slot, QWidget* parent = nullptr);

    std::array<platform::ClickableImage*, 1> ImageBtn{};  // loads a file
    std::array<platform::ClickableLabel*, 1> LblBtn{};    // its caption, which loads too
    QFrame* FrameSmoothing = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabelSmoothingFix = nullptr;
    platform::ClickableLabel* LabelSmoothing = nullptr;
    platform::Shape* ShapeCursor = nullptr;
    platform::ClickableLabel* LabelCursor = nullptr;  // CONFIRM
    std::array<QFrame*, 2> Frame10{};
    std::array<ExtIrPicture*, 2> Picture1{};
    std::array<QLabel*, 37> LblAmpGraph{};   // 0..6, 10..16 magnitude; 20..26, 30..36 phase
    std::array<QLabel*, 15> LblFreqGraph{};  // 0..4 magnitude, 10..14 phase
    QTimer* Timer1 = nullptr;

    void Form_Load();
    void ImageBtn_Click(int16_t index);
    void LabelSmoothing_Click();
    void SmoothingMenuItemSelected(int16_t index);
    void LabelCursor_Click();
    void Timer1_Timer();
    bool confirmBlinkOn() const { return m_confirmBlinkOn; }

    // The graph procedures: a graph cleared to its grid, a curve added to its graph.
    void InitExternalIrGraph(int16_t device, int16_t slot);
    void ClearExternalIrGraph(int16_t graph);
    void DrawExternalIrCurve(int16_t code, std::span<const double> frequencies, std::span<const double> values);
    const ExtIrScale& graphScale(int16_t graph) const { return m_scales[size_t(graph & 1)]; }
    // The scale labels of both graphs as the last drawings left them, with their writes.
    const graphs::ScaleLabels& scaleLabels() const { return m_labels; }

    // What the import shows of a good read: the smoothing box, then the smoothed curves.
    void showSmoothingBox();
    void showSmoothedImport();

private:
    void buildWindow();
    void buildGraph(int16_t graph, int top, const QString& title);

    int16_t m_device;
    int16_t m_slot;
    bool m_confirmBlinkOn = false;
    std::array<ExtIrScale, 2> m_scales{};
    graphs::ScaleLabels m_labels;
};

}  // namespace editor::firimport
