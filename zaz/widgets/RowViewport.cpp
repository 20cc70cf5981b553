/*
 * Slides a frame of list rows inside a clipping frame to match a scroll bar's position. The bar
 * holds the only copy of that position. User input reaches showPosition through the bar's two
 * signals, while fit and ChangeVScroll write the bar and then move the rows themselves, because
 * writing a bar property emits nothing.
 */
#include "zaz/widgets/RowViewport.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/TwipsGeometry.h"
#include "zaz/widgets/UCvScroll.h"

#include <QWidget>
#include <algorithm>

namespace zaz {

RowViewport RowViewport::create(QWidget* owner, const QString& barName) {
    RowViewport v;
    v.FrameBase = new QWidget(owner);
    v.FrameBase->setObjectName(QStringLiteral("FrameBase"));
    platform::setBackColor(v.FrameBase, 0x202020);
    v.FrameMobile = new QWidget(v.FrameBase);
    v.FrameMobile->setObjectName(QStringLiteral("FrameMobile"));
    platform::setBackColor(v.FrameMobile, 0x202020);
    v.bar = new UCvScroll(owner);
    v.bar->setObjectName(barName);
    // The lambdas copy the struct, so its three pointers have to be set before this point.
    QObject::connect(v.bar, &UCvScroll::ValueChanged, owner, [v](int32_t value) { v.showPosition(value); });
    QObject::connect(v.bar, &UCvScroll::ValueScrollChanged, owner, [v] { v.showPosition(v.bar->ucmValue()); });
    return v;
}

int32_t RowViewport::fit(int rowsInUse) const {
    int32_t position = 0;
    if (rowsInUse > kRowsShown) {
        // With 8 rows in use the maximum is 3, and a bar standing at 5 is pulled back to 3.
        const int32_t maximum = rowsInUse - kRowsShown;
        if (bar->ucmMax() != maximum) bar->setUcmMax(maximum);
        position = std::min(bar->ucmValue(), maximum);
    }
    if (bar->ucmValue() != position) bar->setUcmValue(position);
    showPosition(position);
    return position;
}

void RowViewport::ChangeVScroll(int16_t IncDecr) const {
    int32_t position = bar->ucmValue();
    if (IncDecr > 0 && position < bar->ucmMax()) ++position;
    else if (IncDecr < 0 && position > 0) --position;
    else return;
    bar->setUcmValue(position);
    showPosition(position);
}

void RowViewport::showPosition(int32_t position) const {
    platform::setTwipsTop(FrameMobile, -kRowPitch * float(position));
}

}  // namespace zaz
