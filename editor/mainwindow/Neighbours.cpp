#include "editor/mainwindow/Neighbours.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/mainwindow/MainWindowState.h"
#include "platform/base/ByteStream.h"
#include "platform/ui/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace editor::Neighbours {

void ShowFirmwareUpdate(int16_t device) {
    const auto& main = MainWindowState::state();
    const DeviceRecord& r = Devices::record(device);
    const QString version = main.FirmwareVersionText[size_t(device)].isEmpty() ? main.OfflineFirmwareText
                                                                                 : main.FirmwareVersionText[size_t(device)];
    platform::showMessage(
        tr2("Device ", "设备 ") + r.Name.trimmed() + " (" + r.Address + tr2("), firmware ", "), 固件 ") + version +
            tr2(":\r\nthe firmware update is not available in this version of the editor.",
                ":\r\n此版本的编辑器尚不能更新固件。"),
        tr2("Firmware Update", "固件更新"), platform::Buttons::Ok, platform::Icon::Information);
}

namespace {

constexpr uint32_t kMarker = 0x4C444E58;  // identifies the file; its layout may change with it
constexpr int16_t kVersion = 1;

void writeText(platform::ByteWriter& out, const QString& text) {
    // At most 255 bytes, cut before a whole character so that the text reads back.
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > 255) {
        qsizetype end = 255;
        while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80) --end;
        bytes.truncate(end);
    }
    out.u8(uint8_t(bytes.size()));
    out.bytes(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

bool readText(platform::ByteReader& in, QString& text) {
    const uint8_t length = in.u8();
    QByteArray bytes(length, '\0');
    in.bytes(reinterpret_cast<uint8_t*>(bytes.data()), length);
    text = QString::fromUtf8(bytes);
    // The list only ever holds UTF-8: other bytes would come back as replacement characters,
    // longer than the file's text and no longer the name that was saved.
    return !in.failed() && text.toUtf8() == bytes;
}

}  // namespace

QString tempProjectPath() { return QDir(MainWindowState::state().ProgramFolder).filePath("DeviceList.tmp"); }

bool SaveTempProject() {
    platform::ByteWriter out;
    out.u32(kMarker);
    out.i16(kVersion);
    const auto& images = DeviceImages::state();
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = Devices::record(d);
        if (r.InUse != -1) continue;
        out.i16(d);
        writeText(out, r.Address);
        out.u8(r.Kind);
        out.i16(r.Interface);
        out.i16(r.ModelVariant);
        writeText(out, r.UniqueId);
        writeText(out, r.Name);
        out.i16(r.GridPosition);
        out.bytes(images.SatInfoBlocks[size_t(d)].data(), images.SatInfoBlocks[size_t(d)].size());
        out.bytes(images.SatParams[size_t(d)].data(), images.SatParams[size_t(d)].size());
        out.bytes(images.SubInfoBlocks[size_t(d)].data(), images.SubInfoBlocks[size_t(d)].size());
        out.bytes(images.SubParams[size_t(d)].data(), images.SubParams[size_t(d)].size());
    }
    out.i16(0);
    QSaveFile file(tempProjectPath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(reinterpret_cast<const char*>(out.data().data()), qint64(out.size()));
    return file.commit();
}

bool LoadTempProject() {
    QFile file(tempProjectPath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024) return false;
    const QByteArray raw = file.readAll();
    platform::ByteReader in(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(raw.constData()), size_t(raw.size())));
    if (in.u32() != kMarker || in.i16() != kVersion) return false;
    struct Entry {
        int16_t slot;
        DeviceRecord record;
        DeviceImages::DeviceInfoBlock satInfo, subInfo;
        DeviceImages::SatParamImage satParams;
        DeviceImages::SubParamImage subParams;
    };
    std::vector<Entry> entries;
    std::array<bool, 25> seen{};
    for (;;) {
        const int16_t slot = in.i16();
        if (in.failed()) return false;
        if (slot == 0) break;
        if (slot < 1 || slot > kMaxDevices || seen[size_t(slot)]) return false;
        seen[size_t(slot)] = true;
        Entry e{};
        e.slot = slot;
        DeviceRecord& r = e.record;
        r.SlotIndex = slot;
        if (!readText(in, r.Address)) return false;
        r.Kind = in.u8();
        r.Interface = in.i16();
        r.ModelVariant = in.i16();
        if (!readText(in, r.UniqueId) || !readText(in, r.Name)) return false;
        r.GridPosition = in.i16();
        in.bytes(e.satInfo.data(), e.satInfo.size());
        in.bytes(e.satParams.data(), e.satParams.size());
        in.bytes(e.subInfo.data(), e.subInfo.size());
        in.bytes(e.subParams.data(), e.subParams.size());
        if (in.failed() || r.Kind > 8 || r.Interface < 0 || r.Interface > 2) return false;
        r.InUse = -1;
        entries.push_back(std::move(e));
    }
    // The whole file was good: only now does it replace the list.
    auto& images = DeviceImages::state();
    for (const Entry& e : entries) {
        Devices::record(e.slot) = e.record;
        images.SatInfoBlocks[size_t(e.slot)] = e.satInfo;
        images.SatParams[size_t(e.slot)] = e.satParams;
        images.SubInfoBlocks[size_t(e.slot)] = e.subInfo;
        images.SubParams[size_t(e.slot)] = e.subParams;
    }
    return true;
}

}  // namespace editor::Neighbours
