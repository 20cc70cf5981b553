#pragma once
#include "zaz/measure/IrFile.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::audio {
class ZazEngine;
}

// The current response of the room-EQ program: where it is kept between runs (Tmp/Ir.tmp under
// the data root), the verification's file beside it, and the values the measuring dialogs, the
// measure page and the import share. Window thread only.
namespace zaz::CurrentIr {

struct State {
    QString CurrentIrName;             // the name shown on the measure page
    int16_t MeasureMode = 0;           // 0 the response, 1 the verification
    int16_t MeasureDone = 0;           // -1 after a finished and saved measurement
    std::vector<double> VerifyCapture; // the samples of the last verification
    int16_t VerifyDone = 0;
    int16_t IrFilterIndex = 0;         // the IR dialogs' file kind, 1..4 once used
};
State& state();
void reset();

QString irTmpPath(const QString& zazRootPath);        // Tmp/Ir.tmp
QString irVerifyTmpPath(const QString& zazRootPath);  // Tmp/IrVerify.tmp

// Writes a response file whole; false when it could not, or when its reader would refuse the
// response (an old file stays as it was).
bool writeIrFile(const QString& path, const IrResponse& response);
// The current response and the last verification as kept between runs: Tmp/Ir.tmp and
// Tmp/IrVerify.tmp under the data root, written whole.
bool SaveIrTmp(const QString& zazRootPath, const IrResponse& response);
bool SaveIrVerifyTmp(const QString& zazRootPath, const IrResponse& response);
// Reads a response file, bounded by its size; nothing when it is missing, damaged, not of
// version 2 or holds a response no reader takes (responseSound): the start judges Tmp/Ir.tmp as
// the import and the correction files judge a response.
std::optional<IrResponse> readIrFile(const QString& path, IrFileError* error = nullptr);

// The response of captured samples at 48000 Hz, written as Tmp/Ir.tmp (Tmp/IrVerify.tmp) under
// `name`: the name when written, an empty text when the samples give no response or the file
// could not be written. Neither touches the engine or CurrentIrName.
QString SaveMyIr(const QString& zazRootPath, const QString& name, std::span<const double> samples);
QString SaveMyIrVerify(const QString& zazRootPath, const QString& name, std::span<const double> samples);

// After a measurement: Tmp/Ir.tmp becomes the engine's response. False (and the engine keeps
// the response it had) when the file cannot be read.
bool LoadMeasuredIr(const QString& zazRootPath, platform::audio::ZazEngine& engine);

// The response's name in the file's one-byte codes, and back.
std::string nameBytes(const QString& name);
QString nameText(const std::string& bytes);

}  // namespace zaz::CurrentIr
