/*
 * Builds one StateImages by value from literals and loop indexes alone, so two calls give equal
 * images and a caller may change its own copy. Numbers and the grid texts that show them are set
 * separately, and nothing here derives one from the other: they agree because the literals do.
 * Whoever changes a band, filter or range must therefore change its row text and LastRow, the
 * index of the last row in use, as well.
 */
#pragma once
#include "zaz/state/StateFiles.h"

// State images as the tests of the state and correction files fill them.
namespace zaz::test {

using namespace zaz::state;

// Images with a value in every field that no default has.
inline StateImages everyFieldSet() {
    StateImages s;
    s.DeviceState = {1, 0, 0, 123, -1, -1, 4};
    s.ParamState = {1, 2, 12.5};
    s.IrCutState = {0, -0.011, 0.21, -0.012, 0.22, -0.004, 0.006, -0.0045, 0.0065, 27, 31};
    s.ZazFirState = {1024, 7.25, -1, 0, 0, 0, -1};
    s.ZazIir = {{44100, 12, 9.5, -11.0}, 0};
    s.Peq.Header = {-1, -12.5, 2};
    // The index keeps the ten filters apart, so a swapped or repeated one shows: filter 0 is {0,
    // 0, 40, -3, 1.5}, filter 9 is {-1, 0, 49, 6, 1.5}.
    for (size_t i = 0; i < 10; ++i)
        s.Peq.Filters[i] = {int16_t(i % 2 ? -1 : 0), 0, 40.0 + double(i), -3.0 + double(i), 1.5};
    s.Peq.EqRows.Rows[0] = {"40", "-3", "1.5", -1, -1, 0};
    s.Peq.EqRows.LastRow = 0;
    s.Peq.SegRows.Rows[0] = {"20", "200", "-1.5", -1, -1, 0};
    s.Peq.SegRows.Rows[1] = {"200", "2000", "2", -1, -1, -1};
    s.Peq.SegRows.LastRow = 1, s.Peq.SegRows.SelRow = 1;
    s.Peq.TargetModified = -1, s.Peq.PresetIndex = 2, s.Peq.PresetName = "Room ä 房间";
    // Stored by column, not by segment: the second entries 200, 2000 and 2 together are segment
    // row 1 above.
    s.Peq.StoredTargetCurve = {{20, 200}, {200, 2000}, {-1.5, 2}};
    for (size_t i = 0; i < 10; ++i) s.PostPeq.Filters[i] = {-1, 0, 100.0 * double(i + 1), 1.0, 0.7};
    s.PostPeq.PostRows.Rows[0] = {"100", "1", "0.7", -1, -1, 0};
    s.PostPeq.PostRows.LastRow = 0;
    s.PostPeq.PostTargetModified = -1, s.PostPeq.PresetIndex = 1, s.PostPeq.PresetName = "Post";
    s.MagnCorr.Range = {0, 0, -1, 250, 9000, {}};
    s.PhaseCorr.Range = {-1, 0, 0, 150, 700, {}};
    for (size_t i = 0; i < 10; ++i) {
        s.MagnCorr.Range.Bands[i] = {500.0 + double(i), 0.5, 0.5};
        s.PhaseCorr.Range.Bands[i] = {600.0 + double(i), 0.25, 1.0};
    }
    s.MagnCorr.BandRows.Rows[0] = {"500", "1/2", "50", -1, -1, 0};
    s.MagnCorr.BandRows.LastRow = 0;
    // Band and row differ in order and unit: band 0 {600, 0.25, 1.0} has the amount before the
    // width, its row the width "1" before the percentage "25".
    s.PhaseCorr.BandRows.Rows[0] = {"600", "1", "25", -1, -1, 0};
    s.PhaseCorr.BandRows.LastRow = 0;
    s.SmoothMagn.Ranges = {{0, 500}, {500, 24000}, {0.166, 0.333}};
    s.SmoothMagn.Rows.Rows[0] = {"0", "500", "1/6", -1, -1, 0};
    s.SmoothMagn.Rows.Rows[1] = {"500", "24000", "1/3", -1, -1, 0};
    s.SmoothMagn.Rows.LastRow = 1;
    s.SmoothPhase.Ranges = {{100}, {1000}, {1.0}};
    s.SmoothPhase.Rows.Rows[0] = {"100", "1000", "1/1", -1, -1, 0};
    s.SmoothPhase.Rows.LastRow = 0;
    s.SavedSessionName = "Session 7";
    s.AsioSelection = {2, 1, 3};
    return s;
}

}  // namespace zaz::test
