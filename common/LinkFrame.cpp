/*
 * Builds request frames and checks and unpacks their replies, working on bytes in memory only.
 * Ordinary and tunnel frames share one head builder, and no state is kept between calls.
 */
#include "common/LinkFrame.h"

#include "common/ProtocolConstants.h"

#include <algorithm>

namespace common::LinkFrame {

std::vector<uint8_t> make(uint8_t device, uint8_t marker, uint8_t command, uint8_t value,
                          std::span<const uint8_t> payload) {
    std::vector<uint8_t> frame(kHeadBytes + payload.size());
    frame[0] = device;
    frame[1] = marker;
    frame[2] = command;
    frame[3] = uint8_t(payload.size() >> 8);
    frame[4] = uint8_t(payload.size());
    frame[5] = value;
    std::copy(payload.begin(), payload.end(), frame.begin() + kHeadBytes);
    return frame;
}

uint16_t payloadLength(std::span<const uint8_t> frame) {
    return frame.size() < 5 ? 0 : uint16_t(frame[3] << 8 | frame[4]);
}

std::vector<uint8_t> makeTunnel(uint8_t device, uint8_t marker, uint16_t replyLength,
                                std::span<const uint8_t> deviceFrame) {
    // Made without a payload, so the length is 0 until the next lines set it. It counts the device
    // frame but not the two reply-length bytes: a 10-byte device frame gives 18 bytes in all and a
    // length of 10.
    std::vector<uint8_t> frame = make(device, marker, Tunnel, 0);
    frame[3] = uint8_t(deviceFrame.size() >> 8);
    frame[4] = uint8_t(deviceFrame.size());
    frame.push_back(uint8_t(replyLength >> 8));
    frame.push_back(uint8_t(replyLength));
    frame.insert(frame.end(), deviceFrame.begin(), deviceFrame.end());
    return frame;
}

std::optional<std::vector<uint8_t>> blockReadData(std::span<const uint8_t> reply, size_t length) {
    // The exact size is checked first because the fixed indexes below rely on it. Reading 4 bytes
    // needs 8 + 4 + 5 = 17, with the end byte at answer[8].
    if (length == 0 || length > kMaxTunnelBlockRead || reply.size() != kTunnelHeadBytes + length + kBlockAnswerBytes)
        return std::nullopt;
    if (reply[5] != 1) return std::nullopt;
    const std::span<const uint8_t> answer = reply.subspan(kTunnelHeadBytes);
    if (answer[0] != Protocol::kFrameStart || answer[kBlockAnswerHead + length] != Protocol::kFrameEnd) return std::nullopt;
    const auto data = answer.subspan(kBlockAnswerHead, length);
    return std::vector<uint8_t>(data.begin(), data.end());
}

bool answers(std::span<const uint8_t> reply, uint8_t device, uint8_t marker, uint8_t command) {
    return reply.size() >= 3 && reply[0] == device && reply[1] == marker && reply[2] == command;
}

}  // namespace common::LinkFrame
