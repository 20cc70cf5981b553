// The trace files of the room-EQ program's calculate plots (visibility and display positions),
// read at start from the user's folder: a damaged file reads as missing (the visibility
// defaults shown, the saved positions untouched); a good one is taken as it is and written again
// gives the values it was read from.
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zaz::plots;

namespace {

QTemporaryDir* g_dir = nullptr;

QString tmpFile(const QString& name) { return QDir(g_dir->path()).filePath("Tmp/" + name); }

void writeTmp(const QString& name, const QByteArray& bytes) {
    QFile file(tmpFile(name));
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

QByteArray readTmp(const QString& name) {
    QFile file(tmpFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::array<std::vector<int16_t>, 5> visibleOf(const PlotCalcolateModel& m) {
    std::array<std::vector<int16_t>, 5> v;
    for (size_t t = 0; t < 5; ++t)
        for (const TraceRecord& r : m.TraceTables[t]) v[t].push_back(r.visible);
    return v;
}

// The first values of a file, as many as the tables hold.
QByteArray valuesBytes(const std::array<std::vector<int16_t>, 5>& values) {
    QByteArray bytes;
    for (const auto& type : values)
        for (int16_t v : type) bytes.append(char(uint16_t(v) & 0xFF)).append(char(uint16_t(v) >> 8));
    return bytes;
}

// Each of the four calculate plots as the page starts it, built once with no trace files in the
// folder: every input starts from a copy, which is what a fresh start gives and costs a fraction
// of laying a plot out again.
struct Started {
    PlotCalcolateModel model;
    std::array<std::vector<int16_t>, 5> defaults;
};
std::array<Started, 4>* g_started = nullptr;
PlotCalcolateModel* g_model = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_dir = fuzz::scratchDir();
    QDir().mkpath(g_dir->filePath("Tmp"));
    zaz::ModZAZPlotCalcolate::reset();
    zaz::ModZAZPlotCalcolate::InitZazTables({});
    resetCalcPlots();
    zaz::installLangLookup({});
    calcPlotHooks().ZazRootPath = [] { return g_dir->path().toStdString(); };
    g_started = new std::array<Started, 4>();
    for (int16_t n = 0; n < 4; ++n) {
        PlotCalcolateModel& model = (*g_started)[size_t(n)].model;
        model.set_ucPlotIdx(n);
        FUZZ_CHECK(model.InitCurve(4, 9, 6, 6, 6));
        model.set_ucPlotType(3);
        model.InitPlot(n, 0, false);
        model.set_ucPlotType(1);
        (*g_started)[size_t(n)].defaults = visibleOf(model);
    }
    g_model = new PlotCalcolateModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // The plot's number and the length of the visibility file, then both files.
    const int16_t n = int16_t(in.byte() % 4);
    const std::vector<uint8_t> visibility = in.bytes(in.u16() % 200);
    const std::vector<uint8_t> positions = in.rest();
    PlotCalcolateModel& model = *g_model;
    model = (*g_started)[size_t(n)].model;
    const auto& defaults = (*g_started)[size_t(n)].defaults;
    const auto savedBefore = model.SavedPositions;
    const QString suffix = QString::number(n) + ".tmp";
    writeTmp("PlotTraces" + suffix, QByteArray(reinterpret_cast<const char*>(visibility.data()), qsizetype(visibility.size())));
    writeTmp("PlotPosTraces" + suffix, QByteArray(reinterpret_cast<const char*>(positions.data()), qsizetype(positions.size())));

    const bool flagsTaken = model.LoaPlotTraces(n);
    const bool positionsTaken = model.LoaPlotPosTraces(n);
    // Written into an empty place: replacing a file hands its release to a thread of its own,
    // which would set the pace here.
    QFile::remove(tmpFile("PlotTraces" + suffix));
    QFile::remove(tmpFile("PlotPosTraces" + suffix));

    if (flagsTaken) {
        const auto shown = visibleOf(model);
        for (const auto& type : shown)
            for (int16_t v : type) FUZZ_CHECK(v == -1 || v == 0);
        const QByteArray taken = valuesBytes(shown);
        FUZZ_CHECK(taken.size() <= qsizetype(visibility.size()));
        FUZZ_CHECK(std::equal(taken.begin(), taken.end(), reinterpret_cast<const char*>(visibility.data())));
        FUZZ_CHECK(model.SavePlotTraces(n));
        FUZZ_CHECK(readTmp("PlotTraces" + suffix) == taken);
    } else {
        FUZZ_CHECK(visibleOf(model) == defaults);
    }

    if (positionsTaken) {
        const QByteArray taken = valuesBytes(model.SavedPositions);
        FUZZ_CHECK(taken.size() <= qsizetype(positions.size()));
        FUZZ_CHECK(std::equal(taken.begin(), taken.end(), reinterpret_cast<const char*>(positions.data())));
        for (size_t t = 0; t < 5; ++t) FUZZ_CHECK(model.SavedPositions[t].size() == defaults[t].size());
    } else {
        FUZZ_CHECK(model.SavedPositions == savedBefore);
    }
    return 0;
}
