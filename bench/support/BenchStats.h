#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace benchsupport {

// The middle of a run's samples: one stalled exchange or paint on a loaded machine moves a sum
// by more than the effect measured, the median does not. 0 for no samples.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace benchsupport
