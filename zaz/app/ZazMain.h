#pragma once
#include "common/DeviceImageLayout.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The room-EQ program's start: the checks of its command line and folder, the start file the
// editor left for it, and the values both keep for the whole run. The link values of the start
// file (client id, port, marker, token, the unit's record) are the link's (ZazLink::State).
namespace zaz::ZazMain {

struct State {
    QString ProgramFolder;  // the folder above Bin
    QString ZazRootPath;    // ProgramFolder/ZAZ
    int16_t ZazKind = 0;    // 0 INPUT, 1 LOW, 2 HIGH, 3 ROOM EQ, 4 PRE X-OVER
    int16_t ZazDeviceIndex = 0;
    int16_t LanguageFlag = 0;  // 1 Chinese, any other English
    common::InfoBlockBytes ZazDeviceInfoBlock{};
    common::SatParamBytes ZazSatParams{};  // record layout
};
State& state();
void reset();

// Why a start ends; the process exits with the value as its status.
enum class StartFailure : int {
    CommandLine = 2,
    Folder = 3,
    StartFile = 4,
    Connection = 5,
};

struct CommandLine {
    int16_t ClientId = 0;
    int32_t ZazPort = 0;
};
// Exactly two items, the unit's index and the link port, each a whole number of its width.
std::optional<CommandLine> parseCommandLine(const QStringList& items);
// The program folder of an executable lying in `executableFolder`: its parent when the folder is
// named exactly Bin, whatever the names above it; nothing otherwise.
std::optional<QString> programFolderOf(const QString& executableFolder);

// The info block of an unpacked start-file image, with the group delay corrections every unpack
// of an info block makes, and the parameter image in record layout.
common::InfoBlockBytes UnpackInfoBlock(const common::DeviceImage& image);
common::SatParamBytes UnpackSatParams(const common::DeviceImage& image);

// Reads the start file (ZazLink::settings().startFilePath), takes its values over and deletes it.
// False when there is no file or it is short, damaged or names no unit slot or section: every
// value is then as it was and the file stays where it is.
bool ReadZazStartFile();

// Makes the data root and its folders where they are missing.
void makeZazFolders(const QString& zazRootPath);

// The start, up to a shown and connected main window: nothing when the program runs on, else
// why it must end (one line on standard error says so, nothing is shown). `arguments` without
// the program's own name; the simulated room's option may stand anywhere among them.
std::optional<StartFailure> Main(const QStringList& arguments, const QString& executableFolder);

}  // namespace zaz::ZazMain
