#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// Block reads (command 22) and writes (command 23) of device memory, and the procedures built on
// them that move info blocks, parameter images, program names and stored programs between a
// device and the editor's copies. Results: -1 success, 0 failure (the data-model sense).
namespace editor::ModBlockTransfer {

constexpr int kDeviceSlots = 25;
constexpr int kPrograms = 8;
constexpr int kLanBlock = 192;
constexpr int kUsbBlock = 48;

struct State {
    // Identity kept by the connect sequence: the six unique-ID bytes and the handshake result.
    std::array<std::array<uint8_t, 6>, kDeviceSlots> UniqueIdBytes{};
    std::array<uint8_t, kDeviceSlots> ConnectHandshakeByte{};
    // -1 after a handshake that got no good reply: the read key is unknown, tap reads refused.
    std::array<int16_t, kDeviceSlots> HandshakeFailed{};
    // Stored programs as last read: names (16 characters, untrimmed) and lock values per device.
    std::array<std::array<QString, kPrograms>, kDeviceSlots> ProgramNames{};
    std::array<std::array<int16_t, kPrograms>, kDeviceSlots> ProgramLocks{};
    // Program output mode (byte 519 of the stored record) per program and device.
    std::array<std::array<uint8_t, kDeviceSlots>, kPrograms> ProgramBridgeFlags{};
};

State& state();
void reset();

// Lets the data model write a block through the device link (its hook of the same purpose).
void installDeviceModelHooks();

// One block read of `length` bytes at `address` into out[0..length-1]; -1 or 0. A call the exit
// refuses (device off-line, sending suspended) counts as a failure here, so no stale reply is
// ever taken for device data. `length` must fit the reply buffer (at most 764).
int16_t ReadBlock(int16_t device, int32_t address, int32_t length, uint8_t* out);

// Writes `length` bytes of data to device memory from `address`: blocks of 192 bytes over LAN
// or WLAN, 48 over USB; the first failed block ends the write. -1 when all went out, else 0.
int16_t WriteSatBlocks(int16_t device, int32_t address, int32_t length, const uint8_t* data);
int16_t WriteSubBlocks(int16_t device, int32_t address, int32_t length, const uint8_t* data);

int16_t ReadSatInfoBlock(int16_t device, int16_t selector);
int16_t WriteSatInfoBlock(int16_t device, int16_t selector);
int16_t ReadSatParams(int16_t device, int16_t selector);
int16_t WriteSatParams(int16_t device, int16_t selector);
int16_t ReadSatProgramNames(int16_t device);
int16_t ReadSatProgramName(int16_t device, int16_t program);
int16_t ReadSatProgram(int16_t device, int16_t program);   // into SatReadback
int16_t WriteSatProgram(int16_t device, int16_t program);  // from SatReadback
QString GetSatProgramName(int16_t device);
QString GetSatProgramModeSuffix(int16_t device, int16_t program);
// Low byte: the handshake result (address byte ^ reply byte 4 ^ the protocol's constant).
// -1 when the exchange was refused, failed or garbled (HandshakeFailed of the device is then -1).
int16_t SendConnectHandshake(int16_t device);

int16_t ReadSubInfoBlock(int16_t device, int16_t selector);
int16_t WriteSubInfoBlock(int16_t device, int16_t selector);
int16_t ReadSubParams(int16_t device, int16_t selector);
int16_t WriteSubParams(int16_t device, int16_t selector);
int16_t ReadSubProgramNames(int16_t device);
int16_t ReadSubProgramName(int16_t device, int16_t program);
int16_t ReadSubProgram(int16_t device, int16_t program);   // into SubReadback
int16_t WriteSubProgram(int16_t device, int16_t program);  // from SubReadback; the write's result

// Dispatchers: SUB procedures for DeviceKind 1, SAT procedures for every other kind.
int16_t ReadInfoBlock(int16_t device, int16_t selector);
int16_t WriteInfoBlock(int16_t device, int16_t selector);
int16_t ReadParams(int16_t device, int16_t selector);
int16_t WriteParams(int16_t device, int16_t selector);
int16_t ReadProgramNames(int16_t device);
int16_t ReadProgram(int16_t device, int16_t program);
int16_t WriteProgram(int16_t device, int16_t program);
// The refresh of the device's edit window, through the port of its kind: nothing for kind 2.
void ShowDeviceParams(int16_t device);
void ShowOutputParams(int16_t device);

}  // namespace editor::ModBlockTransfer
