/*
 * Turns a coefficient file chosen by the user into a FIR ready for the unit and keeps it pending
 * until it is stored. A read goes from the dialog to the file kind, the bytes, the taps and their
 * response, and show() derives the curves for the held FIR and an imported one alike. FirTapBytes
 * is the hand-over: readChosenFile() fills it in device format and store() decodes the taps from
 * it. FirImportPending ties the steps together: a successful read sets it to -1, and store() does
 * nothing while it is 0 and clears it once the unit took the FIR.
 */
#include "editor/firimport/FirImportModel.h"

#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/sat/SatFirStore.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WholeFile.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace ZP = common::ZazPayload;

namespace editor::firimport {

namespace {

// A coefficient file longer than this holds more than any FIR: 16 bytes for each line allowed.
constexpr qint64 kMaxFileBytes = qint64(kMaxTextLines) * 16;

QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }

}  // namespace

// Slot and output are brought into range here, so the array indexes below can use them unchecked:
// a slot other than 1 becomes 0, an output other than 1 or 2 becomes 0 and so means the input
// side.
FirImportModel::FirImportModel(int16_t device, int16_t inputSlot, int16_t output)
    : ImportedFileKind(output == 0 ? 0 : 1), m_device(device), m_inputSlot(inputSlot == 1 ? 1 : 0),
      m_output(output == 1 || output == 2 ? output : 0) {
    // Three bytes a tap: 1536 for an output FIR, 3072 for an input-side one.
    FirTapBytes.assign(size_t(3 * tapLimit()), 0);
}

// A device's names lie in one row: input slots 0 and 1 first, then output 1 at index 2 and output
// 2 at index 3. Device 0 has no FIR here and gives an empty name.
QString FirImportModel::currentFirName() const {
    if (m_device < 1 || m_device >= FirTaps::kDeviceSlots) return {};
    return FirTaps::state().FirNames[size_t(m_device)][size_t(isOutput() ? 1 + m_output : m_inputSlot)];
}

// A device out of range gives no taps, which showCurrentFir() turns into an empty response.
// Outputs count from 1 but their tap arrays from 0, hence the - 1.
std::vector<double> FirImportModel::currentTaps() const {
    std::vector<double> taps;
    if (m_device < 1 || m_device >= FirTaps::kDeviceSlots) return taps;
    const auto& held = FirTaps::state();
    if (isOutput()) {
        for (int32_t raw : held.OutputFirTaps[size_t(m_device)][size_t(m_output - 1)]) taps.push_back(ZP::TapToValue(raw));
    } else {
        for (int32_t raw : held.InputFirTaps[size_t(m_device)][size_t(m_inputSlot)]) taps.push_back(ZP::TapToValue(raw));
    }
    return taps;
}

// The response is moved in last, since the phase curves and the group delay are still computed
// from its phase.
void FirImportModel::show(FirResponse response, double latencyMs) {
    PhaseCurves = PrepareSamplesFIRPhase(response.phaseDeg, latencyMs);
    GroupDelay = ComputeGroupDelay(response.phaseDeg);
    FirLatencyMs = latencyMs;
    FirShown = std::move(response);
}

void FirImportModel::showCurrentFir() {
    const std::vector<double> taps = currentTaps();
    show(ComputeTapResponse(taps), GetTapLatency(taps));
}

// A title of "room.txt" gives "room"; a 17-character name becomes 13 characters and 3 blanks, 16
// again. The max() matters for titles under 4 characters: left() with a negative count would
// return the whole title instead of nothing.
QString FirImportModel::displayName(const QString& fileTitle) {
    QString name = fileTitle.left(std::max<qsizetype>(0, fileTitle.size() - 4));
    if (name.size() > 16) name = name.left(13) + QStringLiteral("   ");
    return name;
}

void FirImportModel::refuse(FirReadFailure failure) const {
    QString message;
    const QString limit = QString::number(tapLimit());
    switch (failure) {
    case FirReadFailure::Range:
        message = isOutput() ? text("Wrong File, coefficients out of range (<=-4 or >=+4)",
                                    "错误的文件, 系数超出范围 (<=-4 or >=+4)")
                             : text("Wrong File, coefficients out of range (<=-4 or >=+4)",
                                    "错误的文件, 系数超出范围 (<=-4 或 >=+4)");
        break;
    case FirReadFailure::TapLimit:
        message = (isOutput() ? text("Wrong File, max num of Taps should be ", "错误的文件, 最大抽头数应该为 ")
                              : text("Wrong File, max num of Taps should be ", "错误的文件, 最大的抽头数应该为 ")) +
                  limit;
        break;
    default:
        message = text("Wrong File", "错误的文件");
        break;
    }
    platform::showMessage(message, text(" Error", " 错误"), platform::Buttons::Ok, platform::Icon::Warning);
}

bool FirImportModel::ReadExternalFirFile() {
    platform::FileRequest request;
    const bool satModel = isSatKind(Devices::record(m_device).Kind);
    request.filter = QStringLiteral("FIR (*.Txt)|*.txt|FIR (*.Csv)|*.csv|FIR (*.Saf)|*.saf");
    // FEQ files are offered for the input-side FIRs of SAT models alone.
    if (!isOutput() && satModel) request.filter += QStringLiteral("|FIR (*.Feq)|*.feq");
    // The filter index counts from 0 and the kind from 1, so the dialog opens on the kind used
    // last; kind 0, nothing read yet, also gives the first filter.
    request.filterIndex = std::max(0, ImportedFileKind - 1);
    request.folder = QDir(ServiceWindows::programFolder()).filePath(QStringLiteral("FIR"));
    const std::optional<platform::FileChoice> choice = platform::fileDialogs().show(request);
    if (!choice || choice->path.isEmpty()) return false;
    return readChosenFile(choice->path, choice->title);
}

bool FirImportModel::readChosenFile(const QString& path, const QString& title) {
    const std::optional<FirFileKind> kind = FirFileKindOfName(path.toStdString(), !isOutput());
    if (!kind) {
        refuse(FirReadFailure::WrongFile);
        return false;
    }
    // Kept before the contents are checked, so a file refused further down still decides which
    // filter the next dialog opens on.
    ImportedFileKind = int16_t(*kind);
    const std::optional<QByteArray> bytes = platform::readFileWhole(path, kMaxFileBytes);
    if (!bytes) {
        refuse(FirReadFailure::WrongFile);
        return false;
    }
    // A view into the buffer of `bytes`, which must stay alive while the reader works on it.
    const auto data = std::span(reinterpret_cast<const uint8_t*>(bytes->constData()), size_t(bytes->size()));
    FirRead read = ReadExternalFirBytes(*kind, data, tapLimit());
    if (read.failure != FirReadFailure::None) {
        refuse(read.failure);
        return false;
    }
    // The whole read is taken over at once: a refused file, or taps whose response cannot be
    // computed, leave the pending FIR as it was.
    FirResponse response = ComputeTapResponse(read.contents.taps);
    if (response.magnitudeDb.empty()) {
        refuse(FirReadFailure::WrongFile);
        return false;
    }
    show(std::move(response), GetTapLatency(read.contents.taps));
    // Sized for the full tap limit, so a shorter file leaves zero taps behind it: 300 taps for an
    // output fill bytes 0 to 899 of 1536. The loop stays inside because the reader was given the
    // same limit.
    std::vector<uint8_t> bytesOfTaps(size_t(3 * tapLimit()), 0);
    for (size_t i = 0; i < read.contents.taps.size(); ++i)
        ZP::TapToBytes(ZP::ValueToTap(read.contents.taps[i]), &bytesOfTaps[3 * i]);
    // The taps may be moved only now, after the latency and the device bytes were taken from them;
    // the count therefore comes from the new owner.
    ImportedFirTaps = std::move(read.contents.taps);
    ImportedFirTapCount = int(ImportedFirTaps.size());
    ImportedFirName = displayName(title);
    // -1 means set and 0 not set, so a delay of 0 in the file stays distinct from a file without
    // one.
    FeqDelaySet = read.contents.feqDelay ? -1 : 0;
    FeqDelay = read.contents.feqDelay.value_or(0.0);
    SafMarker = read.contents.safMarker;
    FirTapBytes = std::move(bytesOfTaps);
    FirImportPending = -1;
    return true;
}

// The linked units follow only after the unit itself took the FIR, and their outcome does not
// change the result. The taps sent are those of FirTapBytes, already in the unit's resolution, not
// the doubles of the file.
bool FirImportModel::store(const std::function<void()>& stepDone) {
    if (FirImportPending == 0) return false;
    bool stored = false;
    if (isOutput()) {
        SatFirStore::OutputFir fir;
        fir.output = m_output;
        fir.name = ImportedFirName;
        // Reads every tap position, the zero ones after the file's last tap included; fir.taps
        // must not be longer than tapLimit(), the size FirTapBytes was made for.
        for (size_t k = 0; k < fir.taps.size(); ++k) fir.taps[k] = ZP::TapFromBytes(&FirTapBytes[3 * k]);
        fir.zazMark = SafMarker == 'A';
        stored = SatFirStore::StoreOutputFir(m_device, fir);
        if (stored) SatFirStore::LinkOutputFir(m_device, m_output);
    } else {
        // Unlike an output FIR, this one also carries the file's tap count and, when the file gave
        // one, a peak position: a delay of 12.5 is sent as 12, 13.5 as 14.
        SatFirStore::InputFir fir;
        fir.slot = m_inputSlot;
        fir.name = ImportedFirName;
        fir.tapCount = ImportedFirTapCount;
        for (size_t k = 0; k < fir.taps.size(); ++k) fir.taps[k] = ZP::TapFromBytes(&FirTapBytes[3 * k]);
        // The unit takes a peak position of 0 to 513 samples, halves to the even neighbour.
        if (FeqDelaySet != 0) fir.peak = int(std::clamp(std::nearbyint(FeqDelay), 0.0, kFeqDelayMax));
        fir.zazMark = SafMarker == 'A';
        fir.nameBlock = SatFirStore::NameBlock::Whole;
        // Only the input-side store reports its steps; stepDone is not called for an output.
        stored = SatFirStore::StoreInputFir(m_device, fir, stepDone);
        if (stored) SatFirStore::LinkInputFir(m_device, m_inputSlot);
    }
    if (!stored) {
        platform::showMessage(text("FIR not updated", isOutput() ? "FIR 没有被更新" : "FIR 参数没有被更新"),
                              text("Store FIR to Device", isOutput() ? "存储 FIR 到设备" : "存储 FIR 参数到设备"),
                              platform::Buttons::Ok, platform::Icon::Critical);
        return false;
    }
    FirImportPending = 0;
    return true;
}

}  // namespace editor::firimport
