// The listen plots' trace files (visible flags and display positions): any bytes read without
// harm; a file is taken only when it is exactly the tables' 52 bytes with flags of -1 or 0 and each
// type's positions the numbers 0 to N once, and a file taken is written back byte for byte. A file
// refused leaves the defaults.
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

QTemporaryDir* g_dir = nullptr;
constexpr std::array<int16_t, 5> kCounts{2, 7, 4, 4, 4};

QString path(const char* stem) { return QDir(g_dir->path()).filePath(QStringLiteral("Tmp/%1Listen0.tmp").arg(QLatin1String(stem))); }

void put(const char* stem, const QByteArray& bytes) {
    QFile file(path(stem));
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray get(const char* stem) {
    QFile file(path(stem));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int16_t entry(const QByteArray& bytes, size_t i) {
    return int16_t(uint16_t(uint8_t(bytes[qsizetype(2 * i)])) | uint16_t(uint8_t(bytes[qsizetype(2 * i + 1)]) << 8));
}

bool goodFlags(const QByteArray& bytes) {
    if (bytes.size() != 52) return false;
    for (size_t i = 0; i < 26; ++i)
        if (entry(bytes, i) != -1 && entry(bytes, i) != 0) return false;
    return true;
}

bool goodPositions(const QByteArray& bytes) {
    if (bytes.size() != 52) return false;
    size_t at = 0;
    for (int16_t count : kCounts) {
        std::vector<int16_t> values;
        for (int16_t i = 0; i <= count; ++i) values.push_back(entry(bytes, at++));
        std::sort(values.begin(), values.end());
        for (int16_t i = 0; i <= count; ++i)
            if (values[size_t(i)] != i) return false;
    }
    return true;
}

// The listen plot as the page builds it (InitCurve reads the position file as it builds its
// tables): made and laid out once; each input starts from a copy of that and builds its tables
// again, which reads the input's position file as a fresh start would.
zaz::plots::PlotCalcolateModel* g_built = nullptr;
zaz::plots::PlotCalcolateModel* g_plot = nullptr;

zaz::plots::PlotCalcolateModel& startedPlot() {
    *g_plot = *g_built;
    FUZZ_CHECK(g_plot->InitCurve(kCounts[0], kCounts[1], kCounts[2], kCounts[3], kCounts[4]));
    return *g_plot;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_dir = fuzz::scratchDir();
    QDir(g_dir->path()).mkpath(QStringLiteral("Tmp"));
    zaz::plots::resetCalcPlots();
    zaz::ModZAZPlotCalcolate::reset();
    zaz::ModZAZPlotCalcolate::InitZazTables({});
    zaz::plots::calcPlotHooks().ZazRootPath = [] { return g_dir->path().toStdString(); };
    g_built = new zaz::plots::PlotCalcolateModel(zaz::plots::PlotFamily::Listen);
    g_built->set_ucPlotIdx(0);
    FUZZ_CHECK(g_built->InitCurve(kCounts[0], kCounts[1], kCounts[2], kCounts[3], kCounts[4]));
    g_built->InitPlot(0, 1, false);
    g_plot = new zaz::plots::PlotCalcolateModel(zaz::plots::PlotFamily::Listen);
    return 0;
}

// The input: one length byte, the flag file's bytes, then the position file's.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.isEmpty() ? 0 : std::min<qsizetype>(uint8_t(input[0]), input.size() - 1);
    const QByteArray flags = input.mid(1, split), positions = input.mid(1 + split);
    put("PlotTraces", flags);
    put("PlotPosTraces", positions);

    zaz::plots::PlotCalcolateModel& plot = startedPlot();
    const bool flagsTaken = plot.LoaPlotTraces(0);
    FUZZ_CHECK(flagsTaken == goodFlags(flags));
    const bool positionsTaken = plot.LoaPlotPosTraces(0);
    FUZZ_CHECK(positionsTaken == goodPositions(positions));
    for (size_t t = 0; t < 5; ++t) {
        std::vector<int16_t> order = plot.DisplayPositions[t];
        std::sort(order.begin(), order.end());
        for (size_t i = 0; i < order.size(); ++i) FUZZ_CHECK(order[i] == int16_t(i));  // every trace drawn once
        for (const zaz::plots::TraceRecord& record : plot.TraceTables[t]) FUZZ_CHECK(record.visible == -1 || record.visible == 0);
    }
    // Written into an empty place: replacing a file hands its release to a thread of its own,
    // which would set the pace here.
    QFile::remove(path("PlotTraces"));
    QFile::remove(path("PlotPosTraces"));
    FUZZ_CHECK(plot.SavePlotTraces(0));
    FUZZ_CHECK(plot.SavePlotPosTraces(0));
    if (flagsTaken) FUZZ_CHECK(get("PlotTraces") == flags);
    if (positionsTaken) FUZZ_CHECK(get("PlotPosTraces") == positions);
    return 0;
}
