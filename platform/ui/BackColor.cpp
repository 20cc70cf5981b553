#include "platform/ui/BackColor.h"

#include "platform/ui/Units.h"

#include <QPalette>
#include <QWidget>

namespace platform {

void setBackColor(QWidget* widget, uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, bgrColor(bgr));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setForeColor(QWidget* widget, uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, bgrColor(bgr));
    widget->setPalette(palette);
}

}  // namespace platform
