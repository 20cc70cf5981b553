// The temporary project the editor keeps between runs (tmpPrj.zlv): a refused file leaves the
// device list and the device images as they were and, unless it is empty, is kept aside byte for
// byte with a message; a file taken is taken whole, and written as the exit writes it, it is taken
// back the same; a project read, written and read again is the same.
// The same bytes as a *.prj: a project read from them is written and read back the same.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/services/ModProject.h"
#include "editor/services/ProjectFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace editor;
namespace DI = DeviceImages;

namespace {
QTemporaryDir* g_dir = nullptr;

struct Snapshot {
    std::array<DeviceRecord, kDeviceSlots> records;
    std::array<DI::DeviceInfoBlock, kDeviceSlots> satInfo, subInfo;
    std::array<DI::SatParamImage, kDeviceSlots> satParams;
    std::array<DI::SubParamImage, kDeviceSlots> subParams;
};

void take(Snapshot& s) {
    s.records = Devices::state().DeviceTable;
    s.satInfo = DI::state().SatInfoBlocks;
    s.subInfo = DI::state().SubInfoBlocks;
    s.satParams = DI::state().SatParams;
    s.subParams = DI::state().SubParams;
}

bool same(const DeviceRecord& a, const DeviceRecord& b) {
    return a.IsOnline == b.IsOnline && a.EditWindowOpen == b.EditWindowOpen && a.SlotIndex == b.SlotIndex &&
           a.Address == b.Address && a.Interface == b.Interface && a.ModelVariant == b.ModelVariant &&
           a.InUse == b.InUse && a.Kind == b.Kind && a.Name == b.Name && a.UniqueId == b.UniqueId &&
           a.GridPosition == b.GridPosition;
}

bool same(const Snapshot& a, const Snapshot& b) {
    for (size_t i = 0; i < a.records.size(); ++i)
        if (!same(a.records[i], b.records[i])) return false;
    return a.satInfo == b.satInfo && a.subInfo == b.subInfo && a.satParams == b.satParams && a.subParams == b.subParams;
}

void resetList() {
    Devices::reset();
    DI::reset();
    // A list already there, which a refused file must leave alone.
    DeviceRecord& r = Devices::record(3);
    r.InUse = -1;
    r.SlotIndex = 3;
    r.Address = QStringLiteral("192.168.1.30");
    r.Name = QStringLiteral("Stage left");
    r.Kind = 4;
    r.Interface = InterfaceLan;
    DI::state().SatParams[3].fill(0x33);
}

void writeFile(const uint8_t* data, size_t size) {
    QFile file(ModProject::tempProjectPath());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
}

void projectFileRoundTrip(const uint8_t* data, size_t size) {
    using ProjectFile::Form;
    const auto project = ProjectFile::decode(std::span<const uint8_t>(data, size), Form::Contiguous);
    if (!project) return;
    const auto written = ProjectFile::encode(*project, Form::Contiguous);
    FUZZ_CHECK(written.has_value());
    const auto again = ProjectFile::decode(*written, Form::Contiguous);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(ProjectFile::encode(*again, Form::Contiguous) == written);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_dir = fuzz::scratchDir();
    ModProject::settings().programFolder = g_dir->path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    projectFileRoundTrip(data, size);
    resetList();
    writeFile(data, size);
    auto before = std::make_unique<Snapshot>();
    auto after = std::make_unique<Snapshot>();
    take(*before);
    const int shown = fuzz::messages().shown;
    if (ModProject::LoadTempProject() != -1) {
        take(*after);
        FUZZ_CHECK(same(*before, *after));
        const QString kept = g_dir->filePath("tmpPrj.unread.zlv");
        if (size == 0) {
            FUZZ_CHECK(fuzz::messages().shown == shown && !QFile::exists(kept));
            return 0;
        }
        FUZZ_CHECK(fuzz::messages().shown == shown + 1);
        FUZZ_CHECK(!QFile::exists(ModProject::tempProjectPath()));
        QFile aside(kept);
        FUZZ_CHECK(aside.open(QIODevice::ReadOnly));
        const QByteArray held = aside.readAll();
        FUZZ_CHECK(held == QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        aside.remove();
        return 0;
    }
    take(*before);
    // Written as the exit writes it, without the group windows the exit reads the places from.
    ProjectFile::Project project = ProjectFile::capture(ProjectFile::kTempVersion);
    project.windowTop = ModProject::state().GroupWindowTop;
    project.windowLeft = ModProject::state().GroupWindowLeft;
    const auto bytes = ProjectFile::encode(project, ProjectFile::Form::Record);
    FUZZ_CHECK(bytes.has_value());
    resetList();
    writeFile(bytes->data(), bytes->size());
    FUZZ_CHECK(ModProject::LoadTempProject() == -1);
    take(*after);
    FUZZ_CHECK(same(*before, *after));
    return 0;
}
