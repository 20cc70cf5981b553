#pragma once
#include "editor/firwizard/EqTargetGraph.h"

#include <QDialog>
#include <QPoint>
#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace platform {
class ClickableImage;
class ClickableLabel;
class KnobFader;
class UCUpDown;
}  // namespace platform

namespace editor::firwizard {

class FirDesigner;

// The EQ target of the current device as the FIR wizard's calculate page edits it: ten bands,
// the target smoothing and the bypass, with a graph of the target, the FIR and the IR through the
// FIR that follows every edit. Edits go to the working copy and to the wizard's designer at once;
// the device's record changes only when the window closes and the user applies them.
class FrmFIREq : public QDialog {
    Q_OBJECT
public:
    // Made for the designer of the open wizard, which must outlive the window.
    explicit FrmFIREq(FirDesigner& designer, QWidget* parent = nullptr);
    ~FrmFIREq() override;

    // Shows the window modally for CurrentDevice and returns when it has closed.
    static void showModal(FirDesigner& designer, QWidget* parent = nullptr);
    // The window while it is open, else none.
    static FrmFIREq* openInstance();

    QWidget* FrameEq = nullptr;
    std::array<platform::ClickableLabel*, 10> LblEQType{};
    std::array<QLineEdit*, 10> TxtEqGain{}, TxtEqFreq{}, TxtEqQ{};
    std::array<platform::UCUpDown*, 10> UDEqQ{};
    std::array<platform::KnobFader*, 10> Slider2{};  // with its knob, the band's gain handle
    QComboBox* EqSmoothTypeCombo = nullptr;
    platform::ClickableImage* ImgEqByp = nullptr;
    platform::ClickableLabel* LblEqByp = nullptr;
    platform::ClickableImage* ImgFlatEQ = nullptr;
    std::array<platform::ClickableImage*, 2> ImageBtn{};  // 0 open, 1 save
    std::array<platform::ClickableImage*, 3> ImgViewGraph{};
    std::array<platform::ClickableLabel*, 3> LblViewGraph{};
    platform::ClickableImage* ImgShowCursor = nullptr;
    QWidget* Picture1 = nullptr;
    std::array<platform::ClickableLabel*, 10> Label5{};  // the band markers
    QLabel* LblFreqGain = nullptr;

    // Fills every control from the device's record; nothing goes to the designer.
    void ShowDeviceEqTarget();
    // The same from an opened target file, which the designer is then told whole.
    void ShowLoadedEqTarget();
    void ApplyBandGain(int16_t band);
    void ApplyBandFreq(int16_t band);
    void ApplyBandQ(int16_t band);
    void ToggleEqBypass();
    void ApplyEqBypass();
    void FlatEqTarget();
    // A pick of the main window's shape popup (0 bell, 1 high shelf, 2 low shelf) for the band
    // whose type label was clicked last.
    void ShapeEqFilter1Menu(int16_t index);

    void LblEQType_Click(int16_t band);
    void Slider2_Change(int16_t band);  // the user moved the slider
    void ImgEQGain_DblClick(int16_t band);
    // Key rules of the three text boxes: the key to type, 0 for none. Enter applies the box.
    int16_t TxtEqGain_KeyPress(int16_t band, int16_t keyAscii);
    int16_t TxtEqFreq_KeyPress(int16_t band, int16_t keyAscii);
    int16_t TxtEqQ_KeyPress(int16_t band, int16_t keyAscii);
    void UDEqQ_Change(int16_t band);  // the user stepped the Q
    void EqSmoothTypeCombo_Click();
    void ImgViewGraph_Click(int16_t index);
    void ImgShowCursor_Click();
    void ImageBtn_Click(int16_t index);

    // The graph: curves from the designer, markers, drag and read-out (twips inside Picture1;
    // a marker's press and moves in twips inside the marker).
    void RedrawEqTargetGraph();
    void SetLabelCursor();
    void Label5_MouseDown(int16_t band, int x, int y);
    void Label5_MouseMove(int16_t band, int x, int y);
    void Label5_MouseUp(int16_t band);
    void Picture1_MouseDown(int x, int y);
    void Picture1_MouseMove(int x, int y);
    void Picture1_MouseUp();
    QString CursorReadout(int x, int y);

    const EqTargetGraph::Curves& curves() const { return m_curves; }
    bool viewShown(int index) const { return m_view[size_t(index)] != 0; }
    bool markersShown() const { return m_markers != 0; }
    bool dragging() const { return m_dragging; }
    int16_t typeBand() const { return m_typeBand; }
    // Where marker b lies in the picture, twips (its left edge and top).
    QPoint markerPlace(int16_t band) const { return m_markerPlace[size_t(band)]; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildWindow();
    void Form_Load();
    void showBypass(bool bypassed);
    void setSlider(int16_t band, int position);
    int sliderPosition(int16_t band) const;
    void setQArrows(int16_t band, int position);
    // Fills band's row from the working copy, clamping what it shows; true when the frequency or
    // the Q had to be clamped.
    bool showBand(int16_t band);
    void placeMarker(int16_t band, double hz, int position);
    void setGainText(int16_t band, double gainDb);
    bool askClose();

    FirDesigner& m_designer;
    EqTargetGraph::Curves m_curves;
    std::array<int16_t, 3> m_view{1, 1, 1};
    int16_t m_markers = 0;
    int16_t m_typeBand = 0;
    std::array<QPoint, 10> m_markerPlace{};
    bool m_dragging = false;
    QPoint m_dragStart;
    bool m_readoutShown = false;
    int16_t GuiFilling = 0;
};

}  // namespace editor::firwizard
