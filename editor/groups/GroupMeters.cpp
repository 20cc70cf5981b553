/*
 * Turns the meter bytes of one device into LEDs and level meters in the window of the group it
 * belongs to. DrawMeters finds the device's slot among the group's roles, skips the work when
 * neither the bytes nor the layout changed, and then draws one input strip and one or two output
 * strips. setLed feeds the LEDs of both layouts, while setBar moves only the meter of the layout
 * in use, with its size taken from the two scale functions.
 */
#include "editor/groups/GroupMeters.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroups.h"
#include "editor/editwindow/Meters.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace editor::GroupMeters {
namespace {

// Meter bytes of a status row: the flags byte, the dynamics bytes with their activity bit, and
// the level bytes of the inputs and outputs.
constexpr int kFlags = 0;
constexpr int kInputComp = 2;
constexpr int kOutputComp = 3;     // + output
constexpr int kOutputLimiter = 5;  // + output
constexpr int kInput1 = 7, kInput2 = 8, kInput3 = 9;
constexpr int kOutput1 = 10;       // + output
constexpr int kOutput2 = 12;       // + output

bool bit(uint8_t byte, int n) { return (byte >> n) & 1; }
// The low seven bits count half decibels up from -60 dB: 0 is -60, 100 is -10, 120 is 0 and 127 is
// +3.5. Bit 7 is masked off here because clip() reads it as the clip flag.
float levelDb(uint8_t byte) { return float(byte & 0x7F) / 2.0f - 60.0f; }
bool signal(uint8_t byte) { return levelDb(byte) > -60.0f; }
bool clip(uint8_t byte) { return bit(byte, 7); }

int wholeHalfEven(float value) { return int(std::nearbyint(value)); }

void setLed(QLabel* full, QLabel* compact, int picture) {
    Meters::DrawLed(full, picture);
    Meters::DrawLed(compact, picture);
}

// The compact layout lengthens a bar with the level. The full layout does the reverse: a cover
// lies over the painted column and shrinks as the level rises.
void setBar(int16_t group, FrmEditZelvoGroup& w, size_t e, uint8_t levelByte) {
    const float x = levelDb(levelByte);
    if (Groups::state().GroupWindowCompact[size_t(group)] == 1) {
        QLabel* bar = w.ImageVuMeter[e];
        if (x > -60.0f) {
            const int width = platform::twips(GroupMeterBarWidth(x));
            if (bar->x() != platform::twips(4130)) bar->move(platform::twips(4130), bar->y());
            if (bar->width() != width) bar->resize(width, bar->height());
            platform::setVisibleIfChanged(bar, true);
        } else {
            platform::setVisibleIfChanged(bar, false);
        }
        return;
    }
    QLabel* cover = w.LabelMeter[e];
    if (x > -60.0f) {
        const int h = GroupMeterCoverHeight(x);
        if (cover->height() != platform::twips(h)) cover->resize(cover->width(), platform::twips(h));
        // Only the height changes here, so the cover's lower edge rises and bares the column from
        // the bottom. Below 10 twips the cover is hidden altogether.
        platform::setVisibleIfChanged(cover, h >= 10);
    } else {
        platform::setVisibleIfChanged(cover, true);
        if (cover->y() != platform::twips(1590)) cover->move(cover->x(), platform::twips(1590));
        if (cover->height() != platform::twips(1530)) cover->resize(cover->width(), platform::twips(1530));
    }
}

}  // namespace

// The scale is linear in three pieces that meet at -30 dB (110 twips) and -10 dB (240 twips), so
// the bar does not jump there. A level of -20 dB gives 10 * 6.5 + 110 = 175.
int GroupMeterBarWidth(float x) {
    float w;
    if (x > 0) w = 465;
    else if (x > -10) w = (x + 10) * (225.0f / 10.0f) + 240;
    else if (x > -30) w = (x + 30) * (130.0f / 20.0f) + 110;
    else if (x > -60) w = (x + 60) * (105.0f / 30.0f) + 5;
    else w = 5;
    return wholeHalfEven(w);
}

// The same breakpoints as the bar, but falling: -30 dB gives 1150 and -10 dB gives 620. A level of
// -20 dB gives 1150 - 10 * 26.5 = 885 twips still covered.
int GroupMeterCoverHeight(float x) {
    float h;
    if (x > 0) h = 0;
    else if (x > -10) h = 620 - (x + 10) * 62;
    else if (x > -30) h = 1150 - (x + 30) * 26.5f;
    else if (x > -60) h = 1530 - (x + 60) * 380.0f / 30.0f;
    else h = 1530;
    return wholeHalfEven(h);
}

void DrawMeters(int16_t group, int16_t device, std::span<const uint8_t> row) {
    FrmEditZelvoGroup* w = ModGroups::View::windowOf(group);
    if (!w || device < 1 || device > kMaxDevices) return;
    const GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
    int slot = -1;
    for (int r = 0; r < 3 && slot < 0; ++r)
        if (g.Role[size_t(r)] == device) slot = r;
    if (slot < 0) return;
    // The highest byte read below is kOutput2 + 1 = 13, so a shorter row cannot be drawn.
    if (row.size() < 14) return;
    FrmEditZelvoGroup::MeterDrawn& drawn = w->meterDrawn[size_t(slot)];
    const int16_t compact = Groups::state().GroupWindowCompact[size_t(group)];
    if (drawn.valid && drawn.compact == compact && std::equal(drawn.row.begin(), drawn.row.end(), row.begin()))
        return;
    drawn.valid = true;
    drawn.compact = compact;
    std::copy_n(row.begin(), drawn.row.size(), drawn.row.begin());
    // Every strip is drawn whatever the layout, so a bridged row is laid out again after it.
    if (slot < 2) w->bridgeDrawn[size_t(slot)] = -1;
    const uint8_t flags = row[kFlags];
    // A slot owns three consecutive strip elements, input first: LEFT 0 to 2, RIGHT 3 to 5, SUB 6
    // and 7.
    const size_t first = size_t(3 * slot);

    // Input strip.
    setLed(w->ImageLedDown[first], w->ImageLedDown1[first], clip(row[kInput1]) ? 3 : signal(row[kInput1]) ? 2 : 0);
    const bool inputRed = clip(row[kInput2]) || clip(row[kInput3]) || bit(flags, 0);
    setLed(w->ImageLedUp[first], w->ImageLedUp1[first], inputRed ? 3 : bit(row[kInputComp], 7) ? 4 : 0);
    setBar(group, *w, first, row[kInput3]);

    // Output strips: the SUB slot shows the first output alone.
    const int outputs = slot == 2 ? 1 : 2;
    for (int o = 0; o < outputs; ++o) {
        const size_t e = first + 1 + size_t(o);
        const uint8_t level1 = row[size_t(kOutput1 + o)], level2 = row[size_t(kOutput2 + o)];
        // Flag bits 1 and 2 report overload of the first and second output, and bits 3 and 4 their
        // activity. Red wins over the activity picture when both apply.
        const bool overload = bit(flags, 1 + o);
        setLed(w->ImageLedDown[e], w->ImageLedDown1[e], clip(level1) || overload ? 3 : signal(level1) ? 2 : 0);
        const bool active = bit(flags, 3 + o) || bit(row[size_t(kOutputComp + o)], 7) || bit(row[size_t(kOutputLimiter + o)], 7);
        setLed(w->ImageLedUp[e], w->ImageLedUp1[e], clip(level2) || overload ? 3 : active ? 4 : 0);
        setBar(group, *w, e, level2);
    }
}

}  // namespace editor::GroupMeters
