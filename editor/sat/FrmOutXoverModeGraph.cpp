/*
 * Turns curve values and frequencies into twip coordinates of a plot and back, and paints the
 * result. mapView fixes the scales and origin of the chosen view, and DrawXoverGraphGrid lays out
 * lines and captions around that mapping and returns it in the Grid. The trace functions and the
 * read-out take the same mapping, so curves, captions and read-out agree only while all of them
 * work from the mapping of the current view. The picture widget keeps the last lines and traces
 * handed to it and knows nothing of views.
 */
#include "editor/sat/FrmOutXoverModeGraph.h"

#include "editor/devicemodel/ParamBytes.h"
#include "editor/graphs/FrequencyGrid.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Units.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace editor::XoverGraph {

// Each group of seven steps by a sixth of its range's span and starts at half span minus offset:
// range 0 gives 300 - 200 = +100 at the top, then steps of 600 / 6 = 100. A change here has to go
// with the PhaseRange tables in the header.
const std::array<const char*, 21> PhaseRangeLabels{
    "+100", "0", "-100", "-200", "-300", "-400", "-500",
    "+1K",  "0", "-1K",  "-2K",  "-3K",  "-4K",  "-5K",
    "+10K", "0", "-10K", "-20K", "-30K", "-40K", "-50K"};
const std::array<const char*, 3> PhaseRangeNames{"-500 to 100", "-5K  to  1K", "-50k  to 10K"};
const std::array<const char*, 2> ScaleXNames{"Linear", "Logarithm"};
const std::array<const char*, 2> PhaseViewNames{"Wrapped", "Unwrapped"};

namespace {

constexpr std::array<const char*, 7> kMagnitudeLabels{"+20", "0", "-20", "-40", "-60", "-80", "-100"};
constexpr std::array<const char*, 7> kWrappedLabels{"+180", "+120", "+60", "0", "-60", "-120", "-180"};
constexpr std::array<const char*, 7> kGroupDelayLabels{"+10", "+8", "+6", "+4", "+2", "0", "-2"};
constexpr std::array<double, 5> kLabelFrequencies{20, 100, 1000, 10000, 20000};

bool phaseView(const View& v) { return v.GraphView == 1; }
// Clamped because the result indexes tables of three ranges.
int rangeOf(const View& v) { return std::clamp<int>(v.PhaseRangeIndex, 0, 2); }

// Adding 0.0 turns a negative zero into plain zero: -0.04 rounds to -0, which would otherwise keep
// its sign.
double roundOne(double v) { return std::round(v * 10.0) / 10.0 + 0.0; }

// x of grid point i on the mapping's axis, to the nearest whole twip (halves to even).
double gridX(const Mapping& m, size_t i) {
    const auto& g = graphs::frequencyGrid();
    const double raw = m.logAxis ? g.axis[i] * m.GraphScaleX : (g.frequency[i] - 20.0) * m.GraphScaleX;
    return std::nearbyint(raw);
}

// One run per stretch of grid points at or above 20 Hz: each segment ends on such a point and
// starts on the point before it, so the first one comes in from the left of the plot.
template <typename Y>
std::vector<Polyline> trace(const Mapping& m, size_t count, Y y) {
    const auto& f = graphs::frequencyGrid().frequency;
    count = std::min(count, f.size());
    Polyline run;
    // Starts at 1 because each step may look back at point i - 1. A predecessor at 0 Hz is left
    // out, as it has no place on a log axis.
    for (size_t i = 1; i < count; ++i) {
        if (f[i] < 20.0) continue;
        if (run.empty() && f[i - 1] > 0.0) run.push_back({gridX(m, i - 1), y(i - 1)});
        run.push_back({gridX(m, i), y(i)});
    }
    std::vector<Polyline> out;
    // A single point makes no segment, so the result holds one run or none.
    if (run.size() > 1) out.push_back(std::move(run));
    return out;
}

}  // namespace

double Mapping::x(double hz) const {
    return logAxis ? ParamBytes::Log10OrFloor(hz / 20.0) * GraphScaleX : (hz - 20.0) * GraphScaleX;
}

Mapping mapView(const View& view, double W, double H) {
    Mapping m;
    m.W = W;
    m.H = H;
    // Only the phase view can have a linear axis; the other views ignore ScaleXLog.
    m.logAxis = !(phaseView(view) && view.ScaleXLog == 0);
    // 20 Hz to 20 kHz is three decades, so the log scale is W / 3 and 200 Hz falls at a third of
    // the width.
    m.GraphScaleX = m.logAxis ? W / (ParamBytes::Log10OrFloor(20000) - ParamBytes::Log10OrFloor(20)) : W / (20000.0 - 20.0);
    switch (view.GraphView) {
    case 0:
        m.GraphScaleYMagn = H / 120.0;
        // yMagnitude takes off another 40 dB, so +20 dB lands at 60 - 20 - 40 = 0, the top, and
        // -100 dB at 120 units, the bottom.
        m.GraphOriginY = 60 * m.GraphScaleYMagn;
        break;
    case 1:
        if (view.PhaseUnwrapped == 0) {
            m.GraphScaleYPhase = H / 360.0;
            m.GraphOriginY = 180 * m.GraphScaleYPhase;
        } else {
            const int r = rangeOf(view);
            m.GraphScaleYPhase = H / PhaseRangeSpans[size_t(r)];
            m.GraphOriginY = PhaseRangeHalfSpans[size_t(r)] * m.GraphScaleYPhase;
            // Kept apart from the origin, because yPhase subtracts the offset it is given. In
            // range 0, -500 degrees gives 300 + 500 - 200 = 600 units, the bottom edge.
            m.PhaseOffset = PhaseRangeOffsets[size_t(r)];
        }
        break;
    case 2:
        m.GroupDelayScaleY = H / 12.0;
        // With the 4 ms that yGroupDelay adds, 10 ms sits at the top and -2 ms at the bottom.
        m.GraphOriginY = 6 * m.GroupDelayScaleY;
        break;
    default:
        break;
    }
    return m;
}

Grid DrawXoverGraphGrid(const View& view, const FrameSizes& s) {
    Grid g;
    g.plotWidth = s.frameWidth - s.ampLabelWidth - s.ampLabelWidth - 2 * s.px;
    g.plotLeft = s.ampLabelLeft + s.ampLabelWidth + s.px;
    g.plotTop = 300;
    g.plotHeight = s.frameHeight - 300 - 2 * s.freqLabelHeight;
    // W1 and H1 are one pixel short of the plot size, which keeps the right and bottom border
    // lines inside the picture.
    const double W = g.plotWidth, H = g.plotHeight, W1 = W - s.px, H1 = H - s.py;
    g.mapping = mapView(view, W, H);
    const Mapping& m = g.mapping;

    g.lines = {{W1, 0, 0, 0}, {W1, H1, 0, H1}, {0, H1, 0, 0}, {W1, H1, W1, 0}};

    const bool unwrapped = phaseView(view) && view.PhaseUnwrapped != 0;
    for (int k = 0; k < 7; ++k) {
        const char* caption = view.GraphView == 0   ? kMagnitudeLabels[size_t(k)]
                              : view.GraphView == 2 ? kGroupDelayLabels[size_t(k)]
                              : unwrapped           ? PhaseRangeLabels[size_t(7 * rangeOf(view) + k)]
                                                    : kWrappedLabels[size_t(k)];
        g.levelCaptions[size_t(k)] = QString::fromLatin1(caption);
    }
    g.leftColumnLeft = 0;
    g.rightColumnLeft = g.plotLeft + W + s.px;

    const auto horizontal = [&] {
        for (int h = 0; h <= 12; ++h) {
            const double y = h * H1 / 12.0;
            g.lines.push_back({W1, y, 0, y});
            // Every second line has a caption, centred on it: h = 4 places caption 2, "-20" in the
            // magnitude view.
            if (h % 2 == 0) g.levelTop[size_t(h / 2)] = g.plotTop + y - s.ampLabelHeight / 2;
        }
    };
    const auto vertical = [&] {
        // 20 Hz and 20 kHz are not listed because the frame's sides already stand there.
        std::vector<double> freqs;
        if (m.logAxis) {
            for (int f = 30; f <= 90; f += 10) freqs.push_back(f);
            for (int f = 100; f <= 900; f += 100) freqs.push_back(f);
            for (int f = 1000; f <= 10000; f += 1000) freqs.push_back(f);
        } else {
            for (int f = 100; f <= 900; f += 100) freqs.push_back(f);
            for (int f = 1000; f <= 19000; f += 1000) freqs.push_back(f);
        }
        const double bottom = phaseView(view) ? H : H1;
        for (double f : freqs) {
            const double x = m.x(f);
            g.lines.push_back({x, 0, x, bottom});
        }
        for (size_t l = 0; l < kLabelFrequencies.size(); ++l)
            g.freqLabelLeft[l] = g.plotLeft + m.x(kLabelFrequencies[l]) - s.freqLabelWidth / 2;
        // "100Hz" would sit on top of "20Hz" on the linear axis: it goes beyond the frame's edge.
        if (!m.logAxis) g.freqLabelLeft[1] = s.frameWidth + g.plotLeft;
        g.freqLabelTop = g.plotTop + H + s.freqLabelHeight / 2;
    };
    // The order affects only the sequence in g.lines; the label places come out the same either
    // way.
    if (unwrapped) {
        vertical();
        horizontal();
    } else {
        horizontal();
        vertical();
    }
    return g;
}

QString shortNumber(double value) {
    // Going through float with seven digits hides double-precision tails. QString::number always
    // writes a dot, so the separator is swapped afterwards.
    QString text = QString::number(double(float(value)), 'g', 7);
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    text.replace('.', platform::Locale::decimalSeparator());
    return text;
}

QString XoverReadoutText(const View& view, const Mapping& m, double x, double y) {
    const double W = m.W, H = m.H;
    // A drag can leave the plot, so the point is pulled back to its edge first.
    x = std::clamp(x, 0.0, W);
    y = std::clamp(y, 0.0, H);
    const auto logFrequency = [&] { return roundOne(20.0 * std::pow(10.0, 3.0 * x / W)); };
    switch (view.GraphView) {
    case 0:
        return shortNumber(roundOne(20.0 - 120.0 * y / H)) + "dB; " + shortNumber(logFrequency()) + "Hz";
    case 1: {
        double value = 0;
        if (view.PhaseUnwrapped == 0) value = 180.0 - y / m.GraphScaleYPhase;
        else value = PhaseRangeHalfSpans[size_t(rangeOf(view))] - y / m.GraphScaleYPhase - m.PhaseOffset;
        const double f = m.logAxis ? roundOne(20.0 * std::pow(10.0, x / m.GraphScaleX)) : 20.0 + x / m.GraphScaleX;
        return shortNumber(roundOne(value)) + "Deg; " + shortNumber(f) + "Hz";
    }
    case 2:
        return shortNumber(roundOne(10.0 - 12.0 * y / H)) + "ms; " + shortNumber(logFrequency()) + "Hz";
    default:
        return QString();
    }
}

std::vector<Polyline> magnitudeTrace(const Mapping& m, const std::vector<float>& magnitude) {
    Mapping log = m;
    // Only the flag changes: GraphScaleX must already be twips per decade, as mapView leaves it
    // for the magnitude and group-delay views.
    log.logAxis = true;
    return trace(log, magnitude.size(), [&](size_t i) { return m.yMagnitude(magnitude[i]); });
}

std::vector<Polyline> phaseTrace(const Mapping& m, const std::vector<float>& degrees, int32_t offset) {
    // The offset is the caller's, not m.PhaseOffset; the curve lines up with captions and read-out
    // only when the two are equal.
    return trace(m, degrees.size(), [&](size_t i) { return m.yPhase(degrees[i], offset); });
}

std::vector<Polyline> groupDelayTrace(const Mapping& m, const std::vector<float>& ms,
                                      const std::vector<float>* magnitude, float threshold) {
    Mapping log = m;
    log.logAxis = true;
    if (!magnitude) return trace(log, ms.size(), [&](size_t i) { return m.yGroupDelay(ms[i]); });

    const auto& f = graphs::frequencyGrid().frequency;
    const size_t count = std::min({ms.size(), magnitude->size(), f.size()});
    std::vector<Polyline> out;
    Polyline run;
    const auto close = [&] {
        // Drops runs too short to draw; the clear makes the moved-from vector a known empty one
        // for the next run.
        if (run.size() > 1) out.push_back(std::move(run));
        run.clear();
    };
    for (size_t i = 1; i < count; ++i) {
        if (f[i] < 20.0) continue;
        const auto& M = *magnitude;
        if (M[i] < threshold) {
            close();
            continue;
        }
        const double y = m.yGroupDelay(ms[i]);
        if (run.empty()) {
            // Re-entering above the threshold: a flat step from the point before.
            const double yStart = M[i - 1] < threshold ? y : m.yGroupDelay(ms[i - 1]);
            if (f[i - 1] > 0.0) run.push_back({gridX(log, i - 1), yStart});
        }
        run.push_back({gridX(log, i), y});
    }
    // Stores the run still open when the grid ends.
    close();
    return out;
}

XoverGraphPicture::XoverGraphPicture(QWidget* parent) : QWidget(parent) {
    // Qt fills the black background before paintEvent, which therefore draws only lines.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

void XoverGraphPicture::setPlot(std::vector<Line> grid, std::vector<Trace> traces) {
    m_grid = std::move(grid);
    m_traces = std::move(traces);
    update();
}

void XoverGraphPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.scale(1.0 / platform::kTwipsPerPixel, 1.0 / platform::kTwipsPerPixel);
    QPen pen(QColor(80, 80, 80));
    // A cosmetic pen stays one pixel wide in spite of the twip scaling above.
    pen.setCosmetic(true);
    pen.setWidth(1);
    painter.setPen(pen);
    for (const Line& l : m_grid) painter.drawLine(QLineF(l.x1, l.y1, l.x2, l.y2));
    for (const Trace& t : m_traces) {
        pen.setColor(platform::bgrColor(t.bgr));
        painter.setPen(pen);
        // Each run is its own polyline, so gaps between runs stay open. Traces come after the grid
        // and lie on top of it.
        for (const Polyline& run : t.runs) {
            QPolygonF poly;
            poly.reserve(qsizetype(run.size()));
            for (const auto& p : run) poly << QPointF(p[0], p[1]);
            painter.drawPolyline(poly);
        }
    }
}

void XoverGraphPicture::mousePressEvent(QMouseEvent* e) {
    emit mouseDown(platform::toTwips(int(e->position().x())), platform::toTwips(int(e->position().y())));
}
// Qt reports moves without a pressed button only when mouse tracking is on, and the constructor
// does not turn it on.
void XoverGraphPicture::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMove(platform::toTwips(int(e->position().x())), platform::toTwips(int(e->position().y())));
}
void XoverGraphPicture::mouseReleaseEvent(QMouseEvent*) { emit mouseUp(); }

}  // namespace editor::XoverGraph
