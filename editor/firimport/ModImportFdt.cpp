#include "editor/firimport/ModImportFdt.h"

#include "editor/devicemodel/ValueTables.h"
#include "editor/firimport/FrmImportFdt.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/SatResponses.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/dsp/ResponseCalculator.h"
#include "platform/numeric/MeasureInterpolation.h"
#include "platform/numeric/MeasurementText.h"
#include "platform/numeric/OctaveSmoothing.h"
#include "platform/numeric/PhaseWrap.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <optional>
#include <string_view>

namespace editor::firimport::ModImportFdt {
namespace {

State g_state;
Hooks g_hooks;

constexpr double kDegreesPerRadian = 57.2957795130823;
constexpr double kPi = 3.14159265358979;
constexpr int kTransformLength = 65536;
constexpr int kRate = 48000;
// A text of 2^20 lines of a time and a value each stays well below this.
constexpr qint64 kMaxFileBytes = qint64(64) << 20;

void refuse() {
    platform::showMessage(QStringLiteral("Wrong File"), QStringLiteral(" Error"), platform::Buttons::Ok,
                          platform::Icon::Warning);
}

std::string_view textOf(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }

// The impulse's response at its own rate, the delay before its peak taken out of the phase.
std::optional<Measurement> impulseMeasurement(std::string_view text) {
    const std::optional<platform::numeric::ImpulseText> impulse = platform::numeric::ReadImpulseText(text);
    if (!impulse) return std::nullopt;
    const std::vector<double>& x = impulse->samples;
    const int peak = platform::numeric::FindPeakSample(x);
    // The smallest power of two above M - 1; the calculator takes no transform below 16 points.
    int length = 1;
    while (size_t(length) <= x.size() - 1) length *= 2;
    length = std::max(length, 16);
    auto& calculator = *graphs::dspCalculators().response;
    // The calculator takes the rate with each computation: nothing is left to put back at 48 kHz.
    if (!calculator.compute(x, length, double(impulse->rate))) return std::nullopt;
    Measurement m;
    m.MeasuredFrequency = calculator.frequencies();
    m.MeasuredMagnitude = calculator.magnitudeDb();
    std::vector<double> phase = calculator.phase();
    platform::numeric::UnwrapPhaseAll(std::span<double>(phase));
    const double c = -(double(peak) / (impulse->rate * 0.5)) * kPi;
    for (size_t l = 0; l < phase.size(); ++l) phase[l] -= m.MeasuredFrequency[l] * c;
    platform::numeric::WrapPhase(phase);
    for (double& p : phase) p *= kDegreesPerRadian;
    m.MeasuredPhase = std::move(phase);
    return m;
}

std::optional<Measurement> responseMeasurement(std::string_view text) {
    std::optional<platform::numeric::ResponseColumns> columns = platform::numeric::ReadResponseText(text);
    if (!columns) return std::nullopt;
    Measurement m;
    m.MeasuredFrequency = std::move(columns->field1);
    m.MeasuredMagnitude = std::move(columns->field2);
    m.MeasuredPhase = std::move(columns->field3);
    m.MeasuredExtra = std::move(columns->field4);
    return m;
}

// What the window shows of a good read before its smoothing is drawn.
void showLoaded(FrmImportFdt* window) {
    if (window) window->showSmoothingBox();
}

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }
Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = Hooks{}; }

int16_t ReadImpulseTextFile(const QString& path) {
    const std::optional<QByteArray> bytes = platform::readFileWhole(path, kMaxFileBytes);
    if (!bytes) return 0;
    std::optional<Measurement> m = impulseMeasurement(textOf(*bytes));
    if (!m) return 0;
    g_state.measurement = std::move(*m);
    return -1;
}

int16_t ImportExternalIr() {
    platform::FileRequest request;
    // The two entries stand for the two analysers' exports, both plain texts.
    request.filter = QStringLiteral("SMAART IR(*.Txt)|*.txt|RiTA IR(*.Txt)|*.txt");
    request.filterIndex = 0;
    request.folder = QDir(ServiceWindows::programFolder()).filePath(QStringLiteral("IR"));
    const std::optional<platform::FileChoice> choice = platform::fileDialogs().show(request);
    if (!choice || choice->path.isEmpty()) return 0;

    const QFileInfo info(choice->path);
    const std::optional<QByteArray> bytes = platform::readFileWhole(choice->path, kMaxFileBytes);
    if (!bytes) {
        // A file too large to be a measurement is refused; one that cannot be opened ends quietly.
        if (info.isFile() && info.isReadable() && info.size() > kMaxFileBytes) refuse();
        return 0;
    }
    if (bytes->isEmpty()) return 0;  // no first line
    const std::string_view text = textOf(*bytes);
    if (choice->path.right(3).toUpper() != QStringLiteral("TXT") || bytes->size() < 2) {
        refuse();
        return 0;
    }
    const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    std::optional<Measurement> m =
        platform::numeric::IsImpulseHeader(firstLine) ? impulseMeasurement(text) : responseMeasurement(text);
    if (!m) {
        refuse();
        return 0;
    }
    // Only a whole good read replaces the measurement kept for the smoothing.
    g_state.measurement = std::move(*m);
    g_state.ExtIrLoaded = -1;
    showLoaded(g_state.Window);
    const size_t index = size_t(std::clamp<int16_t>(g_state.SmoothingIndex, 0, 5));
    SmoothExternalIr(ValueTables::SmoothingFractions[index]);
    g_state.ExtIrCurrentName = choice->title;
    if (g_state.Window) g_state.Window->setWindowTitle(QStringLiteral("External IR: ") + choice->title);
    g_state.ExtIrPending = -1;
    return -1;
}

void SmoothExternalIr(double fraction) {
    if (g_state.ExtIrLoaded == 0) return;
    const Measurement& m = g_state.measurement;
    const platform::numeric::InterpolatedMeasure linear = platform::numeric::fdInterpolateMeasure(
        m.MeasuredFrequency, m.MeasuredMagnitude, m.MeasuredPhase, kTransformLength, kRate);
    const platform::numeric::SmoothedResponse smoothed = platform::numeric::fdSmoothing(
        linear.magnitude, linear.phase, fraction, -1, 20.0, 20000.0, kRate, kTransformLength);
    g_state.SmoothedMagnitudeDb = platform::numeric::fdMagnToMagndB(smoothed.magnitude);
    std::vector<double> degrees = smoothed.phase;
    platform::numeric::WrapPhase(degrees);
    for (double& d : degrees) d *= kDegreesPerRadian;
    g_state.SmoothedPhaseDegrees = std::move(degrees);
    if (g_state.Window) g_state.Window->showSmoothedImport();

    // Grid point g lies on linear point 4 g: one pass with two indexes finds each.
    const graphs::FrequencyGridData& grid = graphs::frequencyGrid();
    std::vector<double> magnitude(graphs::kGridPoints, 0.0), phase(graphs::kGridPoints, 0.0);
    const size_t points = std::min({grid.linear.size(), g_state.SmoothedMagnitudeDb.size(), smoothed.phase.size()});
    size_t g = 0;
    for (size_t k = 0; k < points && g < size_t(graphs::kGridPoints); ++k) {
        if (grid.linear[k] != grid.frequency[g]) continue;
        magnitude[g] = g_state.SmoothedMagnitudeDb[k];
        phase[g] = smoothed.phase[k];
        ++g;
    }
    g_state.ImportMagnitudeDb = std::move(magnitude);
    g_state.ImportPhase = std::move(phase);
}

void SetExternalIrCursor(int16_t device, int16_t slot) {
    graphs::SatDeviceResponses* r = graphs::deviceResponses(device);
    if (!r || slot < 0 || slot >= graphs::kExtIrSlots) return;
    if (g_state.ImportMagnitudeDb.size() < size_t(graphs::kGridPoints) ||
        g_state.ImportPhase.size() < size_t(graphs::kGridPoints))
        return;
    graphs::ExternalIrSlot& s = r->ExternalIrSlots[size_t(slot)];
    s.magnitude.resize(graphs::kGridPoints);
    s.phase.resize(graphs::kGridPoints);
    for (size_t i = 0; i < size_t(graphs::kGridPoints); ++i) {
        s.phase[i] = float(g_state.ImportPhase[i]);
        s.magnitude[i] = float(g_state.ImportMagnitudeDb[i]);
    }
    graphs::WrapSlotPhaseDegrees(device, slot);
    s.Imported = 1;
    s.Name = g_state.ExtIrCurrentName.toStdString();
    // The window that opened the import shows the name; a file's name is never markup.
    if (FrmEditSat* w = EditSatTables::windowOf(device))
        w->LabelExtIrFix->setToolTip(platform::plainToolTip(g_state.ExtIrCurrentName));
}

}  // namespace editor::firimport::ModImportFdt
