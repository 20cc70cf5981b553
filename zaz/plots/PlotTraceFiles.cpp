// The trace files of a calculate or listen plot: the visible flags and the display positions of
// every trace, one 16-bit little-endian value per trace of types 0 to 4, no header. The listen
// plots' files carry "Listen" in their names.
#include "zaz/plots/PlotCalcolateModel.h"

#include "platform/base/ByteStream.h"
#include "platform/ui/WholeFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zaz::plots {

namespace {

// Far beyond any count of traces: a file this large is not ours.
constexpr qint64 kMaxTraceFileBytes = 4096;

// The values of each type, or nothing when the file holds fewer than the tables need (or, with
// `exact`, any other length than theirs).
std::optional<std::array<std::vector<int16_t>, 5>> readValues(const std::string& path,
                                                                const std::array<int16_t, 5>& counts, bool exact) {
    if (path.empty() || std::any_of(counts.begin(), counts.end(), [](int16_t c) { return c < 0; }))
        return std::nullopt;
    const auto bytes = platform::readFileWhole(QString::fromStdString(path), kMaxTraceFileBytes);
    if (!bytes) return std::nullopt;
    qint64 needed = 0;
    for (int16_t c : counts) needed += 2 * (qint64(c) + 1);
    if (exact && bytes->size() != needed) return std::nullopt;
    platform::ByteReader reader(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->constData()), size_t(bytes->size())));
    std::array<std::vector<int16_t>, 5> values;
    for (size_t t = 0; t < 5; ++t)
        for (int16_t i = 0; i <= counts[t]; ++i) values[t].push_back(reader.i16());
    if (reader.failed()) return std::nullopt;
    return values;
}

}  // namespace

std::string PlotCalcolateModel::traceFilePath(const char* stem, int16_t n) const {
    const std::string root = calcPlotHooks().ZazRootPath ? calcPlotHooks().ZazRootPath() : std::string();
    if (root.empty()) return {};
    const QLatin1String family(m_family == PlotFamily::Listen ? "Listen" : "");
    return QDir(QString::fromStdString(root))
        .filePath(QStringLiteral("Tmp/%1%2%3.tmp").arg(QLatin1String(stem), family).arg(n))
        .toStdString();
}

bool PlotCalcolateModel::keepsTraceFiles() const {
    return m_family == PlotFamily::Calculate || m_family == PlotFamily::Listen;
}

std::vector<uint8_t> PlotCalcolateModel::traceFileBytes(bool positions) const {
    platform::ByteWriter writer;
    for (size_t t = 0; t < 5; ++t)
        for (int16_t i = 0; i <= TraceCounts[t]; ++i)
            writer.i16(positions ? DisplayPositions[t][size_t(i)] : TraceTables[t][size_t(i)].visible);
    return writer.data();
}

namespace {

bool writeTraceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path.empty() || bytes.empty()) return false;
    const QString file = QString::fromStdString(path);
    // The Tmp folder is made at start; one deleted since is made again rather than losing the file.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
    return platform::writeFileWhole(file, bytes);
}

}  // namespace

bool PlotCalcolateModel::SavePlotTraces(int16_t n) const {
    if (!keepsTraceFiles()) return false;
    if (std::any_of(TraceCounts.begin(), TraceCounts.end(), [](int16_t c) { return c < 0; })) return false;
    return writeTraceFile(traceFilePath("PlotTraces", n), traceFileBytes(false));
}

bool PlotCalcolateModel::SavePlotPosTraces(int16_t n) const {
    if (!keepsTraceFiles()) return false;
    if (std::any_of(TraceCounts.begin(), TraceCounts.end(), [](int16_t c) { return c < 0; })) return false;
    return writeTraceFile(traceFilePath("PlotPosTraces", n), traceFileBytes(true));
}

bool PlotCalcolateModel::LoaPlotPosTraces(int16_t n) {
    if (!keepsTraceFiles()) return false;
    // A listen file is taken only whole: exactly its tables' length.
    const auto values = readValues(traceFilePath("PlotPosTraces", n), TraceCounts, m_family == PlotFamily::Listen);
    if (!values) return false;
    // Only an order of the default positions keeps every row in the selector and every trace
    // drawn once; anything else is a damaged file.
    for (size_t t = 0; t < 5; ++t) {
        std::vector<int16_t> expected(defaultTracePositions(int16_t(t), m_family));
        expected.resize(size_t(TraceCounts[t]) + 1);
        std::vector<int16_t> read = (*values)[t];
        std::sort(expected.begin(), expected.end());
        std::sort(read.begin(), read.end());
        if (read != expected) return false;
    }
    SavedPositions = *values;
    return true;
}

bool PlotCalcolateModel::LoaPlotTraces(int16_t n) {
    if (!keepsTraceFiles()) return false;
    const auto shownFlags = [this] {
        std::vector<int16_t> flags;
        if (m_plotType >= 0 && m_plotType <= 4)
            for (const TraceRecord& record : TraceTables[size_t(m_plotType)]) flags.push_back(record.visible);
        return flags;
    };
    const std::vector<int16_t> before = shownFlags();
    auto values = readValues(traceFilePath("PlotTraces", n), TraceCounts, m_family == PlotFamily::Listen);
    const auto flag = [](int16_t v) { return v == -1 || v == 0; };
    const auto flags = [&](const std::vector<int16_t>& type) { return std::all_of(type.begin(), type.end(), flag); };
    // Judged whole first: dropping the values while walking them would free what the walk reads.
    if (values && !std::all_of(values->begin(), values->end(), flags)) values.reset();
    if (values) {
        for (size_t t = 0; t < 5; ++t)
            for (size_t i = 0; i < TraceTables[t].size() && i < (*values)[t].size(); ++i)
                TraceTables[t][i].visible = (*values)[t][i];
    } else {
        setDefaultVisibility();
    }
    checksToSelector();
    // A picture drawn before the flags were read would show other traces than the checks.
    if (shownFlags() != before) RedrawPlot();
    return values.has_value();
}

}  // namespace zaz::plots
