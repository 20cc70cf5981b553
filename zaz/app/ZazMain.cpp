/*
 * Takes the program from its arguments to a shown, connected main window. Main runs the steps in a
 * fixed order, since each one feeds the next: the command line gives the link its client id and
 * port, the folder gives the start file's path, and the start file fills g_state and the link
 * before the window is built. A step that fails goes out through fail with its own status, and
 * what earlier steps stored stays stored.
 */
#include "zaz/app/ZazMain.h"

#include "common/ZazStartFile.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ZazDiagnostics.h"
#include "zaz/app/ZazLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace zaz::ZazMain {
namespace {

// One instance for the whole process. state() hands out a reference to it and reset() assigns over
// it in place, so a reference taken earlier stays valid and reads the defaults afterwards.
State g_state;

namespace SF = common::ZazStartFile;

// A failed start shows nothing: a second copy or a start by hand simply ends. The one line
// and the status say why to whoever looks.
StartFailure fail(StartFailure why, const char* reason) {
    std::fprintf(stderr, "Vordal: %s\n", reason);
    return why;
}

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

// "3" and "5000" give ClientId 3 and ZazPort 5000; "40000" as the first item fails, because
// toShort refuses what 16 bits cannot hold.
std::optional<CommandLine> parseCommandLine(const QStringList& items) {
    if (items.size() != 2) return std::nullopt;
    bool clientOk = false;
    bool portOk = false;
    CommandLine line;
    line.ClientId = items[0].toShort(&clientOk);
    line.ZazPort = items[1].toInt(&portOk);
    // A failed conversion yields 0, which is also a legal value, so only the two flags tell them
    // apart.
    if (!clientOk || !portOk) return std::nullopt;
    return line;
}

// cleanPath drops a trailing slash, without which fileName() would be empty: "/opt/x/Bin/" becomes
// "/opt/x/Bin" and yields "/opt/x". The comparison is case-sensitive, so "bin" is refused.
std::optional<QString> programFolderOf(const QString& executableFolder) {
    const QFileInfo folder(QDir::cleanPath(executableFolder));
    if (folder.fileName() != QLatin1String("Bin")) return std::nullopt;
    return folder.absolutePath();
}

// The clamp works on a copy, so the image keeps the delays it came with.
common::InfoBlockBytes UnpackInfoBlock(const common::DeviceImage& image) {
    common::InfoBlockBytes block = common::deviceImageInfo(image);
    common::ClampGroupDelay(block);
    return block;
}

common::SatParamBytes UnpackSatParams(const common::DeviceImage& image) { return common::deviceImageRecord(image); }

// Both early failures return before the first value is stored; keep any new check above
// takeStartFile, or a refused file would leave the state half changed.
bool ReadZazStartFile() {
    const QString path = ZazLink::startFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // Closed before the removal below, since Windows does not delete a file that is still open.
    file.close();
    const auto contents = SF::decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    if (!contents) return false;
    ZazLink::takeStartFile(*contents);
    g_state.ZazKind = contents->ZazKind;
    g_state.ZazDeviceIndex = contents->Device;
    g_state.LanguageFlag = contents->LanguageFlag;
    g_state.ZazDeviceInfoBlock = UnpackInfoBlock(contents->Image);
    g_state.ZazSatParams = UnpackSatParams(contents->Image);
    // Comes last, so the file goes only once its values are taken. The result is not looked at: a
    // file that cannot be deleted does not fail the start.
    QFile::remove(path);
    return true;
}

// mkpath succeeds on a folder that already exists, so this may run at each start.
void makeZazFolders(const QString& zazRootPath) {
    QDir root(zazRootPath);
    root.mkpath(QStringLiteral("."));
    for (const char* sub : SF::kZazSubfolders) root.mkpath(QString::fromLatin1(sub));
}

std::optional<StartFailure> Main(const QStringList& arguments, const QString& executableFolder) {
    QStringList items = arguments;
    // The option is taken out before the items are counted: "3", option, "5000" leaves the two
    // items parseCommandLine wants. Without the option the setting becomes false.
    ModZAZAsio::settings().simulatedRoomCard = items.removeAll(QString::fromLatin1(SF::kSimulatedRoomOption)) > 0;
    const auto line = parseCommandLine(items);
    if (!line) return fail(StartFailure::CommandLine, "expects the unit's index and the link port");
    ZazLink::state().ClientId = line->ClientId;
    ZazLink::state().ZazPort = line->ZazPort;
    const auto folder = programFolderOf(executableFolder);
    if (!folder) return fail(StartFailure::Folder, "must lie in the Bin folder of the program folder");
    g_state.ProgramFolder = *folder;
    const QDir programFolder(*folder);
    QDir::setCurrent(*folder);
    // Must be set before ReadZazStartFile, which gets its path from the link.
    ZazLink::settings().startFilePath = programFolder.filePath(QStringLiteral("Bin/") + SF::kFileName);
    if (!ReadZazStartFile()) return fail(StartFailure::StartFile, "no readable start file from the editor");
    g_state.ZazRootPath = programFolder.filePath(SF::kZazFolder);
    makeZazFolders(g_state.ZazRootPath);
    // The suite's impulse responses, which both programs' file dialogs open on.
    programFolder.mkpath(QString::fromLatin1(SF::kIrFolder));

    // A bare pointer because WA_DeleteOnClose makes the window delete itself on closing; nothing
    // here may delete it or keep the pointer beyond that.
    auto* window = new FrmWizZunfeld;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    // The window already exists at this point, so a failed connection has to abandon it before the
    // status is returned. Diagnostics are attached only to a window whose link stands.
    if (!ZazLink::ConnectToServer(ZazLink::state().ZazPort)) {
        window->abandon();
        return fail(StartFailure::Connection, "could not reach the editor");
    }
    ZazDiagnostics::attach(*window);
    return std::nullopt;
}

}  // namespace zaz::ZazMain
