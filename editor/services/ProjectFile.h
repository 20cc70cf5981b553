#pragma once
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ParamRanges.h"
#include "editor/editwindow/SaveRefusal.h"
#include "editor/editwindow/ViewStates.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The working state that lives only in the editor (device list, images and taps, groups and the
// places of their windows) as a project file, and the external-IR slots as its companion file.
// Both are read whole into values first: a file is taken only when all of it is good.
namespace editor::ProjectFile {

constexpr int16_t kTempVersion = 96;     // tmpPrj.zlv with tap blocks
constexpr int16_t kTempVersionOld = 16;  // tmpPrj.zlv, taps in the view records
constexpr int16_t kPrjVersion = 113;
constexpr int16_t kPrjVersionOld = 33;
constexpr int16_t kExtIrVersion = 97;    // only the *.prj companion carries it
constexpr size_t kRecordBytes = 32000;   // the temporary file starts every item on this boundary
constexpr int kGroups = 8;

// Record: the temporary file (fixed records, descriptor before the packed taps).
// Contiguous: a *.prj, items back to back.
enum class Form { Record, Contiguous };

// One device's images as the file holds them; which ones count depends on the slot's kind.
struct DeviceBlock {
    DeviceImages::DeviceInfoBlock info{};
    DeviceImages::SatParamImage satParams{};
    DeviceImages::SubParamImage subParams{};
    ViewStates::StoredViewState view;        // SAT kinds; with its tap words in the older layouts
    ViewStates::StoredSubViewState subView;  // kind 1
    std::vector<uint8_t> taps;               // the unpacked 9217-byte tap block; empty in older layouts
};

struct Project {
    int16_t version = kPrjVersion;
    std::array<DeviceRecord, kDeviceSlots> devices{};  // slots 1..24
    std::array<std::optional<DeviceBlock>, kDeviceSlots> blocks;
    std::array<GroupRecord, kGroups> groups{};
    std::array<int32_t, kGroups> windowTop{};   // twips, for groups in use
    std::array<int32_t, kGroups> windowLeft{};
};

// A slot in use of a SUB or SAT kind has a device block; other slots have none.
bool hasDeviceBlock(const DeviceRecord& record);
bool carriesTapBlocks(int16_t version);  // 96 and 113
// The first value of the project no unit can hold (common/UnitValues.h): in the images and info
// blocks of the devices, and in the records of the groups in use, which go to their members. Its
// unit names the device as its tile does, or the group by its name.
std::optional<ParamRanges::Fault> firstOutOfRange(const Project& project);
// Every such value, by device slot and then by group.
std::vector<SaveRefusal::Held> heldValues(const Project& project);
// The version words a form accepts: 96 and 16 in the record form, 113 and 33 contiguous.
bool knownVersion(int16_t version, Form form);

// Nothing when an item would not fit a 32000-byte record in the record form, or a packed tap
// block passes the 16-bit bound the file keeps for it.
std::optional<std::vector<uint8_t>> encode(const Project& project, Form form);
// Nothing unless the whole file is a project of a version its form accepts: every length, count
// and descriptor checked against the file, every tap block unpacking to exactly 9217 bytes.
std::optional<Project> decode(std::span<const uint8_t> file, Form form);

// The external-IR slots of devices 1..24 (index 0 unused).
struct ExtIrSlot {
    int16_t imported = 0;
    int16_t on = 0;
    std::string name = "Flat";
    std::vector<float> magnitude;  // dB, one value per grid point
    std::vector<float> phase;      // radians
};
using ExtIrDevice = std::array<ExtIrSlot, 5>;
using ExtIrProject = std::array<ExtIrDevice, kDeviceSlots>;

std::vector<uint8_t> encodeExtIr(const ExtIrProject& extIr, bool withVersion);
// Nothing unless the whole file is good; every array must hold one value per grid point.
std::optional<ExtIrProject> decodeExtIr(std::span<const uint8_t> file, bool withVersion);

// The editor's tables as a project (taps of SAT devices in their tap blocks), and back. The
// group window places are the caller's.
Project capture(int16_t version);
// Replaces the tables with the project and does what follows every load: FIR wizard targets to
// their defaults, info byte 209 and the user level 0, responses recomputed, no group window bound.
void apply(const Project& project);
ExtIrProject captureExtIr();
void applyExtIr(const ExtIrProject& extIr);
void resetExtIr();  // every slot of devices 1..24 "Flat"

}  // namespace editor::ProjectFile
