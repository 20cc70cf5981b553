/*
 * Runs the shared unit-value check on a SUB image and converts its first fault.
 */
#include "editor/editwindow/SubParamRanges.h"

#include "common/UnitValues.h"

namespace editor::SubParamRanges {

std::optional<Fault> FirstOutOfRange(const DeviceImages::SubParamImage& params) {
    return ParamRanges::fromTable(common::UnitValues::firstSubFault(params));
}

}  // namespace editor::SubParamRanges
