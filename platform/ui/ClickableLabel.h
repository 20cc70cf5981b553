#pragma once
#include <QLabel>

namespace platform {

// A label that reports clicks, double clicks and the drag gestures of its press, move and
// release, in the label's own pixel coordinates. Windows use it for texts, pictures and the
// transparent hit areas laid over drawn buttons.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

    // A transparent label paints nothing of its own background, so the shapes under it show.
    void setTransparent(bool transparent);
    // The hand pointer that every clickable control of the programs shows.
    void setHandCursor(bool hand);

signals:
    void clicked();
    void doubleClicked();
    void pressed(Qt::MouseButton button, QPoint pos);
    void moved(Qt::MouseButtons buttons, QPoint pos);
    void released(Qt::MouseButton button, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_pressInside = false;
};

// A picture that reports clicks: the same label holding a pixmap scaled to its size.
class ClickableImage : public ClickableLabel {
    Q_OBJECT
public:
    explicit ClickableImage(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }

private:
    QPixmap m_picture;
};

}  // namespace platform
