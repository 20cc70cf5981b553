#pragma once
#include <array>
#include <cstdint>

namespace platform {
class ByteReader;
class ByteWriter;
}

// The memory layout of a SAT device as both programs see it: a 384-byte info block at address 0
// and the 576-byte parameter image at 384. The device keeps seven per-output arrays of the image
// channel by channel; the editor's records interleave them (output 1 at n, output 2 at n + 1),
// so the image has a device layout and a record layout. Program files, backups and the room-EQ
// program's start file carry the 960 bytes in device layout.
namespace common {

constexpr int kInfoBlockAddress = 0;
constexpr int kInfoBlockSize = 384;
constexpr int kSatParamsAddress = 384;
constexpr int kSatParamsSize = 576;
constexpr int kSubParamsAddress = 384;
constexpr int kSubParamsSize = 192;
constexpr int kDeviceImageSize = kInfoBlockSize + kSatParamsSize;  // 960

// Info block fields (byte numbers equal device addresses). Multi-byte numbers high byte first.
namespace Info {
constexpr int FirmwareDigits = 1;   // 3 digits d1.d2.d3
constexpr int ModelCode = 4;
constexpr int Name = 5;             // 16 characters, blank padded
constexpr int NameLength = 16;
constexpr int Unused21 = 21;      // 6 bytes, carried unchanged
constexpr int LanMode = 27;         // 0 static, 1 DHCP
constexpr int LanAddress = 28;      // address, mask, gateway: 4 octets each, first octet first
constexpr int LanMask = 32;
constexpr int LanGateway = 36;
constexpr int WlanEnable = 40;
constexpr int WlanMode = 41;
constexpr int WlanAddress = 42;
constexpr int WlanMask = 46;
constexpr int WlanGateway = 50;
constexpr int WlanSsidLength = 54;
constexpr int WlanSsid = 55;        // 32 bytes
constexpr int WlanSecurity = 87;
constexpr int WlanKeyLength = 88;
constexpr int WlanKey = 89;         // 32 bytes
constexpr int ApEnable = 121;
constexpr int ApAddress = 122;
constexpr int ApMask = 126;
constexpr int ApGateway = 130;
constexpr int ApSsidLength = 134;
constexpr int ApSsid = 135;         // 32 bytes
constexpr int ApSecurity = 167;
constexpr int ApKeyLength = 168;
constexpr int ApKey = 169;          // 32 bytes
constexpr int TextCapacity = 32;    // of the SSIDs and keys
constexpr int ApChannel = 201;
constexpr int CurrentProgram = 202; // bits 0-6
constexpr int AdminPassword = 203;  // 6 characters
constexpr int ProjectFlag = 209;    // cleared by a project load
constexpr int Unused210 = 210;     // 2 bytes
constexpr int UserPassword = 212;   // 6 characters
constexpr int PasswordLength = 6;
constexpr int GuiLock = 218;
constexpr int PanelLock = 219;
constexpr int RecallMode = 220;     // bit 0 keep mutes, 1 sources, 2 input gain
constexpr int Unused221 = 221;
constexpr int NoiseOn = 222;
constexpr int NoiseType = 223;      // 0 white, 1 pink
constexpr int NoiseLevel = 224;     // value - 50 dB
constexpr int SleepEnable = 225;
constexpr int SleepTime = 226;
constexpr int StandbyEnable = 227;
constexpr int StandbyTime = 228;
constexpr int GroupGain = 229;
constexpr int GroupDelay = 230;     // b, c, d
constexpr int GroupEqBypass = 233;
constexpr int GroupEqBandCount = 5;
constexpr int GroupEqType = 234;    // band b at field + b
constexpr int GroupEqFreqHigh = 239;
constexpr int GroupEqFreqLow = 244;
constexpr int GroupEqQ = 249;
constexpr int GroupEqGain = 254;
constexpr int LinkGroups = 260;
constexpr int OutputMode = 261;     // SAT only
constexpr int SpeakerLoads = 262;   // SAT only, 2 bytes: low way, high way
constexpr int PowerLimiter = 264;   // SAT only
}  // namespace Info

using InfoBlockBytes = std::array<uint8_t, kInfoBlockSize>;
using SatParamBytes = std::array<uint8_t, kSatParamsSize>;
using SubParamBytes = std::array<uint8_t, kSubParamsSize>;

// Where byte `devicePosition` (0..575) of the parameter image in device layout lies in the
// record, and the inverse. Positions outside 0..575 are returned unchanged.
int satParamRecordPosition(int devicePosition);
int satParamDevicePosition(int recordPosition);

// Reorders a whole parameter image between the layouts; no value is changed.
SatParamBytes satParamsDeviceToRecord(const SatParamBytes& device);
SatParamBytes satParamsRecordToDevice(const SatParamBytes& record);

// The device keeps at most 70 ms of group delay: byte 230 (whole 256 ms steps) becomes 0 and
// byte 231 is capped at 70, as every unpack and pack of a SAT info block does.
void ClampGroupDelay(InfoBlockBytes& block);

// Device memory 0..959 of a SAT device in device layout.
struct DeviceImage {
    std::array<uint8_t, kDeviceImageSize> Bytes{};
};

// Builds an image from an info block and a parameter record (record layout), and back.
DeviceImage makeDeviceImage(const InfoBlockBytes& info, const SatParamBytes& record);
InfoBlockBytes deviceImageInfo(const DeviceImage& image);
SatParamBytes deviceImageRecord(const DeviceImage& image);

// Reads 960 bytes; on a short source returns false and leaves `image` as it was.
bool readDeviceImage(platform::ByteReader& reader, DeviceImage& image);
void writeDeviceImage(platform::ByteWriter& writer, const DeviceImage& image);

}  // namespace common
