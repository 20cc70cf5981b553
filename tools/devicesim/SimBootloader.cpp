/*
 * Plays the unit's side of a firmware update over a byte stream. take() looks at the front of the
 * caller's buffer, cuts out one frame, checks its CRC and hands it to handle(), whose status goes
 * back in an answer with the same type and sequence. handle() expects HELLO, ERASE, the BLOCKs in
 * order and then FINISH, and the member flags, block counter and collected image carry the
 * progress between calls. Faults set through parseBootFault are cleared in the caller's BootFaults
 * as they strike, so each one spoils a single frame and a retry can succeed.
 */
#include "tools/devicesim/SimBootloader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace devicesim {
namespace {

constexpr size_t kHead = 9;   // 'B' 'L', type, sequence (4), length (2)
constexpr size_t kTail = 4;   // CRC-32
constexpr size_t kMaxData = 4096;
constexpr size_t kFileHeader = 64;

enum Status : uint8_t { Done = 0, WrongImage = 1, Protected = 2, EraseFailed = 3, NotWritten = 4, BadCrc = 7,
                        WrongLink = 8 };

// Reads n bytes, highest first; n is at most 4 and the caller has checked the range. Bytes 0x10
// 0x00 give 4096.
uint32_t be(std::span<const uint8_t> b, size_t at, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | b[at + i];
    return v;
}

// SHA-256 of the image the unit holds, computed here so the simulator needs no library for it.
std::array<uint8_t, 32> sha256(const std::vector<uint8_t>& message) {
    static constexpr uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<uint8_t> m = message;
    const uint64_t bits = uint64_t(message.size()) * 8;
    // Padding fills the last 64-byte chunk: a 0x80 byte, zeros up to 56, then the bit count in 8
    // bytes. A 3-byte message ends at 64 bytes; a 56-byte one no longer leaves room for the count
    // and grows to 128.
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    for (int shift = 56; shift >= 0; shift -= 8) m.push_back(uint8_t(bits >> shift));
    auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (size_t chunk = 0; chunk < m.size(); chunk += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) w[i] = be(m, chunk + size_t(i) * 4, 4);
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The order matters: going from hh down to a, each variable takes its neighbour's old
            // value before that neighbour is overwritten.
            hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
        }
        const uint32_t add[8] = {a, b, c, d, e, f, g, hh};
        for (int i = 0; i < 8; ++i) h[i] += add[i];
    }
    std::array<uint8_t, 32> out{};
    for (int i = 0; i < 32; ++i) out[size_t(i)] = uint8_t(h[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

uint32_t crc(const uint8_t* p, size_t n) { return uint32_t(crc32(crc32(0L, Z_NULL, 0), p, uInt(n))); }

std::vector<uint8_t> answerOf(uint8_t type, uint32_t sequence, uint8_t status) {
    std::vector<uint8_t> a{'b', 'l', type, uint8_t(sequence >> 24), uint8_t(sequence >> 16), uint8_t(sequence >> 8),
                           uint8_t(sequence), status};
    // The CRC leaves out the two marker letters and covers type, sequence and status: 1 + 4 + 1 =
    // 6 bytes.
    const uint32_t c = crc(a.data() + 2, 6);
    for (int shift : {24, 16, 8, 0}) a.push_back(uint8_t(c >> shift));
    return a;
}

}  // namespace

bool parseBootFault(const std::string& text, BootFaults& faults) {
    const auto colon = text.find(':');
    const std::string name = text.substr(0, colon);
    if (colon == std::string::npos) {
        if (name == "protected") faults.flashProtected = true;
        else if (name == "erase") faults.eraseFails = true;
        else if (name == "silent") faults.silent = true;
        else if (name == "interface") faults.wrongInterface = true;
        else return false;
        return true;
    }
    char* end = nullptr;
    const long k = std::strtol(text.c_str() + colon + 1, &end, 10);
    // The last test catches "drop:", where strtol finds no digits, returns 0 and would pass as
    // block 0. Trailing characters, as in "drop:5x", fail on *end. `faults` is unchanged whenever
    // the result is false.
    if (*end || k < 0 || k > 1000000 || colon + 1 == text.size()) return false;
    if (name == "refuse") faults.refuseBlock = int(k);
    else if (name == "drop") faults.dropAtBlock = int(k);
    else if (name == "checksum") faults.checksumAtBlock = int(k);
    else return false;
    return true;
}

SimBootloader::Outcome SimBootloader::take(std::span<const uint8_t> in, BootFaults& faults) {
    Outcome out;
    if (in.empty()) return out;
    // Out of step, the stream is searched one byte at a time: "BBL" loses its first B and then
    // matches. A lone 'B' at the end is kept, since its 'L' may still be on the way.
    if (in[0] != 'B' || (in.size() >= 2 && in[1] != 'L')) {
        out.step = Step::Skip;
        out.consumed = 1;
        return out;
    }
    if (in.size() < kHead) return out;
    const size_t length = be(in, 7, 2);
    // Without this limit a false marker could make the simulator wait for up to 65535 data bytes;
    // dropping one byte resumes the search instead.
    if (length > kMaxData) {
        out.step = Step::Skip;
        out.consumed = 1;
        return out;
    }
    if (in.size() < kHead + length + kTail) return out;
    out.consumed = kHead + length + kTail;
    const uint8_t type = in[2];
    const uint32_t sequence = be(in, 3, 4);
    // The frame is consumed but never handled, so the update state stays as it was and the sender
    // can repeat it.
    if (faults.silent) {
        faults.silent = false;
        out.step = Step::Silence;
        return out;
    }
    out.step = Step::Answer;
    uint8_t status;
    if (be(in, kHead + length, 4) != crc(in.data() + 2, kHead - 2 + length)) status = BadCrc;
    else status = handle(type, sequence, in.subspan(kHead, length), faults, out.step);
    out.answer = answerOf(type, sequence, status);
    return out;
}

uint8_t SimBootloader::handle(uint8_t type, uint32_t sequence, std::span<const uint8_t> data, BootFaults& faults,
                              Step& step) {
    switch (type) {
    case 1: {  // HELLO: the route and the file's header
        if (faults.wrongInterface) {
            faults.wrongInterface = false;
            return WrongLink;
        }
        if (data.size() != 1 + kFileHeader || data[0] != m_route) return WrongLink;
        const auto header = data.subspan(1);
        if (std::memcmp(header.data(), "NXFW", 4) != 0 || be(header, 4, 2) != 1) return WrongImage;
        // The header holds a 16-bit mask of the kinds the image fits, one bit per kind: kind 7
        // needs 0x80. Kinds from 16 up have no bit and are refused.
        if (m_kind >= 16 || ((be(header, 6, 2) >> m_kind) & 1u) == 0) return WrongImage;
        m_length = be(header, 12, 4);
        std::copy_n(header.begin() + 8, 3, m_version.begin());
        std::copy_n(header.begin() + 20, 32, m_digest.begin());
        m_accepted = true;
        // A new HELLO makes the earlier erase void, so blocks are refused until ERASE comes again.
        // A refused HELLO returns before touching any of this state.
        m_erased = false;
        return Done;
    }
    case 2:  // ERASE
        if (!m_accepted) return WrongImage;
        if (faults.flashProtected) {
            faults.flashProtected = false;
            return Protected;
        }
        if (faults.eraseFails) {
            faults.eraseFails = false;
            return EraseFailed;
        }
        m_flash.clear();
        m_nextBlock = 0;
        m_erased = true;
        return Done;
    case 3: {  // BLOCK
        const int k = int(sequence);
        if (k == faults.dropAtBlock) {
            faults.dropAtBlock = -1;
            step = Step::Drop;
            return NotWritten;
        }
        if (k == faults.checksumAtBlock) {
            faults.checksumAtBlock = -1;
            return BadCrc;
        }
        if (k == faults.refuseBlock) {
            faults.refuseBlock = -1;
            return NotWritten;
        }
        // Blocks must arrive without gaps or repeats: after 0 and 1 only sequence 2 is taken. The
        // size test keeps the image within the length the header announced, and a refused block
        // changes nothing, so the expected number stays the same.
        if (!m_erased || sequence != m_nextBlock || m_flash.size() + data.size() > m_length) return NotWritten;
        m_flash.insert(m_flash.end(), data.begin(), data.end());
        ++m_nextBlock;
        return Done;
    }
    case 4: {  // FINISH: the whole image, or nothing runs
        // A short image stops here before the digest is computed; only a match with the HELLO
        // digest leads to Restart.
        if (!m_erased || m_flash.size() != m_length) return WrongImage;
        if (sha256(m_flash) != m_digest) return WrongImage;
        step = Step::Restart;
        return Done;
    }
    default:
        return NotWritten;
    }
}

}  // namespace devicesim
