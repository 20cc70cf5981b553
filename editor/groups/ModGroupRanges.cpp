#include "editor/groups/ModGroups.h"

#include "common/UnitValues.h"
#include "editor/devicemodel/GroupTable.h"

#include <algorithm>

// A group record's values go to its members as they are at their next connect: it holds only what
// its members can hold.
namespace editor::ModGroups {

namespace {

common::UnitValues::GroupValues valuesOf(const GroupRecord& g) {
    common::UnitValues::GroupValues v;
    v.mute = g.Mute;
    v.gainOffset = g.GainOffset;
    std::copy(g.SatDelayOffset.begin(), g.SatDelayOffset.end(), v.satDelay);
    std::copy(g.SubDelayOffset.begin(), g.SubDelayOffset.end(), v.subDelay);
    std::copy(g.EqType.begin(), g.EqType.end(), v.eqType);
    std::copy(g.EqFreqHi.begin(), g.EqFreqHi.end(), v.eqFreqHigh);
    std::copy(g.EqFreqLo.begin(), g.EqFreqLo.end(), v.eqFreqLow);
    std::copy(g.EqQ.begin(), g.EqQ.end(), v.eqQ);
    std::copy(g.EqGain.begin(), g.EqGain.end(), v.eqGain);
    return v;
}

}  // namespace

std::optional<ParamRanges::Fault> FirstOutOfRange(const GroupRecord& g) {
    return ParamRanges::fromTable(common::UnitValues::firstGroupFault(valuesOf(g)));
}

std::vector<common::UnitValues::Fault> OutOfRange(const GroupRecord& g) {
    return common::UnitValues::groupFaults(valuesOf(g));
}

}  // namespace editor::ModGroups
