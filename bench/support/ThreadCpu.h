#pragma once
#include "bench/support/BenchStats.h"

#include <ctime>

namespace benchsupport {

// Milliseconds this thread has run: on a machine shared with builds the wall clock also counts
// the time the thread waited for a core.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

}  // namespace benchsupport
