// The target's segment grid and the two PEQ grids in the running window: rows typed into the
// cells, ADD and REMOVE clicked, the plots' PEQ cursor events raised as a plot raises them; what
// the engine received is read from its journal, what the window holds from the row tables.
#include "platform/audio/ZazEngine.h"
#include "tests/zaz/GridGestures.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCCombo.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionOptions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridEdits.h"
#include "zaz/state/ResultDelivery.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using zaz::FrmWizZunfeld;
using zaz::GridTab;
namespace S = zaz::state;
namespace Hook = zaz::ModZAZHook;
using platform::Answer;
using platform::roomeq::PeqFilter;
using platform::roomeq::TargetSegment;
using zaz::test::pick;
using zaz::test::typeRow;

class TargetGrids : public zaz::test::ProgramWindowTest {
protected:
    GridTab& grid(Hook::Grid g) { return *window->calculateGrids[size_t(g)]; }
    int count(const char* member) {
        int n = 0;
        for (const auto& entry : window->gAudio().gZaz()->journal()) n += entry.member == member;
        return n;
    }
    platform::roomeq::TargetSettings lastTarget() {
        platform::roomeq::TargetSettings last;
        for (const auto& entry : window->gAudio().gZaz()->journal())
            if (entry.member == "SetTarget") last = std::get<platform::roomeq::TargetSettings>(entry.argument);
        return last;
    }
    platform::roomeq::PostEqSettings lastPost() {
        platform::roomeq::PostEqSettings last;
        for (const auto& entry : window->gAudio().gZaz()->journal())
            if (entry.member == "SetPostTarget") last = std::get<platform::roomeq::PostEqSettings>(entry.argument);
        return last;
    }
    static void add(GridTab& g) { QTest::mouseClick(g.LabelBtn[0], Qt::LeftButton); }
    void remove(GridTab& g, Answer answer) {
        boxes.answerNext(answer);
        QTest::mouseClick(g.LabelBtn[1], Qt::LeftButton);
    }
    static QString cell(GridTab& g, int16_t row, size_t col) { return g.Rows[size_t(row)].TextCol[col]->text(); }

    testsupport::ScriptedMessageBoxes boxes;
};

TEST_F(TargetGrids, SegmentsTypedAddedAndRemovedReachTheEngineInRowOrder) {
    FrmWizZunfeld& w = open();
    GridTab& seg = grid(Hook::GridTargetSeg);
    const auto& table = S::gridTables().TabTargetSeg;
    auto& c = S::correctionState();

    typeRow(seg, 0, "1000.4", "2000", "-3");
    EXPECT_EQ(lastTarget().segments, (std::vector<TargetSegment>{{1000.4, 2000, -3}}));
    EXPECT_EQ(cell(seg, 0, 0), QStringLiteral("1000")) << "the grid shows whole hertz";
    EXPECT_EQ(table.Rows[0].Col1, "1000.4") << "the table keeps what was typed";
    EXPECT_EQ(w.UCLabelFileList->MyCaption, QStringLiteral("FLAT *"));
    EXPECT_EQ(c.TargetPresetModified, -1);

    // ADD: a row that is no segment yet; nothing handed over, the mark as it was.
    c.TargetPresetModified = 0;
    const int before = count("SetTarget");
    add(seg);
    EXPECT_EQ(table.LastRow, 1);
    EXPECT_EQ(count("SetTarget"), before);
    EXPECT_EQ(c.TargetPresetModified, 0);
    w.SendTargetPoint();
    EXPECT_EQ(lastTarget().segments.size(), 1u) << "an added, uncommitted row is skipped";

    // The lower frequencies in row 1 still come second: rows go in row order, unsorted.
    typeRow(seg, 1, "20", "200", "1.5");
    EXPECT_EQ(lastTarget().segments, (std::vector<TargetSegment>{{1000.4, 2000, -3}, {20, 200, 1.5}}));
    // A start above the stop becomes the stop.
    add(seg);
    typeRow(seg, 2, "5000", "4000", "0");
    EXPECT_EQ(lastTarget().segments.back(), (TargetSegment{4000, 4000, 0}));

    // REMOVE of the selected row 0: No changes nothing, Yes moves the rows below up.
    pick(seg, 0);
    const int handed = count("SetTarget");
    remove(seg, Answer::No);
    EXPECT_EQ(count("SetTarget"), handed);
    EXPECT_EQ(table.LastRow, 2);
    pick(seg, 0);
    remove(seg, Answer::Yes);
    EXPECT_EQ(boxes.shown().back().text, QString::fromStdString(zaz::GetLangString("StrMsgBox_5")));
    EXPECT_EQ(table.LastRow, 1);
    EXPECT_EQ(lastTarget().segments, (std::vector<TargetSegment>{{20, 200, 1.5}, {4000, 4000, 0}}));
    EXPECT_EQ(cell(seg, 0, 0), QStringLiteral("20"));
    add(seg);
    EXPECT_EQ(table.LastRow, 2) << "ADD after a removal overwrites nothing";
    EXPECT_EQ(table.Rows[1].Col1, "4000");

    // REMOVE with no row selected asks for all; the empty target is one point -1/0/0.
    w.GridTargetSeg_LostFocus();
    remove(seg, Answer::Yes);
    EXPECT_EQ(boxes.shown().back().text, QString::fromStdString(zaz::GetLangString("StrMsgBox_4")));
    EXPECT_EQ(table.LastRow, -1);
    EXPECT_EQ(lastTarget().segments, (std::vector<TargetSegment>{{-1, 0, 0}}));
    add(seg);
    EXPECT_EQ(table.LastRow, 1) << "below the grid's always-present empty row 0";

    // A plot's segment drag stores its texts as they come and hands them over.
    w.UCPlot1_CursorSegChanged(1, 0, "30", "300", "2.5");
    EXPECT_EQ(lastTarget().segments, (std::vector<TargetSegment>{{30, 300, 2.5}}));
    EXPECT_EQ(cell(seg, 0, 1), QStringLiteral("300"));
}

// Both twins: a typed row sets gain, Q, frequency and on and hands the set over; a drag below the
// shown resolution only selects; a drag keeps the event's frequency while the row shows whole hertz.
TEST_F(TargetGrids, PeqRowsTypedAndDraggedInBothGrids) {
    FrmWizZunfeld& w = open();
    for (int16_t peq : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(peq == 0 ? "target PEQ" : "post EQ");
        GridTab& g = grid(peq == 0 ? Hook::GridTarget : Hook::GridPostTarget);
        const char* member = peq == 0 ? "SetTarget" : "SetPostTarget";
        auto& set = S::correctionState().ZazSetup;
        const auto filters = [&] { return peq == 0 ? lastTarget().filters : lastPost().filters; };
        const auto& table = peq == 0 ? S::gridTables().TabEQTarget : S::gridTables().TabEQpostTarget;
        auto& held = peq == 0 ? set.target.filters : set.postEq.filters;
        held[0].on = false;

        typeRow(g, 0, "1000", "-3", "2");
        ASSERT_GE(filters().size(), 1u);
        EXPECT_EQ(filters()[0], (PeqFilter{true, 0, 1000, -3, 2}));
        EXPECT_EQ(table.LastRow, 0);
        EXPECT_EQ((peq == 0 ? w.UCLabelFileList : w.UCLabelFileListPPeq)->MyCaption, QStringLiteral("FLAT *"));

        // 1000.3 Hz at -3 dB shows as the row already does: the row is selected, nothing handed over.
        const int before = count(member);
        w.UCPlot1_SendPEQ(peq, 1, 0, 1000.3, -3.0);
        EXPECT_EQ(count(member), before);
        EXPECT_EQ(held[0].frequency, 1000.0);
        EXPECT_TRUE(g.row(0).RowSelected);
        // At -2.5 dB it changes: the filter holds 1000.3 while the row shows 1000; Q stays.
        w.UCPlot1_SendPEQ(peq, 1, 0, 1000.3, -2.5);
        EXPECT_EQ(count(member), before + 1);
        EXPECT_EQ(filters()[0], (PeqFilter{true, 0, 1000.3, -2.5, 2}));
        EXPECT_EQ(cell(g, 0, 0), QStringLiteral("1000"));
        EXPECT_EQ(table.Rows[0].Col1, "1000");
        // A typed edit of that row takes the row's text again: 1000.
        typeRow(g, 0, "1000", "-2.5", "4");
        EXPECT_EQ(filters()[0], (PeqFilter{true, 0, 1000, -2.5, 4}));
    }
}

TEST_F(TargetGrids, PeqRemovalMovesTheFiltersUpAndKeepsThemOn) {
    open();
    GridTab& g = grid(Hook::GridTarget);
    const auto& table = S::gridTables().TabEQTarget;
    auto& filters = S::correctionState().ZazSetup.target.filters;
    for (int16_t row = 0; row < 5; ++row) {
        if (row > 0) add(g);
        typeRow(g, row, QString::number(100 * (row + 1)), QString::number(-row - 1), "1");
    }
    pick(g, 2);
    remove(g, Answer::Yes);
    EXPECT_EQ(table.LastRow, 3);
    EXPECT_EQ(table.Rows[2].Col1, "400");
    EXPECT_EQ(table.Rows[3].Col1, "500");
    EXPECT_EQ(filters[2], (PeqFilter{true, 0, 400, -4, 1}));
    EXPECT_EQ(filters[3], (PeqFilter{true, 0, 500, -5, 1}));
    EXPECT_EQ(filters[4].gain, 0.0);
    EXPECT_EQ(lastTarget().filters, filters);
    add(g);
    EXPECT_EQ(table.LastRow, 4);
    EXPECT_EQ(table.Rows[3].Col1, "500") << "ADD overwrites nothing";

    // All of them: ten filters on at 0 dB, an empty grid.
    g.setSelection(-1);
    S::ClearRowFlags(S::gridTables().TabEQTarget);
    remove(g, Answer::Yes);
    EXPECT_EQ(table.LastRow, -1);
    ASSERT_EQ(lastTarget().filters.size(), 10u);
    for (const PeqFilter& f : lastTarget().filters) {
        EXPECT_TRUE(f.on);
        EXPECT_EQ(f.gain, 0.0);
    }
    EXPECT_TRUE(g.row(0).strCol1.isEmpty());
}

// The automatic bands a result delivers, listed as the delivery calls for them: fractions as
// percentages, bandwidths by exact value only, never more rows than the grid holds.
TEST_F(TargetGrids, AutomaticBandsFillTheirGridFromTheResult) {
    FrmWizZunfeld& w = open();
    auto& r = S::calcResults();
    r.AutoBandFreqMagn.clear(), r.AutoBandCorrMagn.clear(), r.AutoBandWidthMagn.clear();
    for (int i = 0; i < 12; ++i) {
        r.AutoBandFreqMagn.push_back(100.0 * (i + 1));
        r.AutoBandCorrMagn.push_back(i == 0 ? 0.25 : 1.0);
        r.AutoBandWidthMagn.push_back(i == 1 ? 1.0 / 3 : 0.166);
    }
    auto& table = S::gridTables().TabAutoZAZMagn;
    table.Rows[1].Col2 = "1/2";  // an exact third is none of the list's values: the label stays
    zaz::windowHooks().FillAutoCorrGrid(w, 0);
    const GridTab& g = grid(Hook::GridMagn);
    EXPECT_EQ(table.LastRow, 9);
    for (int16_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(g.row(i).RowAdded && g.row(i).RowEnabled);
        EXPECT_FALSE(g.row(i).RowSelected);
        EXPECT_EQ(g.row(i).strCol1, QString::number(100 * (i + 1)));
    }
    EXPECT_EQ(g.row(0).strCol3, QStringLiteral("25"));
    EXPECT_EQ(g.row(0).strCol2, QStringLiteral("1/6"));
    EXPECT_EQ(g.row(1).strCol2, QStringLiteral("1/2"));
    EXPECT_EQ(g.row(1).strCol3, QStringLiteral("100"));
    EXPECT_TRUE(grid(Hook::GridPhase).row(0).strCol1 != QStringLiteral("100")) << "the phase grid is not touched";

    // Fewer bands later: the rows beyond them are hidden with the default band's texts.
    r.AutoBandFreqMagn.resize(2), r.AutoBandCorrMagn.resize(2), r.AutoBandWidthMagn.resize(2);
    zaz::windowHooks().FillAutoCorrGrid(w, 0);
    EXPECT_EQ(table.LastRow, 1);
    EXPECT_FALSE(g.row(2).RowAdded);
    EXPECT_EQ(table.Rows[2], (S::ZazGridRow{"1000", "1/3", "100", 0, 0, 0}));
}

TEST_F(TargetGrids, SmoothingRangesByGridMenuAndLineDrag) {
    FrmWizZunfeld& w = open();
    GridTab& g = grid(Hook::GridSmoothMagn);
    auto& table = S::gridTables().TabSmoothMagn;
    const auto lastRows = [&] {
        platform::roomeq::SmoothingSettings last;
        for (const auto& entry : w.gAudio().gZaz()->journal())
            if (entry.member == "SetSmoothingMagn") last = std::get<platform::roomeq::SmoothingSettings>(entry.argument);
        return last.rows;
    };
    using Row = platform::roomeq::SmoothingRow;
    // The width cell's menu, as the user opens and picks it.
    const auto choose = [&](int16_t row, int item) {
        QTest::mousePress(g.Rows[size_t(row)].TextCol[2], Qt::LeftButton);
        QTest::mouseRelease(g.Rows[size_t(row)].TextCol[2], Qt::LeftButton);
        ASSERT_TRUE(w.SmothingOctMenu->isVisible());
        w.SmothingOctMenu->hide();
        w.SmothingOctMenu->actions()[item]->trigger();
    };
    ASSERT_EQ(table.LastRow, 0);
    choose(0, 3);
    EXPECT_EQ(lastRows(), (std::vector<Row>{{0, 24000, 0.333}})) << "\"1/3\" hands 0.333";
    EXPECT_EQ(count("SetSmoothingPhase"), 0) << "the menu edits only the grid that opened it";

    add(g);
    EXPECT_EQ(table.LastRow, 1);
    typeRow(g, 1, "1000", "2000", "");
    choose(1, 4);
    EXPECT_EQ(lastRows(), (std::vector<Row>{{0, 24000, 0.333}, {1000, 2000, 0.166}})) << "overlaps in row order";

    // A line drag on the selected row: a step within the same whole hertz hands nothing over.
    pick(g, 1);
    const int before = count("SetSmoothingMagn");
    w.UCPlot1_SendSmoothVal(0, 1, 1000.4, 2000);
    EXPECT_EQ(count("SetSmoothingMagn"), before);
    w.UCPlot1_SendSmoothVal(0, 1, 1500.4, 2000);
    EXPECT_EQ(table.Rows[1].Col1, "1500");
    EXPECT_EQ(lastRows().back(), (Row{1500, 2000, 0.166}));
    EXPECT_TRUE(g.row(1).RowSelected);

    // REMOVE: the selected row; the last one left comes back as 20..20000; all gives 0..24000.
    pick(g, 1);
    remove(g, Answer::Yes);
    EXPECT_EQ(lastRows(), (std::vector<Row>{{0, 24000, 0.333}}));
    pick(g, 0);
    remove(g, Answer::Yes);
    EXPECT_EQ(lastRows(), (std::vector<Row>{{20, 20000, 0}}));
    EXPECT_EQ(cell(g, 0, 1), QStringLiteral("20000"));
    w.GridSmooth_LostFocus(0);
    remove(g, Answer::Yes);
    EXPECT_EQ(lastRows(), (std::vector<Row>{{0, 24000, 0}}));
    EXPECT_EQ(table.LastRow, 0);
}

// (ADD, REMOVE, commit, AUTO) x (user, automatic): the mode after, the user rows, the band
// objects and what reached the engine.
TEST_F(TargetGrids, BandGridActionsInBothModes) {
    using platform::roomeq::CorrBand;
    FrmWizZunfeld& w = open();
    GridTab& g = grid(Hook::GridMagn);
    auto& range = S::correctionState().ZazSetup.corrRangeMagn;
    auto& user = S::gridTables().TabZAZMagn;
    const auto lastRange = [&] {
        platform::audio::CorrRangeParams last;
        for (const auto& entry : w.gAudio().gZaz()->journal())
            if (entry.member == "SetCorrRangeMagn") last = std::get<platform::audio::CorrRangeParams>(entry.argument);
        return last;
    };
    const auto percent = [&](int16_t row, const char* text) {
        QLineEdit* cell = g.Rows[size_t(row)].TextCol[2];
        cell->selectAll();
        QTest::keyClicks(cell, text);
        QTest::keyClick(cell, Qt::Key_Return);
    };
    struct Case {
        const char* what;
        bool automatic;
        std::function<void()> act;
        bool autoAfter;
        int16_t lastRow;
        std::vector<CorrBand> firstBands;  // bands 0.. as handed over
    };
    const CorrBand blank{1000, 1.0, 0.333};
    const Case cases[] = {
        {"ADD, user", false, [&] { add(g); }, false, 1, {{1000, 1.0, 0.333}, {1000, 1.0, 0.333}}},
        {"ADD, automatic", true, [&] { add(g); }, false, 2, {{200, 0.5, 0.5}, {400, 0.25, 0.166}, blank}},
        {"REMOVE, user", false, [&] { pick(g, 0); remove(g, Answer::Yes); }, false, 0, {{1000, 1.0, 0.333}}},
        {"REMOVE, automatic", true, [&] { pick(g, 0); remove(g, Answer::Yes); }, false, 0, {{400, 0.25, 0.166}}},
        {"commit, user", false, [&] { percent(0, "50"); }, false, 0, {{1000, 0.5, 0.333}}},
        {"commit, automatic", true, [&] { percent(1, "50"); }, false, 1, {{200, 0.5, 0.5}, {400, 0.5, 0.166}}},
        {"AUTO, user", false, [&] { QTest::mouseClick(g.LabelBtn[2], Qt::LeftButton); }, true, 0,
         {{1000, 1.0, 0.333}}},
        {"AUTO, automatic", true, [&] { QTest::mouseClick(g.LabelBtn[2], Qt::LeftButton); }, false, 0,
         {{1000, 1.0, 0.333}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The user's one default band, and the engine's two automatic ones.
        range.autoBands = false;
        range.bands.assign(10, CorrBand{});
        S::resetBandRows(user);
        FrmWizZunfeld::ShowGridRows(&g, user);
        g.BtnAutoCorr(false);
        auto& r = S::calcResults();
        r.AutoBandFreqMagn = {200, 400}, r.AutoBandCorrMagn = {0.5, 0.25}, r.AutoBandWidthMagn = {0.5, 0.166};
        if (c.automatic) {
            QTest::mouseClick(g.LabelBtn[2], Qt::LeftButton);
            ASSERT_TRUE(range.autoBands);
            EXPECT_EQ(g.row(1).strCol3, QStringLiteral("25"));
        }
        w.gAudio().gZaz()->clearJournal();
        c.act();
        EXPECT_EQ(range.autoBands, c.autoAfter);
        EXPECT_EQ(count("SetCorrRangeMagn"), 1);
        EXPECT_EQ(count("SetCorrRangePhase"), 0);
        const auto handed = lastRange();
        EXPECT_EQ(handed.autoBands, c.autoAfter);
        if (!c.autoAfter) {
            EXPECT_EQ(user.LastRow, c.lastRow);
        }
        ASSERT_GE(handed.bands.size(), c.firstBands.size());
        for (size_t i = 0; i < c.firstBands.size(); ++i) EXPECT_EQ(handed.bands[i], c.firstBands[i]) << "band " << i;
        // Rows not in use go over at amount 1.0.
        for (size_t i = size_t(user.LastRow + 1); i < handed.bands.size() && !c.autoAfter; ++i)
            EXPECT_EQ(handed.bands[i].amount, 1.0) << "band " << i;
    }
    // AUTO twice brings the user bands back as their objects hold them.
    range.bands[0] = {2000, 0.75, 1};
    QTest::mouseClick(g.LabelBtn[2], Qt::LeftButton);
    QTest::mouseClick(g.LabelBtn[2], Qt::LeftButton);
    EXPECT_EQ(g.row(0).strCol1, QStringLiteral("2000"));
    EXPECT_EQ(g.row(0).strCol2, QStringLiteral("1"));
    EXPECT_EQ(g.row(0).strCol3, QStringLiteral("75"));
}

TEST(GridEdits, PeqDragStepsChangeOnlyWhatTheRowShows) {
    const S::NumberText text = [](double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    struct Case {
        double frequency, gain;
        bool changes;
        const char* shownFrequency;
        const char* shownGain;
    };
    // From a row showing 1000 Hz and -3 dB; halves go to the even neighbour.
    const Case cases[] = {
        {1000.4, -3.04, false, "1000", "-3"}, {1000.5, -3.0, false, "1000", "-3"},
        {999.6, -2.96, false, "1000", "-3"},  {1001.5, -3.0, true, "1002", "-3"},
        {1000.3, -2.94, true, "1000", "-2.9"},
    };
    for (const Case& c : cases) {
        S::ZazGridTable table = S::makeGridTable(9);
        S::commitRow(table, 0, "1000", "-3", "2");
        PeqFilter filter{true, 0, 1000, -3, 2};
        EXPECT_EQ(S::peqDragStep(table, 0, filter, c.frequency, c.gain, text), c.changes) << c.frequency;
        EXPECT_EQ(table.Rows[0].Col1, c.shownFrequency) << c.frequency;
        EXPECT_EQ(table.Rows[0].Col2, c.shownGain) << c.frequency;
        const PeqFilter expected = c.changes ? PeqFilter{true, 0, c.frequency, c.gain, 2} : PeqFilter{true, 0, 1000, -3, 2};
        EXPECT_EQ(filter, expected);
    }
}

TEST(GridEdits, SmoothingRangesFromRows) {
    const auto& names = zaz::ModZAZPlotCalcolate::SmoothingFractionNames;
    const auto& octaves = zaz::ModZAZPlotCalcolate::SmoothingFractions;
    using Row = platform::roomeq::SmoothingRow;
    S::ZazGridTable table = S::makeGridTable(30);
    EXPECT_TRUE(S::smoothingFromRows(table, names, octaves).empty()) << "no valid row: the caller's default";
    S::commitRow(table, 0, "100", "1000,5", "1/3");
    S::commitRow(table, 1, "20", "200", "\xe5\x85\xb3");  // another language's OFF
    S::commitRow(table, 2, "50", "", "1/6");                 // no stop: no range
    S::appendRow(table);                                     // added, never committed
    EXPECT_EQ(S::smoothingFromRows(table, names, octaves), (std::vector<Row>{{100, 1000.5, 0.333}, {20, 200, 0}}));
}

}  // namespace
