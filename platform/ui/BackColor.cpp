/*
 * Puts stored colours into widget palettes, and chooses and applies a text ink. The choice
 * compares luminance contrasts; setTextInk then writes the ink to both the style sheet and the
 * palette, because a style sheet colour overrides the palette's.
 */
#include "platform/ui/BackColor.h"

#include "platform/ui/Units.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QRegularExpression>
#include <QWidget>

#include <cmath>

namespace platform {

void setBackColor(QWidget* widget, uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, bgrColor(bgr));
    widget->setPalette(palette);
    // Without this a child widget leaves its background unpainted and the parent shows through.
    widget->setAutoFillBackground(true);
}

void setForeColor(QWidget* widget, uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, bgrColor(bgr));
    widget->setPalette(palette);
}

namespace {

// Relative luminance of an sRGB colour, 0 for black to 1 for white.
double luminance(const QColor& c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

}  // namespace

QColor readableInk(const QColor& ground) {
    // Against black the ratio is (L + 0.05) / 0.05, against white 1.05 / (L + 0.05).
    const double l = luminance(ground);
    // The two ratios cross-multiplied. The choice turns at a luminance of about 0.179, so mid grey
    // 128 (about 0.216) gets black.
    return (l + 0.05) * (l + 0.05) >= 0.05 * 1.05 ? QColor(Qt::black) : QColor(Qt::white);
}

void setTextInk(QLabel* label, const QColor& ink) {
    // The name must follow the start or a semicolon, which leaves background-color alone; \1 puts
    // that semicolon back.
    static const QRegularExpression named(QStringLiteral("(^|;)\\s*color\\s*:[^;]*;?"));
    QString sheet = label->styleSheet();
    sheet.replace(named, QStringLiteral("\\1"));
    sheet = sheet.trimmed();
    if (!sheet.isEmpty() && !sheet.endsWith(QLatin1Char(';'))) sheet += QLatin1Char(';');
    sheet += QStringLiteral(" color: %1;").arg(ink.name());
    sheet = sheet.trimmed();
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
    if (label->palette().color(QPalette::WindowText) == ink) return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    label->setPalette(palette);
}

}  // namespace platform
