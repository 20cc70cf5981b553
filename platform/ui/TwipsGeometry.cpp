/*
 * Keeps a widget's fractional twips beside its whole-pixel geometry. The setters store the twips
 * in a dynamic property and derive the pixels from them; the reader uses the property while its
 * pixels still match the widget.
 */
#include "platform/ui/TwipsGeometry.h"

#include "platform/ui/Units.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace platform {

namespace {
constexpr char kTwipsProperty[] = "twipsGeometry";

}  // namespace

// Halves round away from zero; 3520 twips are 234.67 pixels and give 235.
int pixelsOf(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }

namespace {
QRect pixelRect(const QRectF& twips) {
    return QRect(pixelsOf(twips.left()), pixelsOf(twips.top()), pixelsOf(twips.width()), pixelsOf(twips.height()));
}
}  // namespace

QRectF twipsGeometry(const QWidget* widget) {
    const QVariant kept = widget->property(kTwipsProperty);
    if (kept.isValid()) {
        const QRectF twips = kept.toRectF();
        // A mismatch means the widget was since placed in pixels, so the kept twips are stale.
        if (pixelRect(twips) == widget->geometry()) return twips;
    }
    const QRect g = widget->geometry();
    return QRectF(toTwips(g.x()), toTwips(g.y()), toTwips(g.width()), toTwips(g.height()));
}

void setTwipsGeometry(QWidget* widget, const QRectF& twips) {
    if (twipsGeometry(widget) == twips) return;
    // Stored before setGeometry, whose resize event may run a handler that reads twipsGeometry.
    widget->setProperty(kTwipsProperty, twips);
    const QRect pixels = pixelRect(twips);
    if (widget->geometry() != pixels) widget->setGeometry(pixels);
}

namespace {
template <typename Change>
void changeTwips(QWidget* widget, Change change) {
    QRectF g = twipsGeometry(widget);
    change(g);
    setTwipsGeometry(widget, g);
}
}  // namespace

// moveLeft and moveTop keep the size, while setWidth and setHeight keep the top left corner.
void setTwipsLeft(QWidget* widget, double left) { changeTwips(widget, [left](QRectF& g) { g.moveLeft(left); }); }
void setTwipsTop(QWidget* widget, double top) { changeTwips(widget, [top](QRectF& g) { g.moveTop(top); }); }
void setTwipsWidth(QWidget* widget, double width) { changeTwips(widget, [width](QRectF& g) { g.setWidth(width); }); }
void setTwipsHeight(QWidget* widget, double height) { changeTwips(widget, [height](QRectF& g) { g.setHeight(height); }); }

}  // namespace platform
