#pragma once
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

class QLabel;

namespace platform {

// A drawn rectangle (plain or with curved corners) that takes no input, as the windows lay
// them behind their buttons, fields and frames. Colours are &H00BBGGRR values.
class Shape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, RoundedRectangle };
    explicit Shape(QWidget* parent = nullptr, Kind kind = Kind::RoundedRectangle);

    // Transparent draws the border only; DownwardDiagonal hatches the inside with lines of the
    // fill colour running from top left to bottom right.
    enum class Fill { Transparent, Solid, DownwardDiagonal };

    void setBorderColor(uint32_t bgr);
    void setFillColor(uint32_t bgr);  // a solid fill
    void setTransparentFill();        // border only
    void setFillStyle(Fill style);    // keeps the fill colour
    void setBorderWidth(int pixels);
    // A caption drawn on the shape: while the shape is filled, the caption's text takes the ink
    // that reads on the fill (black on a light fill, white on a dark one) and follows every
    // change of it. The shape does not own the caption.
    void addCaption(QLabel* caption);
    // The captions' ink again, after their owner coloured them itself.
    void inkCaptions();

    uint32_t borderColor() const { return m_border; }
    uint32_t fillColor() const { return m_fill; }
    bool filled() const { return m_fillStyle != Fill::Transparent; }
    Fill fillStyle() const { return m_fillStyle; }
    int borderWidth() const { return m_borderWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPointer<QLabel>> m_captions;
    Kind m_kind;
    uint32_t m_border = 0;
    uint32_t m_fill = 0xFFFFFF;
    Fill m_fillStyle = Fill::Transparent;
    int m_borderWidth = 1;
};

}  // namespace platform
