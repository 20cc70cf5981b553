/*
 * Moves info blocks, parameter records, program names and stored programs between a device's
 * memory and the editor's images, for SAT and SUB units. A record is read piece by piece into a
 * local array and, once the last piece is in, goes through the shared TransferBuffer to an unpack
 * step that fills the image named by the selector. A write packs the image into TransferBuffer and
 * sends it from there in blocks. The exchanges share one set of transmit, reply and parameter
 * buffers, so a reply must be used before the next command goes out. The dispatchers at the end
 * choose between the two families by the device's kind.
 */
#include "editor/transport/ModBlockTransfer.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/transport/ModTxRx.h"

#include <QTime>

#include <algorithm>

namespace editor::ModBlockTransfer {
namespace P = common::Protocol;
namespace DI = DeviceImages;

namespace {
State g_state;

// A reply carries four bytes before the data and the end byte after it, so the data may fill the
// buffer less 5.
constexpr int kMaxReadLength = ModTxRx::kBufferSize - 5;
// A stored program keeps its record where the live one lies in the unit's memory, for both kinds.
constexpr int32_t kProgramRecordOffset = common::kSatParamsAddress;
// One record offset serves both kinds, so the build stops if the two maps ever place their records
// differently.
static_assert(common::kSubParamsAddress == common::kSatParamsAddress);
constexpr int32_t kProgramModeOffset = kProgramRecordOffset + common::SatParam::ProgramOutputMode;
constexpr int kNameLength = common::SatParam::ProgramNameLength;
// nameFrom and the name reads use one length for both kinds, so the SUB map has to agree with it.
static_assert(common::SubParam::ProgramNameLength == kNameLength);

// Valid slots are 0 to 24; the per-device arrays are indexed without a further check, so this test
// comes first.
bool validDevice(int16_t device) { return device >= 0 && device < kDeviceSlots; }
bool validProgram(int16_t program) { return program >= 0 && program < kPrograms; }
// Programs lie one stride apart: program 0 starts at kProgramBase, program 3 three strides above
// it. The caller checks the number first.
int32_t programBase(int16_t program) { return int32_t(P::kProgramBase + P::kProgramStride * uint32_t(program)); }

// The address and length bytes of a block command, through the shared parameter buffer.
ModTxRx::Params blockParams(int32_t address, int32_t length) {
    // The address is split from slot 0 and the length from slot 4, so both stand in the buffer
    // together. The command carries three address bytes (slots 1 to 3) and two length bytes (slots
    // 6 and 7).
    ParamBytes::SplitLongToBytes(address, 0);
    ParamBytes::SplitLongToBytes(length, 4);
    const auto& b = ParamBytes::state().CmdParamBuffer;
    return {b[1], b[2], b[3], b[6], b[7], 0, 0, 0};
}

// The exit answers 0 without sending while it refuses a call: RxBuffer then holds an older reply.
bool exitRefuses(int16_t device) {
    // Three things refuse a call: sending suspended through SuspendSend(0), the device off-line,
    // or a kind that is neither SAT nor SUB. Ask before the exchange, because its 0 looks the same
    // as a good answer afterwards.
    const DeviceRecord& rec = Devices::record(device);
    return ModTxRx::state().SuspendSend[0] == -1 || rec.IsOnline == 0 || !(isSatKind(rec.Kind) || isSubKind(rec.Kind));
}

// After an exchange the exit answered 0: whether the device gave the framed reply of `length`.
bool framedReply(int16_t device, int length) {
    // The length counts the whole frame, so the end byte is expected at length - 1: index 4 for
    // the 5-byte reply to a write. The bad-reply flag is kept per sender, 1 for SUB and 0 for the
    // rest.
    const auto& tx = ModTxRx::state();
    const size_t sender = isSubKind(Devices::record(device).Kind) ? 1 : 0;
    return tx.BadReplyFlags[sender] == 0 && tx.RxBuffer[0] == P::kFrameStart &&
           tx.RxBuffer[size_t(length - 1)] == P::kFrameEnd;
}

// A length of 0 sends nothing and succeeds. 500 bytes go out over LAN as 192, 192 and 116, over
// USB as ten blocks of 48 and one of 20. After a failure the blocks already sent stay in the
// device.
int16_t writeBlocks(int16_t device, int32_t address, int32_t length, const uint8_t* data) {
    if (!validDevice(device) || length < 0 || (length > 0 && !data)) return 0;
    const int32_t block = Devices::record(device).Interface != InterfaceUsb ? kLanBlock : kUsbBlock;
    auto& tx = ModTxRx::state().TxDataBuffer;
    // A tail shorter than a block goes out as a short block: nothing is read past the data
    // and nothing the caller handed over is dropped.
    for (int32_t offset = 0; offset < length; offset += block) {
        const int32_t size = std::min(block, length - offset);
        // The payload travels in the shared transmit buffer, so it is filled anew for every block,
        // before the command that sends it.
        std::copy(data + offset, data + offset + size, tx.begin());
        // Noted before the call, since a refused exchange leaves an older reply in the buffer that
        // must not be judged as this block's answer. A refused block does not fail the write.
        const bool refused = exitRefuses(device);
        if (ModTxRx::TxCommand(device, P::kCmdBlockWrite, blockParams(address + offset, size)) != 0) return 0;
        // The exit answers 0 to a garbled reply (and takes USB replies unchecked); for a write
        // that means the device may not hold the block, so the caller is told it failed.
        if (!refused && !framedReply(device, 5)) return 0;
    }
    return -1;
}

// Reads `length` bytes in blocks of up to 192 into out; -1 or 0. What a unit sends is taken byte for
// byte, never judged: it is what the unit holds, and only a failed exchange fails a read.
int16_t readBlocks(int16_t device, int32_t address, int32_t length, uint8_t* out) {
    // Blocks read before a failure are already in out, which is why callers pass a local array and
    // copy it on only after -1. The 192-byte block is used on every interface here.
    for (int32_t offset = 0; offset < length; offset += kLanBlock) {
        const int32_t size = std::min(kLanBlock, length - offset);
        if (ReadBlock(device, address + offset, size, out + offset) != -1) return 0;
    }
    return -1;
}

// Each byte becomes the character of the same code, and the result is 16 characters long whatever
// the bytes are: a zero byte does not end the name.
QString nameFrom(const uint8_t* bytes) {
    QString name;
    for (int i = 0; i < kNameLength; ++i) name.append(QChar(bytes[i]));
    return name;
}

}  // namespace

State& state() { return g_state; }
// Besides the stored names and locks this drops the unique IDs and handshake results of every
// device.
void reset() {
    g_state = State{};
}

// The hook sends the data as one command, without splitting it into blocks, and passes no result
// back. A length that is not positive or exceeds the transmit buffer sends nothing.
void installDeviceModelHooks() {
    DI::hooks().writeDeviceBlock = [](int16_t device, int32_t address, const uint8_t* data, int16_t length) {
        if (length <= 0 || length > ModTxRx::kBufferSize) return;
        std::copy(data, data + length, ModTxRx::state().TxDataBuffer.begin());
        ModTxRx::TxCommand(device, P::kCmdBlockWrite, blockParams(address, length));
    };
}

int16_t ReadBlock(int16_t device, int32_t address, int32_t length, uint8_t* out) {
    if (!validDevice(device) || length <= 0 || length > kMaxReadLength || !out) return 0;
    // A refused call must not pass for data.
    if (exitRefuses(device)) return 0;
    // A reply to 192 bytes holds the data at index 4 to 195 and the end byte at 196. out is
    // written only after both frame bytes have been checked, so a failed read leaves it as it was.
    if (ModTxRx::TxCommand(device, P::kCmdBlockRead, blockParams(address, length)) != 0) return 0;
    const auto& rx = ModTxRx::state().RxBuffer;
    // Over USB the exit takes replies unchecked: a block read still has to be a framed reply.
    if (rx[0] != P::kFrameStart || rx[size_t(length + 4)] != P::kFrameEnd) return 0;
    std::copy(rx.begin() + 4, rx.begin() + 4 + length, out);
    return -1;
}

int16_t WriteSatBlocks(int16_t device, int32_t address, int32_t length, const uint8_t* data) {
    return writeBlocks(device, address, length, data);
}

int16_t WriteSubBlocks(int16_t device, int32_t address, int32_t length, const uint8_t* data) {
    return writeBlocks(device, address, length, data);
}

// ---- SAT ----

int16_t ReadSatInfoBlock(int16_t device, int16_t selector) {
    auto& buffer = DI::state().TransferBuffer;
    // Read into a local array first: if a later block fails, neither TransferBuffer nor the images
    // have changed.
    std::array<uint8_t, common::kInfoBlockSize> block{};
    if (readBlocks(device, common::kInfoBlockAddress, common::kInfoBlockSize, block.data()) != -1) return 0;
    std::copy(block.begin(), block.end(), buffer.begin());
    DI::UnpackSatInfoBlock(device, selector);
    return -1;
}

int16_t WriteSatInfoBlock(int16_t device, int16_t selector) {
    // Packing fills TransferBuffer from the selected image, so nothing else may use that buffer
    // between this step and the write.
    DI::PackSatInfoBlock(device, selector);
    return WriteSatBlocks(device, common::kInfoBlockAddress, common::kInfoBlockSize, DI::state().TransferBuffer.data());
}

int16_t ReadSatParams(int16_t device, int16_t selector) {
    std::array<uint8_t, common::kSatParamsSize> block{};
    if (readBlocks(device, common::kSatParamsAddress, common::kSatParamsSize, block.data()) != -1) return 0;
    std::copy(block.begin(), block.end(), DI::state().TransferBuffer.begin());
    DI::UnpackSatParams(device, selector);
    // Runs after the unpack, so that it meets the parameters just read and not the earlier ones.
    DI::FixSatFirDesignDefaults(device);
    return -1;
}

int16_t WriteSatParams(int16_t device, int16_t selector) {
    DI::PackSatParams(device, selector);
    return WriteSatBlocks(device, common::kSatParamsAddress, common::kSatParamsSize, DI::state().TransferBuffer.data());
}

int16_t ReadSatProgramName(int16_t device, int16_t p) {
    if (!validDevice(device) || !validProgram(p)) return 0;
    // One byte more than the name is read, so that the lock value comes with the name in a single
    // exchange.
    uint8_t head[kNameLength + 1] = {};
    if (ReadBlock(device, programBase(p) + kProgramRecordOffset, kNameLength + 1, head) != -1) return 0;
    g_state.ProgramNames[size_t(device)][size_t(p)] = nameFrom(head);
    g_state.ProgramLocks[size_t(device)][size_t(p)] = head[common::SatParam::ProgramLock];
    // The mode byte lies at 519 in the record, far behind the name, so it takes a read of its own.
    // If that read fails, the new name and lock are already stored although the result is 0.
    uint8_t mode = 0;
    if (ReadBlock(device, programBase(p) + kProgramModeOffset, 1, &mode) != -1) return 0;
    // This table is indexed by program first and device second, the reverse of the names and
    // locks.
    g_state.ProgramBridgeFlags[size_t(p)][size_t(device)] = mode;
    return -1;
}

// The first failure ends the pass; names read before it stay updated and the later ones keep their
// old text.
int16_t ReadSatProgramNames(int16_t device) {
    for (int16_t p = 0; p < kPrograms; ++p)
        if (ReadSatProgramName(device, p) != -1) return 0;
    return -1;
}

int16_t ReadSatProgram(int16_t device, int16_t p) {
    if (!validDevice(device) || !validProgram(p)) return 0;
    std::array<uint8_t, common::kSatParamsSize> block{};
    if (readBlocks(device, programBase(p) + kProgramRecordOffset, common::kSatParamsSize, block.data()) != -1) return 0;
    std::copy(block.begin(), block.end(), DI::state().TransferBuffer.begin());
    // The program goes into the readback image, so reading a stored program does not replace the
    // live parameters.
    DI::UnpackSatParams(device, DI::Readback);
    return -1;
}

int16_t WriteSatProgram(int16_t device, int16_t p) {
    if (!validDevice(device) || !validProgram(p)) return 0;
    // What is stored is whatever the readback image holds, so the caller must fill that image
    // first, for example with ReadSatProgram.
    DI::PackSatParams(device, DI::Readback);
    return WriteSatBlocks(device, programBase(p) + kProgramRecordOffset, common::kSatParamsSize,
                          DI::state().TransferBuffer.data());
}

QString GetSatProgramName(int16_t device) {
    if (!validDevice(device)) return {};
    // Only blanks go: a tab or other character the unit stores stays part of the name.
    QString name = nameFrom(DI::state().SatParams[size_t(device)].data());
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    // Trailing blanks are gone by now, so a name made only of blanks is empty here and the loop
    // stops at once. "  Club A  " ends up as "Club A".
    qsizetype lead = 0;
    while (lead < name.size() && name[lead] == QLatin1Char(' ')) ++lead;
    return name.mid(lead);
}

QString GetSatProgramModeSuffix(int16_t device, int16_t program) {
    if (!validDevice(device) || !validProgram(program)) return QStringLiteral(" (2-WAY)");
    // Any value other than 0 counts as bridge. The flag is the one last read by
    // ReadSatProgramName, and 0 until then.
    return g_state.ProgramBridgeFlags[size_t(program)][size_t(device)] != 0 ? QStringLiteral(" (BRIDGE)")
                                                                           : QStringLiteral(" (2-WAY)");
}

int16_t SendConnectHandshake(int16_t device) {
    if (!validDevice(device)) return 0;
    const QTime now = QTime::currentTime();
    // The first parameter varies with the clock: at 14:35:50 it is 14 ^ 35 ^ 50 = 31. The second
    // is the address byte combined with the six ID bytes, so UniqueIdBytes must be filled before
    // this call.
    const uint8_t p1 = uint8_t(now.hour() ^ now.minute() ^ now.second());
    const uint8_t addressByte = ModTxRx::state().DeviceAddressBytes[size_t(device)];
    uint8_t p2 = addressByte;
    for (uint8_t b : g_state.UniqueIdBytes[size_t(device)]) p2 ^= b;
    const int replyLength = ModTxRx::ReplyLength(isSubKind(Devices::record(device).Kind) ? 1 : 0, P::kCmdHandshake, {});
    // The order matters: a refused call would also answer 0 and leave an older frame in the
    // buffer, so refusal is ruled out before the reply is looked at.
    const bool answered = !exitRefuses(device) &&
                          ModTxRx::TxCommand(device, P::kCmdHandshake, ModTxRx::Params{p1, p2, 0, 0, 0, 0, 0, 0}) == 0 &&
                          framedReply(device, replyLength);
    // Without the device's own half the read key is unknown: tap reads are refused until a
    // handshake succeeds, rather than unscrambled with a key made from some other reply.
    g_state.HandshakeFailed[size_t(device)] = answered ? 0 : -1;
    if (!answered) return -1;
    // The cast to a byte keeps a good result within 0 to 255, so it cannot be mistaken for -1. It
    // is only returned: ConnectHandshakeByte, from which the tap read key is made, is not set
    // here.
    return int16_t(uint8_t(addressByte ^ ModTxRx::state().RxBuffer[4] ^ P::kHandshakeXor));
}

// ---- SUB ----

int16_t ReadSubInfoBlock(int16_t device, int16_t selector) {
    // As for a SAT, the shared buffer and the images change only after the whole block has
    // arrived.
    std::array<uint8_t, common::kInfoBlockSize> block{};
    if (readBlocks(device, common::kInfoBlockAddress, common::kInfoBlockSize, block.data()) != -1) return 0;
    std::copy(block.begin(), block.end(), DI::state().TransferBuffer.begin());
    DI::UnpackSubInfoBlock(device, selector);
    return -1;
}

int16_t WriteSubInfoBlock(int16_t device, int16_t selector) {
    DI::PackSubInfoBlock(device, selector);
    return WriteSubBlocks(device, common::kInfoBlockAddress, common::kInfoBlockSize, DI::state().TransferBuffer.data());
}

int16_t ReadSubParams(int16_t device, int16_t selector) {
    std::array<uint8_t, common::kSubParamsSize> block{};
    if (readBlocks(device, common::kSubParamsAddress, common::kSubParamsSize, block.data()) != -1) return 0;
    std::copy(block.begin(), block.end(), DI::state().TransferBuffer.begin());
    // Unlike the SAT read, no FIR design defaults are applied after the unpack.
    DI::UnpackSubParams(device, selector);
    return -1;
}

int16_t WriteSubParams(int16_t device, int16_t selector) {
    DI::PackSubParams(device, selector);
    return WriteSubBlocks(device, common::kSubParamsAddress, common::kSubParamsSize, DI::state().TransferBuffer.data());
}

int16_t ReadSubProgramName(int16_t device, int16_t p) {
    if (!validDevice(device) || !validProgram(p)) return 0;
    // Name and lock come in one read, and no mode byte follows: ProgramBridgeFlags is filled for
    // SAT programs only.
    uint8_t head[kNameLength + 1] = {};
    if (ReadBlock(device, programBase(p) + kProgramRecordOffset, kNameLength + 1, head) != -1) return 0;
    g_state.ProgramNames[size_t(device)][size_t(p)] = nameFrom(head);
    g_state.ProgramLocks[size_t(device)][size_t(p)] = head[common::SubParam::ProgramLock];
    return -1;
}

int16_t ReadSubProgramNames(int16_t device) {
    for (int16_t p = 0; p < kPrograms; ++p)
        if (ReadSubProgramName(device, p) != -1) return 0;
    return -1;
}

int16_t ReadSubProgram(int16_t device, int16_t p) {
    if (!validDevice(device) || !validProgram(p)) return 0;
    std::array<uint8_t, common::kSubParamsSize> block{};
    if (readBlocks(device, programBase(p) + kProgramRecordOffset, common::kSubParamsSize, block.data()) != -1) return 0;
    std::copy(block.begin(), block.end(), DI::state().TransferBuffer.begin());
    DI::UnpackSubParams(device, DI::Readback);
    return -1;
}

int16_t WriteSubProgram(int16_t device, int16_t p) {
    if (!validDevice(device) || !validProgram(p)) return 0;
    // Sends the SUB readback image, so it has to be filled beforehand, for example by
    // ReadSubProgram.
    DI::PackSubParams(device, DI::Readback);
    // The caller learns whether the program really reached the device.
    return WriteSubBlocks(device, programBase(p) + kProgramRecordOffset, common::kSubParamsSize,
                          DI::state().TransferBuffer.data());
}

// ---- dispatchers ----

namespace {
// The index is checked before the device record is looked up; an index out of range answers false
// and so leads to the SAT procedures.
bool sub(int16_t device) { return validDevice(device) && isSubKind(Devices::record(device).Kind); }
}  // namespace

int16_t ReadInfoBlock(int16_t d, int16_t s) { return sub(d) ? ReadSubInfoBlock(d, s) : ReadSatInfoBlock(d, s); }
int16_t WriteInfoBlock(int16_t d, int16_t s) { return sub(d) ? WriteSubInfoBlock(d, s) : WriteSatInfoBlock(d, s); }
int16_t ReadParams(int16_t d, int16_t s) { return sub(d) ? ReadSubParams(d, s) : ReadSatParams(d, s); }
int16_t WriteParams(int16_t d, int16_t s) { return sub(d) ? WriteSubParams(d, s) : WriteSatParams(d, s); }
int16_t ReadProgramNames(int16_t d) { return sub(d) ? ReadSubProgramNames(d) : ReadSatProgramNames(d); }
int16_t ReadProgram(int16_t d, int16_t p) { return sub(d) ? ReadSubProgram(d, p) : ReadSatProgram(d, p); }
int16_t WriteProgram(int16_t d, int16_t p) { return sub(d) ? WriteSubProgram(d, p) : WriteSatProgram(d, p); }

// No read is made here: a caller that wants fresh values shown reads them first.
void ShowDeviceParams(int16_t device) { editWindowPort(device).ShowDeviceParams(device); }

void ShowOutputParams(int16_t device) { editWindowPort(device).ShowOutputParams(device); }

}  // namespace editor::ModBlockTransfer
