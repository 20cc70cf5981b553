/*
 * Turns a message into the bytes sent on the link and cuts messages back out of received bytes.
 * Both functions use the same seven-byte header, so a change to one needs the same change in the
 * other.
 */
#include "platform/bridge/BridgeMessage.h"

namespace platform::bridge {

std::vector<uint8_t> encodeMessage(Kind kind, uint32_t counter, std::span<const uint8_t> body) {
    if (body.size() > kMaxBodyBytes) return {};
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + body.size());
    out.push_back(uint8_t(kind));
    // Shifting by 24, 16, 8 and 0 sends the top byte first: counter 258 goes out as 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(counter >> shift));
    out.push_back(uint8_t(body.size() >> 8));
    out.push_back(uint8_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Take takeMessage(std::vector<uint8_t>& buffer, Message& out) {
    if (buffer.empty()) return Take::NeedMore;
    if (buffer[0] != uint8_t(Kind::Request) && buffer[0] != uint8_t(Kind::Reply)) return Take::Malformed;
    if (buffer.size() < kHeaderBytes) return Take::NeedMore;
    // Bytes 12 and 6 give 12 * 256 + 6 = 3078.
    const size_t length = size_t(buffer[5]) << 8 | buffer[6];
    if (length > kMaxBodyBytes) return Take::Malformed;
    if (buffer.size() < kHeaderBytes + length) return Take::NeedMore;
    out.kind = Kind(buffer[0]);
    out.counter = uint32_t(buffer[1]) << 24 | uint32_t(buffer[2]) << 16 | uint32_t(buffer[3]) << 8 | buffer[4];
    out.body.assign(buffer.begin() + kHeaderBytes, buffer.begin() + ptrdiff_t(kHeaderBytes + length));
    buffer.erase(buffer.begin(), buffer.begin() + ptrdiff_t(kHeaderBytes + length));
    return Take::Got;
}

}  // namespace platform::bridge
