// The editing cursors of a calculate plot: where they stand, when they show, and the steps of
// their drags. Rows and filters are read from the correction below the plots; what a drag changes
// goes to the window as an event.
#include "zaz/plots/PlotCalcolateModel.h"

#include "platform/base/Rounding.h"
#include "platform/numeric/NumberText.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <cmath>

namespace zaz::plots {

namespace {

namespace S = zaz::state;
using platform::roundHalfEvenTo;

S::ZazGridTables& tables() { return S::gridTables(); }
// The row flags are 16-bit integers, so any nonzero value, -1 as well as 1, counts as set.
bool flag(int16_t value) { return value != 0; }

const S::ZazGridTable& peqTable(bool post) { return post ? tables().TabEQpostTarget : tables().TabEQTarget; }
const S::ZazGridTable& smoothTable(bool phase) { return phase ? tables().TabSmoothPhase : tables().TabSmoothMagn; }

// The band table the points of a family show: the engine's own while its automatic bands are on.
const S::ZazGridTable& pointTable(bool phase) {
    // Magnitude and phase have separate switches, so one family can show the engine's bands while
    // the other shows its own. The choice is made anew on each call and is kept nowhere.
    const auto& set = S::correctionState().ZazSetup;
    if (phase) return set.corrRangePhase.autoBands ? tables().TabAutoZAZPhase : tables().TabZAZPhase;
    return set.corrRangeMagn.autoBands ? tables().TabAutoZAZMagn : tables().TabZAZMagn;
}

// Null for an index below 0 or past the last row, which is how a table shorter than the ten
// markers is handled. The pointer leads into the table itself, so use it before any event goes out
// that may change the rows.
const S::ZazGridRow* rowOf(const S::ZazGridTable& table, int16_t i) {
    if (i < 0 || size_t(i) >= table.Rows.size()) return nullptr;
    return &table.Rows[size_t(i)];
}

// An empty result stands for text that is not a number. Callers have to keep that apart from a
// real 0, which is a valid frequency, slope or percentage text.
std::optional<double> number(const std::string& text) { return platform::numeric::ParseDecimal(text); }

// Grid row i and filter i describe the same marker: the row gives the flags, the filter the
// frequency and gain. The two lists may differ in length, hence the null.
const platform::roomeq::PeqFilter* filterOf(bool post, int16_t i) {
    const auto& set = S::correctionState().ZazSetup;
    const auto& filters = post ? set.postEq.filters : set.target.filters;
    if (i < 0 || size_t(i) >= filters.size()) return nullptr;
    return &filters[size_t(i)];
}

// The palette is read at each call, but the result is stored in a marker's fill, so a changed
// palette shows once the fills are set again. A fill of 0 marks an unselected marker.
uint32_t familyColour(bool post) { return ModZAZPlotCalcolate::state().CurvePalette[post ? 9 : 8]; }

void setVisible(Place& place, bool visible) { place.visible = visible; }

}  // namespace

// Mode 1 reads the post table, every other mode the target table. The selection is looked for in
// the first ten rows, as many as there are markers, while lastRow is handed on unlimited. An empty
// table gives false for both flags.
PeqTableState gridPeqTable(int mode) {
    const S::ZazGridTable& table = peqTable(mode == 1);
    PeqTableState state;
    state.lastRow = table.LastRow;
    state.row0Enabled = !table.Rows.empty() && flag(table.Rows[0].RowEnabled);
    for (size_t i = 0; i < 10 && i < table.Rows.size(); ++i) state.anySelected |= flag(table.Rows[i].RowSelected);
    return state;
}

// Built afresh on each call, so a resized picture or a changed scale counts at once. A plot type
// outside 0 to 5 has no entry in LinLogFlags and takes 0 instead of reading past the table.
FrequencyAxisPixels PlotCalcolateModel::frequencyAxis() const {
    const int16_t linLog = m_plotType >= 0 && m_plotType < 6 ? LinLogFlags[size_t(m_plotType)] : int16_t(0);
    return {FrequencyScale, linLog, Pic.width};
}

// Sets the text and shows the label in one step, so a drag step brings the label back if something
// hid it since the press.
void PlotCalcolateModel::readOut(std::string caption) {
    LabelShowAxisText = std::move(caption);
    LabelShowAxis.visible = true;
}

// ---- PEQ markers ---------------------------------------------------------------------------------

void PlotCalcolateModel::hideTargetCursors(bool post) {
    Place* labels = post ? LabelTargetPost.data() : LabelTarget.data();
    CursorShape* shapes = post ? ShapeTargetPost.data() : ShapeTarget.data();
    // Only the visibility changes; places and fills stay as they were. Label and shape of a marker
    // have to go together.
    for (size_t i = 0; i < 10; ++i) setVisible(labels[i], false), setVisible(shapes[i].place, false);
}

// Rows from the eleventh on are ignored, because no marker exists for them.
bool PlotCalcolateModel::anyPeqSelected(bool post) const {
    const S::ZazGridTable& table = peqTable(post);
    for (size_t i = 0; i < 10 && i < table.Rows.size(); ++i)
        if (flag(table.Rows[i].RowSelected)) return true;
    return false;
}

// Places, shows and colours the ten markers of one family. One selected row is enough to bring up
// every added and enabled row, and with no selection all ten are hidden. With fmode false the loop
// still runs: it hides the markers but keeps their fills in step with the table.
void PlotCalcolateModel::showPeqCursors(bool post, bool fmode) {
    if (!calculateFamily()) return;
    if (m_plotType != 1) {
        hideTargetCursors(post);
        return;
    }
    // The trace the markers belong to, 7 for post and 4 for target, must be visible as well;
    // markers do not stand without their curve.
    if (!traceVisible(1, post ? 7 : 4) || !anyPeqSelected(post)) {
        hideTargetCursors(post);
        UpdateSideScales();
        return;
    }
    UpdateSideScales();
    const S::ZazGridTable& table = peqTable(post);
    Place* labels = post ? LabelTargetPost.data() : LabelTarget.data();
    CursorShape* shapes = post ? ShapeTargetPost.data() : ShapeTarget.data();
    for (int16_t i = 0; i < 10; ++i) {
        const S::ZazGridRow* row = rowOf(table, i);
        // The place comes from the filter's numbers and not from the row's texts, so it does not
        // depend on how the cells are written.
        const platform::roomeq::PeqFilter* filter = filterOf(post, i);
        const bool shown = fmode && row && flag(row->RowAdded) && flag(row->RowEnabled) && filter;
        if (shown) setPeqCursor(post, i, filter->frequency, filter->gain);
        setVisible(labels[i], shown);
        setVisible(shapes[i].place, shown);
        // The fill is set for hidden markers too and follows RowSelected, replacing whatever a
        // focus change or a press put there before.
        shapes[i].fill = row && flag(row->RowSelected) ? familyColour(post) : 0;
    }
}

// Moves label and shape so that their centre lies on the point: with a half width of 5, column 200
// gives a left edge of 195. Visibility is left to the caller. An index outside 0 to 9, an
// unplaceable frequency or a gain that is not finite leaves the marker where it was.
void PlotCalcolateModel::setPeqCursor(bool post, int16_t n, double hz, double gain) {
    if (n < 0 || n > 9) return;
    const std::optional<float> column = freqColumn(hz);
    if (!column || !std::isfinite(gain)) return;  // an axis without extent places nothing
    Place& label = (post ? LabelTargetPost.data() : LabelTarget.data())[n];
    label.top = float(GainToPixelY(Pic.height, gain) - PeqCursorHalfWidth);
    label.left = *column - PeqCursorHalfWidth;
    Place& shape = (post ? ShapeTargetPost.data() : ShapeTarget.data())[n].place;
    shape.top = label.top, shape.left = label.left;
}

// Fills one marker and clears the other nine; an index outside 0 to 9 clears all ten. When
// showPeqCursors gets as far as its loop it sets the fills again from RowSelected, so there the
// table has the last word.
void PlotCalcolateModel::setFocusPeq(bool post, int16_t index) {
    CursorShape* shapes = post ? ShapeTargetPost.data() : ShapeTarget.data();
    for (int16_t i = 0; i < 10; ++i) shapes[i].fill = i == index ? familyColour(post) : 0;
    // A hidden trace still leads to the call, with false, so that the markers are hidden with it.
    showPeqCursors(post, traceVisible(1, post ? 7 : 4) && (post ? m_showCursorPost : m_showCursor));
}

void PlotCalcolateModel::lostFocusPeq(bool post) {
    CursorShape* shapes = post ? ShapeTargetPost.data() : ShapeTarget.data();
    for (size_t i = 0; i < 10; ++i) shapes[i].fill = 0;
    // With the trace hidden nothing is called and the visibility stays as it is, unlike in
    // setFocusPeq.
    if (traceVisible(1, post ? 7 : 4)) showPeqCursors(post, post ? m_showCursorPost : m_showCursor);
}

// Starts a PEQ drag. The index must be 0 to 9, since it reaches the shapes unchecked. Without a
// usable axis or a picture height it returns before changing anything, so CursorMouseMove goes on
// refusing moves.
void PlotCalcolateModel::pressPeq(bool post, int16_t i, float x, float y) {
    if (!frequencyAxis().usable() || !(Pic.height > 0)) return;
    CursorPressX = x, CursorPressY = y;
    LabelShowAxis.visible = true;
    // This has to come before the pressed marker is filled: it clears all ten fills and may set
    // them again from the table, which would wipe out the new one.
    lostFocusPeq(post);
    (post ? ShapeTargetPost.data() : ShapeTarget.data())[i].fill = familyColour(post);
    const auto& selected = post ? events.SendPEQSelectedPost : events.SendPEQSelected;
    if (selected) selected(i);
    // Set after the selection event, so a drag that was not already running begins once the
    // handler is through.
    Dragging = true;
}

// One step of a PEQ drag: move the marker, hold it within 20 Hz to 20 kHz and 15 dB either way,
// then turn its centre back into frequency and gain for the read-out and the event. The values
// thus come from the limited place and not from the raw mouse.
void PlotCalcolateModel::peqDrag(bool post, int16_t i, float x, float y) {
    if (!Dragging || i < 0 || i > 9) return;
    const std::optional<float> f20 = freqColumn(20), f20k = freqColumn(20000);
    const std::optional<double> height = Pic.height > 0 ? std::optional<double>(Pic.height) : std::nullopt;
    if (!f20 || !f20k || !height) return;
    const double h = PeqCursorHalfWidth;
    Place& label = (post ? LabelTargetPost.data() : LabelTarget.data())[i];
    Place& shape = (post ? ShapeTargetPost.data() : ShapeTarget.data())[i].place;
    // x is measured on the handle itself, and the handle follows the hand, so the distance from
    // the press point is what is still left to move. That is why it is added to the present place
    // and CursorPressX stays unchanged. At 15 twips to the pixel, a press at 60 and a move to 90
    // shift the marker by 2 pixels.
    double left = label.left + double(x - CursorPressX) * PixelsPerTwipX;
    // The limits hold for the centre, not for the left edge, so the half width is added for the
    // test and taken off again for the place.
    if (left + h >= *f20k) left = *f20k - h;
    if (left + h <= *f20) left = *f20 - h;
    label.left = shape.left = float(left);
    double top = label.top + double(y - CursorPressY) * PixelsPerTwipY;
    // Rows grow downwards: the row of +15 dB is the upper limit and has the smaller number, the
    // row of -15 dB is the lower one.
    if (GainToPixelY(*height, 15) > top + h) top = GainToPixelY(*height, 15) - h;
    if (GainToPixelY(*height, -15) < top + h) top = GainToPixelY(*height, -15) - h;
    label.top = shape.top = float(top);
    // A column without a frequency keeps the last one sent, while a row without a gain gives 0 dB.
    const double frequency = roundHalfEvenTo(columnFreq(label.left + h).value_or(DragValue1), 1);
    const double gain = roundHalfEvenTo(PixelYToGain(*height, label.top + h).value_or(0), 1);
    // Stored before the event goes out, so a handler that looks at the model finds the values it
    // is being sent.
    DragValue1 = frequency, DragValue2 = gain;
    readOut(text(frequency, 0) + "Hz; " + text(gain, 1) + "dB");
    const auto& send = post ? events.SendPEQPost : events.SendPEQ;
    if (send) send(i, frequency, gain);
}

// ---- Segment markers -----------------------------------------------------------------------------

std::optional<double> PlotCalcolateModel::segmentRow(double db) const {
    // The picture row of a level under this plot's own range and family. It has no value when the
    // level cannot be placed, and callers then leave their markers alone.
    return ValueToPixelY(db, m_plotIdx, Pic.height, m_family);
}

// The two labels hold the true places; the shapes and the ends of the line are copied from them.
// Call this after every change to LabelSeg, or line and shapes stay behind the markers.
void PlotCalcolateModel::placeSegLine() {
    const double h = PeqCursorHalfWidth;
    LineSegLine = {LabelSeg[0].left + h, LabelSeg[0].top + h, LabelSeg[1].left + h, LabelSeg[1].top + h};
    for (size_t i = 0; i < 2; ++i) ShapeSeg[i].place.left = LabelSeg[i].left, ShapeSeg[i].place.top = LabelSeg[i].top;
}

// The flag is one for all plots, and each drag step has the window re-place the markers of the
// other two: only the plot whose marker was pressed may clear it, or the grid's focus loss in the
// middle of a drag would hide the markers under the hand.
void PlotCalcolateModel::releaseSegmentFlag() {
    if (!SegPressed) return;
    SegPressed = false;
    cursorDragFlags().SegmentDragActive = false;
}

// Besides hiding markers and line, this gives up the shared drag flag if this plot holds it.
void PlotCalcolateModel::HideCursorSeg() {
    for (size_t i = 0; i < 2; ++i) setVisible(LabelSeg[i], false), setVisible(ShapeSeg[i].place, false);
    LineSegVisible = false;
    releaseSegmentFlag();
}

// Places the two segment markers from one grid row: the start at the level MagnitudeShift, the
// stop at that level plus the rise over the segment. The markers move only when every row and
// column is known; on an early return they keep their places and visibility. SegRow is taken over
// even when the row does not exist.
void PlotCalcolateModel::SetCursorSeg(int16_t indexSeg) {
    SegRow = indexSeg;
    const S::ZazGridRow* row = rowOf(tables().TabTargetSeg, indexSeg);
    releaseSegmentFlag();
    if (!row) return;
    const std::optional<double> start = number(row->Col1), stop = number(row->Col2), slope = number(row->Col3);
    // A row whose texts are not numbers has no place to show.
    if (!start || !stop || !slope) return;
    // The span is a logarithm of stop over start, so a start of 0 would divide by zero. With 0.1
    // in its place, a stop at 100 Hz gives a ratio of 1000, about 10 octaves.
    SegStart = *start == 0 ? 0.1 : *start;
    SegStop = *stop;
    SegSpan = SafeLog2(SegStop / SegStart);
    const std::optional<double> zero = segmentRow(0), startRow = segmentRow(MagnitudeShift);
    // The slope is in dB per octave, so the rise is the slope times the octaves: -3 from 100 to
    // 400 Hz spans 2 octaves and gives -6 dB. It is rounded to one decimal before the stop marker
    // is placed.
    SegRise = *slope != 0 && SegSpan != 0 ? roundHalfEvenTo(*slope * SegSpan, 1) : 0;
    const std::optional<double> stopRow = segmentRow(MagnitudeShift + SegRise);
    const std::optional<float> startColumn = freqColumn(SegStart), stopColumn = freqColumn(SegStop);
    if (!zero || !startRow || !stopRow || !startColumn || !stopColumn) return;
    SegZeroRow = *zero;
    const double h = PeqCursorHalfWidth;
    LabelSeg[0].left = *startColumn - h, LabelSeg[0].top = float(*startRow - h);
    LabelSeg[1].left = *stopColumn - h, LabelSeg[1].top = float(*stopRow - h);
    placeSegLine();
    // Other plot types have the places worked out as well, but nothing is shown there.
    if (m_plotType == 1) {
        for (size_t i = 0; i < 2; ++i) setVisible(LabelSeg[i], true), setVisible(ShapeSeg[i].place, true);
        LineSegVisible = true;
    }
}

// Starts a segment drag and fixes what its steps need: pixels per dB, the row of 0 dB and the rows
// of +100 and -100 dB. All tests come before the first assignment, so a refused press changes
// nothing. They stay fixed until the next press, or, for the zero row, the next SetCursorSeg.
void PlotCalcolateModel::pressSegment(float x, float y) {
    // The range table is read at entries 0 to 2, so the plot index is clamped before it is used.
    const PlotRangeRecord& range = rangeTableOf(m_family, 1)[size_t(std::clamp<int16_t>(m_plotIdx, 0, 2))];
    const double span = range.YMax - range.YMin;
    const std::optional<double> zero = segmentRow(0), plus = segmentRow(100), minus = segmentRow(-100);
    // Written as !(span > 0) so that a span that is not a number is refused along with zero and
    // negative ones.
    if (!(span > 0) || !frequencyAxis().usable() || !zero || !plus || !minus) return;
    CursorPressX = x, CursorPressY = y;
    LabelShowAxis.visible = true;
    // A picture 400 pixels high over a range of 80 dB gives 5 pixels per dB.
    SegPixelsPerDb = Pic.height / span;
    SegZeroRow = *zero, SegRowPlus100 = *plus, SegRowMinus100 = *minus;
    // The shared flag says that a segment drag is on in some plot, SegPressed that it is this one;
    // releaseSegmentFlag needs both.
    cursorDragFlags().SegmentDragActive = true;
    SegPressed = true;
    Dragging = true;
}

// One step of a segment drag. Marker 0, the start, moves sideways only; marker 1, the stop, moves
// both ways and so sets the slope. After each move the values are read back from the places,
// limited, and read again. Column limits are 10 and 22000 Hz, wider than for the PEQ markers.
void PlotCalcolateModel::segmentDrag(int16_t i, float x, float y) {
    if (!Dragging || (i != 0 && i != 1)) return;
    const std::optional<float> f10 = freqColumn(10), f22k = freqColumn(22000);
    const std::optional<double> startLevelRow = segmentRow(MagnitudeShift);
    if (!f10 || !f22k || !startLevelRow) return;
    const double h = PeqCursorHalfWidth;
    const FrequencyAxisPixels axis = frequencyAxis();
    double f1 = 0, f2 = 0, slope = 0, level1 = 0, level2 = 0;
    // Reads levels, frequencies and slope off the markers as they stand now, so it must run again
    // whenever one of them has been moved.
    const auto values = [&] {
        level1 = SegmentLevelOfRow(SegZeroRow, SegPixelsPerDb, MagnitudeShift, LabelSeg[0].top + h);
        level2 = SegmentLevelOfRow(SegZeroRow, SegPixelsPerDb, MagnitudeShift, LabelSeg[1].top + h);
        // The fallback of 0.1 Hz keeps both frequencies above zero for the ratio f2 / f1.
        f1 = SegmentFreqOfColumn(axis, LabelSeg[0].left + h).value_or(0.1f);
        f2 = SegmentFreqOfColumn(axis, LabelSeg[1].left + h).value_or(0.1f);
        slope = SegmentSlope(f1, f2, level1, level2);
    };
    Place& marker = LabelSeg[size_t(i)];
    double left = marker.left + double(x - CursorPressX) * PixelsPerTwipX;
    if (left + h >= *f22k) left = *f22k - h;
    if (left + h <= *f10) left = *f10 - h;
    if (i == 0) {
        // The start may reach the stop but not pass it. Comparing left edges is enough, as both
        // markers have the same half width.
        if (left > LabelSeg[1].left) left = LabelSeg[1].left;
        marker.left = float(left);
        placeSegLine();
        values();
        // A limited slope moves the marker in hand: the start goes to the frequency returned and
        // back to the start level, while the stop marker keeps its place.
        if (const auto limited = LimitSegmentSlope(false, f1, f2, level1, level2)) {
            if (const std::optional<float> column = freqColumn(limited->frequency)) marker.left = *column - h;
            marker.top = float(*startLevelRow - h);
            placeSegLine();
        }
    } else {
        if (left < LabelSeg[0].left) left = LabelSeg[0].left;
        marker.left = float(left);
        double top = marker.top + double(y - CursorPressY) * PixelsPerTwipY;
        // The level limits come first and the picture's edges after them, so where they disagree
        // the edges win.
        if (SegRowPlus100 > top + h) top = SegRowPlus100 - h;
        if (SegRowMinus100 < top + h) top = SegRowMinus100 - h;
        if (top + h < 0) top = 0;
        if (Pic.height - 4 < top + h) top = Pic.height - 4;
        marker.top = float(top);
        placeSegLine();
        values();
        // Both markers at one frequency have no octave between them and so no slope; the stop is
        // put on the start's level.
        if (SafeLog2(f2 / f1) == 0) {
            marker.top = float(*startLevelRow - h);
            placeSegLine();
        } else if (const auto limited = LimitSegmentSlope(true, f1, f2, level1, level2)) {
            // The stop's row is worked out from the limited rise just as SetCursorSeg does it.
            // Column and row are applied separately, so one that cannot be placed leaves the other
            // in force.
            SegRise = limited->rise;
            const std::optional<float> column = freqColumn(limited->frequency);
            const std::optional<double> row = segmentRow(MagnitudeShift + SegRise);
            if (column) marker.left = *column - h;
            if (row) marker.top = float(*row - h);
            placeSegLine();
        }
    }
    // The limits may have moved a marker since the last reading; without this, the read-out and
    // the event would carry values the markers no longer show.
    values();
    SegSpan = SafeLog2(f2 / f1);
    const char sep = decimalSeparator;
    readOut("Start:" + singleShortText(float(f1), sep) + "Hz; Stop:" + singleShortText(float(f2), sep) + "Hz; " +
            singleShortText(float(slope), sep) + "dB/Oct");
    // The event goes out only if start, stop or slope changed. A purely vertical move of the stop
    // keeps both frequencies, and the slope in the row's text then tells the difference.
    const S::ZazGridRow* row = rowOf(tables().TabTargetSeg, SegRow);
    const std::optional<double> rowSlope = row ? number(row->Col3) : std::nullopt;
    // Compared as floats because the texts sent are made from floats: 0.1 read back as a double
    // differs from the float 0.1 until it is narrowed too.
    if (float(SegStart) == float(f1) && float(SegStop) == float(f2) && rowSlope && float(*rowSlope) == float(slope))
        return;
    // Stored before the event, so the next step compares with what was last sent.
    SegStop = f2, SegStart = f1;
    if (events.CursorSegChanged)
        events.CursorSegChanged(SegRow, singleShortText(float(f1), sep), singleShortText(float(f2), sep),
                                singleShortText(float(slope), sep));
}

// ---- Smoothing lines -----------------------------------------------------------------------------

void PlotCalcolateModel::ShowCursorSmooth(bool fmode, int16_t tipeGrid) {
    // Shows the line pair of the family that fits the plot type and hides the other. Showing takes
    // fmode, the matching grid (0 magnitude, 1 phase) and a selected row in it; places are not
    // touched.
    if (!calculateFamily()) return;
    if (m_plotType == 0) {
        // The time type has no smoothing: its lines only keep the picture's height.
        for (auto* lines : {&UCLabelSmooth, &UCLabelSmoothPhase})
            for (Place& line : *lines) line.height = Pic.height, line.visible = false;
        return;
    }
    if (m_plotType == 1) {
        const bool shown = fmode && tipeGrid == 0 && tables().TabSmoothMagn.SelRow >= 0;
        for (Place& line : UCLabelSmooth) line.visible = shown;
        for (Place& line : UCLabelSmoothPhase) line.visible = false;
        return;
    }
    // Every type other than 0 and 1 comes here and is treated as phase.
    const bool shown = fmode && tipeGrid == 1 && tables().TabSmoothPhase.SelRow >= 0;
    for (Place& line : UCLabelSmoothPhase) line.visible = shown;
    for (Place& line : UCLabelSmooth) line.visible = false;
}

// Moves a line pair without showing it. Mode 0 belongs to type 1, mode 1 to types 2 to 4; any
// other pairing is ignored. If either frequency has no column, neither line moves, so a pair never
// mixes an old and a new end.
void PlotCalcolateModel::SetCursorSmooth(int16_t modeSmooth, double CurFreqS, double CurFreqE) {
    std::array<Place, 2>* lines = nullptr;
    if (m_plotType == 1 && modeSmooth == 0) lines = &UCLabelSmooth;
    else if (m_plotType >= 2 && m_plotType <= 4 && modeSmooth == 1) lines = &UCLabelSmoothPhase;
    if (!lines) return;
    const std::optional<float> start = freqColumn(CurFreqS), stop = freqColumn(CurFreqE);
    if (!start || !stop) return;
    (*lines)[0].left = *start - SmoothCursorHalfWidth;
    (*lines)[1].left = *stop - SmoothCursorHalfWidth;
}

void PlotCalcolateModel::setFocusSmooth(bool phase, int16_t index) {
    // The same pairing of type and family as in SetCursorSmooth, so the lines shown below are also
    // the ones that get moved.
    if (phase ? (m_plotType < 2 || m_plotType > 4) : m_plotType != 1) return;
    const S::ZazGridRow* row = rowOf(smoothTable(phase), index);
    if (!row || !flag(row->RowAdded) || !flag(row->RowEnabled) || !flag(row->RowSelected)) return;
    const std::optional<double> start = number(row->Col1), stop = number(row->Col2);
    if (!start || !stop) return;  // a row whose texts are not numbers places no line
    for (Place& line : phase ? UCLabelSmoothPhase : UCLabelSmooth) line.visible = true;
    SetCursorSmooth(phase ? 1 : 0, *start, *stop);
}

void PlotCalcolateModel::LostFocusSmoothMagn() {
    for (Place& line : UCLabelSmooth) line.visible = false;
}
void PlotCalcolateModel::LostFocusSmoothPhase() {
    for (Place& line : UCLabelSmoothPhase) line.visible = false;
}

namespace {

struct RangePair {
    double low, high;
};
// Caps the high end, raises the low end, then settles a crossed pair on the high value: 300 and
// 200 become 200 and 200. With limits 20 and 20000, the pair 5 and 30000 becomes 20 and 20000.
RangePair limitedPair(RangePair pair, double lowest, double highest) {
    if (pair.high > highest) pair.high = highest;
    if (pair.low < lowest) pair.low = lowest;
    if (pair.low > pair.high) pair.low = pair.high;
    if (pair.high < pair.low) pair.high = pair.low;
    return pair;
}

}  // namespace

// Both ends are read from the lines at the press, because a step renews only the dragged end while
// the event carries both. A line whose column has no frequency falls back to its end of the range,
// 0 or 24000.
void PlotCalcolateModel::pressSmooth(bool phase, float x) {
    if (!frequencyAxis().usable()) return;
    const std::array<Place, 2>& lines = phase ? UCLabelSmoothPhase : UCLabelSmooth;
    const double s = SmoothCursorHalfWidth;
    // CursorLastX starts at the press point, so a first move that reports the same x does nothing.
    CursorPressX = CursorLastX = x;
    (phase ? cursorDragFlags().SmoothPhaseDragActive : cursorDragFlags().SmoothMagnDragActive) = true;
    const RangePair pair = limitedPair({roundHalfEvenTo(columnFreq(lines[0].left + s).value_or(0), 1),
                                        roundHalfEvenTo(columnFreq(lines[1].left + s).value_or(24000), 1)},
                                       0, 24000);
    DragValue1 = pair.low, DragValue2 = pair.high;
    readOut(text(pair.low, 0) + "Hz; " + text(pair.high, 0) + "Hz");
    Dragging = true;
}

void PlotCalcolateModel::smoothDrag(bool phase, int16_t i, float x) {
    if (!Dragging || x == CursorLastX || (i != 0 && i != 1)) return;
    CursorLastX = x;
    std::array<Place, 2>& lines = phase ? UCLabelSmoothPhase : UCLabelSmooth;
    Place& line = lines[size_t(i)];
    // Added to the line's present place, for the same reason as in peqDrag: x is measured on the
    // moving handle.
    line.left = float(line.left + double(x - CursorPressX) * PixelsPerTwipX);
    // The dragged line stops at the other one; the two may coincide but not cross, and the line at
    // rest is never pushed along.
    if (i == 1 && lines[0].left > line.left) line.left = lines[0].left;
    if (i == 0 && lines[1].left < line.left) line.left = lines[1].left;
    const std::optional<double> hz = columnFreq(line.left + SmoothCursorHalfWidth);
    // Without a frequency for the column, the dragged end keeps its last value.
    if (hz) (i == 1 ? DragValue2 : DragValue1) = roundHalfEvenTo(*hz, 1);
    // The read-out shows what is sent, in both families.
    const RangePair pair = limitedPair({DragValue1, DragValue2}, 0, 24000);
    DragValue1 = pair.low, DragValue2 = pair.high;
    readOut(text(pair.low, 0) + "Hz; " + text(pair.high, 0) + "Hz");
    const auto& send = phase ? events.SendSmoothPhaseVal : events.SendSmoothVal;
    // The first argument is 0 for both families; which event is called tells them apart. The hertz
    // go out as whole numbers, while DragValue1 and DragValue2 keep their decimal.
    if (send) send(0, platform::roundHalfEven(pair.low), platform::roundHalfEven(pair.high));
}

// ---- Correction range lines ----------------------------------------------------------------------

void PlotCalcolateModel::SetCursorCorr(int16_t modeSmooth, double CurFreqS, double CurFreqE) {
    std::array<Place, 2>* lines = nullptr;
    if (m_plotType == 1 && modeSmooth == 0) lines = &UCLabelCorrMagn;
    else if (m_plotType >= 2 && m_plotType <= 4 && modeSmooth == 1) lines = &UCLabelCorrPhase;
    if (!lines) return;
    const std::optional<float> start = freqColumn(CurFreqS), stop = freqColumn(CurFreqE);
    if (!start || !stop) return;
    (*lines)[0].left = *start - CorrCursorHalfWidth;
    (*lines)[1].left = *stop - CorrCursorHalfWidth;
}

void PlotCalcolateModel::SetFocusCorrMagn() {
    if (m_plotType != 1) return;
    const CalcPlotShared& shared = calcPlotShared();
    // Entries 0 and 1 of TextFreqMinMax are the magnitude range, 2 and 3 the phase range.
    SetCursorCorr(0, shared.TextFreqMinMax[0], shared.TextFreqMinMax[1]);
}

void PlotCalcolateModel::SetFocusCorrPhase() {
    if (m_plotType < 2 || m_plotType > 4) return;
    const CalcPlotShared& shared = calcPlotShared();
    SetCursorCorr(1, shared.TextFreqMinMax[2], shared.TextFreqMinMax[3]);
}

// Starts a drag of a range line; the index must be 0 or 1, as it is used unchecked. This family
// sets no shared drag flag, and CursorMouseUp accordingly clears none for it.
void PlotCalcolateModel::pressCorr(bool phase, int16_t i, float x) {
    if (!frequencyAxis().usable()) return;
    const std::array<Place, 2>& lines = phase ? UCLabelCorrPhase : UCLabelCorrMagn;
    const double c = CorrCursorHalfWidth;
    CursorPressX = CursorLastX = x;
    // The left edge of the dragged line, from which each step goes on. It is stored after
    // limiting, so a line held at its limit continues from there.
    CursorDraggedX = float(lines[size_t(i)].left);
    const RangePair pair = limitedPair({roundHalfEvenTo(columnFreq(lines[0].left + c).value_or(20), 1),
                                        roundHalfEvenTo(columnFreq(lines[1].left + c).value_or(20000), 1)},
                                       20, 20000);
    DragValue1 = pair.low, DragValue2 = pair.high;
    readOut(text(pair.low, 0) + "Hz; " + text(pair.high, 0) + "Hz");
    Dragging = true;
}

void PlotCalcolateModel::corrDrag(bool phase, int16_t i, float x) {
    if (!Dragging || x == CursorLastX || (i != 0 && i != 1)) return;
    const std::optional<float> f20 = freqColumn(20), f20k = freqColumn(20000);
    if (!f20 || !f20k) return;
    CursorLastX = x;
    std::array<Place, 2>& lines = phase ? UCLabelCorrPhase : UCLabelCorrMagn;
    const auto c = float(CorrCursorHalfWidth);
    float dragged = float(CursorDraggedX + double(x - CursorPressX) * PixelsPerTwipX);
    if (i == 1) {
        // First the other line, then the end of the band: the later test has the last word.
        if (lines[0].left > dragged) dragged = float(lines[0].left);
        if (dragged > *f20k - c) dragged = *f20k - c;
    } else {
        if (lines[1].left < dragged) dragged = float(lines[1].left);
        if (dragged < *f20 - c) dragged = *f20 - c;
    }
    CursorDraggedX = dragged;
    lines[size_t(i)].left = dragged;
    if (const std::optional<double> hz = columnFreq(dragged + c))
        (i == 1 ? DragValue2 : DragValue1) = roundHalfEvenTo(*hz, 1);
    // The read-out shows the limited values that are sent.
    const RangePair pair = limitedPair({DragValue1, DragValue2}, 20, 20000);
    DragValue1 = pair.low, DragValue2 = pair.high;
    readOut(text(pair.low, 0) + "Hz; " + text(pair.high, 0) + "Hz");
    const auto& send = phase ? events.SendCorrPhaseVal : events.SendCorrMagnVal;
    // Here the first argument does name the family, 1 for phase and 0 for magnitude.
    if (send) send(phase ? 1 : 0, platform::roundHalfEven(pair.low), platform::roundHalfEven(pair.high));
}

// ---- Correction points ---------------------------------------------------------------------------

void PlotCalcolateModel::HideCursorZazCorrCur(int16_t i) {
    // Other indexes are ignored, so a caller may pass a grid row that has no point.
    if (i >= 0 && i < 10) UCLabelCorrCur[size_t(i)].visible = false;
}
void PlotCalcolateModel::HideCursorZazCorrCurPhase(int16_t i) {
    if (i >= 0 && i < 10) UCLabelCorrCurPhase[size_t(i)].visible = false;
}

// Brings the ten points into line with the band table. Rows fit to show get their place here but
// are not made visible, which is what refreshCorrPoint does; the others are hidden. If the plot
// type or the curve view does not fit, all ten are hidden and the fills stay as they are.
void PlotCalcolateModel::showCorrPoints(bool phase) {
    const bool typeShows = phase ? m_plotType >= 2 && m_plotType <= 4 : m_plotType == 1;
    const bool view = calcPlotShared().CorrCurveView[phase ? 1 : 0] != 0;
    std::array<Place, 10>& points = phase ? UCLabelCorrCurPhase : UCLabelCorrCur;
    std::array<int16_t, 10>& fills = phase ? CorrCurPhaseFill : CorrCurFill;
    if (!typeShows || !view) {
        for (Place& point : points) point.visible = false;
        return;
    }
    // The table may be the automatic one, so the flags, places and selection read below all come
    // from the same source.
    const S::ZazGridTable& table = pointTable(phase);
    for (int16_t i = 0; i < 10; ++i) {
        const S::ZazGridRow* row = rowOf(table, i);
        const std::optional<double> hz = row ? number(row->Col1) : std::nullopt;
        const std::optional<double> percent = row ? number(row->Col3) : std::nullopt;
        if (row && flag(row->RowAdded) && flag(row->RowEnabled) && hz && percent) setCorrPoint(phase, i, *hz, *percent);
        else points[size_t(i)].visible = false;
        fills[size_t(i)] = row && flag(row->RowSelected) ? 1 : 0;
    }
}

// Fills one point and clears the rest; an index outside 0 to 9, such as -1, clears all ten.
void PlotCalcolateModel::setFocusCorrPoint(bool phase, int16_t index) {
    std::array<int16_t, 10>& fills = phase ? CorrCurPhaseFill : CorrCurFill;
    for (int16_t i = 0; i < 10; ++i) fills[size_t(i)] = i == index ? 1 : 0;
}

// Centres the point on its frequency and percentage without showing it. If either cannot be
// placed, the point keeps its old position.
void PlotCalcolateModel::setCorrPoint(bool phase, int16_t n, double hz, double percent) {
    if (n < 0 || n > 9) return;
    const std::optional<float> column = freqColumn(hz);
    if (!column || !std::isfinite(percent)) return;
    Place& point = (phase ? UCLabelCorrCurPhase : UCLabelCorrCur)[size_t(n)];
    point.top = float(PercentToPixelY(Pic.height, percent) - PointCursorHalfSize);
    point.left = *column - PointCursorHalfSize;
}

void PlotCalcolateModel::refreshCorrPoint(bool phase, int16_t i) {
    if (i < 0 || i > 9) return;
    const S::ZazGridRow* row = rowOf(pointTable(phase), i);
    // The number() calls ask whether the text parses, not whether it is nonzero, so a row at 0
    // percent is wanted. Plot type and curve view are not considered here.
    const bool wanted = row && flag(row->RowAdded) && flag(row->RowEnabled) && number(row->Col1) && number(row->Col3);
    (phase ? UCLabelCorrCurPhase : UCLabelCorrCur)[size_t(i)].visible = wanted;
}

void PlotCalcolateModel::ZazCorrCurLostFocus(bool phase, int16_t i) {
    if (i < 0 || i > 9) return;
    (phase ? CorrCurPhaseFill : CorrCurFill)[size_t(i)] = 0;
    if (events.ZazCorrCurLostFocus) events.ZazCorrCurLostFocus(phase ? 1 : 0, i);
}

// Starts a drag of a correction point; the index must be 0 to 9. The point's row is first taken
// again from the table's percentage, so the drag starts from the value in the grid. If that text
// is not a number, the point starts from where it stands.
void PlotCalcolateModel::pressCorrPoint(bool phase, int16_t i, float x, float y) {
    if (!frequencyAxis().usable() || !(Pic.height > 0)) return;
    (phase ? cursorDragFlags().ZazCorrCurPhaseDragActive : cursorDragFlags().ZazCorrCurDragActive) = true;
    CursorPressX = x, CursorPressY = y;
    Place& point = (phase ? UCLabelCorrCurPhase : UCLabelCorrCur)[size_t(i)];
    const S::ZazGridRow* row = rowOf(pointTable(phase), i);
    if (const std::optional<double> percent = row ? number(row->Col3) : std::nullopt)
        point.top = float(PercentToPixelY(Pic.height, *percent) - PointCursorHalfSize);
    // Taken after the correction above, because the steps go on from this base and not from the
    // point's own place.
    CursorDraggedY = float(point.top);
    CursorDraggedX = float(point.left);
    LabelShowAxis.visible = true;
    setFocusCorrPoint(phase, i);
    const auto& selected = phase ? events.SendZazCorrCurPhaseSelected : events.SendZazCorrCurSelected;
    if (selected) selected(i);
    Dragging = true;
}

// One step of a point drag, held to 20 Hz to 20 kHz and 0 to 100 percent. The limited place
// becomes the base for the next step, then frequency and percentage are read back from it.
void PlotCalcolateModel::corrPointDrag(bool phase, int16_t i, float x, float y) {
    if (!Dragging || i < 0 || i > 9) return;
    const std::optional<float> f20 = freqColumn(20), f20k = freqColumn(20000);
    if (!f20 || !f20k || !(Pic.height > 0)) return;
    const auto h = float(PointCursorHalfSize);
    Place& point = (phase ? UCLabelCorrCurPhase : UCLabelCorrCur)[size_t(i)];
    float left = float(double(x - CursorPressX) * PixelsPerTwipX + CursorDraggedX);
    if (left < *f20 - h) left = *f20 - h;
    if (left > *f20k - h) left = *f20k - h;
    CursorDraggedX = left;
    point.left = left;
    float top = float(double(y - CursorPressY) * PixelsPerTwipY + CursorDraggedY);
    // 100 percent lies higher in the picture and so has the smaller row number: it limits upwards,
    // 0 percent downwards.
    const auto row100 = float(PercentToPixelY(Pic.height, 100) - h), row0 = float(PercentToPixelY(Pic.height, 0) - h);
    if (top < row100) top = row100;
    if (top > row0) top = row0;
    CursorDraggedY = top;
    point.top = top;
    if (const std::optional<double> hz = columnFreq(point.left + h)) {
        double frequency = platform::roundHalfEven(*hz);
        if (frequency > 20000) frequency = 20000;
        // Written as a negation so that a value that is not a number also ends at 20.
        if (!(frequency >= 20)) frequency = 20;
        DragValue1 = frequency;
    }
    DragValue2 = PixelYToPercent(Pic.height, point.top + h).value_or(DragValue2);
    // What is shown and sent is a whole percentage; DragValue2 keeps the fraction.
    const double percent = platform::roundHalfEven(DragValue2);
    const char sep = decimalSeparator;
    readOut(doubleShortText(DragValue1, sep) + "Hz; " + doubleShortText(percent, sep) + "%");
    const auto& send = phase ? events.SendZazCorrCurPhaseVal : events.SendZazCorrCurVal;
    if (send) send(i, DragValue1, percent);
}

// ---- IR window lines -----------------------------------------------------------------------------

void PlotCalcolateModel::pressIrWindow(int16_t i, float x) {
    // Cleared before any test, so that after a refused press CursorMouseUp returns without sending
    // a window.
    IrPressed = false;
    if (m_plotType != 0) return;
    const PlotRangeRecord& row = rangeTableOf(m_family, 0)[size_t(std::clamp<int16_t>(m_plotIdx, 0, 2))];
    const std::optional<IrDragFrame> frame = irDragFrame(row.XMin, row.XMax, TimeShift, Pic.width);
    // A time range without a positive span has no pixels per second: no drag starts.
    if (!frame) return;
    IrFrame = *frame;
    IrPressed = true;
    Dragging = true;
    CursorPressX = CursorLastX = x;
    // The centre of the line, not its left edge; CursorDraggedX holds this centre throughout the
    // drag, unlike for the range lines.
    const double c = UCLabelDragWindow[size_t(i)].left + DragWindowCursorHalfWidth;
    const S::CalcResultArrays& ir = S::calcResults();
    const CalcPlotShared& shared = calcPlotShared();
    // Pixel to time: with t0 at -0.01 s and 50000 pixels per second, column 1000 gives -0.01 +
    // 0.02 = 0.01 s. Six decimals round it to the microsecond.
    const double here = roundHalfEvenTo(IrFrame.t0 + c / IrFrame.pixelsPerSecond, 6);
    // The dragged end is read from its line, the other from the shared window, so the read-out has
    // both from the start.
    if (i == 0) DragValue1 = here, DragValue2 = roundHalfEvenTo(shared.IrCutStop, 6);
    else DragValue2 = here, DragValue1 = roundHalfEvenTo(shared.IrCutStart, 6);
    // Fixed once for the whole drag from the response's peak, first and last times; the steps only
    // apply these limits.
    IrLimits = irDragLimits(i, IrFrame, ir.IrPeakTime, ir.IrTimeFirst, ir.IrTimeLast);
    CursorDraggedX = float(c);
    readOut(IrWindowReadOut(DragValue1, DragValue2, decimalSeparator));
}

void PlotCalcolateModel::irWindowDrag(int16_t i, float x) {
    if (!Dragging || x == CursorLastX || (i != 0 && i != 1)) return;
    CursorLastX = x;
    const double p = double(x - CursorPressX) * PixelsPerTwipX + CursorDraggedX;
    const PlotRangeRecord& row = rangeTableOf(m_family, 0)[size_t(std::clamp<int16_t>(m_plotIdx, 0, 2))];
    // The limited time is turned back into a pixel below, so the line stands where the time in use
    // lies and not where the hand is.
    const double t = irDraggedTime(i, IrFrame, IrLimits, p, row.XMax, TimeShift);
    const double q = (t - IrFrame.t0) * IrFrame.pixelsPerSecond;
    CursorDraggedX = float(q);
    UCLabelDragWindow[size_t(i)].left = float(q - DragWindowCursorHalfWidth);
    CalcPlotShared& shared = calcPlotShared();
    // The shared window is changed during the drag, before the event, so a handler reading it
    // finds the new end. DragValue1 takes what the shared field holds after the assignment.
    if (i == 0) DragValue1 = shared.IrCutStart = t;
    else DragValue2 = shared.IrCutStop = t;
    // The text alone is renewed; the press already made the label visible.
    LabelShowAxisText = IrWindowReadOut(DragValue1, DragValue2, decimalSeparator);
    if (events.UpdateIrCutWindow) events.UpdateIrCutWindow(float(DragValue1), float(DragValue2));
}

// ---- The mouse on a cursor and the drag timer ----------------------------------------------------

void PlotCalcolateModel::CursorMouseDown(CursorFamily family, int16_t index, int16_t /*button*/, int16_t /*shift*/,
                                         float x, float y) {
    // Every press of a cursor comes in here and is handed to the start of its family's drag. The
    // button is ignored, so any of them drags. Whether a drag really begins is up to the function
    // called, which sets Dragging if its axis or range is usable.
    if (!calculateFamily()) return;
    switch (family) {
    case CursorFamily::DragWindow: pressIrWindow(index, x); break;
    case CursorFamily::Target: pressPeq(false, index, x, y); break;
    case CursorFamily::TargetPost: pressPeq(true, index, x, y); break;
    case CursorFamily::SmoothMagn: pressSmooth(false, x); break;
    case CursorFamily::SmoothPhase: pressSmooth(true, x); break;
    case CursorFamily::CorrMagn: pressCorr(false, index, x); break;
    case CursorFamily::CorrPhase: pressCorr(true, index, x); break;
    case CursorFamily::CorrCur: pressCorrPoint(false, index, x, y); break;
    case CursorFamily::CorrCurPhase: pressCorrPoint(true, index, x, y); break;
    case CursorFamily::Segment: pressSegment(x, y); break;
    }
}

bool PlotCalcolateModel::CursorMouseMove(CursorFamily family, int16_t index, int16_t button, int16_t shift, float x,
                                         float y) {
    // Moves are merely noted, and a newer one replaces an older one not yet worked off, so slow
    // redrawing does not build up a queue. ProcessCursorDrag does the work later. False tells the
    // caller that there is no step to wait for.
    if (!Dragging) return false;
    Pending = {index, button, shift, x, y, int16_t(family)};
    return true;
}

void PlotCalcolateModel::CursorMouseUp(CursorFamily family, int16_t index, int16_t /*button*/, int16_t /*shift*/,
                                       float /*x*/, float /*y*/) {
    // Ends a drag: clear the state, hide the read-out, then tell the window where the focus
    // belongs. The event comes last, so its handler finds the drag finished.
    if (!calculateFamily()) return;
    CursorDragFlags& flags = cursorDragFlags();
    const auto tell = [](const std::function<void(int16_t)>& event, int16_t item) {
        if (event) event(item);
    };
    switch (family) {
    case CursorFamily::DragWindow:
        // The press found no usable time range, so there is neither a drag to end nor a window to
        // send.
        if (!IrPressed) return;
        IrPressed = false;
        hideLabelShowAxis();
        Dragging = false;
        // Sent once more at the end, so the window gets the final values even if no move came
        // after the press.
        if (events.UpdateIrCutWindow) events.UpdateIrCutWindow(float(DragValue1), float(DragValue2));
        return;
    case CursorFamily::Target:
    case CursorFamily::TargetPost:
        Dragging = false;
        hideLabelShowAxis();
        tell(family == CursorFamily::Target ? events.SendFocusToTargetPEQ : events.SendFocusToTargetPEQPost, index);
        return;
    case CursorFamily::SmoothMagn:
    case CursorFamily::SmoothPhase: {
        const bool phase = family == CursorFamily::SmoothPhase;
        Dragging = false;
        hideLabelShowAxis();
        (phase ? flags.SmoothPhaseDragActive : flags.SmoothMagnDragActive) = false;
        // The focus goes back to the grid's selected row; the index of the line would mean nothing
        // there.
        tell(phase ? events.SendFocusToGridSmoothPhase : events.SendFocusToGridSmoothMagn, smoothTable(phase).SelRow);
        return;
    }
    case CursorFamily::CorrMagn:
    case CursorFamily::CorrPhase:
        Dragging = false;
        hideLabelShowAxis();
        tell(family == CursorFamily::CorrPhase ? events.SendFocusToCorrPhase : events.SendFocusToCorrMagn, 0);
        return;
    case CursorFamily::CorrCur:
    case CursorFamily::CorrCurPhase: {
        const bool phase = family == CursorFamily::CorrCurPhase;
        Dragging = false;
        (phase ? flags.ZazCorrCurPhaseDragActive : flags.ZazCorrCurDragActive) = false;
        hideLabelShowAxis();
        tell(phase ? events.SendFocusToZazCorrCurPhase : events.SendFocusToZazCorrCur, index);
        return;
    }
    case CursorFamily::Segment:
        Dragging = false;
        // Cleared directly and not through releaseSegmentFlag: the release ends the drag even if
        // SegPressed was dropped on the way.
        flags.SegmentDragActive = false;
        SegPressed = false;
        hideLabelShowAxis();
        tell(events.SendFocusToGridSeg, SegRow);
        return;
    }
}

// Works off the move last noted by CursorMouseMove. Each step function tests Dragging itself, so a
// move still pending after the release has no effect.
void PlotCalcolateModel::ProcessCursorDrag(const PendingDrag& pending) {
    const int16_t i = pending.cursor;
    switch (CursorFamily(pending.kind)) {
    case CursorFamily::DragWindow: irWindowDrag(i, pending.x); break;
    case CursorFamily::Target: peqDrag(false, i, pending.x, pending.y); break;
    case CursorFamily::TargetPost: peqDrag(true, i, pending.x, pending.y); break;
    case CursorFamily::SmoothMagn: smoothDrag(false, i, pending.x); break;
    case CursorFamily::SmoothPhase: smoothDrag(true, i, pending.x); break;
    case CursorFamily::CorrMagn: corrDrag(false, i, pending.x); break;
    case CursorFamily::CorrPhase: corrDrag(true, i, pending.x); break;
    case CursorFamily::CorrCur: corrPointDrag(false, i, pending.x, pending.y); break;
    case CursorFamily::CorrCurPhase: corrPointDrag(true, i, pending.x, pending.y); break;
    case CursorFamily::Segment: segmentDrag(i, pending.x, pending.y); break;
    default: break;
    }
}

}  // namespace zaz::plots
