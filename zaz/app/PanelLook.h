#pragma once
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QString>

#include <cstdint>
#include <functional>

// How the calculate page's option labels and shapes show their state: window colour values in
// blue-green-red order turned into style sheets, with the value kept as a property the way the
// program reads it back; and the clicks of plain caption labels.
namespace zaz::PanelLook {

constexpr uint32_t kOrange = 0x1CA0FA;  // selected or switched on
constexpr uint32_t kUnselectedFill = 0x646464, kUnselectedBorder = 0x836352;
constexpr uint32_t kSwitchedOff = 0xA0A0A0, kNotApplying = 0x808080;

inline QString hex(uint32_t bgr) {
    return QStringLiteral("#%1%2%3")
        .arg(bgr & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

inline void setForeColor(QLabel* label, uint32_t bgr) {
    label->setStyleSheet(QStringLiteral("color: %1;").arg(hex(bgr)));
    label->setProperty("ForeColor", bgr);
}

// A label drawn as its shape: fill and border.
inline void setShape(QLabel* label, uint32_t fill, uint32_t border) {
    label->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid %2; color: #FFFFFF;").arg(hex(fill), hex(border)));
    label->setProperty("FillColor", fill);
}

// Clicks on a plain caption label: a left button's release.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> click) : QObject(parent), m_click(std::move(click)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_click();
        return false;
    }

private:
    std::function<void()> m_click;
};

inline void onCaptionClick(QLabel* label, std::function<void()> click) {
    label->installEventFilter(new ClickFilter(label, std::move(click)));
}

}  // namespace zaz::PanelLook
