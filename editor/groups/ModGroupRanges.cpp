#include "editor/groups/ModGroups.h"

#include "editor/devicemodel/GroupTable.h"
#include "editor/editwindow/FamilyValues.h"

// What a group record may hold where the group window shows it: its members are given these
// values as they are at their next connect, while the window would show them clamped.
namespace editor::ModGroups {

std::optional<ParamRanges::Fault> FirstOutOfRange(const GroupRecord& g) {
    ParamRanges::Checker c;
    c.value(g.Mute, 0, 1, -1, QStringLiteral("mute"));
    c.value(g.GainOffset, 0, kGroupFaderMax - 1, -1, QStringLiteral("gain offset"));
    for (int tab = 0; tab < 2; ++tab) {
        const std::array<uint8_t, 3>& d = tab == 0 ? g.SatDelayOffset : g.SubDelayOffset;
        const QString what = tab == 0 ? QStringLiteral("L/R delay") : QStringLiteral("SUB delay");
        c.value(d[0] * 256 + d[1], 0, kGroupDelayCoarseMax[tab], -1, what);
        c.value(d[2], 0, FamilyValues::kDelayFineMax, -1, what + " fine steps");
    }
    for (size_t b = 0; b < g.EqType.size(); ++b)
        c.peqBand({g.EqFreqHi[b], g.EqFreqLo[b], g.EqQ[b], g.EqGain[b]}, {-1, -1, -1},
                  QStringLiteral("EQ band %1").arg(b + 1));
    return c.result();
}

}  // namespace editor::ModGroups
