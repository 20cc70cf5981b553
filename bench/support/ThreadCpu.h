#pragma once
#include <algorithm>
#include <ctime>
#include <vector>

namespace benchsupport {

// Milliseconds this thread has run: on a machine shared with builds the wall clock also counts
// the time the thread waited for a core.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The median of the turns, so a turn that lost its core to another process does not count.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace benchsupport
