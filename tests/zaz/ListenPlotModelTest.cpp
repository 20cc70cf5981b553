// The listen plots as numbers: the trace lists of a stored correction on the plot design, their
// order and visibility kept in two 52-byte files per plot, and their range tools.
#include "CalcPlotFixture.h"
#include "ComparisonPlotFixture.h"

#include "zaz/plots/PlotScales.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zaz::plots;

namespace {

using Bytes = QByteArray;

// These tests drive the plot model and its trace selector without a window and check plain
// numbers: positions, flags, file bytes, curves and axis limits. The fixture fills the shared
// result arrays, starts a model for plot 0 on type 1 and feeds it curves. Clicks on the model then
// run through the save hook into files under a temporary folder, where the tests read the bytes
// back. Order is held per type as a position for each trace, 0 being the top row and the front
// curve. The results, hooks and range tables live outside the model, so they are reset around the
// tests that touch them.
void startUp(PlotCalcolateModel& model, int16_t index, int16_t type) {
    comparisonplot::startUp(model, index, type, {2, 7, 4, 4, 4});
}

// Walks the curves through the shared feeding helper; the lambda is what makes it use the Listen
// variant of the add call.
void feed(PlotCalcolateModel& model) {
    comparisonplot::feedModel(model, [](PlotCalcolateModel& m, int16_t trace, int16_t type) { m.AddCurve_Listen(trace, type); });
}

// Spaces only group the text for reading and are removed before conversion. The digits stand in
// file order, low byte first, so a stored 1 is written "0100".
Bytes hex(const char* text) { return Bytes::fromHex(Bytes(text).replace(' ', "")); }

// One line per plot type, two bytes per trace: 3 + 8 + 5 + 5 + 5 = 26 values, hence 52 bytes. FFFF
// is -1, visible, and 0000 is hidden.
const Bytes kDefaultFlags = hex("FFFF FFFF FFFF"
                                "0000 FFFF 0000 0000 0000 0000 0000 FFFF"
                                "0000 FFFF 0000 0000 FFFF"
                                "0000 FFFF 0000 0000 FFFF"
                                "0000 FFFF 0000 0000 FFFF");
// Same layout as the flags, but each value is the position of that trace. The first line reads 1,
// 2, 0: trace 2 is on top, trace 0 below it, trace 1 last. Each line must be a permutation of its
// own positions.
const Bytes kDefaultPositions = hex("0100 0200 0000"
                                    "0300 0100 0500 0400 0200 0600 0700 0000"
                                    "0300 0100 0400 0200 0000"
                                    "0300 0100 0400 0200 0000"
                                    "0300 0100 0400 0200 0000");

class ListenPlotModel : public ::testing::Test {
protected:
    // The hooks capture this fixture, so they may be used only while it lives. Each test gets its
    // own temporary folder, so files saved by one test are not found by the next.
    void SetUp() override {
        calcplot::resetAll();
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("Tmp"));
        calcPlotHooks().ZazRootPath = [this] { return root.path().toStdString(); };
        // Stands in for the program's save-all: it counts the call, notes how many pictures had
        // been drawn by then, and writes both files of plot 0. It saves the fixture's own model,
        // whichever model triggered it.
        calcPlotHooks().SaveAllPlotTraces = [this] {
            ++saves;
            drawsAtSave = model.drawCount;
            model.SavePlotTraces(0), model.SavePlotPosTraces(0);
        };
        comparisonplot::fill(calcResults().ListenCurves, -10);
        startUp(model, 0, 1);
        feed(model);
    }
    void TearDown() override { calcplot::resetAll(); }

    QString file(const char* stem, int n) const {
        return QDir(root.path()).filePath(QStringLiteral("Tmp/%1%2.tmp").arg(QLatin1String(stem)).arg(n));
    }
    // A file that cannot be opened gives empty bytes, so a comparison with expected bytes fails
    // instead of stopping the test.
    Bytes read(const char* stem, int n) const {
        QFile f(file(stem, n));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : Bytes();
    }
    void write(const char* stem, int n, const Bytes& bytes) const {
        QFile f(file(stem, n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Turns positions per trace into names from top to bottom by writing each name at its
    // position. With positions 1, 2, 0 the names of traces 2, 0, 1 come out in that order. The
    // index is only valid while the positions are a permutation.
    std::vector<std::string> order(int16_t type) const {
        std::vector<std::string> names(model.TraceTables[size_t(type)].size());
        for (size_t i = 0; i < names.size(); ++i)
            names[size_t(model.DisplayPositions[size_t(type)][i])] = model.TraceTables[size_t(type)][i].name;
        return names;
    }
    // Keeps the top to bottom order and drops the hidden traces. Records are matched by name, so
    // names must differ within a type or one would be listed twice.
    std::vector<std::string> shown(int16_t type) const {
        std::vector<std::string> names;
        for (const std::string& name : order(type))
            for (const TraceRecord& r : model.TraceTables[size_t(type)])
                if (r.name == name && r.visible) names.push_back(name);
        return names;
    }

    QTemporaryDir root;
    PlotCalcolateModel model{PlotFamily::Listen};
    int saves = 0;
    // Compared with the draw count after a click, this tells whether the save ran before or after
    // the redraw.
    uint64_t drawsAtSave = 0;
};

}  // namespace

TEST_F(ListenPlotModel, DefaultsFilesAndTheGoldenBytes) {
    // Without files: the default order, and the default choice once the flags are loaded.
    EXPECT_FALSE(model.LoaPlotTraces(0));
    EXPECT_EQ(shown(0), (std::vector<std::string>{"IR-C Equalized", "IR-C", "ZAZ"}));
    EXPECT_EQ(shown(1), (std::vector<std::string>{"IR-CS Equalized", "IR-CS"}));
    EXPECT_EQ(shown(3), (std::vector<std::string>{"IR-CS Equalized", "IR-CS"}));
    // A failed load must not leave a file behind.
    EXPECT_FALSE(QFile::exists(file("PlotTracesListen", 0)));
    // A reset and the save-all: 52 golden bytes each.
    model.ReInitPosTrace(2, 7, 4, 4, 4);
    ASSERT_TRUE(model.SavePlotTraces(0));
    ASSERT_TRUE(model.SavePlotPosTraces(0));
    EXPECT_EQ(read("PlotTracesListen", 0), kDefaultFlags);
    EXPECT_EQ(read("PlotPosTracesListen", 0), kDefaultPositions);
    // Plot 1 writes only its own files.
    PlotCalcolateModel other{PlotFamily::Listen};
    startUp(other, 1, 0);
    ASSERT_TRUE(other.SavePlotTraces(1));
    EXPECT_TRUE(QFile::exists(file("PlotTracesListen", 1)));
    EXPECT_FALSE(QFile::exists(file("PlotPosTracesListen", 1)));
    EXPECT_FALSE(QFile::exists(file("PlotTraces", 1)));

    // Hiding "ZAZ" on time and bringing it to the top: bytes 2, 3 of the flags 00 00, positions 2, 0, 1.
    model.MenuPlotType(0);
    model.UCSelTrace1_ImgSingleViewClick(1);
    EXPECT_EQ(read("PlotTracesListen", 0).mid(0, 6), hex("FFFF 0000 FFFF"));
    model.UCSelTrace1_LabelTraceClick(1);
    EXPECT_EQ(read("PlotPosTracesListen", 0).mid(0, 6), hex("0200 0000 0100"));
}

TEST_F(ListenPlotModel, AClickWritesTheFilesBeforeTheRedrawAndARestartShowsTheSameOrder) {
    model.LoaPlotTraces(0);
    const uint64_t before = model.drawCount;
    model.UCSelTrace1_LabelTraceClick(2);  // "Target"
    // Trace 2 stood at position 5. It goes to 0, the traces at 0 to 4 each move down by one, and
    // those at 6 and 7 stay: 3, 1, 5, 4, 2, 6, 7, 0 becomes 4, 2, 0, 5, 3, 6, 7, 1.
    EXPECT_EQ(model.DisplayPositions[1], (std::vector<int16_t>{4, 2, 0, 5, 3, 6, 7, 1}));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(drawsAtSave, before);  // written before the new picture
    EXPECT_EQ(model.drawCount, before + 1);
    PlotCalcolateModel restarted{PlotFamily::Listen};
    startUp(restarted, 0, 1);
    EXPECT_TRUE(restarted.LoaPlotTraces(0));
    EXPECT_EQ(restarted.DisplayPositions[1], (std::vector<int16_t>{4, 2, 0, 5, 3, 6, 7, 1}));
    // Rows are indexed by trace, and the position shows in their top coordinate.
    EXPECT_EQ(restarted.SelTrace.rows[2].top, SelTraceModel::kFirstRowTop);  // "Target" in the top row
}

TEST_F(ListenPlotModel, ADamagedFileReadsAsMissing) {
    struct Case {
        const char* what;
        Bytes flags, positions;
    };
    Bytes longer = kDefaultPositions + hex("0000");
    Bytes twice = kDefaultPositions;
    twice[0] = 0, twice[1] = 0;  // trace 0 at position 0 as well as trace 2
    Bytes badFlag = kDefaultFlags;
    // The fourth value, the flag of trace 0 on type 1, becomes 1, which is neither 0 nor -1.
    badFlag[6] = 1, badFlag[7] = 0;
    const Case cases[] = {
        {"short", kDefaultFlags.left(50), kDefaultPositions.left(50)},
        {"long", kDefaultFlags + hex("FFFF"), longer},
        {"not a permutation / not a flag", badFlag, twice},
    };
    // Both files are damaged in each case, and each load must refuse its own file and leave the
    // defaults in place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("PlotTracesListen", 2, c.flags);
        write("PlotPosTracesListen", 2, c.positions);
        PlotCalcolateModel damaged{PlotFamily::Listen};
        startUp(damaged, 2, 0);
        EXPECT_FALSE(damaged.LoaPlotPosTraces(2));
        EXPECT_EQ(damaged.DisplayPositions[0], (std::vector<int16_t>{1, 2, 0}));
        EXPECT_FALSE(damaged.LoaPlotTraces(2));
        EXPECT_EQ(damaged.TraceTables[1][0].visible, 0);  // the defaults, nothing half-read
        EXPECT_EQ(damaged.TraceTables[1][1].visible, -1);
    }
}

TEST_F(ListenPlotModel, DrawingTheTracesOfEachType) {
    // With every trace visible, the number of curves drawn must equal the size of the table.
    for (auto& table : model.TraceTables)
        for (TraceRecord& r : table) r.visible = -1;
    for (int16_t type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        model.MenuPlotType(type);
        model.RedrawPlot();
        ASSERT_EQ(model.picture.curves.size(), model.TraceTables[size_t(type)].size());
        // Back to front; the front trace last, wide, in its own colour.
        const int16_t front = model.TraceAtPosition(0);
        EXPECT_EQ(model.picture.curves.back().colour, uint32_t(model.CurveStores[size_t(type)][size_t(front)].colour));
        EXPECT_EQ(model.picture.curves.back().width, 2);
        const int16_t back = model.TraceAtPosition(int16_t(model.TraceTables[size_t(type)].size() - 1));
        EXPECT_EQ(model.picture.curves.front().colour, DimColor(uint32_t(model.CurveStores[size_t(type)][size_t(back)].colour)));
        // Each trace draws its own arrays.
        for (int16_t trace = 0; trace <= model.TraceCounts[size_t(type)]; ++trace)
            EXPECT_NE(listenCurveSource(calcResults(), type, trace, 0).y, nullptr) << trace;
    }
    // The arguments are type, trace and a switch between the two array sets; with 1 the arrays
    // ending in Lin are expected.
    EXPECT_EQ(listenCurveSource(calcResults(), 1, 2, 0).y, &calcResults().ListenCurves.TargetMod);
    EXPECT_EQ(listenCurveSource(calcResults(), 0, 1, 0).x, &calcResults().ListenCurves.ZazTimeAxis);
    EXPECT_EQ(listenCurveSource(calcResults(), 0, 2, 1).y, &calcResults().ListenCurves.IrcEqTimeLin);
    EXPECT_EQ(listenCurveSource(calcResults(), 3, 2, 1).x, &calcResults().ListenCurves.ZazFreqAxisLin);
    resetCalcResults();
    model.RedrawPlot();
    EXPECT_TRUE(model.picture.curves.empty());  // one-element arrays: the grid alone
    EXPECT_FALSE(model.picture.gridLines.empty());
    for (const Caption& label : model.LabelX) EXPECT_EQ(label.place.width, 68);
    model.MenuPlotType(1);
    model.setControlSize(1500, 500);
    model.ArrangePlot();
    EXPECT_EQ(model.UCSelTrace1.left + model.UCSelTrace1.width + 2, model.Pic.width);
    EXPECT_EQ(model.UCSelTrace1.top, 2);
    // Type 1 has 7 as its highest trace index, so the list height is 7 * 220 + 540 = 2080.
    EXPECT_EQ(model.SelTrace.height, 7 * 220 + 540);
}

TEST_F(ListenPlotModel, AutoRangeOnTheListenTables) {
    struct Case {
        int16_t type;
        double low, high, min, max;
    };
    // Expected limits leave room around the data: -42.3 to 6.2 gives -43 to 7. Small data still
    // gets a minimum span: a peak of -3 gives a top of 1 on type 1, 0 to 10 gives -180 to 180 on
    // type 3, and 2 to 8 gives -10 to 10 on type 4.
    const Case cases[] = {
        {1, -12, -3, -13, 1},  {1, -42.3, 6.2, -43, 7},     {3, -1250, 95, -1260, 180},
        {3, 0, 10, -180, 180}, {4, -3.1, 23.4, -10, 30},    {4, 2, 8, -10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << ": " << c.low << " .. " << c.high);
        comparisonplot::spread(calcResults().ListenCurves, c.type, c.low, c.high);
        model.MenuPlotType(c.type);
        model.ImageAdapt_MouseDown();
        const int axis = c.type == 1 ? 1 : c.type == 3 ? 2 : 3;
        EXPECT_EQ(rangeTableOf(PlotFamily::Listen, axis)[0].YMin, c.min);
        EXPECT_EQ(rangeTableOf(PlotFamily::Listen, axis)[0].YMax, c.max);
        // Only entry 0 of the Listen table may change; its neighbour and the Verify table keep
        // their limits.
        EXPECT_EQ(rangeTableOf(PlotFamily::Listen, axis)[1].YMax, c.type == 1 ? 15 : 180);
        EXPECT_EQ(rangeTableOf(PlotFamily::Verify, axis)[0].YMax, c.type == 1 ? 15 : 180);
    }
    // A hidden trace counts.
    calcResults().ListenCurves.PostEqMod.assign(calcResults().ListenCurves.PostEqMod.size(), -80);
    model.MenuPlotType(1);
    EXPECT_EQ(model.TraceTables[1][5].visible, 0);
    model.ImageAdapt_MouseDown();
    EXPECT_EQ(rangeTableOf(PlotFamily::Listen, 1)[0].YMin, -81);
    // No group delay in any trace: the range shown stays.
    for (auto* y : {&calcResults().ListenCurves.IrcGroupDly, &calcResults().ListenCurves.IrcsGroupDly,
                    &calcResults().ListenCurves.ZazGroupDly, &calcResults().ListenCurves.IrcEqGroupDly,
                    &calcResults().ListenCurves.IrcsEqGroupDly})
        y->clear();
    model.MenuPlotType(4);
    model.ImageAdapt_MouseDown();
    // These limits are left over from the last case in the table above, so reordering the cases
    // changes what is expected here.
    EXPECT_EQ(rangeTableOf(PlotFamily::Listen, 3)[0].YMin, -10);
    EXPECT_EQ(rangeTableOf(PlotFamily::Listen, 3)[0].YMax, 10);
    // A typed time limit is kept in hundredths of a second; the time auto range returns to the
    // listen start range.
    model.MenuPlotType(0);
    ASSERT_TRUE(model.Text1_Apply(1, 123.456, -100));
    // The typed value is in milliseconds and the limit in seconds: 123.456 becomes 0.123456, kept
    // as 0.12 and shown again as 120.
    EXPECT_DOUBLE_EQ(rangeTableOf(PlotFamily::Listen, 0)[0].XMax, 0.12);
    EXPECT_EQ(model.Text1Text[1], "120");
    model.ImageAdapt_MouseDown();
    EXPECT_EQ(rangeTableOf(PlotFamily::Listen, 0)[0].XMax, 0.1);
}

TEST(ListenSelector, ClicksChecksFoldAndNames) {
    calcplot::resetAll();
    SelTraceModel selector;
    selector.listsEveryRow = true;
    TraceSelectorList& list = traceSelectorList();
    list.records = {{0, -1, "IR-C", "1"}, {1, -1, "ZAZ", "2"}, {2, 0, "IR-C Win", "3"}};
    list.positions = {2, 0, 1};
    list.selected = 1;
    selector.InizializeTraceSelector(0, 0);
    EXPECT_TRUE(selector.LabelTrace_Click(0));
    // Trace 0 rises from position 2 to 0 and pushes traces 1 and 2 down by one each.
    EXPECT_EQ(selector.positions, (std::vector<int16_t>{0, 1, 2}));
    EXPECT_TRUE(selector.LabelTrace_Click(0));  // the top row still raises it
    list.positions = {2, 0, 1};
    // The selector works on its own positions, so a change to the shared list reaches it only
    // through another initialisation.
    selector.InizializeTraceSelector(0, 0);
    EXPECT_TRUE(selector.LabelTrace_Click(2));
    // Trace 2 rises from 1 to 0 and trace 1 drops to 1; trace 0, already below both, stays at 2.
    EXPECT_EQ(selector.positions, (std::vector<int16_t>{2, 1, 0}));
    EXPECT_TRUE(selector.ImgSingleView_Click(1));
    EXPECT_EQ(selector.records[1].visible, 0);
    EXPECT_EQ(selector.records[0].visible, -1);
    EXPECT_EQ(selector.records[2].visible, 0);
    zaz::installLangLookup([](std::string_view key) -> std::optional<std::string> {
        if (key == "StrIRCutWin") return std::string("IR Cut Window");
        return std::nullopt;
    });
    EXPECT_EQ(SelTraceModel::LongTraceName("IR-C Win"), "IR Cut Window");
    EXPECT_EQ(SelTraceModel::LongTraceName("Nothing"), "");
    selector.ToggleSelectorFold();
    EXPECT_EQ(selector.height, 210);
    selector.InizializeTraceSelector(0, 0);
    // Initialising again opens the folded list: the highest index is 2, so 2 * 220 + 540 = 980.
    EXPECT_EQ(selector.height, 2 * 220 + 540);
    calcplot::resetAll();
}
