#include "editor/services/ModProject.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/editwindow/SaveRefusal.h"
#include "editor/groups/ModGroups.h"
#include "editor/services/ProjectFile.h"
#include "platform/base/ByteStream.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Units.h"
#include "platform/ui/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace editor::ModProject {
namespace {

State g_state;
Settings g_settings;

constexpr qint64 kLargestFile = 64 << 20;  // a full project with its companion is some 7 MB

bool writeWhole(const QString& path, const std::vector<uint8_t>& bytes) { return platform::writeFileWhole(path, bytes); }

std::optional<QByteArray> readWhole(const QString& path) { return platform::readFileWhole(path, kLargestFile); }

std::span<const uint8_t> span(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

// Both parts of a project as values, or nothing when either is not good. A companion that is
// missing or of another version resets the slots instead (nullopt in extIr).
struct Parsed {
    ProjectFile::Project project;
    std::optional<ProjectFile::ExtIrProject> extIr;
};

void commit(const Parsed& parsed) {
    ProjectFile::apply(parsed.project);
    for (int g = 0; g < ProjectFile::kGroups; ++g) {
        if (parsed.project.groups[size_t(g)].InUse != -1) continue;
        g_state.GroupWindowTop[size_t(g)] = parsed.project.windowTop[size_t(g)];
        g_state.GroupWindowLeft[size_t(g)] = parsed.project.windowLeft[size_t(g)];
    }
    if (parsed.extIr) ProjectFile::applyExtIr(*parsed.extIr);
    else ProjectFile::resetExtIr();
}

ProjectFile::Project captureWithPlaces(int16_t version) {
    captureGroupWindowPlaces();
    ProjectFile::Project project = ProjectFile::capture(version);
    project.windowTop = g_state.GroupWindowTop;
    project.windowLeft = g_state.GroupWindowLeft;
    return project;
}

void error(const QString& text) {
    platform::showMessage(text, tr2(" Error", " 错误"), platform::Buttons::Ok, platform::Icon::Warning);
}

void fileWrong() { error(tr2(" File wrong ", " 错误的文件 ")); }

// `path` renamed to the first free name of the form <name>.unread[n].<suffix> beside it; the new
// path, or empty when it could not be moved.
QString keepAside(const QString& path) {
    const QFileInfo file(path);
    for (int n = 1; n < 1000; ++n) {
        const QString name = file.completeBaseName() + QStringLiteral(".unread") + (n > 1 ? QString::number(n) : QString()) +
                             (file.suffix().isEmpty() ? QString() : "." + file.suffix());
        const QString aside = file.dir().filePath(name);
        if (QFileInfo::exists(aside)) continue;
        return QFile::rename(path, aside) ? aside : QString();
    }
    return {};
}

}  // namespace

State& state() { return g_state; }
Settings& settings() { return g_settings; }
void reset() {
    g_state = State{};
    g_settings = Settings{};
}

QString programFolder() {
    return g_settings.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_settings.programFolder;
}

QString tempProjectPath() { return QDir(programFolder()).filePath("tmpPrj.zlv"); }
QString tempExtIrPath() { return QDir(programFolder()).filePath("tmpExtPrj.zlv"); }

QString projectFolder() {
    const QString folder = QDir(programFolder()).filePath("Project");
    SmallHelpers::CreateFolderIfMissing(folder);
    return folder;
}

QString companionPath(const QString& projectPath) {
    if (!projectPath.endsWith(".prj", Qt::CaseInsensitive)) return {};
    return projectPath.left(projectPath.size() - 4);
}

void captureGroupWindowPlaces() {
    for (int16_t g = 0; g < ProjectFile::kGroups; ++g) {
        if (!ModGroups::groupInUse(g)) continue;
        if (!ModGroups::state().EditGroupWindows[size_t(g)]) ModGroups::ShowGroupWindow(g);
        if (const QWidget* window = ModGroups::state().EditGroupWindows[size_t(g)]) {
            g_state.GroupWindowTop[size_t(g)] = platform::toTwips(window->y());
            g_state.GroupWindowLeft[size_t(g)] = platform::toTwips(window->x());
        }
    }
}

void reopenGroupWindows() {
    for (int16_t g = 0; g < ProjectFile::kGroups; ++g) {
        if (!ModGroups::groupInUse(g)) continue;
        ModGroups::ShowGroupWindow(g);
        if (QWidget* window = ModGroups::state().EditGroupWindows[size_t(g)])
            window->move(platform::twips(g_state.GroupWindowLeft[size_t(g)]),
                         platform::twips(g_state.GroupWindowTop[size_t(g)]));
    }
}

bool SaveTempProject() {
    const auto project = ProjectFile::encode(captureWithPlaces(ProjectFile::kTempVersion), ProjectFile::Form::Record);
    const bool projectWritten = project && writeWhole(tempProjectPath(), *project);
    const bool extIrWritten = writeWhole(tempExtIrPath(), ProjectFile::encodeExtIr(ProjectFile::captureExtIr(), false));
    return projectWritten && extIrWritten;
}

namespace {
std::optional<ProjectFile::ExtIrProject> readTempExtIr() {
    const auto bytes = readWhole(tempExtIrPath());
    return bytes ? ProjectFile::decodeExtIr(span(*bytes), false) : std::nullopt;
}
}  // namespace

int16_t LoadTempProject() {
    const QString path = tempProjectPath();
    const QFileInfo file(path);
    if (!file.exists() || file.size() == 0) return 0;
    // The exit writes what the editor held, values its units reported included: the start takes
    // it all back and judges only whether the file is whole.
    const auto bytes = readWhole(path);
    auto project = bytes ? ProjectFile::decode(span(*bytes), ProjectFile::Form::Record) : std::nullopt;
    if (!project) {
        // The next exit writes this run under the same name: the file is kept aside for the user
        // to recover or remove. The companion holds the external IR slots alone: read whole, they
        // are taken and written back at the next exit; only a companion that cannot be read is
        // kept aside with it.
        const QString kept = keepAside(path);
        QString keptExtIr;
        if (QFileInfo::exists(tempExtIrPath())) {
            if (const auto extIr = readTempExtIr()) ProjectFile::applyExtIr(*extIr);
            else keptExtIr = keepAside(tempExtIrPath());
        }
        QString text = kept.isEmpty()
                           ? QString::fromUtf8(tr2("The devices and groups of the last run could not be read from %1, "
                                                   "and the file could not be moved aside: the next exit writes over it.",
                                                   "无法从 %1 读取上次运行的设备和组, 也无法移开该文件: 下次退出时将覆盖它。"))
                                 .arg(QDir::toNativeSeparators(path))
                           : QString::fromUtf8(tr2("The devices and groups of the last run could not be read from %1: "
                                                   "the file is kept as %2.",
                                                   "无法从 %1 读取上次运行的设备和组: 该文件已保存为 %2。"))
                                 .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept));
        if (!keptExtIr.isEmpty())
            text += QString::fromUtf8(tr2(" Its external IR slots are kept as %1.", " 其外部 IR 槽已保存为 %1。"))
                        .arg(QDir::toNativeSeparators(keptExtIr));
        error(text);
        return 0;
    }
    Parsed parsed;
    parsed.project = std::move(*project);
    if (QFileInfo::exists(tempExtIrPath())) {
        parsed.extIr = readTempExtIr();
        if (!parsed.extIr) {
            // The companion holds the external IR slots alone: its damage costs those, not the
            // devices and groups.
            const QString kept = keepAside(tempExtIrPath());
            error(QString::fromUtf8(tr2("The external IR slots of the last run could not be read from %1: they are reset "
                                        "to Flat.%2",
                                        "无法从 %1 读取上次运行的外部 IR 槽: 已重置为 Flat。%2"))
                      .arg(QDir::toNativeSeparators(tempExtIrPath()),
                           kept.isEmpty() ? QString()
                                          : QString::fromUtf8(tr2(" The file is kept as %1.", " 该文件已保存为 %1。"))
                                                .arg(QDir::toNativeSeparators(kept))));
        }
    }
    commit(parsed);
    return -1;
}

void SaveProject() {
    // Load refuses a project holding a value beyond the table of what units hold, so such a file
    // is never written. A read takes what a unit holds unjudged, so the editor may hold such a
    // value: the save names it and where the user sets it.
    const std::vector<SaveRefusal::Held> held = ProjectFile::heldValues(ProjectFile::capture(ProjectFile::kPrjVersion));
    if (!held.empty()) {
        error(SaveRefusal::notSavedText(held, SaveRefusal::Save::Project));
        return;
    }
    const std::optional<platform::FileChoice> choice = platform::fileDialogs().show(
        {.save = true, .title = {}, .filter = "file project (*.prj)|*.prj", .filterIndex = 0, .folder = projectFolder(),
         .fileName = {}});
    if (!choice) return;
    QString path = choice->path;
    if (!path.endsWith(".prj", Qt::CaseInsensitive)) path += ".prj";
    const auto project = ProjectFile::encode(captureWithPlaces(ProjectFile::kPrjVersion), ProjectFile::Form::Contiguous);
    const std::vector<uint8_t> extIr = ProjectFile::encodeExtIr(ProjectFile::captureExtIr(), true);
    if (!project || !writeWhole(path, *project) || !writeWhole(companionPath(path), extIr)) {
        error(QString::fromUtf8(tr2("The project could not be saved: %1", "无法保存项目: %1")).arg(path));
    }
}

int16_t LoadProject(const std::function<void()>& closeOldState) {
    const std::optional<platform::FileChoice> choice = platform::fileDialogs().show(
        {.save = false, .title = {}, .filter = "file project (*.prj)|*.prj", .filterIndex = 0, .folder = projectFolder(),
         .fileName = {}});
    if (!choice) return 0;
    platform::WaitPointer wait;
    if (!QFileInfo::exists(choice->path)) {
        error(tr2(" File not found. Try again.", " 没有找到文件. 请再次尝试."));
        return 0;
    }
    const auto bytes = readWhole(choice->path);
    Parsed parsed;
    auto project = bytes ? ProjectFile::decode(span(*bytes), ProjectFile::Form::Contiguous) : std::nullopt;
    // The file carries no checksum: a value no unit can hold is the sign of damage, and would
    // reach the unit at its next connect.
    if (!project || ProjectFile::firstOutOfRange(*project)) {
        fileWrong();
        return 0;
    }
    parsed.project = std::move(*project);
    const QString companion = companionPath(choice->path);
    if (!companion.isEmpty() && QFileInfo(companion).isFile()) {
        const auto extBytes = readWhole(companion);
        if (!extBytes) {
            fileWrong();
            return 0;
        }
        platform::ByteReader version(span(*extBytes));
        if (version.i16() == ProjectFile::kExtIrVersion) {
            parsed.extIr = ProjectFile::decodeExtIr(span(*extBytes), true);
            if (!parsed.extIr) {
                fileWrong();
                return 0;
            }
        }
    }
    if (closeOldState) closeOldState();
    commit(parsed);
    return -1;
}

}  // namespace editor::ModProject
