/*
 * Builds and paints small controls used across the SAT edit window and takes the values typed into
 * its numeric boxes. A key press passes through the event filter of its box, and Enter runs the
 * callback given by the owner. From there takeFaderEntry or enterFrequency either puts the old
 * value back and returns false, or moves the slider or fills the byte pair and returns true, which
 * tells the caller to go on and use the value.
 */
#include "editor/sat/EditSatFamilyControls.h"

#include "platform/ui/UCUpDown.h"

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
#include <QSignalBlocker>
#include <QSlider>

namespace editor::EditSatFamilyControls {

using platform::twipsRect;

void makeSwitch(QWidget* parent, const QString& labelName, const QString& shapeName, const QString& caption, int l,
                int t, int w, int h, platform::ClickableLabel*& label, platform::Shape*& shape) {
    // The shape is created before the label, so Qt stacks the label above it: the label takes the
    // clicks while the lamp shows through.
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
    // The field is also the filter's QObject parent, so the filter is deleted with it and callers
    // need not keep the pointer they got from new.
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
    // Returning true keeps the key from the line edit; an unhandled key goes on to normal editing.
    return handled;
}

void applyEditWindowLook(QWidget* window, QColor background) {
    window->setAutoFillBackground(true);
    QPalette p = window->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, QColor(192, 192, 192));
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::white);
    window->setPalette(p);
    QFont f = window->font();
    f.setPointSize(8);
    window->setFont(f);
    // The border rule matches only frames whose dynamic property "framed" is true. Qt tests this
    // when the style is applied, so a property set later needs a repolish.
    window->setStyleSheet(QStringLiteral(
        "QFrame[framed=\"true\"] { border: 1px solid rgb(82,99,131); border-radius: 4px; }"
        "QLineEdit { background: black; color: white; border: 1px solid rgb(130,129,132); padding: 0px; }"
        "QRadioButton, QCheckBox { color: rgb(192,192,192); }"));
}

// sinks[0] must already exist, because the other four copy its geometry. Slots already filled are
// skipped, so a repeated call adds nothing.
void loadTextFocus(std::array<QLineEdit*, 5>& sinks, QWidget* holder) {
    for (int i = 1; i < 5; ++i) {
        if (sinks[size_t(i)]) continue;
        auto* sink = new QLineEdit(holder);
        sink->setObjectName(QStringLiteral("TextFocus(%1)").arg(i));
        sink->setGeometry(sinks[0]->geometry());
        sink->show();
        sink->raise();
        sinks[size_t(i)] = sink;
    }
}

// With its signals blocked the slider runs no connected handler, so the caller must do any
// follow-up itself, as EditWindowLevels does by calling loadGain afterwards.
void setSliderQuietly(QSlider* slider, int position) {
    const QSignalBlocker block(slider);
    slider->setValue(position);
}

bool takeFaderEntry(QLineEdit* box, QSlider* slider, const std::optional<ModEditSat::Entry>& entry, int maximum,
                    const QString& restoreText) {
    if (!entry) {
        ModEditSat::ShowWrongValue();
        box->setText(restoreText);
        return false;
    }
    if (entry->clampedText) box->setText(*entry->clampedText);
    // Position and entry index run in opposite directions: with a maximum of 192, index 131 lands
    // on position 61.
    setSliderQuietly(slider, maximum - entry->index);
    return true;
}

platform::UCUpDown* makeUpDown(QWidget* parent, const QString& name, int l, int t, int w, int h, int16_t max) {
    auto* arrows = new platform::UCUpDown(parent, platform::UCUpDown::Look::Vertical);
    arrows->setObjectName(name);
    arrows->setGeometry(platform::twipsRect(l, t, w, h));
    arrows->SetRange(0, max, 0);
    return arrows;
}

QPixmap buttonPicture(const QString& symbol, int wTwips, int hTwips, QColor face) {
    QPixmap p(platform::twips(wTwips), platform::twips(hTwips));
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(131, 99, 82));
    painter.setBrush(face);
    // The half-pixel inset puts the one-pixel pen on pixel centres, so the outline stays sharp and
    // is not cut off at the edge.
    painter.drawRoundedRect(QRectF(p.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setPen(QColor(230, 230, 230));
    painter.drawText(p.rect(), Qt::AlignCenter, symbol);
    return p;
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
    // The split leaves its result in the shared CmdParamBuffer, so the two low bytes are copied
    // out at once. 1000 Hz gives hi 3 and lo 232, since 3 * 256 + 232 = 1000.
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
    // With limits of 20 and 20000, a typed 25000 becomes 20000 in the box and is stored as 78 and
    // 32. A value inside the limits leaves the box as typed.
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
