#include "editor/services/ModProject.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/ParamRanges.h"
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

int16_t LoadTempProject() {
    const auto bytes = readWhole(tempProjectPath());
    if (!bytes) return 0;
    Parsed parsed;
    auto project = ProjectFile::decode(span(*bytes), ProjectFile::Form::Record);
    if (!project) return 0;
    // A value no unit can hold would reach the unit at its next connect: the start goes on without
    // the last run's devices rather than with a damaged one, and says which file and value.
    if (const auto fault = ProjectFile::firstOutOfRange(*project)) {
        error(QString::fromUtf8(tr2("The project of the last run, %1, is not loaded: %2, which no unit can hold.",
                                    "上次运行的项目 %1 没有载入: %2, 超出设备范围。"))
                  .arg(QDir::toNativeSeparators(tempProjectPath()), ParamRanges::heldText(*fault)));
        return 0;
    }
    parsed.project = std::move(*project);
    if (QFileInfo::exists(tempExtIrPath())) {
        const auto extBytes = readWhole(tempExtIrPath());
        if (!extBytes) return 0;
        parsed.extIr = ProjectFile::decodeExtIr(span(*extBytes), false);
        if (!parsed.extIr) return 0;
    }
    commit(parsed);
    return -1;
}

void SaveProject() {
    // Load refuses a project holding a value no unit can hold, so such a file is never written. A
    // read takes what a unit holds unjudged, so the editor may hold such a value: the save names it.
    if (const auto fault = ProjectFile::firstOutOfRange(ProjectFile::capture(ProjectFile::kPrjVersion))) {
        error(QString::fromUtf8(tr2("The project is not saved: %1, which no unit can hold.", "项目没有保存: %1, 超出设备范围。"))
                  .arg(ParamRanges::heldText(*fault)));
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
