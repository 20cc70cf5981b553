/*
 * Holds the global table of device slots and moves device names between it and the per-kind info
 * blocks. Name reads and writes find their block through nameBlock, so a bad index or a kind
 * without a model reads as empty and is left unwritten. The setters change the block alone;
 * UpdateDeviceName then has to run for the record and the tile to follow.
 */
#include "editor/devicemodel/DeviceTable.h"

#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"

namespace editor::Devices {
namespace SatParam = common::SatParam;

namespace {
State g_state;
Hooks g_hooks;

constexpr int kNameAt = common::Info::Name;
constexpr int kNameLength = common::Info::NameLength;

// The info block that holds the slot's name, or nullptr for a kind that names no model.
DeviceImages::DeviceInfoBlock* nameBlock(int16_t index) {
    if (index < 0 || index >= kDeviceSlots) return nullptr;
    const int kind = record(index).Kind;
    auto& images = DeviceImages::state();
    if (isSubKind(kind)) return &images.SubInfoBlocks[size_t(index)];
    if (isSatKind(kind)) return &images.SatInfoBlocks[size_t(index)];
    return nullptr;
}

// Strips the blank character only, so other white space stays. For "  AB " begin stops at 2 and
// end at 4, which gives mid(2, 2); a text of blanks ends with begin == end and gives an empty
// string.
QString trimBlanks(const QString& text) {
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
}

// One character code a byte; characters beyond 8 bits cannot be stored and become '?'.
uint8_t charCode(QChar c) { return c.unicode() < 256 ? uint8_t(c.unicode()) : uint8_t('?'); }

}  // namespace

State& state() { return g_state; }

void reset() {
    g_state = State{};
    // A fresh State has SlotIndex 0 in every record, so each slot has to be given its own number
    // again. The hooks are separate and stay installed.
    for (int16_t i = 0; i < kDeviceSlots; ++i) ClearDeviceRecord(i);
}

void ClearDeviceRecord(int16_t index) {
    DeviceRecord& r = record(index);
    r = DeviceRecord{};
    r.SlotIndex = index;
}

Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = Hooks{}; }

QString GetDeviceName(int16_t index) {
    const DeviceImages::DeviceInfoBlock* block = nameBlock(index);
    if (!block) return {};
    return trimBlanks(QString::fromLatin1(reinterpret_cast<const char*>(block->data() + kNameAt),
                                          kNameLength));
}

void SetDeviceName(int16_t index, const QString& text) {
    DeviceImages::DeviceInfoBlock* block = nameBlock(index);
    if (!block) return;
    // The name field is 16 bytes; a longer text must not run into the network settings behind it.
    for (int i = 0; i < kNameLength; ++i)
        (*block)[size_t(kNameAt + i)] = i < text.size() ? charCode(text.at(i)) : uint8_t(' ');
}

void SetDeviceNameFixed(int16_t index, QString& text) {
    // Padding comes before the block lookup, so the caller's text is filled up even when nothing
    // is written. It also guarantees that at(i) below is valid for all 16 positions.
    if (text.size() < kNameLength) text = text.leftJustified(kNameLength, QLatin1Char(' '));
    DeviceImages::DeviceInfoBlock* block = nameBlock(index);
    if (!block) return;
    for (int i = 0; i < kNameLength; ++i) (*block)[size_t(kNameAt + i)] = charCode(text.at(i));
}

void UpdateDeviceName(int16_t index) {
    if (index < 0 || index >= kDeviceSlots || record(index).InUse == 0) return;
    record(index).Name = GetDeviceName(index);
    g_hooks.setTileName(index, record(index).Name);
}

QString GetFirName(int16_t index, int16_t k, int16_t output) {
    if (index < 0 || index >= kDeviceSlots || !isSatKind(record(index).Kind)) return {};
    int base = 0;
    // Two names share one table with their characters interleaved, so the base picks the first
    // character and the loop steps by 2. Output 2 starts at OutputFirNames + 1 and reads offsets
    // 1, 3, up to 31; k plays no part for outputs 1 and 2.
    if (output == 0 && (k == 0 || k == 1)) base = SatParam::InputFirNames + k;
    else if (output == 1 || output == 2) base = SatParam::OutputFirNames + (output - 1);
    else return {};
    const DeviceImages::SatParamImage& params = DeviceImages::state().SatParams[size_t(index)];
    QString name;
    for (int i = 0; i < 16; ++i) name.append(QChar(params[size_t(base + 2 * i)]));
    return trimBlanks(name);
}

}  // namespace editor::Devices
