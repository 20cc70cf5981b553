#pragma once
#include "platform/ui/UCButton.h"
#include "zaz/widgets/skin/SkinFace.h"

namespace zaz {

// The flat button in the skinned look: a face with cut corners, orange while active (state 1),
// grey-blue otherwise. A click only raises Click; the owner changes the state with PrintBtn.
class UCStateButtonCtrl : public platform::UCButton {
    Q_OBJECT
public:
    explicit UCStateButtonCtrl(QWidget* parent = nullptr);

    // The label colour is an &H00BBGGRR value, sizes twips; a font size below 8 is taken as 8.
    void Inizialize(int16_t tFontSize, int16_t tActived, const QString& tlabel, const QString& ttoolTip,
                    uint32_t tLabelColor, float tHeight, float tWidth);
    void ToolTip(const QString& ttoolTip);
    void PrintBtn(int16_t tActived, const QString& tlabel);
    void eCaption(const QString& tlabel);
    void Enabled(bool tEnabled);  // clicks only: the face stays as it is

    const SkinFace& face() const { return m_face; }

protected:
    void showStatusLook(bool on) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawFace(QSize inner);

    SkinFace m_face;
    FaceRedraw m_redraw;
};

}  // namespace zaz
