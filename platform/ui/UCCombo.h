#pragma once
#include "platform/ui/CaptionFace.h"

namespace platform {

class Shape;

// A flat combo face: a rounded black box with a caption at the left. It holds no list: a click
// anywhere on it raises Click, and the owner pops its own menu up and writes the chosen text
// back with cCaption. UCCombo adds the arrow at the right; UCComboLabel is the face alone.
class ComboFace : public CaptionFace {
    Q_OBJECT
public:
    Shape* ShapeCombo = nullptr;
    QLabel* LabelComboFix = nullptr;  // the caption

    // Colours are &H00BBGGRR values, sizes twips, the font size points.
    void Initialize(const QString& tCaption, int16_t tFontSize, const QString& ttoolTip, uint32_t tBackColor,
                    uint32_t tForeColor, bool tEnable, float tHeight, float tWidth);

protected:
    ComboFace(QWidget* parent, uint32_t borderColor);
    virtual double captionRaise() const = 0;  // twips above the vertically centred place
    virtual void resetRaise() {}
    // Shape, caption (and arrow) to the control's size, as after every resize.
    virtual void layoutFace();

    void resizeEvent(QResizeEvent* event) override;
};

class UCCombo : public ComboFace {
    Q_OBJECT
public:
    // The editor's faces have a grey border and always centre their caption.
    enum class Variant { RoomEq, Editor };
    explicit UCCombo(QWidget* parent = nullptr, Variant variant = Variant::RoomEq);

    QLabel* ImageArrow = nullptr;

    // Raises the caption tCenter pixels (15 twips each) above the centre; negative lowers it.
    void Center(int16_t tCenter);
    void MousePointer(int16_t mpointer);  // 0 the default arrow, 99 the pointing hand

    static constexpr uint32_t kBorderColor = 0x848182;
    static constexpr uint32_t kEditorBorderColor = 0x808080;

protected:
    double captionRaise() const override { return 15.0 * m_raise; }
    void resetRaise() override { m_raise = 0; }
    void layoutFace() override;

private:
    Variant m_variant;
    int16_t m_raise = 0;
};

}  // namespace platform
