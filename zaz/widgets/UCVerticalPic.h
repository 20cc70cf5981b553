#pragma once
#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

namespace platform {
class ClickableLabel;
}

namespace zaz {

// A narrow tab of a parameter column's strip, its caption turned to read upwards: orange with a
// black caption when selected, dark grey with a light grey caption when not. A click toggles
// tabStatus and reports it without redrawing: the owner decides the look through SelectPic.
class UCVerticalPic : public QWidget {
    Q_OBJECT
public:
    explicit UCVerticalPic(QWidget* parent = nullptr);

    QString tabCaption;
    bool tabStatus = false;
    uint32_t captionColor = kCaptionOff;  // &H00BBGGRR

    void InitPic(const QString& caption, bool status);
    void SelectPic(bool status);  // the only operation that draws the caption

    // The drawing surface over the whole control, and what it shows until the next SelectPic or
    // resize, one pixel a pixel.
    platform::ClickableLabel* PictureVertical = nullptr;
    const QImage& surface() const { return m_surface; }
    // The two tab backgrounds (0 not selected, 1 selected), 13 x 93 pixels, stretched when drawn.
    std::array<QImage, 2> PictureVerticalFix;

    // Pixel height of the caption font (negative: a character height) on a screen of that scale.
    static int captionFontHeight(double twipsPerPixel);

    void PictureVertical_Click();

    static constexpr uint32_t kCaptionOn = 0x000000;
    static constexpr uint32_t kCaptionOff = 0xA0A0A0;

signals:
    void PicClick(bool status);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintBackground();
    void drawCaption(uint32_t color, bool clearing);
    void showSurface();

    QImage m_background;  // the persistent background the clearing mode goes back to
    QImage m_surface;
};

}  // namespace zaz
