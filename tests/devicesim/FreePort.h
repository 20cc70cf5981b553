#pragma once
#include <cstdint>

namespace simtest {

// A TCP port free on `address` just now: the one the system picks for a socket bound there and
// closed again. Another program may take it before the caller does.
uint16_t freePort(const char* address);

}  // namespace simtest
