// The traces of a calculate plot: the selector's reorder, check and fold rules as numbers and
// offscreen, the trace files against hand-built tables, and the plot-type pop-up.
#include "CalcPlotFixture.h"

#include "platform/ui/ClickableLabel.h"
#include "zaz/plots/SelTraceModel.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/plots/UCSelTrace.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace zaz::plots;

namespace {

using Values = std::vector<int16_t>;

// Little-endian 16-bit values, as a hand would write the file.
QByteArray bytesOf(const std::vector<Values>& types) {
    // The types are written back to back with no header or separator, so a reader needs to know
    // how many traces each type has. Casting to uint16_t before the shift keeps the sign bits: -1
    // becomes FF FF and 4 becomes 04 00. Full tables hold 5 + 10 + 7 + 7 + 7 = 36 values, hence 72
    // bytes.
    QByteArray bytes;
    for (const Values& type : types)
        for (int16_t v : type) bytes.append(char(uint16_t(v) & 0xFF)).append(char(uint16_t(v) >> 8));
    return bytes;
}

// The defaults of the trace tables: visibility and positions of types 0 to 4.
const std::vector<Values> kDefaultVisible{
    {-1, -1, -1, 0, 0}, {0, 0, 0, -1, 0, 0, 0, 0, 0, -1}, {0, 0, 0, -1, 0, 0, -1}, {0, 0, 0, -1, 0, 0, -1},
    {0, 0, 0, -1, 0, 0, -1}};
// Indexed by trace, the value being its row with 0 at the top. Each list is a permutation of 0 to
// its size minus one; in type 1 trace 9 holds row 0 and trace 2 the bottom row 9.
const std::vector<Values> kDefaultPositions{
    {3, 2, 0, 4, 1}, {4, 3, 9, 1, 6, 5, 2, 7, 8, 0}, {4, 3, 6, 1, 5, 2, 0}, {4, 3, 6, 1, 5, 2, 0},
    {4, 3, 6, 1, 5, 2, 0}};

// Gives a test its own temporary folder as the data root. The hooks, ranges, menu owner and
// selector list are reached through free functions and outlive a single model, so resetAll runs on
// both sides of a test.
class Traces : public ::testing::Test {
protected:
    void SetUp() override {
        calcplot::resetAll();
        ASSERT_TRUE(root.isValid());
        // The hook captures the fixture, so it is valid only while this object lives.
        calcPlotHooks().ZazRootPath = [this] { return root.path().toStdString(); };
    }
    void TearDown() override { calcplot::resetAll(); }

    QString tmpFile(const QString& name) const { return QDir(root.path()).filePath("Tmp/" + name); }
    // An ASSERT in here leaves the helper but not the calling test, which goes on without the file
    // and fails later at its own checks.
    void writeTmp(const QString& name, const QByteArray& bytes) const {
        ASSERT_TRUE(QDir(root.path()).mkpath("Tmp"));
        QFile file(tmpFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that is missing or cannot be opened reads as an empty array, the same as an empty
    // file. Callers that need the difference check the size or the existence themselves.
    QByteArray readTmp(const QString& name) const {
        QFile file(tmpFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Flattens the model's tables into the shape of kDefaultVisible, by type and then by trace, so
    // that a whole state can be compared at once.
    std::vector<Values> visibleOf(const PlotCalcolateModel& m) const {
        std::vector<Values> v(5);
        for (size_t t = 0; t < 5; ++t)
            for (const TraceRecord& r : m.TraceTables[t]) v[t].push_back(r.visible);
        return v;
    }
    // The selector's rows, top first, by their places.
    std::vector<std::string> rowsTopDown(const SelTraceModel& s) const {
        std::vector<std::pair<double, std::string>> shown;
        for (const SelTraceRow& row : s.rows)
            if (row.visible) shown.emplace_back(row.top, row.name);
        // Pairs sort by top first, so the names come out in screen order whatever their trace
        // index; the name decides only if two rows share a top.
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> names;
        for (const auto& [top, name] : shown) names.push_back(name);
        return names;
    }

    QTemporaryDir root;
};

// Time-type lists handed over as a plot would, then taken by the selector.
void loadSelector(SelTraceModel& selector, const Values& positions) {
    // At most five positions can be passed in, since the names are indexed by trace.
    static const std::vector<std::string> names{"IR", "IR-C", "IR-C Win", "ZAZ", "IR-C Equalized"};
    TraceSelectorList& list = traceSelectorList();
    list.records.clear();
    for (size_t i = 0; i < positions.size(); ++i) list.records.push_back({int16_t(i), -1, names[i], "255"});
    list.positions = positions;
    // The selected trace is the one in row 0: for {3, 2, 0, 4, 1} the search stops at index 2. The
    // positions therefore need to contain a 0, or the index would lie one past the last trace.
    list.selected = int16_t(std::find(positions.begin(), positions.end(), 0) - positions.begin());
    selector.InizializeTraceSelector(0, 0);
}

}  // namespace

TEST_F(Traces, SelectorRowsAndHeightFollowTheShownType) {
    PlotCalcolateModel model;
    calcplot::setUpAsTheWindowDoes(model, 0, 1);
    const SelTraceModel& s = model.SelTrace;
    EXPECT_EQ(s.N, 9);
    // This trace sits in the bottom row by default, so hiding it leaves no gap between the nine
    // rows shown.
    EXPECT_FALSE(s.rows[2].visible);  // "IR-S"
    EXPECT_EQ(std::count_if(s.rows.begin(), s.rows.end(), [](const SelTraceRow& r) { return r.visible; }), 9);
    // The height follows the visible rows and not the records: 320 + 220 x 9 = 2300 twips here,
    // and 320 + 220 x 5 = 1420 for type 0 below.
    EXPECT_EQ(s.height, 2300);
    EXPECT_EQ(s.width, 2040);
    EXPECT_EQ(s.expanded, 1);
    // Hidden rows are placed by the same rule as shown ones. Trace 9 at row 0 gives 225, trace 0
    // at row 4 gives 225 + 880 = 1105.
    for (int16_t i = 0; i <= 9; ++i) EXPECT_EQ(s.rows[size_t(i)].top, 225 + 220 * s.positions[size_t(i)]) << i;
    EXPECT_EQ(rowsTopDown(s).front(), "IR-CS Equalized");
    EXPECT_EQ(s.rows[9].colour, 0x00E0C1E0u);  // P5
    EXPECT_TRUE(s.rows[9].checked);
    EXPECT_FALSE(s.rows[0].checked);

    model.set_ucPlotType(0);
    EXPECT_EQ(s.N, 4);
    EXPECT_EQ(std::count_if(s.rows.begin(), s.rows.end(), [](const SelTraceRow& r) { return r.visible; }), 5);
    EXPECT_TRUE(s.rows[2].visible);
    EXPECT_EQ(s.height, 1420);
    EXPECT_EQ(rowsTopDown(s), (std::vector<std::string>{"IR-C Win", "IR-C Equalized", "IR-C", "IR", "ZAZ"}));
    // The control's height is in pixels at 15 twips each and stays a fraction in the model, about
    // 94.67; rounding is left to the widget.
    EXPECT_EQ(model.UCSelTrace1.height, 1420.0 / 15);
}

TEST_F(Traces, ARowClickBringsItsTraceToTheTopAndHandsTheListsBack) {
    struct Case {
        Values before;
        int16_t clicked;
        Values after;
    };
    // The clicked trace goes to row 0, the rows that were above it move down by one and those
    // below it stay. In the first case trace 0 leaves row 3, so rows 0, 1 and 2 become 1, 2 and 3,
    // while trace 3 keeps row 4.
    const std::vector<Case> cases{
        {{3, 2, 0, 4, 1}, 0, {0, 3, 1, 4, 2}},  // climbs three rows past traces 1, 4, 2
        {{3, 2, 0, 4, 1}, 2, {3, 2, 0, 4, 1}},  // already on top: nothing moves
        {{3, 2, 0, 4, 1}, 3, {4, 3, 1, 0, 2}},  // from the bottom row
        {{0, 1}, 1, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        SelTraceModel selector;
        loadSelector(selector, c.before);
        // Emptied so that the order found in the shared list afterwards must have been written by
        // the click and cannot be left over from loading. It also shows that the selector works
        // from its own copy of the positions.
        traceSelectorList().positions.clear();
        EXPECT_TRUE(selector.LabelTrace_Click(c.clicked));
        EXPECT_EQ(selector.positions, c.after);
        EXPECT_EQ(selector.selected, c.clicked);
        EXPECT_EQ(traceSelectorList().positions, c.after);
        for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(selector.rows[i].top, 225 + 220 * c.after[i]);
    }
    // A row index outside the loaded records is refused with false on both sides: 2 is one past
    // the last of two rows, -1 lies below the first. The order must survive both calls unchanged.
    SelTraceModel selector;
    loadSelector(selector, {1, 0});
    EXPECT_FALSE(selector.LabelTrace_Click(2));  // no such row
    EXPECT_FALSE(selector.ImgSingleView_Click(-1));
    EXPECT_EQ(selector.positions, (Values{1, 0}));
}

TEST_F(Traces, TheOwningPlotTakesEachChangeOnceAndWritesNoFile) {
    PlotCalcolateModel model;
    calcplot::setUpAsTheWindowDoes(model, 0, 0);
    model.set_ucPlotEnabled(true);
    ASSERT_EQ(model.DisplayPositions[0], (Values{3, 2, 0, 4, 1}));
    // The baseline is read after the plot is enabled, so redraws caused by the set-up do not count
    // against the click.
    uint64_t drawn = model.drawCount;
    model.UCSelTrace1_LabelTraceClick(0);
    EXPECT_EQ(model.DisplayPositions[0], (Values{0, 3, 1, 4, 2}));
    EXPECT_EQ(model.TraceAtPosition(0), 0);
    EXPECT_EQ(model.drawCount, drawn + 1);
    drawn = model.drawCount;
    model.UCSelTrace1_LabelTraceClick(0);  // the top row: no change, still one redraw
    EXPECT_EQ(model.DisplayPositions[0], (Values{0, 3, 1, 4, 2}));
    EXPECT_EQ(model.drawCount, drawn + 1);

    // The check turns -1 into 0 and back; the order stays.
    drawn = model.drawCount;
    model.UCSelTrace1_ImgSingleViewClick(1);
    EXPECT_EQ(model.TraceTables[0][1].visible, 0);
    EXPECT_FALSE(model.SelTrace.rows[1].checked);
    EXPECT_EQ(model.DisplayPositions[0], (Values{0, 3, 1, 4, 2}));
    model.UCSelTrace1_ImgSingleViewClick(1);
    EXPECT_EQ(model.TraceTables[0][1].visible, -1);
    // This trace starts hidden, so its click goes from 0 to -1, the opposite way to the first
    // click on trace 1. Three clicks in this block make three redraws.
    model.UCSelTrace1_ImgSingleViewClick(3);
    EXPECT_EQ(model.TraceTables[0][3].visible, -1);
    EXPECT_EQ(model.drawCount, drawn + 3);
    EXPECT_EQ(model.DisplayPositions[0], (Values{0, 3, 1, 4, 2}));
    // Clicks change the model and the shared list in memory; the folder appears only once a Save
    // method is called.
    EXPECT_FALSE(QDir(root.path()).exists("Tmp"));
}

TEST_F(Traces, FoldingKeepsTheTitleAndUnfoldingTheLastHeight) {
    PlotCalcolateModel model;
    calcplot::setUpAsTheWindowDoes(model, 0, 1);
    model.UCSelTrace1_Fold();
    EXPECT_EQ(model.SelTrace.expanded, 0);
    // Folded, the control keeps 210 twips, which is 14 pixels at 15 twips each.
    EXPECT_EQ(model.SelTrace.height, 210);
    EXPECT_EQ(model.UCSelTrace1.height, 14);
    model.set_ucPlotType(0);  // a new load unfolds
    EXPECT_EQ(model.SelTrace.height, 1420);
    // Fold is a toggle. The second call has to bring back the height of the type now shown, 1420,
    // and not the 2300 of the type that was shown when the test began.
    model.UCSelTrace1_Fold();
    model.UCSelTrace1_Fold();
    EXPECT_EQ(model.SelTrace.height, 1420);
    EXPECT_EQ(model.SelTrace.expanded, 1);
}

TEST_F(Traces, LongTraceNamesByShortName) {
    // The lookup knows a single key and returns nullopt for the others. One name thus shows the
    // translated text while the rest fall back to their built-in English.
    zaz::installLangLookup([](std::string_view key) -> std::optional<std::string> {
        if (key == "StrIRCutWin") return std::string("Window of the cut IR");
        return std::nullopt;
    });
    // Names are matched whole and with their case, so "ir-c" gives an empty tip although "IR-C" is
    // known. A name without a long form also gives an empty string and not the short name.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"IR", "IR"},
        {"IR-C", "IR Cut"},
        {"IR-C Win", "Window of the cut IR"},
        {"ZAZ", "ZAZ"},
        {"IR-C Equalized", "IR Cut Equalized"},
        {"IR-CS Equalized", "IR Cut Smooth Equalized"},
        {"IR-CS", "IR Cut Smooth"},
        {"Target", "Target"},
        {"PostEQ", "PostEQ"},
        {"Target + PostEQ", "Target + PostEQ"},
        {"IR-S", ""},
        {"ir-c", ""},
        {"", ""},
    };
    for (const auto& [name, tip] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SelTraceModel::LongTraceName(name), tip);
    }
}

TEST_F(Traces, FirstStartShowsTheDefaultsAndAFileOfFFShowsAll) {
    PlotCalcolateModel model;
    calcplot::setUpAsTheWindowDoes(model, 0, 1);
    // Before any file is read the default choice is shown, not every trace.
    EXPECT_EQ(visibleOf(model), kDefaultVisible);
    EXPECT_FALSE(model.LoaPlotTraces(0));
    EXPECT_EQ(visibleOf(model), kDefaultVisible);
    EXPECT_EQ(rowsTopDown(model.SelTrace).front(), "IR-CS Equalized");
    EXPECT_EQ(model.DisplayPositions[1], kDefaultPositions[1]);

    // 72 bytes of FF are 36 values of -1, a well-formed file in which each trace is shown.
    writeTmp("PlotTraces0.tmp", QByteArray(72, char(0xFF)));
    EXPECT_TRUE(model.LoaPlotTraces(0));
    for (const Values& type : visibleOf(model)) EXPECT_EQ(type, Values(type.size(), -1));
    // Handed to the selector, and the shared list, as records.
    EXPECT_TRUE(model.SelTrace.rows[0].checked);
    EXPECT_EQ(traceSelectorList().records[0].visible, -1);
}

TEST_F(Traces, DamagedFilesReadAsMissing) {
    struct Case {
        const char* what;
        QByteArray visibility, positions;
    };
    std::vector<Values> badFlag = kDefaultVisible, firstBad = kDefaultVisible, middleBad = kDefaultVisible;
    // The very last value of the file, so the 35 before it are valid and a reader that applies
    // values as it goes would already have changed the tables. Only 0 and -1 are accepted as
    // flags.
    badFlag[4][6] = 1;
    firstBad[0][0] = 2;  // a type followed by others: they must not be read once the file is refused
    middleBad[2][1] = -2;
    std::vector<Values> twice = kDefaultPositions;
    twice[1][0] = 3;  // trace 0 and trace 1 both at 3, nothing at 4
    std::vector<Values> beyond = kDefaultPositions;
    // Type 2 has seven traces, so its rows end at 6. The same 9 is valid in type 1 with its ten
    // traces, which makes the limit one per type and not one for the file.
    beyond[2] = {4, 3, 9, 1, 5, 2, 0};
    // Sizes are tried one byte short, one whole value short and at zero; the other files have the
    // full 72 bytes and fail on their content. Positions of FF bytes read as -1, below the first
    // row.
    const std::vector<Case> cases{
        {"71 bytes", QByteArray(71, char(0xFF)), bytesOf(kDefaultPositions).left(71)},
        {"empty", QByteArray(), QByteArray()},
        {"values", bytesOf(badFlag), bytesOf(twice)},
        {"a flag in the first type", bytesOf(firstBad), bytesOf(kDefaultPositions).left(70)},
        {"a flag in a middle type", bytesOf(middleBad), QByteArray(72, char(0xFF))},
        {"a position beyond the rows", bytesOf(badFlag), bytesOf(beyond)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTmp("PlotTraces2.tmp", c.visibility);
        writeTmp("PlotPosTraces2.tmp", c.positions);
        PlotCalcolateModel model;
        calcplot::setUpAsTheWindowDoes(model, 2, 1);
        for (size_t t = 0; t < 5; ++t) EXPECT_EQ(model.DisplayPositions[t], kDefaultPositions[t]);
        // Differs from the default 0, so the refused read has to restore the defaults actively;
        // leaving the tables alone would not pass.
        model.TraceTables[1][0].visible = -1;  // whatever was shown before the read
        EXPECT_FALSE(model.LoaPlotTraces(2));
        EXPECT_EQ(visibleOf(model), kDefaultVisible);
        // The two readers fail differently: a refused visibility file puts the defaults back, a
        // refused positions file leaves SavedPositions exactly as they were.
        const auto saved = model.SavedPositions;
        EXPECT_FALSE(model.LoaPlotPosTraces(2));
        EXPECT_EQ(model.SavedPositions, saved);
    }
}

TEST_F(Traces, FilesAreWrittenByteForByteAndReadBackAtStart) {
    PlotCalcolateModel model;
    calcplot::setUpAsTheWindowDoes(model, 1, 1);
    ASSERT_TRUE(model.SavePlotTraces(1));
    ASSERT_TRUE(model.SavePlotPosTraces(1));
    const QByteArray visibility = readTmp("PlotTraces1.tmp"), positions = readTmp("PlotPosTraces1.tmp");
    // Stops the test here if the file is missing, since the byte comparisons and offsets below
    // need the full length.
    ASSERT_EQ(visibility.size(), 72);
    EXPECT_EQ(visibility, bytesOf(kDefaultVisible));
    EXPECT_EQ(positions, bytesOf(kDefaultPositions));
    // Types start at 0, 10, 30, 44 and 58: the magnitude's "IR-CS Equalized" is shown, at the top.
    EXPECT_EQ(visibility.mid(30 - 2, 2), QByteArray(2, char(0xFF)));
    // Offset 28 is (5 + 9) x 2, trace 9 of type 1. Both files share this layout, so the same
    // offset holds its flag in one and its row in the other.
    EXPECT_EQ(positions.mid(28, 2), QByteArray(2, char(0)));

    // The user's order and choice, written, then found by a plot of the next run.
    model.UCSelTrace1_LabelTraceClick(0);   // "IR" to the top of the magnitude list
    model.UCSelTrace1_ImgSingleViewClick(0);
    // The number in the file name is the plot index, so saving plot 1 must leave plot 0 without a
    // file.
    EXPECT_FALSE(QFile::exists(tmpFile("PlotTraces0.tmp")));
    ASSERT_TRUE(model.SavePlotTraces(1));
    ASSERT_TRUE(model.SavePlotPosTraces(1));
    std::vector<Values> wantPositions = kDefaultPositions;
    // Trace 0 climbs from row 4, so the traces in rows 0 to 3 each drop by one: trace 9 to 1,
    // trace 3 to 2, trace 6 to 3 and trace 1 to 4. Rows 5 and below stay.
    wantPositions[1] = {0, 4, 9, 2, 6, 5, 3, 7, 8, 1};
    EXPECT_EQ(readTmp("PlotPosTraces1.tmp"), bytesOf(wantPositions));
    std::vector<Values> wantVisible = kDefaultVisible;
    wantVisible[1][0] = -1;
    EXPECT_EQ(readTmp("PlotTraces1.tmp"), bytesOf(wantVisible));

    // A second model stands for the next run. The test makes no LoaPlotPosTraces call of its own,
    // yet the saved order must be in place after these steps.
    PlotCalcolateModel next;
    calcplot::setUpAsTheWindowDoes(next, 1, 1);
    EXPECT_TRUE(next.LoaPlotTraces(1));
    EXPECT_EQ(rowsTopDown(next.SelTrace).front(), "IR");
    EXPECT_TRUE(next.SelTrace.rows[0].checked);
    EXPECT_EQ(visibleOf(next), wantVisible);

    // Back to the defaults of the shown type, then written as such.
    next.ReInitPosTrace(4, 9, 6, 6, 6);
    EXPECT_EQ(visibleOf(next), kDefaultVisible);
    EXPECT_EQ(rowsTopDown(next.SelTrace).front(), "IR-CS Equalized");
    EXPECT_EQ(readTmp("PlotPosTraces1.tmp"), bytesOf(wantPositions));  // not written by the reset
    ASSERT_TRUE(next.SavePlotTraces(1));
    ASSERT_TRUE(next.SavePlotPosTraces(1));
    EXPECT_EQ(readTmp("PlotTraces1.tmp"), bytesOf(kDefaultVisible));
    EXPECT_EQ(readTmp("PlotPosTraces1.tmp"), bytesOf(kDefaultPositions));
}

TEST_F(Traces, AFileThatCannotBeWrittenLeavesTheOldOneWhole) {
    PlotCalcolateModel model;
    calcplot::setUpAsTheWindowDoes(model, 0, 1);
    ASSERT_TRUE(model.SavePlotTraces(0));
    const QByteArray before = readTmp("PlotTraces0.tmp");
    model.TraceTables[1][0].visible = -1;
    // A folder standing where the new file's temporary would be made: the save cannot finish.
    QFile::remove(tmpFile("PlotTraces0.tmp"));
    ASSERT_TRUE(QDir(root.path()).mkpath("Tmp/PlotTraces0.tmp"));
    EXPECT_FALSE(model.SavePlotTraces(0));
    EXPECT_TRUE(QFileInfo(tmpFile("PlotTraces0.tmp")).isDir());
    // rmdir removes only an empty folder, so its success also shows that the failed save left
    // nothing inside.
    ASSERT_TRUE(QDir(root.path()).rmdir("Tmp/PlotTraces0.tmp"));
    // No data root: nothing read, nothing written.
    calcPlotHooks().ZazRootPath = {};
    EXPECT_FALSE(model.SavePlotTraces(0));
    EXPECT_FALSE(model.LoaPlotPosTraces(0));
    // The Tmp folder made again when it went missing.
    calcPlotHooks().ZazRootPath = [this] { return root.path().toStdString(); };
    ASSERT_TRUE(QDir(tmpFile("")).removeRecursively());
    EXPECT_TRUE(model.SavePlotPosTraces(0));
    EXPECT_EQ(readTmp("PlotPosTraces0.tmp"), bytesOf(kDefaultPositions));
    EXPECT_EQ(before, bytesOf(kDefaultVisible));
}

TEST_F(Traces, MenuPlotTypeKeepsEachTypesRangeHistoryAndScale) {
    // The hooks below keep a reference to this log. It is declared before the model and therefore
    // outlives it.
    std::vector<std::string> calls;
    CalcPlotHooks& hooks = calcPlotHooks();
    hooks.ShowCursor = [&](PlotCalcolateModel&, bool on) { calls.push_back(std::string("target ") + (on ? "on" : "off")); };
    hooks.ShowCursorPost = [&](PlotCalcolateModel&, bool on) { calls.push_back(std::string("post ") + (on ? "on" : "off")); };
    hooks.ShowCursorSmooth = [&](PlotCalcolateModel&, bool on, int16_t kind) {
        calls.push_back("smooth " + std::to_string(kind) + (on ? " on" : " off"));
    };
    hooks.SetFocusCorrMagn = [&](PlotCalcolateModel&) { calls.emplace_back("focus magn"); };
    hooks.SetFocusCorrPhase = [&](PlotCalcolateModel&) { calls.emplace_back("focus phase"); };
    hooks.ShowCursorZazCorrCur = [&](PlotCalcolateModel&) { calls.emplace_back("points magn"); };
    hooks.ShowCursorZazCorrCurPhase = [&](PlotCalcolateModel&) { calls.emplace_back("points phase"); };
    PlotCalcolateModel model;
    calcplot::setUpAsTheWindowDoes(model, 1, 1);
    plotRanges().PlotRangeMagnitude[1] = {10, 22000, -15, 15, -15, 15};
    model.set_ucPlotEnabled(true);
    model.set_ucShowCursor(true);
    model.set_ucShowCursorPost(true);
    model.set_ucShowCursorSmooth(true);
    model.ImageLinLog_Click(1);
    model.PushUndoMagn();
    plotRanges().PlotRangeMagnitude[1].YMin = -30;
    // A copy, taken after the push, to compare with once the plot has gone through two other
    // types. The range is changed after the push, so the current YMin of -30 is checked separately
    // from the history.
    const RangeHistory history = model.RangeHistoryMagn;

    // The redraws refresh the PEQ cursors too; the switch's own calls come last.
    const auto tail = [&calls](size_t n) {
        // The min keeps the start iterator from falling before begin when fewer than n calls were
        // logged; the comparison then fails on length instead of reading out of bounds.
        return std::vector<std::string>(calls.end() - std::ptrdiff_t(std::min(n, calls.size())), calls.end());
    };
    calls.clear();
    uint64_t drawn = model.drawCount;
    model.MenuPlotType(1);  // the shown type: nothing
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(model.drawCount, drawn);

    model.MenuPlotType(4);
    EXPECT_EQ(model.ucPlotType(), 4);
    // The tail is contiguous, so the order is checked too: the cursors are switched first, then
    // the focus, then the points. Phase turns the target and post cursors off although their
    // properties are still set.
    EXPECT_EQ(tail(6), (std::vector<std::string>{"target off", "post off", "smooth 1 on", "focus phase", "points magn",
                                                 "points phase"}));
    EXPECT_EQ(model.SelTrace.N, 6);
    EXPECT_EQ(plotMenuOwner().plotIndex, 1);
    calls.clear();
    model.MenuPlotType(0);
    // With kind 255 the smooth cursor is off, and no focus call stands between it and the points,
    // because this type has neither a magnitude nor a phase correction to focus.
    EXPECT_EQ(tail(5), (std::vector<std::string>{"target off", "post off", "smooth 255 off", "points magn",
                                                 "points phase"}));
    calls.clear();
    model.MenuPlotType(1);
    EXPECT_EQ(tail(6), (std::vector<std::string>{"target on", "post on", "smooth 0 on", "focus magn", "points magn",
                                                 "points phase"}));
    EXPECT_EQ(model.LinLogFlags[1], 1);
    EXPECT_EQ(plotRanges().PlotRangeMagnitude[1].YMin, -30);
    EXPECT_EQ(model.RangeHistoryMagn.entries, history.entries);
    EXPECT_EQ(model.LabelPlotTypeFix.text, "MAGNITUDE");

    // None of these numbers is 1, so the plot index of 1 checked below can only come from the
    // click.
    plotMenuOwner() = {3, 0, 2, 2};
    model.LabelPlotType_Click();
    EXPECT_EQ(plotMenuOwner().family, 0);
    EXPECT_EQ(plotMenuOwner().plotIndex, 1);
    EXPECT_EQ(plotMenuOwner().listenIndex, 2);
}

// ---- Offscreen -----------------------------------------------------------------------------------

namespace {

// Runs the same rules through the real widgets, on top of the temporary root and the resets of the
// base fixture.
class SelectorWidget : public Traces {
protected:
    std::unique_ptr<UCPlotCalcolate> makePlot(int16_t type) {
        auto plot = std::make_unique<UCPlotCalcolate>();
        plot->show();
        plot->resize(1084, 341);
        plot->set_ucPlotIdx(0);
        // EXPECT is used because a fatal ASSERT cannot return from a function that has a value to
        // give back.
        EXPECT_TRUE(plot->InitCurve(4, 9, 6, 6, 6));
        // Type 3 differs from the types 0 and 1 that the tests ask for, so the later call is a
        // real switch after InitPlot.
        plot->set_ucPlotType(3);
        plot->InitPlot(0, 0, false);
        plot->set_ucPlotType(type);
        plot->set_ucPlotEnabled(true);
        return plot;
    }
};

}  // namespace

TEST_F(SelectorWidget, ClicksReorderHideAndFold) {
    auto plot = makePlot(0);
    UCSelTrace& selector = *plot->UCSelTrace1;
    ASSERT_TRUE(selector.isVisibleTo(plot.get()));
    EXPECT_EQ(selector.height(), 95);  // 1420 twips
    EXPECT_EQ(selector.FrameTrace[0]->y(), 59);  // 225 + 220 x 3 twips
    EXPECT_EQ(selector.LabelTraceFix[1]->text(), "IR-C");
    EXPECT_EQ(selector.LabelTrace[1]->toolTip(), "IR Cut");
    EXPECT_EQ(selector.LabelTrace[0]->toolTip(), "IR");

    const uint64_t drawn = plot->model().drawCount;
    QTest::mouseClick(selector.LabelTrace[0], Qt::LeftButton);
    EXPECT_EQ(plot->model().DisplayPositions[0], (Values{0, 3, 1, 4, 2}));
    EXPECT_EQ(plot->model().drawCount, drawn + 1);
    EXPECT_EQ(selector.FrameTrace[0]->y(), 15);
    // Pixel positions are rounded, not cut: 445 / 15 is 29.67 and lands on 30. Row 0 gives 225 /
    // 15 = 15 exactly.
    EXPECT_EQ(selector.FrameTrace[2]->y(), 30);  // 445 twips, the nearest pixel

    // The copy keeps the old picture's cache key, which identifies its contents; a different key
    // after the click means that another picture was set.
    const QPixmap checked = selector.ImgSingleView[1]->picture();
    QTest::mouseClick(selector.ImgSingleView[1], Qt::LeftButton);
    EXPECT_EQ(plot->model().TraceTables[0][1].visible, 0);
    EXPECT_NE(selector.ImgSingleView[1]->picture().cacheKey(), checked.cacheKey());
    EXPECT_EQ(plot->model().drawCount, drawn + 2);

    QTest::mouseClick(selector.ImageEdit, Qt::LeftButton);
    EXPECT_EQ(selector.height(), 14);
    // The edit image and the title drive the same toggle, so a fold made with one can be undone
    // with the other.
    QTest::mouseDClick(selector.Label1, Qt::LeftButton);
    EXPECT_EQ(selector.height(), 95);
}

TEST_F(SelectorWidget, ThePopUpOpensBelowTheChooserAndSwitchesTheType) {
    QMenu menu;
    for (const char* name : {"IR TIME", "MAGNITUDE", "PHASE", "UNWRAPPED PHASE", "GROUP DELAY", "SPARE"})
        menu.addAction(QString::fromLatin1(name));
    // An item left checked must be cleared when the chooser opens the menu; the count of checked
    // items below expects zero. The sixth entry has no plot type and must be hidden, leaving five.
    menu.actions()[1]->setCheckable(true);
    menu.actions()[1]->setChecked(true);
    installMenuPopUp(&menu);
    auto plot = makePlot(1);
    // Either button chooses; the right one is the one a plain click would not take.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        SCOPED_TRACE(button);
        // The plot starts at type 1, so the right button picks 4 and the left button then picks 1.
        // Both rounds are real changes of type.
        const int16_t wanted = plot->ucPlotType() == 1 ? 4 : 1;
        QPoint opened;
        // -1 cannot be a count, so it shows that the timer's code did not get as far as the menu.
        int shownItems = -1, checkedItems = -1;
        // The click on the chooser does not return until the menu closes. The choice must
        // therefore be queued beforehand, to run in the menu's own event loop.
        QTimer::singleShot(0, [&] {
            QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failure here leaves only the lambda; the checks after the click still run.
            ASSERT_EQ(popup, &menu);
            opened = popup->pos();
            shownItems = checkedItems = 0;
            for (QAction* item : popup->actions()) shownItems += item->isVisible(), checkedItems += item->isChecked();
            // The geometry is in the menu's own coordinates, which is what mouseClick expects. The
            // click closes the menu and lets the waiting click on the chooser return.
            const QRect item = popup->actionGeometry(popup->actions()[wanted]);
            QTest::mouseClick(popup, button, {}, item.center());
        });
        QTest::mouseClick(plot->LabelPlotType, Qt::LeftButton);
        EXPECT_EQ(shownItems, 5);
        EXPECT_EQ(checkedItems, 0);
        EXPECT_EQ(opened, plot->mapToGlobal(QPoint(plot->LabelPlotType->x(),
                                                   plot->LabelPlotType->y() + plot->LabelPlotType->height())));
        EXPECT_EQ(plot->ucPlotType(), wanted);
        EXPECT_EQ(plot->LabelPlotTypeFix->text().toStdString(), plot->model().plotTypeName(wanted));
    }
    EXPECT_EQ(plotMenuOwner().family, 0);
    // The menu is a local object, so the installed pointer is taken back before it goes out of
    // scope.
    installMenuPopUp(nullptr);
}
