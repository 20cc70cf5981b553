#include <algorithm>
#include <array>
#include <cmath>

#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/Stages.h"

namespace platform::roomeq::stages {
namespace {

struct Grid {
    std::vector<double> cos1, cos2;
};

Grid MakeGrid(std::span<const double> hz) {
    Grid grid;
    grid.cos1.resize(hz.size());
    grid.cos2.resize(hz.size());
    for (size_t i = 0; i < hz.size(); ++i) {
        const double w = 2.0 * kPi * hz[i] / kSampleRate;
        grid.cos1[i] = std::cos(w);
        grid.cos2[i] = std::cos(2.0 * w);
    }
    return grid;
}

// The device bell's level at every grid point; adds into `out`.
void AddBellDb(const Grid& grid, double f, double q, double gain, std::vector<double>& out) {
    const dsp::BiquadCoefficients s = dsp::DesignPeakingBiquad(f, q, gain);
    const double n0 = s.b0 * s.b0 + s.b1 * s.b1 + s.b2 * s.b2, n1 = 2.0 * (s.b0 * s.b1 + s.b1 * s.b2), n2 = 2.0 * s.b0 * s.b2;
    const double d0 = 1.0 + s.a1 * s.a1 + s.a2 * s.a2, d1 = 2.0 * (-s.a1 + s.a1 * s.a2), d2 = -2.0 * s.a2;
    for (size_t i = 0; i < out.size(); ++i) {
        const double num = n0 + n1 * grid.cos1[i] + n2 * grid.cos2[i];
        const double den = d0 + d1 * grid.cos1[i] + d2 * grid.cos2[i];
        out[i] += 10.0 * std::log10(std::max(num, 1e-300) / std::max(den, 1e-300));
    }
}

struct Params {
    double logF, gain, logQ;
};

struct Bounds {
    double logFLo, logFHi, gainLo, gainHi;
};
constexpr double kLogQLo = -0.916290731874155;  // ln 0.4
constexpr double kLogQHi = 3.688879454113936;   // ln 40

Params Clamp(Params p, const Bounds& b) {
    p.logF = std::clamp(p.logF, b.logFLo, b.logFHi);
    p.gain = std::clamp(p.gain, b.gainLo, b.gainHi);
    p.logQ = std::clamp(p.logQ, kLogQLo, kLogQHi);
    return p;
}

double Cost(const Grid& grid, const Params& p, const std::vector<double>& target, std::vector<double>& scratch) {
    std::fill(scratch.begin(), scratch.end(), 0.0);
    AddBellDb(grid, std::exp(p.logF), std::exp(p.logQ), p.gain, scratch);
    double cost = 0.0;
    for (size_t i = 0; i < target.size(); ++i) cost += (target[i] - scratch[i]) * (target[i] - scratch[i]);
    return cost;
}

// Levenberg-Marquardt on one band against what the other bands leave.
Params FitBand(const Grid& grid, Params p, const std::vector<double>& target, const Bounds& bounds, int iterations) {
    const size_t n = target.size();
    std::vector<double> model(n), shifted(n);
    std::array<std::vector<double>, 3> jacobian;
    for (auto& column : jacobian) column.resize(n);
    double lambda = 1e-2;
    double cost = Cost(grid, p, target, model);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        std::fill(model.begin(), model.end(), 0.0);
        AddBellDb(grid, std::exp(p.logF), std::exp(p.logQ), p.gain, model);
        const std::array<double, 3> steps{1e-4, 1e-3, 1e-4};
        for (int j = 0; j < 3; ++j) {
            Params q = p;
            (j == 0 ? q.logF : j == 1 ? q.gain : q.logQ) += steps[static_cast<size_t>(j)];
            std::fill(shifted.begin(), shifted.end(), 0.0);
            AddBellDb(grid, std::exp(q.logF), std::exp(q.logQ), q.gain, shifted);
            for (size_t i = 0; i < n; ++i) jacobian[static_cast<size_t>(j)][i] = (shifted[i] - model[i]) / steps[static_cast<size_t>(j)];
        }
        double a[3][3] = {}, g[3] = {};
        for (size_t i = 0; i < n; ++i) {
            const double e = target[i] - model[i];
            for (int r = 0; r < 3; ++r) {
                g[r] += jacobian[static_cast<size_t>(r)][i] * e;
                for (int c = 0; c < 3; ++c) a[r][c] += jacobian[static_cast<size_t>(r)][i] * jacobian[static_cast<size_t>(c)][i];
            }
        }
        bool improved = false;
        for (int attempt = 0; attempt < 6 && !improved; ++attempt) {
            double m[3][4];
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) m[r][c] = a[r][c] + (r == c ? lambda * a[r][r] + 1e-9 : 0.0);
                m[r][3] = g[r];
            }
            // Gaussian elimination with partial pivoting on the 3x3 system.
            for (int c = 0; c < 3; ++c) {
                int pivot = c;
                for (int r = c + 1; r < 3; ++r)
                    if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
                for (int k = 0; k < 4; ++k) std::swap(m[c][k], m[pivot][k]);
                if (std::fabs(m[c][c]) < 1e-300) m[c][c] = 1e-300;
                for (int r = c + 1; r < 3; ++r) {
                    const double factor = m[r][c] / m[c][c];
                    for (int k = c; k < 4; ++k) m[r][k] -= factor * m[c][k];
                }
            }
            double delta[3];
            for (int r = 2; r >= 0; --r) {
                double v = m[r][3];
                for (int k = r + 1; k < 3; ++k) v -= m[r][k] * delta[k];
                delta[r] = v / m[r][r];
            }
            const Params trial = Clamp({p.logF + delta[0], p.gain + delta[1], p.logQ + delta[2]}, bounds);
            const double trialCost = Cost(grid, trial, target, shifted);
            if (std::isfinite(trialCost) && trialCost < cost) {
                const double gain = cost - trialCost;
                p = trial;
                cost = trialCost;
                lambda = std::max(lambda / 3.0, 1e-7);
                improved = true;
                if (gain < 1e-6 * (cost + 1e-12)) return p;
            } else {
                lambda *= 4.0;
            }
        }
        if (!improved) break;
    }
    return p;
}

struct Band {
    Params p;
};

}  // namespace

PeqFilter BandFilter(const IirBand& band) {
    PeqFilter filter;
    filter.on = true;
    filter.type = 0;
    filter.frequency = band.freq;
    filter.gain = dsp::PeqGainDbFromCode(static_cast<uint8_t>(std::clamp(band.gainCode, 0, 60)));
    filter.q = dsp::PeqQFromCode(0, static_cast<uint8_t>(std::clamp(band.qCode, 0, 100)));
    return filter;
}

std::vector<double> LogGrid(double lo, double hi, int perOctave) {
    std::vector<double> grid;
    if (!(lo > 0.0) || !(hi >= lo) || perOctave <= 0) return grid;
    const int count = static_cast<int>(std::floor(std::log2(hi / lo) * perOctave)) + 1;
    for (int i = 0; i < count; ++i) grid.push_back(lo * std::exp2(static_cast<double>(i) / perOctave));
    return grid;
}

std::vector<double> InterpolateAxisC(std::span<const double> curve, std::span<const double> hz) {
    std::vector<double> out(hz.size(), 0.0);
    if (curve.size() < 2) return out;
    const double binHz = 24000.0 / static_cast<double>(curve.size() - 1);
    for (size_t i = 0; i < hz.size(); ++i) {
        const double x = std::clamp(hz[i] / binHz, 0.0, static_cast<double>(curve.size() - 1));
        const size_t k = std::min(static_cast<size_t>(x), curve.size() - 2);
        const double u = x - static_cast<double>(k);
        out[i] = curve[k] * (1.0 - u) + curve[k + 1] * u;
    }
    return out;
}

std::vector<IirBand> FitIir(const IirRequest& request, const std::vector<IirBand>* start) {
    std::vector<IirBand> result;
    const size_t n = std::min(request.gridHz.size(), request.desiredDb.size());
    const int count = std::clamp(request.count, 0, 50);
    if (n < 4 || count == 0) return result;
    const std::vector<double> hz(request.gridHz.begin(), request.gridHz.begin() + static_cast<long>(n));
    std::vector<double> desired(request.desiredDb.begin(), request.desiredDb.begin() + static_cast<long>(n));
    for (double& d : desired)
        if (!std::isfinite(d)) d = 0.0;
    const Grid grid = MakeGrid(hz);
    const double gainLo = std::clamp(std::min(request.minGain, 0.0), -15.0, 0.0);
    const double gainHi = std::clamp(std::max(request.maxGain, 0.0), 0.0, 15.0);
    const Bounds bounds{std::log(std::max(hz.front(), 20.0)), std::log(std::min(hz.back(), 20000.0)), gainLo, gainHi};

    // Greedy: a band at the largest remaining deviation (cuts first: a dip is only half as
    // urgent, it moves with the listener), fitted, then the next.
    std::vector<Band> bands;
    std::vector<double> model(n, 0.0);
    if (start) {
        for (const IirBand& band : *start) {
            const PeqFilter filter = BandFilter(band);
            bands.push_back({Clamp({std::log(filter.frequency), filter.gain, std::log(filter.q)}, bounds)});
            AddBellDb(grid, filter.frequency, filter.q, filter.gain, model);
        }
    }
    for (int b = start ? count : 0; b < count; ++b) {
        size_t best = 0;
        double bestScore = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double r = desired[i] - model[i];
            const double score = r < 0.0 ? -r : 0.5 * r;
            if (score > bestScore) bestScore = score, best = i;
        }
        if (bestScore < 0.5) break;
        const double peak = desired[best] - model[best];
        size_t lo = best, hi = best;
        while (lo > 0 && std::fabs(desired[lo] - model[lo]) > std::fabs(peak) / 2 && (desired[lo] - model[lo]) * peak > 0) --lo;
        while (hi + 1 < n && std::fabs(desired[hi] - model[hi]) > std::fabs(peak) / 2 && (desired[hi] - model[hi]) * peak > 0) ++hi;
        const double octaves = std::max(std::log2(hz[hi] / hz[lo]), 1.0 / 48.0);
        const double q = std::exp2(octaves / 2.0) / (std::exp2(octaves) - 1.0);
        Params p = Clamp({std::log(hz[best]), peak, std::log(q)}, bounds);
        std::vector<double> target(n);
        for (size_t i = 0; i < n; ++i) target[i] = desired[i] - model[i];
        p = FitBand(grid, p, target, bounds, 12);
        bands.push_back({p});
        AddBellDb(grid, std::exp(p.logF), std::exp(p.logQ), p.gain, model);
    }
    // Polish: each band again against what all the others leave (the sum kept up to date band
    // by band rather than rebuilt).
    std::vector<std::vector<double>> own(bands.size(), std::vector<double>(n, 0.0));
    std::fill(model.begin(), model.end(), 0.0);
    for (size_t b = 0; b < bands.size(); ++b) {
        AddBellDb(grid, std::exp(bands[b].p.logF), std::exp(bands[b].p.logQ), bands[b].p.gain, own[b]);
        for (size_t i = 0; i < n; ++i) model[i] += own[b][i];
    }
    for (int round = 0; round < (start ? 1 : 2); ++round) {
        for (size_t b = 0; b < bands.size(); ++b) {
            std::vector<double> target(n);
            for (size_t i = 0; i < n; ++i) target[i] = desired[i] - (model[i] - own[b][i]);
            bands[b].p = FitBand(grid, bands[b].p, target, bounds, 8);
            for (size_t i = 0; i < n; ++i) model[i] -= own[b][i];
            std::fill(own[b].begin(), own[b].end(), 0.0);
            AddBellDb(grid, std::exp(bands[b].p.logF), std::exp(bands[b].p.logQ), bands[b].p.gain, own[b]);
            for (size_t i = 0; i < n; ++i) model[i] += own[b][i];
        }
    }

    // Device codes, then one neighbourhood search over the codes.
    const int codeLo = std::clamp(static_cast<int>(std::ceil((gainLo + 15.0) / 0.5 - 1e-9)), 0, 60);
    const int codeHi = std::clamp(static_cast<int>(std::floor((gainHi + 15.0) / 0.5 + 1e-9)), 0, 60);
    for (const Band& band : bands) {
        IirBand coded;
        coded.freq = dsp::PeqFrequencyHz(std::exp(band.p.logF));
        coded.gainCode = std::clamp(static_cast<int>(dsp::PeqGainCodeFromDb(band.p.gain)), codeLo, codeHi);
        coded.qCode = dsp::BellQCodeNearest(std::exp(band.p.logQ));
        result.push_back(coded);
    }
    auto codedDb = [&](const IirBand& band) {
        std::vector<double> db(n, 0.0);
        const PeqFilter filter = BandFilter(band);
        if (filter.gain != 0.0) AddBellDb(grid, filter.frequency, filter.q, filter.gain, db);
        return db;
    };
    std::vector<std::vector<double>> coded(result.size());
    std::fill(model.begin(), model.end(), 0.0);
    for (size_t b = 0; b < result.size(); ++b) {
        coded[b] = codedDb(result[b]);
        for (size_t i = 0; i < n; ++i) model[i] += coded[b][i];
    }
    auto errorWith = [&](size_t b, const std::vector<double>& candidate) {
        double e = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double r = desired[i] - (model[i] - coded[b][i] + candidate[i]);
            e += r * r;
        }
        return e;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t b = 0; b < result.size(); ++b) {
            const IirBand original = result[b];
            std::vector<IirBand> moves;
            for (int d : {-1, 1}) {
                IirBand m = original;
                m.gainCode = std::clamp(original.gainCode + d, codeLo, codeHi);
                moves.push_back(m);
                m = original;
                m.qCode = std::clamp(original.qCode + d, 0, 100);
                moves.push_back(m);
                m = original;
                m.freq = dsp::PeqFrequencyHz(original.freq * std::exp2(d / 96.0));
                moves.push_back(m);
            }
            double error = errorWith(b, coded[b]);
            for (const IirBand& m : moves) {
                std::vector<double> candidate = codedDb(m);
                const double e = errorWith(b, candidate);
                if (e < error) {
                    error = e;
                    for (size_t i = 0; i < n; ++i) model[i] += candidate[i] - coded[b][i];
                    coded[b] = std::move(candidate);
                    result[b] = m;
                }
            }
        }
    }
    // A band that ended at 0 dB does nothing: drop it.
    std::erase_if(result, [](const IirBand& b) { return b.gainCode == 30; });
    std::sort(result.begin(), result.end(), [](const IirBand& a, const IirBand& b) { return a.freq < b.freq; });
    return result;
}

}  // namespace platform::roomeq::stages
