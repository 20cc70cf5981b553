#pragma once
#include "platform/ui/CaptionFace.h"

namespace platform {

class Shape;

// The programs' flat push button: a rounded face with a centred bold caption, grey when off and
// orange when on (status 1; any other status is off). It has no pressed look: a click only
// raises Click, and the owner answers with eStatus where the look should change.
class UCButton : public CaptionFace {
    Q_OBJECT
public:
    explicit UCButton(QWidget* parent = nullptr);

    Shape* Shape1 = nullptr;      // the face
    QLabel* Label1Fix = nullptr;  // the caption

    int16_t myStatus = 0;

    // Colours are &H00BBGGRR values, sizes twips, the font size points.
    void Initialize(const QString& tCaption, int16_t tFontSize, const QString& ttoolTip, int16_t tStatus,
                    uint32_t tBackColor, uint32_t tForeColor, bool tEnable, float tHeight, float tWidth);
    // The look of the status and the caption, centred again.
    void eStatus(int16_t tStatus, const QString& tCaption);
    // Pointer codes: 0 the default arrow, 11 the hourglass, 99 the pointing hand.
    void MousePointer(int16_t mpointer);
    void myWait(int16_t tMousePointer);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // How the face shows the status; the looks that paint another face replace it. Also called
    // while the button is being constructed, where the base look runs.
    virtual void showStatusLook(bool on);
    // Centres the caption on Shape1.
    void centreCaption();
};

}  // namespace platform
