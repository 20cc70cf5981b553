/*
 * Turns captured samples into a response, keeps it in a file under the data root and brings it
 * back to the engine. Both saves go through save and writeIrFile, and loading goes through
 * readIrFile, so writing and reading obey the same decoder. The functions work on the paths and
 * values they are given; the shared State is only handed out here, for its users to fill.
 */
#include "zaz/measure/CurrentIr.h"

#include "platform/audio/ZazEngine.h"
#include "platform/ui/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace zaz::CurrentIr {
namespace {

State g_state;

// The returned text is the success flag, so an empty name comes back empty even when the file was
// written.
QString save(bool verify, const QString& zazRootPath, const QString& name, std::span<const double> samples) {
    IrResponse response;
    const auto status = platform::audio::ZazEngine::ComputeIrResponse(samples, response.freq, response.magnDb,
                                                                      response.phaseDeg, 48000);
    // Samples that make no response are a failed measurement, not a flat room.
    if (status != platform::roomeq::InputStatus::Ok && status != platform::roomeq::InputStatus::NonFinite)
        return QString();
    // NonFinite samples get this far too; if a point of the response itself is not finite,
    // writeIrFile refuses it and the result is an empty text.
    response.name = nameBytes(name);
    const bool written = verify ? SaveIrVerifyTmp(zazRootPath, response) : SaveIrTmp(zazRootPath, response);
    return written ? name : QString();
}

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

QString irTmpPath(const QString& zazRootPath) { return QDir(zazRootPath).filePath(QStringLiteral("Tmp/Ir.tmp")); }
QString irVerifyTmpPath(const QString& zazRootPath) {
    return QDir(zazRootPath).filePath(QStringLiteral("Tmp/IrVerify.tmp"));
}

// Encoding checks the lengths, and decoding the result again checks the values as well. Both
// happen before the disk is touched.
bool writeIrFile(const QString& path, const IrResponse& response) {
    const std::optional<std::vector<uint8_t>> bytes = encodeIrFile(response);
    // A file its reader would refuse is not written: the next start or save could not open it,
    // while the old file still opens.
    if (!bytes || !decodeIrFile(*bytes)) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return platform::writeFileWhole(path, *bytes);
}

bool SaveIrTmp(const QString& zazRootPath, const IrResponse& response) {
    return writeIrFile(irTmpPath(zazRootPath), response);
}
bool SaveIrVerifyTmp(const QString& zazRootPath, const IrResponse& response) {
    return writeIrFile(irVerifyTmpPath(zazRootPath), response);
}

std::optional<IrResponse> readIrFile(const QString& path, IrFileError* error) {
    // Set first so that a file that cannot be opened or read reports Short; decodeIrFile
    // overwrites it once there are bytes to judge.
    if (error) *error = IrFileError::Short;
    const std::optional<QByteArray> bytes = platform::readFileWhole(path, kIrFileMaxBytes);
    if (!bytes) return std::nullopt;
    return decodeIrFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->constData()),
                                                 size_t(bytes->size())),
                        error);
}

QString SaveMyIr(const QString& zazRootPath, const QString& name, std::span<const double> samples) {
    return save(false, zazRootPath, name, samples);
}

QString SaveMyIrVerify(const QString& zazRootPath, const QString& name, std::span<const double> samples) {
    return save(true, zazRootPath, name, samples);
}

// The engine is touched only after the whole file has been decoded, which is what keeps its old
// response on failure. The name in the file is not passed on.
bool LoadMeasuredIr(const QString& zazRootPath, platform::audio::ZazEngine& engine) {
    std::optional<IrResponse> response = readIrFile(irTmpPath(zazRootPath));
    if (!response) return false;
    engine.LoadIrResponse(std::move(response->freq), std::move(response->magnDb), std::move(response->phaseDeg));
    return true;
}

// Works per UTF-16 unit: U+00E9 becomes the byte 0xE9, U+20AC becomes "?", and a character stored
// as a surrogate pair becomes two "?".
std::string nameBytes(const QString& name) {
    std::string out;
    for (QChar c : name) out.push_back(c.unicode() > 255 ? '?' : char(c.unicode()));
    return out;
}

// The cast to uint8_t matters where char is signed: 0xE9 would otherwise be negative and not come
// back as U+00E9.
QString nameText(const std::string& bytes) {
    QString out;
    for (char c : bytes) out += QChar(uint8_t(c));
    return out;
}

}  // namespace zaz::CurrentIr
