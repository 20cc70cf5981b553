/*
 * Gives the placeholder plot its background colour when it is constructed.
 */
#include "zaz/plots/PlotStandIn.h"

#include "platform/ui/BackColor.h"

namespace zaz::plots {

PlotStandIn::PlotStandIn(QWidget* parent) : QWidget(parent) { platform::setBackColor(this, 0x00404040); }

}  // namespace zaz::plots
