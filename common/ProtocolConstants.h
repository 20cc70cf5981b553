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

// Command numbers. Parameter commands carry their values in the eight parameter bytes, the first
// usually the section (0 input, 1 output) and the second the output index.
constexpr uint8_t kCmdIdentify = 0;
constexpr uint8_t kCmdGain = 1;           // p1 0 input, 1 output, 3 output makeup, 4 group offset
constexpr uint8_t kCmdDelay = 2;          // p1 0 input, 1 output, 2 group offset
constexpr uint8_t kCmdMute = 3;
constexpr uint8_t kCmdPolarity = 4;
constexpr uint8_t kCmdPeqBand = 5;        // p1 0 input, 1 output, 2 group EQ
constexpr uint8_t kCmdEqBypass = 6;       // p1 0 input, 1 output, 2 group EQ
constexpr uint8_t kCmdCompressor = 7;     // carries 9 data bytes instead of the parameter bytes
constexpr uint8_t kCmdLimiter = 8;
constexpr uint8_t kCmdGate = 9;
constexpr uint8_t kCmdXoverFilter = 10;   // one high or low pass
constexpr uint8_t kCmdInputSource = 11;
constexpr uint8_t kCmdNoiseGenerator = 12;
constexpr uint8_t kCmdFirEnable = 13;
constexpr uint8_t kCmdRelease = 15;
constexpr uint8_t kCmdLoudness = 16;
constexpr uint8_t kCmdLoadFir = 17;       // the taps written by block writes before it
constexpr uint8_t kCmdPanelLock = 18;
constexpr uint8_t kCmdHardLimiter = 19;
constexpr uint8_t kCmdAutoStandby = 20;
constexpr uint8_t kCmdAutoSleep = 21;
constexpr uint8_t kCmdBlockRead = 22;
constexpr uint8_t kCmdBlockWrite = 23;
constexpr uint8_t kCmdStatus = 24;
constexpr uint8_t kCmdStore = 25;
constexpr uint8_t kCmdRecall = 26;
constexpr uint8_t kCmdApply = 27;
constexpr uint8_t kCmdFactoryRecall = 28;
constexpr uint8_t kCmdRoomCorrection = 29;
constexpr uint8_t kCmdBridgeMode = 30;
constexpr uint8_t kCmdXoverMode = 31;
constexpr uint8_t kCmdSpeakerLoad = 32;
constexpr uint8_t kCmdIdentifyUnit = 44;  // the unit shows itself; not the link's identify
constexpr uint8_t kCmdHandshake = 96;
constexpr uint8_t kCmdProbe = 0xEF;

// Sections named by the first parameter byte where it is neither input (0) nor output (1).
constexpr uint8_t kSectionGroup = 2;       // commands 2, 5 and 6: the group's delay and EQ
constexpr uint8_t kGainSectionMakeup = 3;  // command 1: an output's makeup
constexpr uint8_t kGainSectionGroup = 4;   // command 1: the group's gain offset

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
