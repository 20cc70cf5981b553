#pragma once
#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;

namespace platform {

// What the flat button and the combo faces share: a drawn face with a caption label as wide as
// its text, the face's own colour outside the rounded corners, and a click anywhere on it that
// raises Click while enabled. Disabling changes the pointer and the clicks, never the look.
class CaptionFace : public QWidget {
    Q_OBJECT
public:
    bool myEnable = true;
    QString MyCaption;

    // Writes the caption; it keeps its left edge and grows or shrinks to the right.
    void cCaption(const QString& tCaption);
    void eEnabled(bool tEnable);  // the pointing hand when enabled, the default arrow when not

signals:
    void Click();

protected:
    CaptionFace(QWidget* parent, const QString& captionName, bool boldCaption);
    QLabel* captionLabel() const { return m_caption; }
    // What each Initialize sets before placing the caption. Colours are &H00BBGGRR values.
    void setUp(const QString& toolTip, bool enable, uint32_t backColor, uint32_t foreColor, int16_t fontSize);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_caption = nullptr;
    bool m_pressInside = false;
};

}  // namespace platform
