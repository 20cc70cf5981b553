#pragma once
#include "common/DeviceImageLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class ByteReader;
class ByteWriter;
}

// The start file Bin/bin.ini that the editor writes just before it starts the room-EQ program
// for one SAT device, and that the program reads and deletes. Little-endian, no padding: device
// index (16), section (16), marker 120 (8), link port (32), the editor's window handle (32),
// language (16), the device's record element by element (texts as a 16-bit length and 8-bit
// characters), then the highest index P of the packed image (16), 4095 (16) and P + 1 bytes of
// the packed 4096-byte image (device memory 0..959, the rest 0). Last comes the link token the
// program must present when it connects: a 16-bit length and its bytes. A reader that stops
// after the image still reads every other field where it always was.
namespace common::ZazStartFile {

constexpr uint8_t kLinkMarker = 120;
constexpr int kImageBytes = 4096;
constexpr int16_t kFirstDevice = 1;
constexpr int16_t kLastDevice = 24;
constexpr int16_t kLastZazKind = 4;

// The start file's name in the program's Bin folder, one spelling for both programs.
constexpr const char* kFileName = "bin.ini";
// The room-EQ data folder under the program folder, and the folders either program makes in it.
constexpr const char* kZazFolder = "ZAZ";
constexpr std::array<const char*, 6> kZazSubfolders{"Sessions", "Tmp", "Target", "Post Target", "IR", "Project"};
// The program folder's own folder of impulse responses: the editor's wizard writes and imports
// them there, the room-EQ program imports and exports them there.
constexpr const char* kIrFolder = "IR";
// After the two arguments the program is started with: it offers the simulated room as a sound
// card, as the editor that started it does.
constexpr const char* kSimulatedRoomOption = "--simulated-room";

struct DeviceRecordFields {
    int16_t IsOnline = 0;
    int16_t EditWindowOpen = 0;
    int16_t SlotIndex = 0;
    std::string Address;
    int16_t Interface = 0;
    int16_t ModelVariant = 0;
    int16_t InUse = 0;
    uint8_t Kind = 0;
    std::string Name;
    std::string UniqueId;
    int16_t GridPosition = 0;
    int32_t TileWindow = 0;
    int32_t EditWindow = 0;
    bool operator==(const DeviceRecordFields&) const = default;
};

// A device record as the start file and the project files store it: its fields in order, each
// text as a 16-bit byte count and its bytes. The reader is false when a text runs past the end.
void writeDeviceRecord(platform::ByteWriter& w, const DeviceRecordFields& d);
bool readDeviceRecord(platform::ByteReader& r, DeviceRecordFields& d);

struct Contents {
    int16_t Device = 0;
    int16_t ZazKind = 0;  // 0 INPUT, 1 LOW, 2 HIGH, 3 ROOM EQ, 4 PRE X-OVER
    uint8_t Marker = kLinkMarker;
    int32_t Port = 0;
    int32_t WindowHandle = 0;
    int16_t LanguageFlag = 0;
    DeviceRecordFields Record;
    DeviceImage Image;  // device memory 0..959
    std::vector<uint8_t> Token;
};

std::vector<uint8_t> encode(const Contents& contents);
// Nothing for a file that ends early, names no device slot (1..24) or no section (0..4), or whose
// image does not unpack to exactly 4096 bytes: an index or section out of range would address
// tables outside their bounds on either side of the link.
std::optional<Contents> decode(std::span<const uint8_t> file);

}  // namespace common::ZazStartFile
