#pragma once
#include <cstdint>

namespace platform {

// Sets a 16-bit flag for the lifetime of the scope and puts back the value it found, not 0,
// so a nested scope never clears an outer one and every early return restores it.
class FlagScope {
public:
    FlagScope(int16_t& flag, int16_t value) : m_flag(flag), m_saved(flag) { flag = value; }
    ~FlagScope() { m_flag = m_saved; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    int16_t& m_flag;
    int16_t m_saved;
};

}  // namespace platform
