#include "editor/sat/EditSatFamilyControls.h"

#include <QPainter>

#include "editor/devicemodel/ParamBytes.h"
#include "editor/sat/ModEditSat.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/Units.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace editor::EditSatFamilyControls {

using platform::twipsRect;

void makeSwitch(QWidget* parent, const QString& labelName, const QString& shapeName, const QString& caption, int l,
                int t, int w, int h, platform::ClickableLabel*& label, platform::Shape*& shape) {
    shape = new platform::Shape(parent);
    shape->setObjectName(shapeName);
    shape->setGeometry(twipsRect(l, t, w, h));
    platform::showSwitchLook(shape, false);
    label = new platform::ClickableLabel(parent);
    label->setObjectName(labelName);
    label->setText(caption);
    label->setGeometry(twipsRect(l, t, w, h));
    label->setAlignment(Qt::AlignCenter);
    label->setTransparent(true);
    label->setHandCursor(true);
    label->setStyleSheet(QStringLiteral("color: black;"));
}

NumericEntryFilter::NumericEntryFilter(QLineEdit* field, int16_t allowDecimal, std::function<void()> onEnter)
    : QObject(field), m_field(field), m_allowDecimal(allowDecimal), m_onEnter(std::move(onEnter)) {
    field->installEventFilter(this);
}

bool NumericEntryFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_field || event->type() != QEvent::KeyPress) return false;
    bool handled = false;
    const int16_t enter =
        platform::Locale::filterNumericKeyPress(*m_field, *static_cast<QKeyEvent*>(event), m_allowDecimal, 1, handled);
    if (enter == 1) {
        m_onEnter();
        return true;
    }
    return handled;
}

QPixmap arrowPicture(bool up, bool pressed) {
    QPixmap p(platform::twips(450), platform::twips(330));
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(131, 99, 82));
    painter.setBrush(pressed ? QColor(250, 160, 28) : QColor(100, 100, 100));
    painter.drawRoundedRect(QRectF(p.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    const qreal w = p.width(), h = p.height();
    QPolygonF arrow;
    if (up) arrow << QPointF(w / 2, h * 0.2) << QPointF(w * 0.75, h * 0.75) << QPointF(w * 0.25, h * 0.75);
    else arrow << QPointF(w * 0.25, h * 0.25) << QPointF(w * 0.75, h * 0.25) << QPointF(w / 2, h * 0.8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 20));
    painter.drawPolygon(arrow);
    return p;
}

void storeFrequency(uint8_t& hi, uint8_t& lo, double hz) {
    ParamBytes::SplitLongToBytes(hz, 0);
    hi = ParamBytes::state().CmdParamBuffer[2];
    lo = ParamBytes::state().CmdParamBuffer[3];
}

bool enterFrequency(QLineEdit* box, uint8_t& hi, uint8_t& lo, int minHz, int maxHz) {
    const std::optional<double> value = ModEditSat::parseEntryNumber(box->text());
    if (!value) {
        ModEditSat::ShowWrongValue(QStringLiteral("  不正确的频率值"));
        box->setText(QString::number(hi * 256 + lo));
        return false;
    }
    double hz = *value;
    if (hz > maxHz) {
        hz = maxHz;
        box->setText(QString::number(maxHz));
    } else if (hz < minHz) {
        hz = minHz;
        box->setText(QString::number(minHz));
    }
    storeFrequency(hi, lo, hz);
    return true;
}

}  // namespace editor::EditSatFamilyControls
