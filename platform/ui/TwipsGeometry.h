#pragma once
#include <QRectF>

class QWidget;

namespace platform {

// Places in twips held as floats. A panel 3520 twips high is 234.67 pixels: layout code that
// read its places back in pixels would stack a column a fraction of a pixel off per panel, so
// the twips last set are kept on the widget and read back as set. Pixels are the rounded twips.
QRectF twipsGeometry(const QWidget* widget);  // pixels x 15 when the widget was last placed in pixels
int pixelsOf(double twips);                    // the nearest pixel

// Each writes only when the new value differs from the current one, as the layouts require.
void setTwipsGeometry(QWidget* widget, const QRectF& twips);
void setTwipsLeft(QWidget* widget, double left);
void setTwipsTop(QWidget* widget, double top);
void setTwipsWidth(QWidget* widget, double width);
void setTwipsHeight(QWidget* widget, double height);

}  // namespace platform
