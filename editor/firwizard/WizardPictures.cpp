#include "editor/firwizard/WizardPictures.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QPainter>

namespace editor::firwizard {

QPixmap optionPicture(bool on) {
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(192, 192, 192));
    g.setBrush(on ? QColor(255, 127, 39) : QColor(64, 64, 64));
    g.drawEllipse(1, 1, 10, 10);
    return p;
}

QPixmap checkPicture(bool on) {
    QPixmap p(16, 16);
    p.fill(QColor(32, 32, 32));
    QPainter g(&p);
    g.setPen(QColor(192, 192, 192));
    g.drawRect(1, 1, 13, 13);
    if (on) {
        g.setPen(QPen(QColor(255, 127, 39), 2));
        g.drawLine(4, 8, 7, 11);
        g.drawLine(7, 11, 12, 4);
    }
    return p;
}

QPixmap buttonPicture(int widthPx, int heightPx) {
    QPixmap p(std::max(widthPx, 1), std::max(heightPx, 1));
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(120, 120, 120));
    g.setBrush(QColor(60, 60, 60));
    g.drawRoundedRect(QRectF(0.5, 0.5, p.width() - 1.0, p.height() - 1.0), 4, 4);
    return p;
}

QString colourSheet(uint32_t bgr) {
    return QStringLiteral("color: #%1; background: transparent;").arg(platform::bgrColor(bgr).name().mid(1));
}

QString indexedName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QLabel* makeCaption(QWidget* parent, const QString& name, const QString& text, QRect twips, uint32_t bgr, bool wrap) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(twips);
    label->setWordWrap(wrap);
    label->setStyleSheet(colourSheet(bgr));
    return label;
}

platform::ClickableLabel* makeLink(QWidget* parent, const QString& name, const QString& text, QRect twips, uint32_t bgr,
                                   bool wrap) {
    auto* label = new platform::ClickableLabel(parent);
    label->setObjectName(name);
    label->setText(text);
    label->setGeometry(twips);
    label->setWordWrap(wrap);
    label->setStyleSheet(colourSheet(bgr));
    label->setHandCursor(true);
    return label;
}

platform::ClickableImage* makeImage(QWidget* parent, const QString& name, QRect twips) {
    auto* picture = new platform::ClickableImage(parent);
    picture->setObjectName(name);
    picture->setGeometry(twips);
    picture->setHandCursor(true);
    return picture;
}

}  // namespace editor::firwizard
