#include "zaz/plots/CurvePointMapper.h"

#include <algorithm>
#include <cmath>

namespace zaz::plots {

namespace {

constexpr double kPixelLimit = 1e6;

int32_t toPixel(double value) {
    if (std::isnan(value)) return 0;
    return int32_t(std::lrint(std::clamp(value, -kPixelLimit, kPixelLimit)));
}

// Collects the points of one pixel column and hands on its lowest and highest: the column's
// vertical stroke covers every point between. The stroke starts at the end nearer to where the
// line already stands, so the step from column to column stays short.
class ColumnThinner {
public:
    explicit ColumnThinner(MappedCurve& out) : m_out(out) {}

    void add(CurvePoint p) {
        if (m_open && p.x != m_column) flush();
        if (!m_open) {
            m_open = true;
            m_column = p.x;
            m_first = m_low = m_high = p.y;
            return;
        }
        m_low = std::min(m_low, p.y);
        m_high = std::max(m_high, p.y);
    }

    // Ends the current line: the next point starts a new run.
    void endRun() {
        flush();
        if (m_out.points.size() > m_runStart) {
            m_out.runEnds.push_back(uint32_t(m_out.points.size()));
            m_runStart = m_out.points.size();
        }
    }

private:
    void flush() {
        if (!m_open) return;
        m_open = false;
        const int32_t from = m_out.points.size() > m_runStart ? m_out.points.back().y : m_first;
        const bool lowFirst = std::abs(from - m_low) <= std::abs(from - m_high);
        push({m_column, lowFirst ? m_low : m_high});
        push({m_column, lowFirst ? m_high : m_low});
    }

    void push(CurvePoint p) {
        if (m_out.points.size() > m_runStart && m_out.points.back() == p) return;
        m_out.points.push_back(p);
    }

    MappedCurve& m_out;
    size_t m_runStart = 0;
    bool m_open = false;
    int32_t m_column = 0, m_first = 0, m_low = 0, m_high = 0;
};

}  // namespace

MappedCurve CurvePointMapper(const CurveMapRequest& r) {
    MappedCurve out;
    const size_t n = std::min(r.x.size(), r.y.size());
    if (n == 0) return out;
    const double origin = r.kind == 0 ? r.xOrigin - r.xShift : r.frequencyOrigin;
    const double xScale = r.xScale, zeroRow = r.yZeroRow;
    const double yScale = r.kind == 0 && r.linLog == 1 ? 100.0 * double(r.yScale) : double(r.yScale);
    const double width = r.pictureWidth;
    const bool wrapped = r.kind == 2;

    const auto usable = [&](size_t i) { return std::isfinite(r.x[i]) && std::isfinite(r.y[i]); };
    const auto column = [&](size_t i) { return (r.x[i] - origin) * xScale; };
    // -1 left of the picture, 0 over it, 1 right of it; 2 for a neighbour not on the same line.
    const auto side = [&](double px) { return px < -1.0 ? -1 : (px > width + 1.0 ? 1 : 0); };

    ColumnThinner thinner(out);
    int previousSide = 2;
    // Point i and what is known of point i + 1, carried from one step to the next.
    bool here = usable(0), joinsPrevious = false;
    double px = here ? column(0) : 0.0;
    for (size_t i = 0; i < n; ++i) {
        const bool nextUsable = i + 1 < n && usable(i + 1);
        const bool nextJoins =
            nextUsable && here && !(wrapped && std::abs(r.y[i + 1] - r.y[i]) > 180.0);
        const double nextPx = nextUsable ? column(i + 1) : 0.0;
        if (!here) {
            thinner.endRun();
            previousSide = 2;
        } else {
            if (!joinsPrevious) {
                thinner.endRun();
                previousSide = 2;
            }
            const int where = side(px);
            const int next = nextJoins ? side(nextPx) : 2;
            // Away from the picture only the points where the line turns towards it are drawn.
            if (where == 0 || previousSide != where || next != where)
                thinner.add({toPixel(px), toPixel(zeroRow - (r.y[i] + r.yOffset) * yScale)});
            previousSide = where;
        }
        here = nextUsable, joinsPrevious = nextJoins, px = nextPx;
    }
    thinner.endRun();
    return out;
}

}  // namespace zaz::plots
