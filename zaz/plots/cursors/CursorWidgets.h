#pragma once
#include <QPixmap>
#include <QWidget>

#include <array>
#include <cstdint>

// The handles a calculate plot shows over its picture. They know nothing of values: they paint
// themselves and report the mouse in twips of their own, with the window system's button and key
// masks; the plot moves, shows and hides them.
namespace zaz::plots {

// The pointing hand every draggable item of the plots shows.
void setHandPointer(QWidget* widget);

// The masks of the window system: left 1, right 2, middle 4; Shift 1, Ctrl 2, Alt 4.
int16_t mouseButtonMask(Qt::MouseButtons buttons);
int16_t mouseShiftMask(Qt::KeyboardModifiers keys);

// What the three mouse events of a handle share: a press starts a drag with any button, moves
// are told only while it lasts, the release ends it.
class CursorMouse : public QWidget {
    Q_OBJECT
public:
    explicit CursorMouse(QWidget* parent);
    bool dragging() const { return m_dragging; }

signals:
    void mMouseDown(int16_t mButton, int16_t mShift, float mX, float mY);
    void mMouseMove(int16_t mButton, int16_t mShift, float mX, float mY);
    void mMouseUp(int16_t mButton, int16_t mShift, float mX, float mY);

protected:
    // The part of the widget that takes the mouse; the rest lets it through to the picture.
    virtual bool takesMouseAt(QPointF) const { return true; }
    // Lines and points are controls of their own and take the keyboard focus with a press; the
    // markers' grips are not.
    virtual bool takesFocusOnPress() const { return false; }
    virtual void pressed() {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
};

// A vertical line over the picture's height with a grip a tenth of the way down; only the grip
// takes the mouse.
class UCverticalLine : public CursorMouse {
    Q_OBJECT
public:
    explicit UCverticalLine(QWidget* parent);
    QRect gripRect() const;

protected:
    bool takesMouseAt(QPointF point) const override { return gripRect().contains(point.toPoint()); }
    bool takesFocusOnPress() const override { return true; }
    void paintEvent(QPaintEvent* event) override;
};

// A 9 x 9 diamond marking one point: the outline at rest, filled once pressed until FillColor(0).
class UCCursor : public CursorMouse {
    Q_OBJECT
public:
    explicit UCCursor(QWidget* parent);
    // 0 the outline, 1 the filled diamond; the control goes back to 9 x 9 pixels.
    void FillColor(int16_t indexColor);
    int16_t shownPicture() const { return m_picture; }

signals:
    void LostFocus();

protected:
    bool takesFocusOnPress() const override { return true; }
    void pressed() override;
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int16_t m_picture = 0;
};

// The grip of a PEQ or segment marker: transparent, over its mark.
class CursorGrip : public CursorMouse {
    Q_OBJECT
public:
    explicit CursorGrip(QWidget* parent);
};

// The visible mark of a PEQ or segment marker: a circle or a rounded square, border and fill.
class CursorMark : public QWidget {
    Q_OBJECT
public:
    CursorMark(bool rounded, QWidget* parent);
    void setColours(uint32_t fill, uint32_t border);  // &H00BBGGRR; repaints only on change
    uint32_t fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_rounded;
    uint32_t m_fill = 0, m_border = 0x0000FFFF;
};

// The dotted line between the two segment markers; it takes no mouse.
class SegmentLine : public QWidget {
    Q_OBJECT
public:
    explicit SegmentLine(QWidget* parent);
    void setEnds(QPointF from, QPointF to);  // in the parent's pixels

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF m_from, m_to;
};

}  // namespace zaz::plots
