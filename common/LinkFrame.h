#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The messages between the editor and the room-EQ program: device index, marker 120, command,
// payload length (high, low), value, payload. A reply repeats the first five bytes. The tunnel
// (command 13) carries the reply length it expects in bytes 6-7 and a whole device frame from
// byte 8; its length field is the device frame's length.
namespace common::LinkFrame {

enum Command : uint8_t {
    Tunnel = 13,
    IirBypass = 30,
    FirBypass = 31,
    OnlineQuery = 32,
    PeqBands = 33,
    FirTaps = 34,
    StartFileChanged = 35,
    Query = 36,
};

constexpr size_t kHeadBytes = 6;        // every fixed-size frame and reply
constexpr size_t kTunnelHeadBytes = 8;  // a tunnel frame before its device frame
// The longest tunnel reply: the head and the whole of the editor's 769-byte answer buffer.
constexpr size_t kMaxTunnelReply = 777;
// A device answer around the data of a block read: start, marker, address byte, command; end.
constexpr size_t kBlockAnswerHead = 4;
constexpr size_t kBlockAnswerBytes = kBlockAnswerHead + 1;
// The longest block read a tunnel reply carries.
constexpr size_t kMaxTunnelBlockRead = kMaxTunnelReply - kTunnelHeadBytes - kBlockAnswerBytes;

std::vector<uint8_t> make(uint8_t device, uint8_t marker, uint8_t command, uint8_t value,
                          std::span<const uint8_t> payload = {});
// The payload length in bytes 3-4; 0 for a frame shorter than 5 bytes.
uint16_t payloadLength(std::span<const uint8_t> frame);
// A tunnel frame around deviceFrame, asking for a reply of replyLength bytes.
std::vector<uint8_t> makeTunnel(uint8_t device, uint8_t marker, uint16_t replyLength,
                                std::span<const uint8_t> deviceFrame);
// The data of a tunnelled block read of `length` bytes, from the whole reply: nothing unless the
// reply is as long as asked, says the unit is on line, and carries a framed device answer.
std::optional<std::vector<uint8_t>> blockReadData(std::span<const uint8_t> reply, size_t length);
// Whether reply begins with the device, marker and command of its request.
bool answers(std::span<const uint8_t> reply, uint8_t device, uint8_t marker, uint8_t command);

}  // namespace common::LinkFrame
