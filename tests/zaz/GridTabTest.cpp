/*
 * Drives the eight edit grids inside a real, active window with mouse, keys, clipboard and focus
 * changes. Each test fills rows, acts on cells or buttons, and then compares three things: the
 * text a cell shows, the row the grid has stored, and the changes it reported. These differ on
 * purpose, since typed text stays pending until Enter or a focus change commits it, and a row is
 * reported when complete. The fixture collects the reported rows and the message boxes, and resets
 * the shared locale, language and popup state so that tests do not affect one another.
 */
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "tests/support/HandPointer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/zaz/GridHost.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/UCvScroll.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {

using platform::twipsGeometry;
using zaz::GridTab;
using zaztest::GridHost;

// One CurveChanged signal as received. Equality covers the row index and the three texts, so a
// single comparison also catches a change reported for the wrong row.
struct Committed {
    int16_t item;
    QString col1, col2, col3;
    bool operator==(const Committed&) const = default;
};

// GoogleTest finds this operator through the type's namespace and prints readable rows when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Committed& c) {
    return out << c.item << " " << c.col1.toStdString() << " | " << c.col2.toStdString() << " | "
               << c.col3.toStdString();
}

class Grids : public ::testing::Test {
protected:
    // The shared state is reset before the host is built, because the host takes its captions from
    // the language texts while it is constructed.
    void SetUp() override {
        platform::Locale::reset();
        zaz::installLangLookup({});
        zaz::PopupGridType() = 0;
        host = std::make_unique<GridHost>();
        host->show();
        host->activateWindow();
        // Stops the test if the window does not become active: without an active window, setFocus
        // gives a cell no keyboard focus and the tests on leaving a cell would mean nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        // Connected after the host has set the grids up, so only changes made from here on are
        // recorded.
        for (GridTab* grid : host->grids())
            QObject::connect(grid, &GridTab::CurveChanged, grid,
                             [this](int16_t item, const QString& a, const QString& b, const QString& c) {
                                 committed.push_back({item, a, b, c});
                             });
    }
    void TearDown() override {
        // The host goes first, while the vector its connections write to still exists; that vector
        // is declared after the host and would otherwise be destroyed before it.
        host.reset();
        platform::Locale::reset();
    }

    // The flag is a number, with -1 for true and 0 for false.
    void useComma(bool comma) { platform::Locale::state().DecimalCommaFlag = comma ? -1 : 0; }
    // Lets the cases be written with a point: "4.5" becomes "4,5" under the comma, while texts
    // such as "1/3" and "OFF" pass unchanged.
    static QString sep(const char* text) {
        return QString::fromLatin1(text).replace('.', platform::Locale::decimalSeparator());
    }
    // Columns count from 1 in these tests, like strCol1 to strCol3, while the cell array counts
    // from 0.
    static QLineEdit* cell(GridTab& grid, int item, int column) {
        return grid.Rows[size_t(item)].TextCol[size_t(column - 1)];
    }
    // Counts the rows marked as added, wherever they stand; they need not be the first ones.
    static int inUse(const GridTab& grid) {
        int n = 0;
        for (int16_t i = 0; i <= grid.nItemMax(); ++i) n += grid.row(i).RowAdded;
        return n;
    }
    // Rows 0..n-1 complete, the others out of use, laid out.
    static void fill(GridTab& grid, int n, const QString& c3 = QStringLiteral("1")) {
        // Goes through the whole table so that rows left by an earlier fill are taken out too. Row
        // 2, for example, gets "300" and "600".
        for (int16_t i = 0; i <= grid.nItemMax(); ++i) {
            if (i < n) grid.AddAllRowUsed(i, QString::number(100 * (i + 1)), QString::number(200 * (i + 1)), c3, true, true, false);
            else grid.RemoveRowNotUsed(i);
        }
        // The rows are laid out, and the buttons set, once after all of them have been changed.
        grid.refreshGrid();
    }
    // With everything selected, the first key replaces the old text. Empty keys therefore change
    // nothing, and a caller who wants an empty cell has to clear it.
    static void typeInto(QLineEdit* field, const QString& keys) {
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClicks(field, keys);
    }
    // The keyboard focus goes to a widget of the same window outside the grids.
    void leaveCell() { host->GridTabSession.Rows[0].LabelFile->setFocus(Qt::MouseFocusReason); }
    uint32_t borderOf(GridTab& grid, int item, int column) {
        return grid.Rows[size_t(item)].ShapeCol[size_t(column - 1)]->borderColor();
    }

    // Declared before the host and so destroyed after it.
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<GridHost> host;
    std::vector<Committed> committed;
};

// ---- set-up, layout, rows and buttons ----

TEST_F(Grids, TheEightGridsStartAsTheWindowSetsThemUp) {
    struct Case {
        const char* name;
        GridTab& grid;
        int rows;
        QStringList titles;
        QStringList firstRow;
        bool enabled;
        std::array<bool, 3> buttons;  // ADD, REMOVE, AUTO shown
        std::array<bool, 3> choice;   // locked cells
    };
    GridHost& h = *host;
    const QStringList blank{"", "", ""};
    // The grids stand in the order of GridHost::grids(), because the index also picks the entry of
    // autoSizeCalls. Those with a complete first row start enabled and selected; those with a
    // blank one do not.
    const Case cases[] = {
        {"segments", h.GridTargetSeg, 40, {"START", "STOP", "dB/Oct"}, blank, false, {true, true, false}, {false, false, false}},
        {"target PEQ", h.GridEQTarget, 10, {"FREQ", "GAIN", "Q"}, blank, false, {true, true, false}, {false, false, false}},
        {"post-EQ PEQ", h.GridEQpostTarget, 10, {"FREQ", "GAIN", "Q"}, blank, false, {true, true, false}, {false, false, false}},
        {"magnitude smoothing", h.GridSmoothMagn, 31, {"START", "STOP", "OCT"}, {"0", "24000", "OFF"}, true, {true, true, false}, {false, false, true}},
        {"phase smoothing", h.GridSmoothPhase, 31, {"START", "STOP", "OCT"}, {"0", "24000", "OFF"}, true, {true, true, false}, {false, false, true}},
        {"magnitude bands", h.GridZAZMagn, 10, {"FREQ", "BW", "ZAZ%"}, {"1000", "1/3", "100"}, true, {true, true, true}, {false, true, false}},
        {"phase bands", h.GridZAZPhase, 10, {"FREQ", "BW", "ZAZ%"}, {"1000", "1/3", "100"}, true, {true, true, true}, {false, true, false}},
        {"IIR filters", h.GridIIRZaz, 50, {"FREQ", "GAIN", "Q"}, blank, false, {false, false, false}, {true, true, true}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // nItemMax is the last valid index, one less than the number of rows.
        EXPECT_EQ(c.grid.nItemMax() + 1, c.rows);
        EXPECT_EQ(int(c.grid.Rows.size()), c.rows);
        for (size_t t = 0; t < 3; ++t) EXPECT_EQ(c.grid.Label1[t]->text(), c.titles[qsizetype(t)]);
        const zaz::GridRow& first = c.grid.row(0);
        EXPECT_EQ(QStringList({first.strCol1, first.strCol2, first.strCol3}), c.firstRow);
        for (int col = 1; col <= 3; ++col) EXPECT_EQ(cell(c.grid, 0, col)->text(), c.firstRow[col - 1]);
        EXPECT_TRUE(first.RowAdded);
        EXPECT_EQ(first.RowEnabled, c.enabled);
        EXPECT_EQ(first.RowSelected, c.enabled);
        EXPECT_EQ(inUse(c.grid), 1);
        EXPECT_FALSE(c.grid.Rows[0].FrameRow->isHidden());
        // One row of 330 twips plus 855 for what surrounds the rows.
        EXPECT_DOUBLE_EQ(twipsGeometry(&c.grid).height(), 1185);
        EXPECT_DOUBLE_EQ(twipsGeometry(&c.grid).width(), 3225);
        EXPECT_EQ(h.autoSizeCalls[i], 1);
        for (size_t b = 0; b < 3; ++b) {
            EXPECT_EQ(!c.grid.LabelBtn[b]->isHidden(), c.buttons[b]) << b;
            EXPECT_EQ(!c.grid.ShapeBtn[b]->isHidden(), c.buttons[b]) << b;
        }
        for (int col = 1; col <= 3; ++col) {
            EXPECT_EQ(cell(c.grid, 0, col)->isReadOnly(), c.choice[size_t(col - 1)]) << col;
            // Row 5 is not in use yet, so this shows that the cells of the whole table are
            // prepared at set-up and not when a row is added.
            EXPECT_EQ(cell(c.grid, 5, col)->focusPolicy() == Qt::StrongFocus, !c.choice[size_t(col - 1)]) << col;
            // Every cell that takes typing or opens a menu shows the hand; the read-only list the arrow.
            EXPECT_EQ(bool(testsupport::isHandPointer(cell(c.grid, 0, col)->cursor())), &c.grid != &h.GridIIRZaz) << col;
        }
        // No bar is needed for one row, so it is parked far to the right of the 3225 wide grid.
        EXPECT_DOUBLE_EQ(twipsGeometry(c.grid.VScroll1).left(), 12730);
    }
    EXPECT_EQ(h.GridEQTarget.LabelBtn[0]->text(), "ADD");
    EXPECT_EQ(h.GridEQTarget.LabelBtn[1]->text(), "REMOVE");
    EXPECT_EQ(h.GridZAZMagn.LabelBtn[2]->text(), "AUTO");
}

TEST_F(Grids, FiveRowsShowAtATimeAndTheBarComesWithTheSixth) {
    GridTab& grid = host->GridEQTarget;
    for (int n = 0; n <= 10; ++n) {
        SCOPED_TRACE(n);
        fill(grid, n);
        const bool bar = n >= 6;
        // An empty grid keeps the height of one row. Three rows give 990 + 855 = 1845, and from
        // five rows on it stays at 2505.
        EXPECT_DOUBLE_EQ(twipsGeometry(&grid).height(), 330.0 * std::clamp(n, 1, 5) + 855);
        EXPECT_DOUBLE_EQ(twipsGeometry(grid.FrameBase).height(), n == 0 ? 330 : 330.0 * std::min(n, 5));
        EXPECT_DOUBLE_EQ(twipsGeometry(grid.FrameMobile).height(), 330.0 * n);
        // The buttons follow the viewport: with three rows they sit at 300 + 990 + 120 = 1410.
        EXPECT_DOUBLE_EQ(twipsGeometry(grid.FrameBtn).top(), 300 + twipsGeometry(grid.FrameBase).height() + 120);
        EXPECT_DOUBLE_EQ(twipsGeometry(grid.FrameBase).width(), bar ? 2985 : 3225);
        EXPECT_DOUBLE_EQ(twipsGeometry(grid.VScroll1).left(), bar ? 3030 : 12730);
        if (bar) {
            EXPECT_EQ(grid.VScroll1->ucmMax(), n - 5);
            EXPECT_EQ(twipsGeometry(grid.VScroll1), QRectF(3030, 300, 165, 1650));
        }
        EXPECT_EQ(grid.scrollPosition(), 0);
        // The third column alone gives up the width the bar takes; the first keeps its 965 twips.
        EXPECT_DOUBLE_EQ(twipsGeometry(cell(grid, 0, 3)).width(), bar ? 840 : 1035);
        EXPECT_DOUBLE_EQ(twipsGeometry(grid.Rows[0].ShapeCol[2]).width(), bar ? 880 : 1095);
        EXPECT_DOUBLE_EQ(twipsGeometry(cell(grid, 0, 1)).width(), 965);
        for (int i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(twipsGeometry(grid.Rows[size_t(i)].FrameRow).top(), 330.0 * i);
    }
}

TEST_F(Grids, ASeventhRowAddedAtTheTopScrollsOneRowAndTheBarStopsAtItsEnds) {
    GridTab& grid = host->GridTargetSeg;
    // Six rows allow positions 0 and 1, and the fill leaves the list at the top.
    fill(grid, 6);
    ASSERT_EQ(grid.scrollPosition(), 0);
    QSignalSpy autoSize(&grid, &GridTab::AutoSizeGrid);
    grid.AddRow(6, "", "", "", true, false, false);
    EXPECT_EQ(autoSize.count(), 1);
    EXPECT_EQ(grid.VScroll1->ucmMax(), 2);
    // The maximum is now 2, yet the list moves by a single row and does not jump to the end.
    EXPECT_EQ(grid.scrollPosition(), 1);
    EXPECT_DOUBLE_EQ(twipsGeometry(grid.FrameMobile).top(), -330);  // rows 1..5 of the seven shown
    EXPECT_DOUBLE_EQ(twipsGeometry(grid.Rows[6].FrameRow).top(), 1980);

    grid.ChangeVScroll(1);
    EXPECT_EQ(grid.scrollPosition(), 2);
    EXPECT_DOUBLE_EQ(twipsGeometry(grid.FrameMobile).top(), -660);
    grid.ChangeVScroll(1);  // at the maximum
    grid.ChangeVScroll(0);
    EXPECT_EQ(grid.scrollPosition(), 2);
    // The row is sent again, as the window re-sends rows after a removal: still the last row.
    grid.AddRow(6, "1", "2", "3", true, true, false);
    EXPECT_EQ(grid.scrollPosition(), 2);
    EXPECT_DOUBLE_EQ(twipsGeometry(grid.FrameMobile).top(), -660);
    // One step more than needed, to show that the position stops at 0.
    for (int i = 0; i < 3; ++i) grid.ChangeVScroll(-1);
    EXPECT_EQ(grid.scrollPosition(), 0);
    EXPECT_DOUBLE_EQ(twipsGeometry(grid.FrameMobile).top(), 0);

    // The bar's own arrows move the list too.
    emit grid.VScroll1->ValueChanged(1);
    EXPECT_DOUBLE_EQ(twipsGeometry(grid.FrameMobile).top(), -330);
    // Fewer rows than the position allows bring the position down to the new maximum.
    grid.ChangeVScroll(1);
    // Six rows allow at most position 1, and four rows need no scrolling at all.
    fill(grid, 6);
    EXPECT_EQ(grid.scrollPosition(), 1);
    fill(grid, 4);
    EXPECT_EQ(grid.scrollPosition(), 0);
    EXPECT_DOUBLE_EQ(twipsGeometry(grid.FrameMobile).top(), 0);
}

TEST_F(Grids, ButtonsFollowTheRowsInUse) {
    GridTab& grid = host->GridEQTarget;  // rows 0..9
    struct Case { int rows; bool firstComplete; bool add, remove; };
    // ADD is off when all ten rows are in use. REMOVE is off when the single remaining row is
    // still incomplete; a single complete row can be removed.
    for (const Case& c : {Case{1, false, true, false}, Case{1, true, true, true}, Case{5, true, true, true},
                          Case{9, true, true, true}, Case{10, true, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, first complete " << c.firstComplete);
        fill(grid, c.rows);
        // Overwrites the row that the fill completed, since an incomplete first row is what turns
        // REMOVE off.
        if (!c.firstComplete) grid.AddAllRowUsed(0, "", "", "", true, false, false);
        grid.refreshGrid();
        EXPECT_EQ(grid.LabelBtn[0]->isEnabled(), c.add);
        EXPECT_EQ(grid.LabelBtn[1]->isEnabled(), c.remove);
    }
    // AddRow leaves REMOVE enabled even for a single blank row.
    fill(grid, 0);
    grid.AddRow(0, "", "", "", true, false, false);
    EXPECT_TRUE(grid.LabelBtn[1]->isEnabled());
    EXPECT_TRUE(grid.LabelBtn[0]->isEnabled());
    // A refresh applies the button rule again, and REMOVE goes off for the single blank row.
    grid.refreshGrid();
    EXPECT_FALSE(grid.LabelBtn[1]->isEnabled());
}

TEST_F(Grids, ButtonsReportPressesAndLeaveTheRowsToTheWindow) {
    GridTab& peq = host->GridEQTarget;
    QSignalSpy add(&peq, &GridTab::SendAddRow), remove(&peq, &GridTab::SendRemoveRow);
    QTest::mouseClick(peq.LabelBtn[1], Qt::LeftButton);  // disabled: a single blank row
    EXPECT_EQ(remove.count(), 0);
    QTest::mouseClick(peq.LabelBtn[0], Qt::LeftButton);
    EXPECT_EQ(add.count(), 1);
    // The press is only reported: the number of rows stays the same until the window itself adds
    // or removes one.
    EXPECT_EQ(inUse(peq), 1);
    fill(peq, 3);
    QTest::mouseClick(peq.LabelBtn[1], Qt::LeftButton);
    EXPECT_EQ(remove.count(), 1);
    EXPECT_EQ(inUse(peq), 3);

    GridTab& bands = host->GridZAZMagn;
    QSignalSpy autoCorr(&bands, &GridTab::SendAutoCorr);
    QTest::mouseClick(bands.LabelBtn[2], Qt::LeftButton);
    EXPECT_EQ(autoCorr.count(), 1);
    // The button's look is set by the caller; the click above just sent the signal.
    bands.BtnAutoCorr(true);
    EXPECT_EQ(bands.ShapeBtn[2]->fillColor(), 0x1CA0FAu);
    EXPECT_EQ(bands.ShapeBtn[2]->borderColor(), 0x1CA0FAu);
    bands.BtnAutoCorr(false);
    EXPECT_EQ(bands.ShapeBtn[2]->fillColor(), 0x646464u);
    EXPECT_EQ(bands.ShapeBtn[2]->borderColor(), 0x836352u);

    // A read-only grid with buttons still reports none.
    GridTab list(host.get());
    // The grid is a local with the host as its parent. It is destroyed at the end of the test,
    // before the host, and so leaves the host's children in time.
    list.InitGrid(9, "A", "B", "C", 0, 0, 0, 3, 10, 0, 10, 0, 10, 0, 0, "", "", "", false);
    list.show();
    QSignalSpy listAdd(&list, &GridTab::SendAddRow), listAuto(&list, &GridTab::SendAutoCorr);
    QTest::mouseClick(list.LabelBtn[0], Qt::LeftButton);
    QTest::mouseClick(list.LabelBtn[2], Qt::LeftButton);
    EXPECT_EQ(listAdd.count() + listAuto.count(), 0);
}

TEST_F(Grids, RemovingEveryRowLeavesTheFirstRowEachKindNeeds) {
    GridHost& h = *host;
    struct Case {
        const char* name;
        GridTab& grid;
        QStringList texts;
        bool complete;
        bool shown;
    };
    // Smoothing and correction grids get a complete default row back, which stays hidden until the
    // next refresh. The PEQ grid gets a blank row, shown at once.
    const Case cases[] = {
        {"PEQ", h.GridEQTarget, {"", "", ""}, false, true},
        {"smoothing", h.GridSmoothMagn, {"0", "24000", "OFF"}, true, false},
        {"correction bands", h.GridZAZMagn, {"1000", "1/3", "100"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills with the grid's own third text, so that a smoothing row holds "OFF" and a band row
        // "100".
        const QString third = c.grid.row(0).strCol3;
        fill(c.grid, 3, third);
        QSignalSpy autoSize(&c.grid, &GridTab::AutoSizeGrid);
        // With true, all the rows go and the index does not pick one.
        c.grid.RemoveRow(true, 0);
        EXPECT_GE(autoSize.count(), 1);
        const zaz::GridRow& first = c.grid.row(0);
        EXPECT_EQ(QStringList({first.strCol1, first.strCol2, first.strCol3}), c.texts);
        for (int col = 1; col <= 3; ++col) EXPECT_EQ(cell(c.grid, 0, col)->text(), c.texts[col - 1]);
        EXPECT_TRUE(first.RowAdded);
        EXPECT_EQ(first.RowEnabled, c.complete);
        EXPECT_EQ(inUse(c.grid), 1);
        // Checks the rows past the three filled ones as well, so that just the first is in use.
        for (int16_t i = 1; i <= c.grid.nItemMax(); ++i) EXPECT_FALSE(c.grid.row(i).RowAdded) << i;
        EXPECT_EQ(!c.grid.Rows[0].FrameRow->isHidden(), c.shown);
        EXPECT_DOUBLE_EQ(twipsGeometry(c.grid.FrameBase).height(), 330);
        EXPECT_FALSE(c.grid.LabelBtn[1]->isEnabled());
        EXPECT_TRUE(c.grid.LabelBtn[0]->isEnabled());
        c.grid.refreshGrid();
        EXPECT_FALSE(c.grid.Rows[0].FrameRow->isHidden());
    }
    // One row of several: the others keep their texts and REMOVE stays usable.
    fill(h.GridEQTarget, 3);
    // The rows after the removed one close the gap: row 2 keeps its index but moves up to 330.
    h.GridEQTarget.RemoveRow(false, 1);
    EXPECT_EQ(inUse(h.GridEQTarget), 2);
    EXPECT_EQ(h.GridEQTarget.row(0).strCol1, "100");
    EXPECT_DOUBLE_EQ(twipsGeometry(h.GridEQTarget.Rows[2].FrameRow).top(), 330);
    // Leaves row 0 as the only row. It is complete, so it keeps its texts and can still be
    // removed.
    h.GridEQTarget.RemoveRow(false, 2);
    EXPECT_EQ(h.GridEQTarget.row(0).strCol1, "100");  // the last complete row is not blanked
    EXPECT_TRUE(h.GridEQTarget.LabelBtn[1]->isEnabled());
}

TEST_F(Grids, ClicksSelectARowTheFirstColumnOnPressAndRelease) {
    GridTab& grid = host->GridEQTarget;
    fill(grid, 3);
    QSignalSpy select(&grid, &GridTab::SendItemSelect);
    struct Case { int item, column, events; };
    // A click in the first column is reported twice, in the other columns once. A handler of
    // SendItemSelect must therefore accept the same row again.
    for (const Case& c : {Case{1, 1, 2}, Case{2, 2, 1}, Case{0, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.item << " column " << c.column);
        select.clear();
        QTest::mouseClick(cell(grid, c.item, c.column), Qt::LeftButton);
        ASSERT_EQ(select.count(), c.events);
        for (const auto& args : select) EXPECT_EQ(args.at(0).value<int16_t>(), c.item);
        // Selection is exclusive: the other rows lose both the flag and the border colour in all
        // three cells.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(grid.row(int16_t(i)).RowSelected, i == c.item);
            for (int col = 1; col <= 3; ++col)
                EXPECT_EQ(borderOf(grid, i, col), i == c.item ? GridTab::kSelectedColor : GridTab::kBorderColor);
        }
    }
    select.clear();
    QTest::mousePress(cell(grid, 1, 2), Qt::RightButton);  // any button selects
    QTest::mouseRelease(cell(grid, 1, 2), Qt::RightButton);
    EXPECT_EQ(select.count(), 1);
    select.clear();
    // An index of -1 clears the selection without a signal, while selecting a row from code is
    // reported just like a click.
    grid.setSelection(-1);
    EXPECT_EQ(select.count(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(grid.row(int16_t(i)).RowSelected);
        EXPECT_EQ(borderOf(grid, i, 1), GridTab::kBorderColor);
    }
    grid.setSelection(2);
    EXPECT_EQ(select.count(), 1);
    // Takes the selection off this row silently, so the count stays at 1.
    grid.setRemoveFocus(2);
    EXPECT_FALSE(grid.row(2).RowSelected);
    EXPECT_EQ(borderOf(grid, 2, 3), GridTab::kBorderColor);
    EXPECT_EQ(select.count(), 1);
}

TEST_F(Grids, AReadOnlyGridOnlyShowsRows) {
    GridTab& grid = host->GridIIRZaz;
    for (int16_t i = 0; i < 3; ++i) grid.AddAllRowUsed(i, "1000", "-3", "2", true, true, false);
    grid.refreshGrid();
    QSignalSpy select(&grid, &GridTab::SendItemSelect);
    QTest::mouseClick(cell(grid, 1, 1), Qt::LeftButton);
    QTest::keyClicks(cell(grid, 1, 1), "5");
    QTest::keyClick(cell(grid, 1, 1), Qt::Key_Return);
    // Selecting from code has no effect here either; it is not just the mouse that is kept out.
    grid.setSelection(1);
    EXPECT_EQ(select.count(), 0);
    EXPECT_FALSE(grid.row(1).RowSelected);
    EXPECT_EQ(cell(grid, 1, 1)->text(), "1000");
    EXPECT_TRUE(committed.empty());
    EXPECT_TRUE(boxes.shown().empty());
    // A disabled frame disables the cells inside it, and Qt widgets ignore mouse and key events
    // while disabled.
    EXPECT_FALSE(grid.Rows[1].FrameRow->isEnabled());
}

TEST_F(Grids, AChangeHandlerRunsInsideTheCommitBeforeTheButtonRule) {
    GridTab& grid = host->GridEQTarget;  // one blank row: REMOVE disabled
    std::vector<std::string> order;
    // Starts as true, so the check below can only pass if the handler ran and saw the button
    // disabled.
    bool removeDuringHandler = true;
    QObject::connect(&grid, &GridTab::SendItemSelect, &grid, [&](int16_t) { order.push_back("select"); });
    QObject::connect(&grid, &GridTab::CurveChanged, &grid, [&](int16_t item, const QString&, const QString&, const QString&) {
        order.push_back("changed");
        removeDuringHandler = grid.LabelBtn[1]->isEnabled();
        // The handler changes the row while the commit is still running. "1000" has to survive, so
        // the commit must not write "990" back once the handler returns.
        grid.RefreshRow(item, "1000", "0", "1");  // the window writes back what it made of the row
        grid.setSelection(item);
    });
    // The first two cells are filled without keys or Enter; the commit from the third cell reads
    // their texts as they stand.
    cell(grid, 0, 1)->setText("990");
    cell(grid, 0, 2)->setText("0");
    typeInto(cell(grid, 0, 3), "1");
    QTest::keyClick(cell(grid, 0, 3), Qt::Key_Return);
    ASSERT_EQ(committed.size(), 1u);
    // The signal carries what was typed, not what the handler turned it into.
    EXPECT_EQ(committed[0], (Committed{0, "990", "0", "1"}));
    EXPECT_EQ(order, (std::vector<std::string>{"changed", "select"}));
    // The button rule runs after the handler: REMOVE is still disabled inside it and enabled once
    // the commit is over.
    EXPECT_FALSE(removeDuringHandler);
    EXPECT_TRUE(grid.LabelBtn[1]->isEnabled());
    EXPECT_EQ(cell(grid, 0, 1)->text(), "1000");
    EXPECT_EQ(grid.row(0).strCol1, "1000");
    EXPECT_TRUE(grid.row(0).RowEnabled);
    EXPECT_TRUE(grid.row(0).RowSelected);
}

// ---- cell editing ----

TEST_F(Grids, KeysAreTakenByColumnAndGridUnderBothSeparators) {
    GridHost& h = *host;
    // Typed puts the key's character into the cell, Separator puts in the user's own decimal
    // separator for either key, and Refused shows a box and brings back the stored text.
    enum Outcome { Typed, Separator, Refused };
    struct Case {
        const char* name;
        GridTab& grid;
        int column;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        char typed;
        Outcome outcome;
    };
    // A minus is taken where a column may go below zero, such as a gain or a slope, and also in
    // the stop columns. Escape and the Ctrl shortcuts are refused like letters.
    const Case cases[] = {
        {"PEQ freq digit", h.GridEQTarget, 1, Qt::Key_5, {}, '5', Typed},
        {"PEQ freq point", h.GridEQTarget, 1, Qt::Key_Period, {}, 0, Separator},
        {"PEQ freq comma", h.GridEQTarget, 1, Qt::Key_Comma, {}, 0, Separator},
        {"PEQ freq minus", h.GridEQTarget, 1, Qt::Key_Minus, {}, 0, Refused},
        {"PEQ freq letter", h.GridEQTarget, 1, Qt::Key_A, {}, 0, Refused},
        {"PEQ freq blank", h.GridEQTarget, 1, Qt::Key_Space, {}, 0, Refused},
        {"PEQ freq Escape", h.GridEQTarget, 1, Qt::Key_Escape, {}, 0, Refused},
        {"PEQ freq Ctrl+C", h.GridEQTarget, 1, Qt::Key_C, Qt::ControlModifier, 0, Refused},
        {"PEQ freq Ctrl+V", h.GridEQTarget, 1, Qt::Key_V, Qt::ControlModifier, 0, Refused},
        {"PEQ gain minus", h.GridEQTarget, 2, Qt::Key_Minus, {}, '-', Typed},
        {"PEQ Q minus", h.GridEQpostTarget, 3, Qt::Key_Minus, {}, 0, Refused},
        {"PEQ Q point", h.GridEQpostTarget, 3, Qt::Key_Period, {}, 0, Separator},
        {"segment start minus", h.GridTargetSeg, 1, Qt::Key_Minus, {}, 0, Refused},
        {"segment stop minus", h.GridTargetSeg, 2, Qt::Key_Minus, {}, '-', Typed},
        {"segment slope minus", h.GridTargetSeg, 3, Qt::Key_Minus, {}, '-', Typed},
        {"smoothing stop minus", h.GridSmoothPhase, 2, Qt::Key_Minus, {}, '-', Typed},
        {"smoothing start letter", h.GridSmoothPhase, 1, Qt::Key_X, {}, 0, Refused},
        {"band freq digit", h.GridZAZMagn, 1, Qt::Key_0, {}, '0', Typed},
        {"band percent minus", h.GridZAZMagn, 3, Qt::Key_Minus, {}, 0, Refused},
        {"band percent Escape", h.GridZAZPhase, 3, Qt::Key_Escape, {}, 0, Refused},
    };
    // Each case runs under both separators, as the point and comma keys must give the same result
    // whichever one the user has.
    for (bool comma : {false, true}) {
        useComma(comma);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (comma ? ", comma" : ", point"));
            // Sends the row again so that each case starts from known stored texts, whatever the
            // one before left behind.
            c.grid.AddRow(0, "1000", "3", "2", true, true, false);
            QLineEdit* field = cell(c.grid, 0, c.column);
            const QString stored = field->text();
            typeInto(field, "7");  // an edit pending before the key
            boxes.clear();
            QTest::keyClick(field, c.key, c.modifiers);
            switch (c.outcome) {
            case Typed: EXPECT_EQ(field->text(), QString("7") + QChar(c.typed)); break;
            case Separator: EXPECT_EQ(field->text(), QString("7") + (comma ? ',' : '.')); break;
            // The pending "7" is lost too: a refused key brings back the stored text, not the text
            // before the key.
            case Refused: EXPECT_EQ(field->text(), stored); break;
            }
            // Exactly one box for a refused key, and none for a key that was taken.
            if (c.outcome == Refused) {
                ASSERT_EQ(boxes.shown().size(), 1u);
                const platform::Message& box = boxes.shown()[0];
                EXPECT_EQ(box.text, "Wrong value");
                // Titled with the long header of the column typed into, which its tip shows.
                EXPECT_FALSE(box.title.isEmpty());
                EXPECT_EQ(box.title, c.grid.Label1[size_t(c.column - 1)]->toolTip());
                EXPECT_EQ(box.buttons, platform::Buttons::Ok);
                EXPECT_EQ(box.icon, platform::Icon::None);
            } else {
                EXPECT_TRUE(boxes.shown().empty());
            }
            EXPECT_TRUE(committed.empty());
            // Without this, the pending "7" would be committed when the next case moves the focus.
            field->setText(stored);  // nothing left pending for the next case's focus change
        }
    }
}

TEST_F(Grids, EnterAndLeaveClampAndCommitOnlyAChangedNumber) {
    GridHost& h = *host;
    // Enter and leaving a cell treat a number alike; they differ when the text is not one. Enter
    // then shows a box, while leaving quietly restores the stored text.
    enum Action { Enter, Leave };
    struct Case {
        const char* name;
        GridTab& grid;
        QStringList row;  // the stored row
        int column;
        const char* typed;  // keys; a point turns into the user's separator
        Action action;
        const char* shown;  // what the cell shows after, with a point for the separator
        bool box;
        QStringList committedRow;  // empty: nothing committed
    };
    const QStringList peq{"1000", "3", "2"}, seg{"100", "24000", "-3"};
    // Limits belong to the grid and column: 30000 becomes 24000 as a segment start but 20000 as a
    // PEQ frequency, and 0.05 becomes 0.1 as a Q. Clamping shows no box. What counts is the
    // clamped text: 3 becomes 20 in the last case, and since 20 is already stored, nothing is
    // committed.
    const Case cases[] = {
        {"empty on Enter", h.GridEQTarget, peq, 1, "", Enter, "1000", true, {}},
        {"empty on leave", h.GridEQTarget, peq, 1, "", Leave, "1000", false, {}},
        {"two separators on Enter", h.GridEQTarget, peq, 1, "1.2.3", Enter, "1000", true, {}},
        {"two separators on leave", h.GridEQTarget, peq, 2, "1.2.3", Leave, "3", false, {}},
        {"a lone minus on Enter", h.GridEQTarget, peq, 2, "-", Enter, "3", true, {}},
        {"above the maximum on Enter", h.GridTargetSeg, seg, 1, "30000", Enter, "24000", false, {"24000", "24000", "-3"}},
        {"above the maximum on leave", h.GridEQTarget, peq, 1, "30000", Leave, "20000", false, {"20000", "3", "2"}},
        {"below the minimum on Enter", h.GridEQTarget, peq, 1, "5", Enter, "20", false, {"20", "3", "2"}},
        {"below the minimum on leave", h.GridEQTarget, peq, 2, "-20", Leave, "-15", false, {"1000", "-15", "2"}},
        {"a fraction below the Q minimum", h.GridEQpostTarget, peq, 3, "0.05", Enter, "0.1", false, {"1000", "3", "0.1"}},
        {"a negative stop", h.GridSmoothMagn, {"0", "24000", "OFF"}, 2, "-5", Enter, "0", false, {"0", "0", "OFF"}},
        {"inside the limits", h.GridEQTarget, peq, 3, "4.5", Enter, "4.5", false, {"1000", "3", "4.5"}},
        {"unchanged on Enter", h.GridEQTarget, peq, 1, "1000", Enter, "1000", false, {}},
        {"unchanged on leave", h.GridEQTarget, peq, 1, "1000", Leave, "1000", false, {}},
        {"clamped to the stored text", h.GridZAZMagn, {"20", "1/3", "100"}, 1, "3", Enter, "20", false, {}},
    };
    for (bool comma : {false, true}) {
        useComma(comma);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (comma ? ", comma" : ", point"));
            QStringList row = c.row;
            // The stored row needs the user's separator as well, or it would not compare equal to
            // what the grid reports.
            for (QString& t : row) t = sep(t.toLatin1().constData());
            c.grid.AddRow(0, row[0], row[1], row[2], true, true, false);
            boxes.clear();
            committed.clear();
            QLineEdit* field = cell(c.grid, 0, c.column);
            typeInto(field, QString::fromLatin1(c.typed));
            // Sending no keys leaves the selected text in place, so the empty cases clear the
            // field here.
            if (std::string_view(c.typed).empty()) field->clear();
            if (c.action == Enter) QTest::keyClick(field, Qt::Key_Return);
            else leaveCell();
            EXPECT_EQ(field->text(), sep(c.shown));
            EXPECT_EQ(boxes.shown().size(), c.box ? 1u : 0u);
            if (c.committedRow.isEmpty()) {
                EXPECT_TRUE(committed.empty());
                // Without a commit the stored row must be untouched, even if the cell showed other
                // text for a while.
                EXPECT_EQ(c.grid.row(0).strCol1, row[0]);
                EXPECT_EQ(c.grid.row(0).strCol2, row[1]);
                EXPECT_EQ(c.grid.row(0).strCol3, row[2]);
            } else {
                const QStringList& r = c.committedRow;
                ASSERT_EQ(committed.size(), 1u);
                EXPECT_EQ(committed[0], (Committed{0, sep(r[0].toLatin1().constData()), sep(r[1].toLatin1().constData()),
                                                  sep(r[2].toLatin1().constData())}));
                // The stored row and the reported row have to agree, separator included.
                EXPECT_EQ(c.grid.row(0).strCol1, committed[0].col1);
                EXPECT_EQ(c.grid.row(0).strCol2, committed[0].col2);
                EXPECT_EQ(c.grid.row(0).strCol3, committed[0].col3);
            }
        }
    }
}

TEST_F(Grids, AStartAboveTheStopTakesTheStop) {
    GridHost& h = *host;
    GridTab& seg = h.GridTargetSeg;
    // A new, incomplete row: values typed into it are held in the cells until the third one
    // completes it.
    seg.AddRow(0, "", "", "", true, false, false);
    typeInto(cell(seg, 0, 1), "5000");
    // The start goes in first, so it cannot yet be compared with a stop.
    QTest::keyClick(cell(seg, 0, 1), Qt::Key_Return);
    typeInto(cell(seg, 0, 2), "1000");
    QTest::keyClick(cell(seg, 0, 2), Qt::Key_Return);
    EXPECT_TRUE(committed.empty());  // the slope is still empty
    typeInto(cell(seg, 0, 3), "-6");
    // The slope completes the row, and the start is now compared with the stop: 5000 is above 1000
    // and becomes 1000, in the cell, the stored row and the signal.
    QTest::keyClick(cell(seg, 0, 3), Qt::Key_Return);
    ASSERT_EQ(committed.size(), 1u);
    EXPECT_EQ(committed[0], (Committed{0, "1000", "1000", "-6"}));
    EXPECT_EQ(cell(seg, 0, 1)->text(), "1000");
    EXPECT_EQ(seg.row(0).strCol1, "1000");

    // A smoothing range: the row is complete once its fraction is chosen.
    GridTab& smooth = h.GridSmoothMagn;
    committed.clear();
    smooth.AddRow(1, "", "", "", true, false, false);
    typeInto(cell(smooth, 1, 1), "5000");
    QTest::keyClick(cell(smooth, 1, 1), Qt::Key_Return);
    typeInto(cell(smooth, 1, 2), "1000");
    // Leaves the cell this time, where the segment row above used Enter; the incomplete row is
    // held back in the same way.
    leaveCell();
    EXPECT_TRUE(committed.empty());
    QTest::mouseClick(cell(smooth, 1, 3), Qt::LeftButton);
    // Item 3 is "1/3". The menu choice completes the row and applies the same rule to start and
    // stop.
    h.SmothingOctMenuItem[3]->trigger();
    ASSERT_EQ(committed.size(), 1u);
    EXPECT_EQ(committed[0], (Committed{1, "1000", "1000", "1/3"}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Grids, ABlankSmoothingRowWithOnlyItsStartCommitsNothingAndShowsNothing) {
    GridTab& grid = host->GridSmoothPhase;
    grid.AddRow(1, "", "", "", true, false, false);
    typeInto(cell(grid, 1, 1), "200");
    QTest::keyClick(cell(grid, 1, 1), Qt::Key_Return);
    // Enter has already taken the number; leaving the cell afterwards must not report it or
    // complain about the two empty cells.
    leaveCell();
    EXPECT_TRUE(committed.empty());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(cell(grid, 1, 1)->text(), "200");  // typed, not stored
    EXPECT_EQ(grid.row(1).strCol1, "");
    EXPECT_FALSE(grid.row(1).RowEnabled);
}

TEST_F(Grids, BandwidthMenuOpensBelowTheCellAndAChangedChoiceCommits) {
    GridHost& h = *host;
    EXPECT_EQ(h.BWCorrMenuItem[0]->text(), "1 Oct");
    EXPECT_EQ(h.BWCorrMenuItem[3]->text(), "1/6 Oct");
    EXPECT_EQ(h.SmothingOctMenuItem[0]->text(), "OFF");
    EXPECT_EQ(h.SmothingOctMenuItem[7]->text(), "1/48");

    // twin is the PopupGridType value expected for the grid, and other is the grid of the pair
    // that must not change.
    struct Case { const char* name; GridTab& grid; int16_t twin; GridTab& other; };
    for (const Case& c : {Case{"magnitude", h.GridZAZMagn, 0, h.GridZAZPhase}, Case{"phase", h.GridZAZPhase, 1, h.GridZAZMagn}}) {
        SCOPED_TRACE(c.name);
        committed.clear();
        h.popups.clear();
        // Starts with the value of the other grid, so the check after the click proves that the
        // click itself set it.
        zaz::PopupGridType() = int16_t(1 - c.twin);
        const QString otherBandwidth = c.other.row(0).strCol2;
        std::vector<std::string> order;
        // Notes how many menus had been asked for when the selection arrived; 0 means that the row
        // was selected first.
        const auto selected = QObject::connect(&c.grid, &GridTab::SendItemSelect, &c.grid, [&](int16_t) {
            order.push_back("select " + std::to_string(h.popups.size()));
        });
        QTest::mouseClick(cell(c.grid, 0, 2), Qt::LeftButton);
        ASSERT_EQ(h.popups.size(), 1u);
        EXPECT_EQ(order, std::vector<std::string>{"select 0"});  // selected before the menu opens
        EXPECT_EQ(h.popups[0].menu, zaz::GridMenu::Bandwidth);
        // Just below the cell: left 1080, bottom 300 + 0 + 0 + 45 + 240 twips.
        EXPECT_EQ(h.popups[0].globalTopLeft, c.grid.mapToGlobal(QPoint(72, 39)));
        EXPECT_TRUE(h.BWCorrMenu->isVisible());
        EXPECT_EQ(zaz::PopupGridType(), c.twin);
        EXPECT_EQ(c.grid.menuRow(), 0);
        // Choosing the value already stored changes nothing and so commits nothing.
        h.BWCorrMenuItem[2]->trigger();  // "1/3", what the cell holds
        EXPECT_TRUE(committed.empty());
        // Triggered without opening the menu again: the grid still remembers the row in menuRow.
        h.BWCorrMenuItem[1]->trigger();
        ASSERT_EQ(committed.size(), 1u);
        EXPECT_EQ(committed[0], (Committed{0, "1000", "1/2", "100"}));
        EXPECT_EQ(cell(c.grid, 0, 2)->text(), "1/2");
        EXPECT_EQ(c.other.row(0).strCol2, otherBandwidth);  // the twin keeps its band
        h.BWCorrMenu->hide();
        // The handler refers to the vector of this round, which ends here, so it must not stay
        // connected.
        QObject::disconnect(selected);
    }
}

TEST_F(Grids, SmoothingMenuOfAScrolledRowOpensBelowThatRowsThirdCell) {
    GridHost& h = *host;
    GridTab& grid = h.GridSmoothPhase;
    // With row 0 out of use, a row's index and its place in the list differ: row 7 stands seventh,
    // not eighth.
    grid.RemoveRowNotUsed(0);
    for (int16_t i = 1; i <= 7; ++i) grid.AddAllRowUsed(i, QString::number(i * 100), QString::number(i * 200), "1/6", true, true, false);
    grid.refreshGrid();
    // Seven rows scroll by at most two, so this is the end of the list, where the last row is in
    // view.
    grid.ChangeVScroll(1);
    grid.ChangeVScroll(1);
    ASSERT_EQ(grid.scrollPosition(), 2);
    QTest::mouseClick(cell(grid, 7, 3), Qt::LeftButton);
    ASSERT_EQ(h.popups.size(), 1u);
    EXPECT_EQ(h.popups[0].menu, zaz::GridMenu::Smoothing);
    // Row 7 is the seventh in use (top 1980); left 2130, bottom 300 - 660 + 1980 + 30 + 240.
    EXPECT_EQ(h.popups[0].globalTopLeft, grid.mapToGlobal(QPoint(142, 126)));
    EXPECT_EQ(zaz::PopupGridType(), 1);
    h.SmothingOctMenuItem[5]->trigger();
    ASSERT_EQ(committed.size(), 1u);
    EXPECT_EQ(committed[0], (Committed{7, "700", "1400", "1/12"}));
    // The choice went to the phase grid alone; its magnitude twin keeps "OFF".
    EXPECT_EQ(h.GridSmoothMagn.row(0).strCol3, "OFF");
    h.SmothingOctMenu->hide();
}

// The refusal box of a real run: modal, it takes the focus to its own window and gives it back.
class FocusTakingBoxes final : public platform::MessageBoxes {
public:
    // Installed for as long as the object lives, so a block in the test decides how long refusals
    // go through it.
    FocusTakingBoxes(QWidget& owner) : m_owner(owner) { platform::installMessageBoxes(this); }
    ~FocusTakingBoxes() override { platform::installMessageBoxes(nullptr); }
    // Returns only after the focus has gone to the box's window and come back, so the cell loses
    // and regains the focus in the middle of the refusal.
    platform::Answer show(const platform::Message& message) override {
        shown.push_back(message);
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        box.hide();
        m_owner.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_owner));
        return platform::Answer::Ok;
    }
    // Has no parent and is therefore a window of its own; activating it takes the focus away from
    // the whole host window.
    QWidget box;
    std::vector<platform::Message> shown;

private:
    QWidget& m_owner;
};

TEST_F(Grids, OnlyTheFocusGoingToAnotherWidgetOfTheWindowLeavesACell) {
    GridTab& grid = host->GridEQTarget;
    grid.AddRow(0, "1000", "3", "2", true, true, false);
    QLineEdit* field = cell(grid, 0, 1);

    // The refusal box takes the focus while "10007" is pending: one box, nothing committed.
    {
        FocusTakingBoxes box(*host);
        // "10007" lies inside the limits and differs from the stored "1000", so it would be
        // committed if the box taking the focus counted as leaving the cell.
        typeInto(field, "10007");
        QTest::keyClick(field, Qt::Key_A);
        EXPECT_EQ(box.shown.size(), 1u);
        EXPECT_TRUE(committed.empty());
        EXPECT_EQ(field->text(), "1000");
    }
    // Another window, then a popup menu, take the focus from a pending edit.
    typeInto(field, "500");
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    // A popup menu takes the focus with a reason of its own, without another widget of the window
    // being chosen.
    host->SmothingOctMenu->popup(host->mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    host->SmothingOctMenu->hide();
    QApplication::processEvents();
    EXPECT_TRUE(committed.empty());
    // The edit survives both interruptions and is still pending, neither committed nor put back to
    // "1000".
    EXPECT_EQ(field->text(), "500");
    // The focus going to a widget of the window leaves the cell; the window hears of the focus
    // leaving the grid only when it goes outside.
    QSignalSpy lost(&grid, &GridTab::LostFocus);
    field->setFocus(Qt::MouseFocusReason);
    // Moving to the next cell commits the pending "500" but keeps the focus inside the grid, so
    // LostFocus is not sent.
    cell(grid, 0, 2)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(committed.size(), 1u);
    EXPECT_EQ(committed[0], (Committed{0, "500", "3", "2"}));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(lost.count(), 0);
    leaveCell();
    EXPECT_EQ(lost.count(), 1);
}

TEST_F(Grids, PastedTextPassesTheKeyChecksAndANonNumberNeverCommits) {
    GridHost& h = *host;
    struct Case {
        const char* name;
        GridTab& grid;
        int column;
        const char* pasted;
        const char* shown;  // with a point for the separator; nullptr: refused, stored text back
    };
    // Pasted text is judged as if typed into that column. "1,5" takes the user's separator under
    // either setting. "1-2" is accepted in a gain, where a minus is allowed, although it is not a
    // number; the commit has to stop it.
    const Case cases[] = {
        {"letters", h.GridEQTarget, 1, "12a", nullptr},
        {"a minus in a frequency", h.GridEQTarget, 1, "-5", nullptr},
        {"blanks", h.GridEQTarget, 3, "1 2", nullptr},
        {"either separator", h.GridEQTarget, 3, "1,5", "1.5"},
        {"a minus in a gain", h.GridEQTarget, 2, "-4", "-4"},
        {"a minus in a slope", h.GridTargetSeg, 3, "-12", "-12"},
        {"a minus inside", h.GridEQTarget, 2, "1-2", "1-2"},
    };
    for (bool comma : {false, true}) {
        useComma(comma);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (comma ? ", comma" : ", point"));
            c.grid.AddRow(0, "1000", "3", "2", true, true, false);
            boxes.clear();
            committed.clear();
            QLineEdit* field = cell(c.grid, 0, c.column);
            const QString stored = field->text();
            field->setFocus(Qt::MouseFocusReason);
            field->selectAll();
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            field->paste();  // what the context menu's Paste and a middle click do
            // A refused paste brings back the whole stored text; no part of the pasted text stays.
            EXPECT_EQ(field->text(), c.shown ? sep(c.shown) : stored);
            EXPECT_EQ(boxes.shown().size(), c.shown ? 0u : 1u);
            // Tries both ways to commit one after the other, so that text which is not a number
            // gets past neither.
            QTest::keyClick(field, Qt::Key_Return);
            leaveCell();
            for (const Committed& row : committed) {
                for (const QString& text : {row.col1, row.col2, row.col3})
                    EXPECT_TRUE(platform::Locale::numberOf(text).has_value()) << text.toStdString();
            }
            // Holds for "1-2" alone: it stayed in the cell after pasting, and the commit has to
            // put the stored text back.
            if (c.shown && !platform::Locale::numberOf(sep(c.shown))) {
                EXPECT_TRUE(committed.empty());
                EXPECT_EQ(field->text(), stored);
            }
        }
    }
}

TEST_F(Grids, TheHostPictureShowsTheGridsAndTheSelectedRow) {
    GridHost& h = *host;
    // Seven rows are more than the five shown, so this grid appears in the picture with its bar.
    fill(h.GridTargetSeg, 7);
    fill(h.GridEQTarget, 3);
    h.GridEQTarget.setSelection(1);
    for (int16_t i = 0; i < 12; ++i) h.GridIIRZaz.AddAllRowUsed(i, QString::number(50 * (i + 1)), "-3", "4", true, true, false);
    h.GridIIRZaz.refreshGrid();
    for (int16_t i = 0; i < 3; ++i) h.GridTabSession.AddAllRowUsed(i, QString("Zaz %1").arg(i + 1), false, true, false);
    h.GridTabSession.FinishAdd();
    h.GridTabSession.setSelection(1);
    const QImage picture = h.grab().toImage();
    // For people to look at, next to the test binary; never committed.
    picture.save(QDir::current().filePath(QStringLiteral("zaz-grid-host.png")));
    const platform::Shape* border = h.GridEQTarget.Rows[1].ShapeCol[0];
    // The middle of the left edge, turned into host coordinates, lies on the border line and away
    // from the corners.
    const QPoint edge = border->mapTo(&h, QPoint(0, border->height() / 2));
    // Read from the painted picture, so it checks that the selection colour reaches the screen and
    // is not merely stored in the shape.
    EXPECT_EQ(picture.pixelColor(edge), QColor(0xFA, 0xA0, 0x1C));
    const platform::Shape* plain = h.GridEQTarget.Rows[0].ShapeCol[0];
    EXPECT_EQ(picture.pixelColor(plain->mapTo(&h, QPoint(0, plain->height() / 2))), QColor(0x82, 0x81, 0x84));
    EXPECT_FALSE(h.GridTargetSeg.VScroll1->isHidden());
    EXPECT_TRUE(QRect(QPoint(0, 0), h.size()).contains(h.GridTargetSeg.VScroll1->mapTo(&h, QPoint(0, 0))));
}

}  // namespace
