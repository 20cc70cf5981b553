#pragma once
#include <cstdint>
#include <span>
#include <vector>

// Turns a curve's values and axis into the picture's pixels, the way the plots of the room-EQ
// program draw them. No Qt.
namespace zaz::plots {

struct CurvePoint {
    int32_t x = 0, y = 0;
    bool operator==(const CurvePoint&) const = default;
};

struct CurveMapRequest {
    int32_t kind = 0;  // 0 time, 1 magnitude, 2 wrapped phase, 3 unwrapped phase, 4 group delay
    int32_t linLog = 0;  // time: 1 when the values are linear amplitudes on a scale per percent
    std::span<const double> x;
    float xScale = 0;        // pixels per second (time) or per axis unit (frequency kinds)
    double xOrigin = 0;      // time: the lower time limit, s
    double xShift = 0;       // time: the view shift, s
    double frequencyOrigin = 0;  // frequency kinds: the axis value at pixel 0 (log10 Hz or Hz)
    int32_t pictureWidth = 0;
    std::span<const double> y;
    float yScale = 0;
    float yZeroRow = 0;
    double yOffset = 0;      // a value v lies at row yZeroRow - (v + yOffset) x yScale
};

// The points in drawing order, split into runs that are each drawn as one connected line:
// run k is points[runEnds[k - 1] .. runEnds[k]) (from 0 for k = 0).
struct MappedCurve {
    std::vector<CurvePoint> points;
    std::vector<uint32_t> runEnds;
    bool empty() const { return points.empty(); }
};

// Time: x = (t - (xOrigin - xShift)) x xScale; frequency kinds: x = (u - frequencyOrigin) x xScale.
// Rows: yZeroRow - (v + yOffset) x yScale, and on the linear time view yZeroRow - 100 x a x yScale,
// since its scale counts pixels per percent: amplitude 1 lies on the top edge, -1 on the bottom.
// Points beyond the axis or the values (the shorter of the two counts) are not used. Within each
// pixel column only the lowest and highest points are kept, and outside the picture's width only
// the points next to a crossing, so a curve of any length costs two points a column.
// A run ends at a value or axis point that is not finite and, on wrapped phase, where consecutive
// values jump by more than 180 degrees. Rows and columns are held within +-1e6 pixels.
MappedCurve CurvePointMapper(const CurveMapRequest& request);

}  // namespace zaz::plots
