#pragma once
#include <QPointF>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSlider;

namespace platform {
class ClickableImage;
class ClickableLabel;
class KnobFader;
class Shape;
class UCUpDown;
}

namespace editor {

class GroupGraphArea;

// The window of one group: its members' rows with their state and meters (compact layout), and
// the fader strips, MASTER gain, mute and delays (full layout). Bound to its group by its handle
// in the group record; every handler finds its group first and does nothing for a window whose
// group is no longer in use. The group EQ's controls live in FrameEq.
class FrmEditZelvoGroup : public QWidget {
    Q_OBJECT
public:
    explicit FrmEditZelvoGroup(QWidget* parent = nullptr);
    int32_t handle() const { return m_handle; }
    static constexpr int kFullWidthTwips = 7770, kFullHeightTwips = 8565;  // the full layout

    // ---- Title bar
    QLabel* LabelTitleBar = nullptr;
    platform::ClickableLabel* LabelMoveFrm = nullptr;
    std::array<platform::ClickableImage*, 2> ImgWinBtn{};  // 0 close, 1 compact / full
    platform::ClickableImage* ImgWinMute = nullptr;
    platform::ClickableImage* ImageSettings = nullptr;
    QLabel* LabelLinkGroup = nullptr;
    platform::Shape* ShapeLinkGroup = nullptr;
    std::array<platform::ClickableImage*, 3> ImageGroupLink{};

    // ---- Compact layout: one row per member (0 LEFT, 1 RIGHT, 2 SUB)
    QFrame* FrameFixGroup = nullptr;
    std::array<QFrame*, 3> FrameMobileGroup{};
    std::array<QFrame*, 3> FrameOnGroup{};
    std::array<QLabel*, 3> LabelTypeGrp{};
    std::array<QLabel*, 3> LabelIPGrp{};
    std::array<QLabel*, 3> LabelInterfaceGrp{};
    std::array<QLabel*, 6> LabelConnect1{};  // r compact, r + 3 full
    std::array<platform::ClickableLabel*, 3> LabelDev{};
    std::array<QLabel*, 3> ImageMeter{};  // the row's bar scale
    // Meters of strip k of member p at element 3p + k (the SUB has 6 and 7).
    std::array<QLabel*, 8> ImageVuMeter{};
    std::array<QLabel*, 8> ImageLedDown1{};
    std::array<QLabel*, 8> ImageLedUp1{};

    // ---- Full layout: a strip per member, the MASTER fader, mute, delays, the group EQ
    std::array<QFrame*, 3> FrameInput{};
    std::array<platform::ClickableLabel*, 3> LabelInChn{};
    std::array<QLabel*, 3> ImageFader{};  // strip backgrounds with the meter columns
    std::array<QLabel*, 8> LabelMeter{};
    std::array<QLabel*, 8> ImageLedDown{};
    std::array<QLabel*, 8> ImageLedUp{};
    QFrame* FrameGain = nullptr;
    QLabel* ImageFaderMaster = nullptr;  // "ImageFader(16)"
    std::array<platform::KnobFader*, 4> Fader{};  // 0 LEFT, 1 RIGHT, 2 SUB, 3 MASTER
    std::array<QSlider*, 4> Slider1{};
    std::array<platform::ClickableImage*, 4> ImgSlInGain{};
    std::array<QLineEdit*, 4> TextInGain{};
    platform::ClickableImage* ImgMute = nullptr;

    QFrame* FrameDlyFix = nullptr;
    std::array<QFrame*, 2> FrameDly{};  // 0 L/R, 1 SUB
    std::array<QLineEdit*, 2> TextDly{};
    std::array<platform::UCUpDown*, 2> UpDownDlyA{};
    std::array<platform::UCUpDown*, 2> UpDownDlyF{};
    std::array<platform::ClickableLabel*, 2> LabelSelDelay{};
    std::array<platform::Shape*, 2> ShapeSelDelay{};
    platform::ClickableLabel* LabelUnitDelay = nullptr;
    QFrame* FrameCoverDelay = nullptr;

    QFrame* FrameEq = nullptr;
    QFrame* Frame2 = nullptr;  // the preset box
    QLabel* LabelEqListFix = nullptr;
    platform::ClickableLabel* LabelEqList = nullptr;
    platform::ClickableLabel* LabelSaveGrpEq = nullptr;
    QFrame* FrameEqSub = nullptr;
    platform::ClickableLabel* LabelEqSub = nullptr;
    QCheckBox* CheckEqSub = nullptr;
    platform::ClickableLabel* LabelEqByp = nullptr;
    platform::Shape* ShapeEqByp = nullptr;
    platform::ClickableLabel* LabelEqFlat = nullptr;
    platform::Shape* ShapeEqFlat = nullptr;
    platform::ClickableLabel* LabelCursor = nullptr;
    // Band columns b = 0..4
    std::array<QFrame*, 5> FrameBandGrp{};
    std::array<platform::ClickableLabel*, 5> LblEQType{};
    std::array<platform::KnobFader*, 5> FaderEq{};
    std::array<QSlider*, 5> Slider2{};
    std::array<platform::ClickableImage*, 5> ImgEQGain{};
    std::array<QLineEdit*, 5> TxtEqGain{};
    std::array<QLineEdit*, 5> TxtEqFreq{};
    std::array<QLineEdit*, 5> TxtEqQ{};
    std::array<platform::UCUpDown*, 5> UDEqQ{};
    std::array<platform::ClickableLabel*, 5> LblEQsByp{};
    std::array<platform::Shape*, 5> ShapeEQSByps{};
    // The group graph: the drawing area, its labels, the band handles and the drag read-out
    QFrame* FrameGraphGrp = nullptr;
    GroupGraphArea* Picture1 = nullptr;
    std::array<QLabel*, 5> LblFreqGraph{};
    std::array<QLabel*, 17> LblAmpGraph{};  // 0..6 left, 10..16 right; 7..9 unused
    std::array<platform::ClickableLabel*, 5> Label5{};
    QLabel* LblFreqGain = nullptr;
    // Handle b's top-left in the drawing area's units, as last placed.
    std::array<QPointF, 5> HandleAt{};

    // What the meter tick last put into this window's meter controls, so that a steady member
    // costs a compare of a few bytes instead of a look at some thirty controls on every tick.
    struct MeterDrawn {
        bool valid = false;
        int16_t compact = 0;
        std::array<uint8_t, 14> row{};
    };
    std::array<MeterDrawn, 3> meterDrawn{};   // per member slot
    std::array<int8_t, 2> bridgeDrawn{-1, -1};  // LEFT, RIGHT: 1 bridged, 0 not, -1 to lay out
    // What each member row's labels show of its unit, kept by the procedures that set them.
    struct MemberShown {
        bool online = false;  // the rows are made "OFF-LINE"
        bool placeKnown = false;
        int16_t interfaceCode = 0;
        QString address;
    };
    std::array<MemberShown, 3> memberShown{};

    // ---- Procedures other windows call
    void Form_Load();
    void InitFrom(int16_t group);
    void resizeFormGroup();
    void InitGUIBridge(int16_t group);
    void DelayItemSelected(int16_t index);
    void PEQItemSelectedGrp(int16_t type);
    void SetEqFlatFromAnotherGroup();
    void SelectedPresetGroupPEQMenuItem(int16_t preset);
    void SelectedSaveGrpEQMenuItem(int16_t slot);

    // ---- Handlers (plain members: tests may call them)
    bool SetCurrentGroupFromWindow();  // false when no group in use holds this window
    void ImgWinBtn_Click(int index);
    void LabelMoveFrm_DblClick();
    void LabelDev_DblClick(int row);
    void ImageGroupLink_Click(int index);
    void ImageSettings_Click();
    void ImgMute_Click();
    void ImgSlInGain_DblClick(int index);
    void Slider1_Scroll(int index);
    void TextInGain_Enter(int index);
    void UpDownDly_Change(int tab);
    void TextDly_Enter(int tab);
    void LabelSelDelay_Click(int tab);
    void LabelUnitDelay_Click();
    // Group EQ
    void LblEQType_Click(int16_t band);
    void TxtEqGain_Enter(int16_t band);
    void TxtEqFreq_Enter(int16_t band);
    void TxtEqQ_Enter(int16_t band);
    void UDEqQ_Change(int16_t band);
    void Slider2_Change(int16_t band);
    void ImgEQGain_MouseMove(int16_t band);
    void ImgEQGain_DblClick(int16_t band);
    void LblEQsByp_Click(int16_t band);
    void LabelEqByp_Click();
    void LabelEqFlat_Click();
    void ConfirmGroupEqFlat();
    void LabelEqSub_Click();
    void CheckEqSub_Click();
    void LabelEqList_Click();
    void LabelSaveGrpEq_Click();
    void LabelCursor_Click();
    void Label5_MouseDown(int16_t band);
    void Label5_MouseMove(int16_t band, double xTwips, double yTwips);  // relative to the handle
    void Label5_MouseUp(int16_t band);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createTitleBar();
    void createRows();
    void createStrips();
    void createDelay();
    void createEq();
    void createEqBand(int16_t band);
    void createEqGraph();
    void wireEq();
    void wireFader(int index);
    void dragTitle(QPoint pointerInLabel);

    int32_t m_handle = 0;
    int16_t m_titleDrag = 0;  // -1 while the title is dragged
    QPoint m_dragStart;       // pixels inside LabelMoveFrm at the press
};

}  // namespace editor
