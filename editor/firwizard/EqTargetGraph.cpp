/*
 * Converts between frequency and level on one side and places on the EQ target picture on the
 * other, with frequency on a logarithmic axis of three decades from 20 Hz to 20 kHz. Curves are
 * worked in pixels, markers in twips. Curves::load() files values under whole hertz and segments()
 * joins them into lines; dragMarker() and readout() go the other way, from a place to values.
 */
#include "editor/firwizard/EqTargetGraph.h"

#include <algorithm>
#include <cmath>

namespace editor::firwizard::EqTargetGraph {

namespace {

constexpr int kLowHz = 20, kHighHz = 20000;
constexpr double kMarkerTwipsPerDecade = kWidthTwips / 3.0;
constexpr int kGridHz[] = {20,  30,  40,  50,  60,  70,  80,   90,   100,  200,  300,  400,  500,   600,
                           700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};

// Built once on first use: 19981 entries, with 20 Hz at index 0 and 200 Hz lying kPixelsPerDecade
// to the right of it.
const std::vector<double>& xTable() {
    static const std::vector<double> table = [] {
        std::vector<double> x(size_t(kHighHz - kLowHz + 1));
        for (int hz = kLowHz; hz <= kHighHz; ++hz) x[size_t(hz - kLowHz)] = kPixelsPerDecade * std::log10(hz / 20.0);
        return x;
    }();
    return table;
}

long wholeHertz(double hz) { return std::lround(hz); }

}  // namespace

// Position 1 is +12 dB, 25 is 0 dB and 49 is -12 dB, half a decibel a step.
double gainOfPosition(int position) { return (49 - position) / 2.0 - 12.0; }

int positionOfGain(double gainDb) {
    const double g = std::clamp(gainDb, -12.0, 12.0);
    return int(std::nearbyint(24.0 - 2.0 * g)) + 1;
}

int markerTop(int position) {
    return int(kMarkerTopTwips + (position - 1) / double(kSliderPositions - 1) * kMarkerSpanTwips);
}

int markerLeft(double hz) {
    // The floor of 1e-9 keeps log10 away from zero and negative input. The result is the marker's
    // left edge, so 20 Hz gives minus half its width.
    return int(std::log10(std::max(hz, 1e-9) / 20.0) * kMarkerTwipsPerDecade - kMarkerHalfWidthTwips);
}

double curveX(double hz) {
    const long h = std::clamp<long>(wholeHertz(hz), kLowHz, kHighHz);
    return xTable()[size_t(h - kLowHz)];
}

int curveY(double db) { return int(std::lround(kZeroDbPixel - kPixelsPerDb * db)); }

void Curves::load(const std::vector<double>& freqHz, const std::vector<double>& target, const std::vector<double>& fir,
                  const std::vector<double>& irFir) {
    m_freq = freqHz;
    m_points = m_freq.size();
    for (size_t i = 0; i < m_freq.size(); ++i) {
        // Written as a negation so that NaN ends the usable points too. Everything from the first
        // such point on is dropped, so the frequencies have to rise.
        if (!(m_freq[i] <= kHighHz)) {
            m_points = i;
            break;
        }
    }
    const std::vector<double>* values[3] = {&target, &fir, &irFir};
    for (size_t c = 0; c < 3; ++c) {
        m_has[c] = !m_freq.empty() && values[c]->size() == m_freq.size();
        m_byHertz[c].assign(size_t(kHighHz + 1), 0.0);
        if (!m_has[c]) continue;
        for (size_t i = 0; i < m_points; ++i) {
            const long h = wholeHertz(m_freq[i]);
            // Points that round to the same hertz overwrite one another and the last stays: of
            // 20.1 and 20.4 Hz, the second. A hertz without a point reads 0.
            if (h >= 0 && h <= kHighHz) m_byHertz[c][size_t(h)] = (*values[c])[i];
        }
    }
}

double Curves::valueAt(Curve curve, double hz) const {
    const long h = wholeHertz(hz);
    if (h < 0 || h > kHighHz) return 0.0;
    return m_byHertz[size_t(curve)][size_t(h)];
}

std::vector<Segment> Curves::segments(Curve curve) const {
    std::vector<Segment> out;
    if (!has(curve)) return out;
    out.reserve(m_points);
    bool penDown = false;
    int px = 0, py = 0;
    for (size_t i = 0; i < m_points; ++i) {
        const double f = m_freq[i];
        const int y = curveY(valueAt(curve, f));
        if (f < kLowHz) {
            // Points below 20 Hz draw nothing themselves; the last of them sets the height at
            // which the line comes in from left of the picture.
            px = -10;
            py = y;
            penDown = true;
            continue;
        }
        const int x = int(std::lround(curveX(f)));
        // With no point below 20 Hz the curve starts at its first point.
        if (penDown) out.push_back({px, py, x, y, curve == IrFir && f < 200.0});
        px = x;
        py = y;
        penDown = true;
    }
    return out;
}

std::vector<Line> gridLines(int widthTwips, int heightTwips) {
    const int m = kGridMarginTwips;
    const double w = widthTwips - 2 * m, h = heightTwips - 2 * m;
    std::vector<Line> lines;
    for (int k = 0; k <= 6; ++k) {
        // Seven lines, 6 dB apart on the 36 dB scale that readout() uses.
        const int y = int(m + k * h / 6);
        lines.push_back({m, y, int(m + w), y});
    }
    for (int hz : kGridHz) {
        const int x = int(m + std::log10(hz / 20.0) * w / 3);
        lines.push_back({x, m, x, int(m + h)});
    }
    return lines;
}

MarkerStep dragMarker(int left, int top, int dx, int dy) {
    MarkerStep s;
    const int rawTop = std::clamp(top + dy, kMarkerTopTwips, kMarkerTopTwips + kMarkerSpanTwips);
    s.left = std::clamp(left + dx, kMarkerCentreMinTwips - kMarkerHalfWidthTwips, kWidthTwips - kMarkerHalfWidthTwips);
    s.position = int((rawTop - kMarkerTopTwips) / double(kMarkerSpanTwips) * (kSliderPositions - 1)) + 1;
    // The top is worked out again from the whole position, so the marker snaps to a slider step
    // and its gain agrees with where it stands.
    s.top = markerTop(s.position);
    s.gainDb = gainOfPosition(s.position);
    // Three decades over the picture's width, computed so the right edge gives 20 kHz exactly.
    s.freqHz = std::floor(20.0 * std::pow(10.0, (s.left + kMarkerHalfWidthTwips) * 3.0 / kWidthTwips));
    return s;
}

Readout readout(int x, int y, int widthTwips, int heightTwips) {
    Readout r;
    const int m = kGridMarginTwips;
    r.x = std::clamp(x, m, widthTwips - m);
    r.y = std::clamp(y, m, heightTwips - m);
    // The inner height runs from +18 dB at the top to -18 dB at the bottom; halfway down reads 0.
    const double level = 18.0 - (r.y - m) / ((heightTwips - 2.0 * m) / 36.0);
    const double freq = 20.0 * std::pow(10.0, (r.x - m) / ((widthTwips - 2.0 * m) / 3.0));
    r.levelDb = std::round(level * 10.0) / 10.0;
    r.freqHz = std::round(freq * 10.0) / 10.0;
    return r;
}

// From -12 to -10 dB `top` is left alone, and from 8000 to 10000 Hz `left`, so the label does not
// flip sides near a limit. The caller must pass in its current place.
void placeReadout(const Readout& r, int labelWidth, int labelHeight, int& left, int& top) {
    if (r.levelDb < -12.0) top = r.y - 30 - labelHeight;
    else if (r.levelDb > -10.0) top = r.y + 30;
    if (r.freqHz > 10000.0) left = r.x - 30 - labelWidth;
    else if (r.freqHz < 8000.0) left = r.x + 30;
}

}  // namespace editor::firwizard::EqTargetGraph
