/*
 * Saves the current correction as a file and reads stored ones back. A save takes the response
 * from the temporary file, the device block from the last computation, the curves from the engine
 * results passed in and the records from the shared correction state, then encodes them together
 * and proves the bytes decodable before writing. A read goes the other way: decode the file,
 * decode its device block, and only then fill a staging object owned by the caller. The project
 * reader uses the one shared staging here and adds a check against the channel.
 */
#include "zaz/app/ModZAZSession.h"

#include "platform/base/ByteStream.h"
#include "platform/base/Rounding.h"
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WholeFile.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/plots/PlotScales.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QDir>
#include <QFileInfo>

namespace zaz::ModZAZSession {

namespace {

namespace S = state;
namespace Z = sessions;

Settings g_settings;
StoredCorrection g_projectStaging;

QString rootPath() { return ZazMain::state().ZazRootPath; }

// An array of the results, or one element 0 as before any result.
std::vector<double> orZero(const std::vector<double>* values) {
    // A null pointer and an empty array are treated alike, so an array passed through here always
    // has at least one element.
    return values && !values->empty() ? *values : std::vector<double>{0.0};
}
double firstOf(const std::vector<double>* values) { return values && !values->empty() ? values->front() : 0.0; }

// Each result group is tested for null separately, so a partly finished computation still gives
// the curves it has and single zeros for the rest. The address of a member is taken only after its
// group is known to exist.
Z::ResultCurves curvesOf(const platform::roomeq::EngineResults* r) {
    Z::ResultCurves c;
    auto& a = c.arrays;
    auto& v = c.values;
    const auto* irC = r ? r->irC.get() : nullptr;
    const auto* irCs = r ? r->irCs.get() : nullptr;
    const auto* zaz = r ? r->zaz.get() : nullptr;
    const auto* ir = r ? r->ir.get() : nullptr;
    a[Z::IrCTimeLin] = orZero(irC ? &irC->timeLin : nullptr);
    v[Z::IrCTimeStart] = firstOf(irC ? &irC->time : nullptr);
    a[Z::IrCMagn] = orZero(irC ? &irC->magn : nullptr);
    a[Z::IrCPhaseRad] = orZero(irC ? &irC->phase : nullptr);
    a[Z::IrCsMagn] = orZero(irCs ? &irCs->magn : nullptr);
    a[Z::IrCsPhaseRad] = orZero(irCs ? &irCs->phase : nullptr);
    a[Z::TargetMagn] = orZero(r ? r->targetMagn.get() : nullptr);
    a[Z::PostEqMagn] = orZero(r ? r->postEqMagn.get() : nullptr);
    a[Z::ZazTimeLin] = orZero(zaz ? &zaz->timeLin : nullptr);
    v[Z::ZazTimeStart] = firstOf(zaz ? &zaz->time : nullptr);
    a[Z::IrCEqTimeLin] = orZero(zaz ? &zaz->eqTimeLin : nullptr);
    v[Z::IrCEqTimeStart] = firstOf(zaz ? &zaz->eqTime : nullptr);
    a[Z::ZazMagn] = orZero(zaz ? &zaz->correction.magn : nullptr);
    a[Z::IrCEqMagn] = orZero(zaz ? &zaz->irCEq.magn : nullptr);
    a[Z::IrCsEqMagn] = orZero(zaz ? &zaz->irCsEq.magn : nullptr);
    a[Z::ZazPhaseRad] = orZero(zaz ? &zaz->correction.phase : nullptr);
    a[Z::IrCEqPhaseRad] = orZero(zaz ? &zaz->irCEq.phase : nullptr);
    a[Z::IrCsEqPhaseRad] = orZero(zaz ? &zaz->irCsEq.phase : nullptr);
    a[Z::IrCEqGroupDelay] = orZero(zaz ? &zaz->irCEq.groupDelay : nullptr);
    a[Z::IrCsEqGroupDelay] = orZero(zaz ? &zaz->irCsEq.groupDelay : nullptr);
    // Both ends are set together or not at all; front and back need a non-empty array.
    if (ir && !ir->time.empty()) v[Z::IrTimeFirst] = ir->time.front(), v[Z::IrTimeLast] = ir->time.back();
    // The reset limits come from the plots' own ranges, not from the results, so they are filled
    // even when there are no results.
    const auto& ranges = plots::plotRanges();
    v[Z::PhaseResetMax] = ranges.PlotRangePhaseUnwrapped[0].YMaxOriginal;
    v[Z::PhaseResetMin] = ranges.PlotRangePhaseUnwrapped[0].YMinOriginal;
    v[Z::GroupDelayResetMax] = ranges.PlotRangeGroupDelay[0].YMaxOriginal;
    v[Z::GroupDelayResetMin] = ranges.PlotRangeGroupDelay[0].YMinOriginal;
    return c;
}

void wrongFormat() {
    platform::showMessage(langText("StrWrongFileFormat"), langText("StrCantloadFile"), platform::Buttons::Ok,
                          platform::Icon::Warning);
}

}  // namespace

Settings& settings() { return g_settings; }
StoredCorrection& projectStaging() { return g_projectStaging; }

QString sessionsPath() { return QDir(rootPath()).filePath(QStringLiteral("Sessions")); }
QString sessionFolder(const QString& session) { return QDir(sessionsPath()).filePath(session); }
QString projectFolder(const QString& project) {
    return QDir(QDir(rootPath()).filePath(QStringLiteral("Project"))).filePath(project);
}
QString projectBase(const QString& project) { return QDir(projectFolder(project)).filePath(project); }

int32_t RenameFileOrDir(const QString& source, const QString& destination) {
    std::error_code error;
    const int32_t result = Z::renameFileOrDir(Z::fs::path(source.toStdString()), Z::fs::path(destination.toStdString()), &error);
    // The box depends on the error code and not on the result, so a result that comes without a
    // system error is returned silently for the caller to explain.
    if (error)
        platform::showMessage(QStringLiteral("Error: %1. %2").arg(error.value()).arg(QString::fromStdString(error.message())),
                              QStringLiteral("RenameFileOrDir"));
    return result;
}

namespace {

// No response, or the one a refused file leaves in its place: a missing file is a start before
// any measurement, one that is there is what the start refused and could not set aside.
SaveResult withoutResponse(const QString& irTmp) {
    return QFileInfo::exists(irTmp) ? SaveResult::ResponseRefused : SaveResult::NoResponse;
}

}  // namespace

SaveResult responseForSave() {
    const QString irTmp = CurrentIr::irTmpPath(rootPath());
    // The file is actually read, not just looked for, so this gives the same answer a save would
    // reach at its own first step.
    return CurrentIr::readIrFile(irTmp) ? SaveResult::Saved : withoutResponse(irTmp);
}

SaveReport SaveSessionFile(const QString& path, const platform::roomeq::EngineResults* results) {
    SaveReport report;
    const QString irTmp = CurrentIr::irTmpPath(rootPath());
    const std::optional<IrResponse> response = CurrentIr::readIrFile(irTmp);
    if (!response) {
        report.result = withoutResponse(irTmp);
        return report;
    }
    // One reading of the clock supplies all five date and time fields, so they cannot straddle a
    // minute or midnight.
    const QDateTime now = g_settings.clock();
    const int16_t variant = ZazLink::state().ZazDeviceRecord.ModelVariant;
    const auto& computed = S::calcResults();
    // This is a reference to the shared state, not a copy; the records and the correction type
    // below are both taken from it within this one call.
    const S::CorrectionState& correction = S::correctionState();

    Z::DeviceBlockInput in;
    in.correctionType = correction.ZazSetup.correctionType;
    in.modelVariant = variant;
    in.clock = {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute()};
    in.firTaps = computed.ZazFirTaps;
    in.iirFreq = computed.IirBandFreq, in.iirQCode = computed.IirBandQ;
    in.iirGainCode = computed.IirBandGain;
    Z::DeviceBlock block = Z::buildDeviceBlock(in);
    // Set before the write is tried, so the count is reported even when the result is NotWritten.
    report.clampedValues = block.clampedValues;

    Z::ZazFileContent content;
    content.deviceBlock = std::move(block.bytes);
    content.response = *response;
    content.curves = curvesOf(results);
    // The order matters: the kept images are the base, the capture then lays the current state
    // over them, and the single fields set afterwards have the last word.
    content.records = S::stateImages();
    S::captureStateImages(correction, S::gridTables(), variant, content.records);
    content.records.ZazIir.ResetUnusedFilters = correction.ResetUnusedFilters;
    const double latency = results && results->zaz ? double(results->zaz->latencySamples) : 0.0;
    // The clamp must come before the cast, because converting a double outside the int16_t range
    // is undefined. A latency of 40000 is stored as 32767; without results it is 0.
    content.records.DeviceState.LatencySamples = int16_t(std::clamp(platform::roundHalfEven(latency), -32768.0, 32767.0));
    content.records.DeviceState.ModelVariant = variant;

    const std::optional<std::vector<uint8_t>> bytes = Z::encodeZazFile(content);
    // Only a file its readers open again is written; an older file of the name stays whole.
    if (!bytes || !Z::decodeZazFile(*bytes) || !platform::writeFileWhole(path + QStringLiteral(".zaz"), *bytes))
        report.result = SaveResult::NotWritten;
    else
        CorrectionFileReplaced(path);
    return report;
}

// Called after a successful save, with the path still lacking its extension, because the held name
// carries none either.
void CorrectionFileReplaced(const QString& path) {
    const auto& held = ModZAZPlotCalcolate::state();
    // With no name held there is nothing to drop, and joining an empty name would give the session
    // folder itself as the path to compare.
    if (held.CurrentZazName.empty()) return;
    const QString heldPath = QDir(sessionFolder(QString::fromStdString(held.CurrentZazSession)))
                                 .filePath(QString::fromStdString(held.CurrentZazName));
    // Both sides are made absolute and cleaned first, so different spellings match:
    // "Sessions/A/../A/x" equals "Sessions/A/x". The comparison is on text alone and works whether
    // or not the file still exists.
    if (QDir::cleanPath(QFileInfo(heldPath).absoluteFilePath()) == QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
        ModZAZPlotCalcolate::SetCurrentZaz("", "");
}

bool readCorrectionFile(const QString& path, StoredCorrection& staging) {
    const std::optional<QByteArray> bytes = platform::readFileWhole(path, Z::kMaxZazFileBytes);
    // Content and block are decoded into locals, so a failure at any stage leaves the caller's
    // staging untouched. A file that cannot be read, cannot be decoded or has a bad device block
    // ends in the same box.
    std::optional<Z::ZazFileContent> content;
    if (bytes)
        content = Z::decodeZazFile(
            std::span(reinterpret_cast<const uint8_t*>(bytes->constData()), size_t(bytes->size())));
    std::optional<Z::BlockContent> block;
    if (content) block = Z::readDeviceBlock(content->deviceBlock);
    if (!content || !block) {
        wrongFormat();
        return false;
    }
    // From here nothing is refused any more; content and block are replaced together and so always
    // belong to the same file.
    staging.content = std::move(*content);
    staging.block = std::move(*block);
    staging.filled = true;
    return true;
}

bool LoadZAZFromPrj(int16_t, int16_t zazKind, const QString& path, int32_t allowed) {
    StoredCorrection& staging = g_projectStaging;
    // On this failure the staging still holds whatever an earlier read left, filled flag included,
    // so callers must go by the return value and not by that flag.
    if (!readCorrectionFile(path, staging)) return false;
    // The check runs on the staging just filled, combining the correction type from the records
    // with the tap and band counts from the device block. A refusal does not empty the staging.
    const Z::ChannelRefusal refusal = Z::checkChannel(staging.content.records.ParamState.CorrType,
                                                      staging.block.firTaps, staging.block.iirCount, allowed, zazKind);
    if (refusal == Z::ChannelRefusal::None) return true;
    platform::showMessage(langText(Z::refusalKey(refusal)), langText("StrMsgBox_14"), platform::Buttons::Ok,
                          platform::Icon::Warning);
    return false;
}

}  // namespace zaz::ModZAZSession
