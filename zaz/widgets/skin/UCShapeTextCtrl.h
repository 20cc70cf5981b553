#pragma once
#include "zaz/widgets/skin/SkinFace.h"

#include <QString>
#include <QWidget>

#include <cstdint>

namespace zaz {

class NumberTextBox;

// A number box in a skinned frame: a grey border with cut corners around a black inside. The
// owner reads what Enter reports and judges it; a refused key is reported by itself and the box
// shows `valText` again.
class UCShapeTextCtrl : public QWidget {
    Q_OBJECT
public:
    explicit UCShapeTextCtrl(QWidget* parent = nullptr);

    NumberTextBox* Text1 = nullptr;
    QString valText;  // the text last set, which a refused key puts back

    // Sizes in twips; a font size below 8 is taken as 8.
    void Inizialize(int16_t tFontSize, const QString& tText, bool tDecimal, float tHeight, float tWidth);
    void Text(const QString& tText);
    void Enabled(bool tEnable);  // the box only; the frame stays as it is

    const SkinFace& face() const { return m_face; }

signals:
    // Enter: the box's text without its outer blanks; a refused key: that key's character.
    void TextEntered(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawFace(QSize inner);

    int16_t m_fontSize = 8;
    SkinFace m_face;
    FaceRedraw m_redraw;
};

}  // namespace zaz
