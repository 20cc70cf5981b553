#pragma once
#include <QWidget>
#include <cstdint>

namespace platform {

// A drawn rectangle (plain or with curved corners) that takes no input, as the windows lay
// them behind their buttons, fields and frames. Colours are &H00BBGGRR values.
class Shape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, RoundedRectangle };
    explicit Shape(QWidget* parent = nullptr, Kind kind = Kind::RoundedRectangle);

    void setBorderColor(uint32_t bgr);
    void setFillColor(uint32_t bgr);  // a solid fill
    void setTransparentFill();        // border only
    void setBorderWidth(int pixels);

    uint32_t borderColor() const { return m_border; }
    uint32_t fillColor() const { return m_fill; }
    bool filled() const { return m_filled; }
    int borderWidth() const { return m_borderWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    uint32_t m_border = 0;
    uint32_t m_fill = 0xFFFFFF;
    bool m_filled = false;
    int m_borderWidth = 1;
};

}  // namespace platform
