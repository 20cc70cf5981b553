#pragma once
#include <cstdint>

// Values of the device protocol that the editor and the devices (and our simulator) must share.
namespace common::Protocol {

constexpr uint16_t kDevicePort = 1001;    // TCP port every device listens on
constexpr uint16_t kAnnouncePort = 1002;  // UDP port the announce listener binds by default

constexpr uint8_t kFrameStart = 0xF0;
constexpr uint8_t kFrameMarker = 0x78;
constexpr uint8_t kFrameEnd = 0xF7;
constexpr uint8_t kAcknowledge = 0x00;    // one byte the editor writes after each good TCP reply

constexpr int kFrameLength = 13;          // standard frame: start, marker, address, command, 8 bytes, end
constexpr int kIdentifyReplyLength = 30;
constexpr int kProbeReplyLength = 13;
constexpr int kAnnounceLength = 26;

// Commands whose numbers the device link itself depends on.
constexpr uint8_t kCmdIdentify = 0;
constexpr uint8_t kCmdCompressor = 7;     // carries 9 data bytes instead of the parameter bytes
constexpr uint8_t kCmdRelease = 15;
constexpr uint8_t kCmdBlockRead = 22;
constexpr uint8_t kCmdBlockWrite = 23;
constexpr uint8_t kCmdStatus = 24;
constexpr uint8_t kCmdStore = 25;
constexpr uint8_t kCmdRecall = 26;
constexpr uint8_t kCmdApply = 27;
constexpr uint8_t kCmdFactoryRecall = 28;
constexpr uint8_t kCmdHandshake = 96;
constexpr uint8_t kCmdProbe = 0xEF;

// Mixed into the connect handshake result: address byte ^ reply byte 4 ^ this.
constexpr uint8_t kHandshakeXor = 0x5A;
// Mixed into each byte of the 6-byte read key of tap data: unique-ID byte ^ handshake byte ^ this.
constexpr uint8_t kReadKeyXor = 0xA7;

// Device memory map.
constexpr uint32_t kInputFirAddress[2] = {0x1000, 0x2000};
constexpr uint32_t kOutputFirAddress[2] = {0x3000, 0x3800};
constexpr uint32_t kProgramBase = 0x4000;
constexpr uint32_t kProgramStride = 0x4000;
constexpr int kProgramCount = 8;
constexpr uint32_t kDeviceMemorySize = kProgramBase + kProgramStride * kProgramCount;  // 0x24000

}  // namespace common::Protocol
