#pragma once
#include <memory>
#include <span>
#include <vector>

namespace platform::dsp {

// Frequency response of a tap set through a real transform. The last result is kept until the
// next compute(), so the three arrays of one response are read in turn. One transform plan per
// size is made on first use and reused, so repeated responses cost one transform each.
class ResponseCalculator {
public:
    static constexpr int kDefaultSize = 16384;
    static constexpr double kDefaultRate = 48000.0;

    ResponseCalculator();
    ~ResponseCalculator();
    ResponseCalculator(const ResponseCalculator&) = delete;
    ResponseCalculator& operator=(const ResponseCalculator&) = delete;

    // Taps are zero-padded to `size` points (a power of two from 16 to 1048576). Returns false
    // and leaves the last result as it was for a bad size or rate, more taps than points, or a
    // tap that is not a finite number. `bins` > 0 keeps only the first bins (at most size / 2 + 1),
    // for a caller that reads no further: the logarithms and arc tangents of the rest are skipped.
    bool compute(std::span<const double> taps, int size = kDefaultSize, double sampleRate = kDefaultRate,
                 int bins = 0);

    // size / 2 + 1 bins each, or the bins asked for: phase in radians (-pi, pi], magnitude in dB (-400 for an exact
    // zero), bin frequency in Hz.
    const std::vector<double>& phase() const { return m_phase; }
    const std::vector<double>& magnitudeDb() const { return m_magnitudeDb; }
    const std::vector<double>& frequencies() const { return m_frequencies; }

private:
    struct Plan;
    std::unique_ptr<Plan> m_plan;
    std::vector<double> m_phase, m_magnitudeDb, m_frequencies;
};

}  // namespace platform::dsp
