/*
 * A coloured face holding a caption label, which together act as one button. The face handles the
 * mouse itself and raises Click on release, if the press began on it and myEnable is set by then.
 */
#include "platform/ui/CaptionFace.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QMouseEvent>

namespace platform {

CaptionFace::CaptionFace(QWidget* parent, const QString& captionName, bool boldCaption) : QWidget(parent) {
    setAutoFillBackground(true);
    // A window that colours its frames by style sheet would colour the caption's label too.
    setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(captionName);
    // Lets presses on the text reach the face's own handlers.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setBold(boldCaption);
    m_caption->setFont(font);
}

// Comes before cCaption, which sizes the label by the font set here; a later font change would
// leave the label at its old size.
void CaptionFace::setUp(const QString& toolTip, bool enable, uint32_t backColor, uint32_t foreColor, int16_t fontSize) {
    setToolTip(toolTip);
    eEnabled(enable);
    setBackColor(this, backColor);
    QPalette text = m_caption->palette();
    text.setColor(QPalette::WindowText, bgrColor(foreColor));
    m_caption->setPalette(text);
    QFont font = m_caption->font();
    font.setPointSize(fontSize);
    m_caption->setFont(font);
}

void CaptionFace::cCaption(const QString& tCaption) {
    m_caption->setText(tCaption);
    MyCaption = tCaption;
    const QSize text = m_caption->sizeHint();
    setTwipsGeometry(m_caption, QRectF(twipsGeometry(m_caption).topLeft(), QSizeF(toTwips(text.width()), toTwips(text.height()))));
}

void CaptionFace::eEnabled(bool tEnable) {
    // QWidget's own enabled state is left alone, since Qt would grey the caption; the release
    // handler reads this flag instead.
    myEnable = tEnable;
    setPointerCode(this, tEnable ? 99 : 0);
}

// Pressing another button while the left one is held clears the mark, so no click follows.
void CaptionFace::mousePressEvent(QMouseEvent* event) { m_pressInside = event->button() == Qt::LeftButton; }

void CaptionFace::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release on the face, as the window system counts one.
    const bool click = m_pressInside && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressInside = false;
    if (click && myEnable) emit Click();
}

}  // namespace platform
