#include "platform/ui/UCCombo.h"

#include "platform/ui/Units.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {
constexpr uint32_t kFrameColor = 0x848182;
}

UCCombo::UCCombo(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void UCCombo::Initialize(const QString& caption, uint32_t backColor, uint32_t foreColor, int widthTwips,
                         int heightTwips, int fontSize) {
    m_caption = caption;
    m_back = backColor;
    m_fore = foreColor;
    m_index = -1;
    QFont f = font();
    f.setPointSize(fontSize);
    setFont(f);
    resize(twips(widthTwips), twips(heightTwips));
    setEnabled(true);
    update();
}

void UCCombo::setItems(const QStringList& items) {
    m_items = items;
    if (m_index >= m_items.size()) m_index = -1;
    update();
}

void UCCombo::cCaption(const QString& text) {
    if (m_caption == text && m_index == -1) return;
    m_caption = text;
    m_index = -1;
    update();
}

void UCCombo::setListIndex(int index) {
    const int wanted = index >= 0 && index < m_items.size() ? index : -1;
    if (wanted == m_index) return;
    m_index = wanted;
    update();
}

QString UCCombo::text() const { return m_index >= 0 ? m_items[m_index] : m_caption; }

void UCCombo::eEnabled(int16_t enable) { setEnabled(enable != 0); }

void UCCombo::choose(int index) {
    if (index < 0 || index >= m_items.size()) return;
    setListIndex(index);
    emit ItemSelected(index);
}

void UCCombo::showList() {
    if (m_items.isEmpty()) return;
    if (!m_menu) m_menu = new QMenu(this);
    m_menu->clear();
    for (int i = 0; i < m_items.size(); ++i) {
        QAction* action = m_menu->addAction(m_items[i]);
        action->setCheckable(true);
        action->setChecked(i == m_index);
        connect(action, &QAction::triggered, this, [this, i] { choose(i); });
    }
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void UCCombo::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) showList();
}

void UCCombo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(bgrColor(kFrameColor));
    painter.setBrush(bgrColor(m_back));
    painter.drawRoundedRect(r, 3, 3);
    const qreal arrow = height() * 0.8;
    painter.setPen(isEnabled() ? bgrColor(m_fore) : QColor(128, 128, 128));
    painter.drawText(QRectF(4, 0, width() - arrow - 6, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    QPainterPath path;
    const qreal cx = width() - arrow / 2 - 2, cy = height() / 2.0;
    path.moveTo(cx - 4, cy - 2);
    path.lineTo(cx + 4, cy - 2);
    path.lineTo(cx, cy + 3);
    path.closeSubpath();
    painter.fillPath(path, isEnabled() ? bgrColor(m_fore) : QColor(128, 128, 128));
}

}  // namespace platform
