#pragma once
#include "zaz/sessions/ZazFile.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::roomeq {
struct EngineResults;
}

// The room-EQ program's side of its stored corrections: writing the current correction as a
// correction file, reading one back into the staging a load takes it from, and the folders'
// paths under the data root. Window thread only.
namespace zaz::ModZAZSession {

struct Settings {
    // The local clock of a save; read once per save. Tests set a fixed time.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
};
Settings& settings();

QString sessionsPath();                         // <root>/Sessions
QString sessionFolder(const QString& session);  // <root>/Sessions/<session>
QString projectFolder(const QString& project);  // <root>/Project/<project>
QString projectBase(const QString& project);    // <root>/Project/<project>/<project>

// Renames a file or folder as sessions::renameFileOrDir does (0 renamed, 1 the destination
// exists, 2 not renamed); a rename the file system refuses is first shown in its own box, with
// the system's error number and description, before the caller says what was not done.
int32_t RenameFileOrDir(const QString& source, const QString& destination);

// What a read of a correction file left: the file's content and its device block as read. Each
// reader has its own, so a load and a send take the correction their caller read.
struct StoredCorrection {
    sessions::ZazFileContent content;
    sessions::BlockContent block;
    bool filled = false;
};
StoredCorrection& projectStaging();  // LoadZAZFromPrj's

// Why a save was not made: no response yet (no Tmp/Ir.tmp), a response its reader refuses (a
// Tmp/Ir.tmp the start could not set aside), the engine still computing, or the file itself.
enum class SaveResult : int { Saved, NoResponse, ResponseRefused, StillComputing, NotWritten };
struct SaveReport {
    SaveResult result = SaveResult::Saved;
    int clampedValues = 0;  // band values that did not fit the unit's bytes and were clamped
};
// Whether Tmp/Ir.tmp gives a save its response: Saved, NoResponse or ResponseRefused.
SaveResult responseForSave();
// Writes the current correction as `path` plus ".zaz": the device block from the last
// computation kept for uploads, the response of Tmp/Ir.tmp, the curves of `results` (nullptr:
// none yet) and the records of the correction as the close would write them. Written whole or
// not at all, and not at all when the correction file's reader would refuse it (NotWritten) or
// when Tmp/Ir.tmp gives no response (responseForSave).
SaveReport SaveSessionFile(const QString& path, const platform::roomeq::EngineResults* results);

// Reads `path` (with its extension) into `staging`. A file that is missing, of another version
// or damaged gives the wrong-format box, false, and leaves `staging` as it was.
// The correction the unit holds is known by its session and name: once the file of that name
// (`path` without ".zaz") is written over or removed, the name stands for another correction or
// none, and nothing counts as the unit's.
void CorrectionFileReplaced(const QString& path);

bool readCorrectionFile(const QString& path, StoredCorrection& staging);

// The project reader: reads `path` into projectStaging() and checks it against the channel
// (`allowed` 1 IIR only, 2 both, 0 no channel; limits of `zazKind`). False, with the box of the
// first failing check, when it does not fit; the staging is filled all the same.
bool LoadZAZFromPrj(int16_t device, int16_t zazKind, const QString& path, int32_t allowed);


}  // namespace zaz::ModZAZSession
