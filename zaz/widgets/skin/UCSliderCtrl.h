#pragma once
#include "zaz/widgets/skin/SkinFace.h"

#include <QString>
#include <QWidget>

#include <cstdint>

namespace platform {
class ClickableImage;
class KnobFader;
}  // namespace platform

namespace zaz {

class UCShapeText;

// A vertical slider on a skinned track with eleven scale marks, a number box above it and an
// LED. The thumb and the hidden slider that takes the keys are the programs' fader: its top
// position is the slider's maximum value. Places are pixels.
class UCSliderCtrl : public QWidget {
    Q_OBJECT
public:
    explicit UCSliderCtrl(QWidget* parent = nullptr);

    UCShapeText* UCShapeTextCtrl1 = nullptr;
    platform::KnobFader* Fader = nullptr;  // the thumb (Fader->Knob) and the hidden slider
    platform::ClickableImage* ImageLedLim = nullptr;

    int16_t SlVal = 0;
    QString valueText;
    bool eEnabled = true;
    int ThumbTopMin = 0;  // the highest and the lowest top of the thumb
    int ThumbTopMax = 0;

    // Sizes in twips. Values run from tSlMin at the bottom to tSlMax at the top; a double click
    // on the thumb resets to tValDoubleClick when ftDoubleClick is set.
    void Inizialize(int16_t tSlMax, int16_t tSlMin, int16_t tSlVal, bool tEnabled, float tHeight, float tWidth,
                    int16_t tFontSize, const QString& tText, bool tDecimal, bool ftDoubleClick,
                    int16_t tValDoubleClick);
    void LedVisible(bool tvisible);
    void LedColor(int16_t nled);
    void Enabled(bool tEnable);
    void Text(const QString& tText);
    // Sets the value and the text; reports nothing.
    void Value(int16_t fValue, const QString& tText);

    // The face is the track's: it starts below the box, centred across the control.
    const SkinFace& face() const { return m_face; }
    QPoint faceOrigin() const { return m_faceAt; }

signals:
    void TextKeyPress(const QString& text);
    void SliderValueChanged(int16_t SlVal);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawFace(QSize inner);
    void placeThumb();
    void setHidden(int16_t value);
    void fromHidden(int position);

    int16_t m_max = 0;
    int16_t m_min = 0;
    bool m_resetOnDoubleClick = false;
    int16_t m_resetValue = 0;
    SkinFace m_face;
    QPoint m_faceAt;
    FaceRedraw m_redraw;
};

}  // namespace zaz
