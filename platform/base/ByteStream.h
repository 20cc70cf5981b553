#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Little-endian field-by-field reader over a byte span. Reading past the end sets failed()
// and yields zeros; callers check failed() once after a whole record instead of every field.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    bool failed() const { return m_failed; }
    size_t position() const { return m_pos; }
    size_t remaining() const { return m_failed ? 0 : m_bytes.size() - m_pos; }
    void seek(size_t pos) {
        if (pos > m_bytes.size()) m_failed = true; else m_pos = pos;
    }
    bool skip(size_t n) {
        take(n);
        return !m_failed;
    }

    uint8_t u8() { const uint8_t* p = take(1); return p ? p[0] : 0; }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    uint16_t u16() { const uint8_t* p = take(2); return p ? uint16_t(p[0] | (p[1] << 8)) : 0; }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        const uint8_t* p = take(4);
        return p ? uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24) : 0;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() { uint32_t v = u32(); float f; std::memcpy(&f, &v, 4); return f; }
    double f64() {
        const uint8_t* p = take(8);
        if (!p) return 0.0;
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
        double d; std::memcpy(&d, &v, 8); return d;
    }
    // Copies n bytes into out; on a short source out is zero-filled and failed() is set.
    // A zero-length field copies nothing: its source or out may be null, which memcpy never allows.
    bool bytes(uint8_t* out, size_t n) {
        const uint8_t* p = take(n);
        if (n > 0) {
            if (p) std::memcpy(out, p, n); else std::memset(out, 0, n);
        }
        return !m_failed;
    }

private:
    const uint8_t* take(size_t n) {
        if (m_failed || n > m_bytes.size() - m_pos) { m_failed = true; return nullptr; }
        const uint8_t* p = m_bytes.data() + m_pos;
        m_pos += n;
        return p;
    }
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_failed = false;
};

// Little-endian field-by-field writer that appends to a growing buffer.
class ByteWriter {
public:
    std::vector<uint8_t>& data() { return m_data; }
    const std::vector<uint8_t>& data() const { return m_data; }
    size_t size() const { return m_data.size(); }

    void u8(uint8_t v) { m_data.push_back(v); }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void u16(uint16_t v) { u8(uint8_t(v)); u8(uint8_t(v >> 8)); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v) { for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i))); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float f) { uint32_t v; std::memcpy(&v, &f, 4); u32(v); }
    void f64(double d) { uint64_t v; std::memcpy(&v, &d, 8); for (int i = 0; i < 8; ++i) u8(uint8_t(v >> (8 * i))); }
    // An empty range inserts nothing, whatever p is: null + 0 is defined in C++.
    void bytes(const uint8_t* p, size_t n) { m_data.insert(m_data.end(), p, p + n); }
    void zeros(size_t n) { m_data.resize(m_data.size() + n); }

private:
    std::vector<uint8_t> m_data;
};

}  // namespace platform
