/*
 * Runs the shared unit-limit check on a SAT image and hands its result on as the editor's fault
 * type.
 */
#include "editor/editwindow/SatParamRanges.h"

#include "common/UnitValues.h"

namespace editor::SatParamRanges {

std::optional<Fault> FirstOutOfRange(const DeviceImages::SatParamImage& params, int kind) {
    return ParamRanges::fromTable(common::UnitValues::firstSatFault(params, kind));
}

}  // namespace editor::SatParamRanges
