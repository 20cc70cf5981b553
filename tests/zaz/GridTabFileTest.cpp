/*
 * Checks the session list's layout, scrolling, selection and signals. The fixture writes each
 * signal as a short text into one vector, so a test compares the order across different signals
 * and not just their number. Tests fill the list by clearing it, adding rows and finishing, then
 * click or call it and compare the recorded texts. They usually clear the vector first, because
 * filling reports a size change of its own.
 */
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "zaz/widgets/GridTabFile.h"
#include "zaz/widgets/UCvScroll.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::twipsGeometry;
using zaz::GridTabFile;

// The LISTEN page's session list as the window sets it up, every signal written down in order.
class SessionList : public ::testing::Test {
protected:
    // The list is initialised and shown before the connections are made, so whatever set-up sends
    // is not recorded.
    void SetUp() override {
        list.InitGrid(0, true);
        list.show();
        QObject::connect(&list, &GridTabFile::AutoSizeGrid, [this] { events.push_back("size"); });
        QObject::connect(&list, &GridTabFile::SendItemSelect, [this](int16_t i) { events.push_back("select " + std::to_string(i)); });
        QObject::connect(&list, &GridTabFile::SendCheckFile, [this](int16_t i, bool f) {
            events.push_back("check " + std::to_string(i) + (f ? " true" : " false"));
        });
        QObject::connect(&list, &GridTabFile::SendStoreFile, [this](int16_t i) { events.push_back("store " + std::to_string(i)); });
    }
    // The window's fill: everything out, rows 0..n-1 in, laid out.
    void fillRows(int n) {
        // The order matters: adding rows does not lay them out, and FinishAdd does that once at
        // the end with a single size signal.
        list.RemoveAllRow();
        for (int16_t i = 0; i < n; ++i) list.AddAllRowUsed(i, QString("Zaz %1").arg(i + 1), false, true, false);
        list.FinishAdd();
    }
    // The signals one selection sends: each row is first unchecked, then the chosen one is
    // checked, then it is reported as selected. For 4 rows and row 2 that makes six texts, from
    // "check 0 false" to "select 2".
    static std::vector<std::string> selection(int rows, int selected) {
        std::vector<std::string> expected;
        for (int i = 0; i < rows; ++i) expected.push_back("check " + std::to_string(i) + " false");
        expected.push_back("check " + std::to_string(selected) + " true");
        expected.push_back("select " + std::to_string(selected));
        return expected;
    }
    // Compares cache keys, so it asks whether the label shares the list's own checked picture,
    // without comparing pixels.
    bool showsChecked(int item) const {
        return list.Rows[size_t(item)].ImgCheckBox->picture().cacheKey() == list.ImgCheck[1].cacheKey();
    }

    GridTabFile list;
    std::vector<std::string> events;
};

TEST_F(SessionList, SizesFollowTheRowsInUse) {
    // A barMax of -1 means that no bar is needed; it then sits at 12730, far outside the 3255 wide
    // list. With a bar the maximum is rows less five, so 9 rows give 4. The height is the viewport
    // plus 60, so 5 rows give 1710.
    struct Case { int rows; double viewport, width, height, rectangle, label, barLeft; int barMax; };
    const Case cases[] = {
        {0, 1, 3255, 61, 3225, 2865, 12730, -1},
        {1, 330, 3255, 390, 3225, 2865, 12730, -1},
        {4, 1320, 3255, 1380, 3225, 2865, 12730, -1},
        {5, 1650, 3255, 1710, 3225, 2865, 12730, -1},
        {6, 1650, 3255, 1710, 2985, 2610, 3030, 1},
        {9, 1650, 3255, 1710, 2985, 2610, 3030, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        events.clear();
        fillRows(c.rows);
        EXPECT_EQ(events, std::vector<std::string>{"size"});
        EXPECT_DOUBLE_EQ(twipsGeometry(list.FrameBase).height(), c.viewport);
        EXPECT_DOUBLE_EQ(twipsGeometry(list.FrameMobile).height(), 330.0 * c.rows);
        EXPECT_DOUBLE_EQ(twipsGeometry(&list).width(), c.width);
        EXPECT_DOUBLE_EQ(twipsGeometry(&list).height(), c.height);
        EXPECT_DOUBLE_EQ(twipsGeometry(list.vScroll1).left(), c.barLeft);
        int shown = 0;
        for (size_t i = 0; i < list.Rows.size(); ++i) {
            shown += !list.Rows[i].FrameRow->isHidden();
            EXPECT_DOUBLE_EQ(twipsGeometry(list.Rows[i].ShapeCol1).width(), c.rectangle);
            EXPECT_DOUBLE_EQ(twipsGeometry(list.Rows[i].LabelFile).width(), c.label);
            // Rows out of use keep no particular place, so tops are checked for the rows in use
            // alone.
            if (i < size_t(c.rows)) {
                EXPECT_DOUBLE_EQ(twipsGeometry(list.Rows[i].FrameRow).top(), 330.0 * double(i));
            }
        }
        EXPECT_EQ(shown, c.rows);
        if (c.barMax >= 0) {
            EXPECT_EQ(list.vScroll1->ucmMax(), c.barMax);
            EXPECT_EQ(twipsGeometry(list.vScroll1), QRectF(3030, 0, 195, 1650));
        } else {
            EXPECT_EQ(list.vScroll1->ucmValue(), 0);
        }
    }
    fillRows(6);
    // One step moves the content up by one row height, 330 twips.
    list.ChangeVScroll(1);
    EXPECT_DOUBLE_EQ(twipsGeometry(list.FrameMobile).top(), -330);
    EXPECT_EQ(list.Rows[2].LabelFile->toolTip(), "Double Click to Store ZAZ");
}

TEST_F(SessionList, ARefillBringsTheScrollPositionWithinTheNewMaximum) {
    // Nine rows allow positions 0 to 4, and four steps reach the last.
    fillRows(9);
    for (int i = 0; i < 4; ++i) list.ChangeVScroll(1);
    ASSERT_EQ(list.vScroll1->ucmValue(), 4);
    // Seven rows allow at most 2, so position 4 comes down to 2 and the content to -660. Five rows
    // fit the viewport and bring it to 0.
    fillRows(7);
    EXPECT_EQ(list.vScroll1->ucmValue(), 2);
    EXPECT_DOUBLE_EQ(twipsGeometry(list.FrameMobile).top(), -660);
    fillRows(5);
    EXPECT_EQ(list.vScroll1->ucmValue(), 0);
    EXPECT_DOUBLE_EQ(twipsGeometry(list.FrameMobile).top(), 0);
}

TEST_F(SessionList, ScrollingStopsAtBothEnds) {
    fillRows(7);
    struct Case { int16_t step; int32_t position; };
    // The maximum is 2 here. The first step of -1 stays at 0, the third step of 1 stays at 2, and
    // a step of 0 changes nothing.
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{1, 2}, Case{1, 2}, Case{0, 2}, Case{-1, 1}}) {
        list.ChangeVScroll(c.step);
        EXPECT_EQ(list.vScroll1->ucmValue(), c.position);
        EXPECT_DOUBLE_EQ(twipsGeometry(list.FrameMobile).top(), -330.0 * c.position);
    }
    emit list.vScroll1->ValueChanged(2);  // the bar's own arrows
    EXPECT_DOUBLE_EQ(twipsGeometry(list.FrameMobile).top(), -660);
}

TEST_F(SessionList, AClickRewritesEveryMarkThenSelects) {
    fillRows(4);
    events.clear();
    QTest::mouseClick(list.Rows[2].LabelFile, Qt::LeftButton);
    EXPECT_EQ(events, selection(4, 2));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.row(int16_t(i)).checked, i == 2);
        EXPECT_EQ(list.row(int16_t(i)).selected, i == 2);
        EXPECT_EQ(showsChecked(i), i == 2);
        EXPECT_EQ(list.Rows[size_t(i)].ShapeCol1->borderColor(), i == 2 ? GridTabFile::kSelectedColor : GridTabFile::kBorderColor);
    }
    // A click on a box that is already checked is ignored, while a click on the name runs the
    // whole selection again.
    events.clear();
    QTest::mouseClick(list.Rows[2].ImgCheckBox, Qt::LeftButton);  // already checked
    EXPECT_TRUE(events.empty());
    QTest::mouseClick(list.Rows[2].LabelFile, Qt::LeftButton);  // the name selects again
    EXPECT_EQ(events, selection(4, 2));
    events.clear();
    QTest::mouseClick(list.Rows[0].ImgCheckBox, Qt::LeftButton);
    EXPECT_EQ(events, selection(4, 0));

    events.clear();
    // Sets the marks as a click does but does not report a selection, hence the last expected text
    // is taken off.
    list.SettaItemFocus(3);
    std::vector<std::string> quiet = selection(4, 3);
    quiet.pop_back();
    EXPECT_EQ(events, quiet);
    events.clear();
    // Removing the focus sends just the unchecks, one for each row.
    list.setRemoveFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"check 0 false", "check 1 false", "check 2 false", "check 3 false"}));
    EXPECT_FALSE(showsChecked(3));
}

TEST_F(SessionList, ADoubleClickSelectsTwiceThenAsksToStore) {
    fillRows(4);
    events.clear();
    // The window system delivers the first click, then the second press as the double click.
    QTest::mouseClick(list.Rows[1].LabelFile, Qt::LeftButton);
    QTest::mouseDClick(list.Rows[1].LabelFile, Qt::LeftButton);
    // Six texts for the first click, the same six for the second press, then the store request:
    // thirteen in all. The store must come last, when the row is already selected.
    std::vector<std::string> expected = selection(4, 1);
    const std::vector<std::string> again = selection(4, 1);
    expected.insert(expected.end(), again.begin(), again.end());
    expected.push_back("store 1");
    EXPECT_EQ(events, expected);
}

TEST_F(SessionList, WithoutEditingOnlyTheMarksAreCleared) {
    GridTabFile locked;
    locked.InitGrid(0, false);
    locked.show();
    // Row 1 starts checked, so the later clearing has a mark to remove.
    for (int16_t i = 0; i < 3; ++i) locked.AddAllRowUsed(i, QString("Zaz %1").arg(i), i == 1, true, i == 1);
    locked.FinishAdd();
    EXPECT_TRUE(locked.row(1).checked);
    QSignalSpy select(&locked, &GridTabFile::SendItemSelect), store(&locked, &GridTabFile::SendStoreFile),
        check(&locked, &GridTabFile::SendCheckFile);
    QTest::mouseClick(locked.Rows[0].LabelFile, Qt::LeftButton);
    QTest::mouseDClick(locked.Rows[0].LabelFile, Qt::LeftButton);
    QTest::mouseClick(locked.Rows[2].ImgCheckBox, Qt::LeftButton);
    EXPECT_EQ(select.count() + store.count() + check.count(), 0);
    // Both calls clear the three marks, which makes six check signals, all false; neither checks
    // its row or reports a selection.
    locked.setSelection(2);
    locked.SettaItemFocus(0);
    EXPECT_EQ(select.count(), 0);
    ASSERT_EQ(check.count(), 6);
    for (const auto& args : check) EXPECT_FALSE(args.at(1).toBool());
    for (int16_t i = 0; i < 3; ++i) EXPECT_FALSE(locked.row(i).checked);
}

TEST_F(SessionList, RenamingLaysNothingOut) {
    fillRows(3);
    list.RemoveAllRow();
    list.AddAllRowUsed(0, "Zaz 1", false, true, false);
    list.AddAllRowUsed(2, "Zaz 3", false, true, false);  // row 1 not in use
    list.FinishAdd();
    events.clear();
    // Row 1 is not in use, so its new name is stored while the row stays hidden. Index 9 is past
    // the last row and is ignored.
    list.RefreshName(1, "renamed");
    list.RefreshName(2, "Zaz 3 b");
    list.RefreshName(9, "no such row");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(list.row(1).name, "renamed");
    EXPECT_TRUE(list.Rows[1].FrameRow->isHidden());
    EXPECT_EQ(list.Rows[2].LabelFile->text(), "Zaz 3 b");
    // Row 2 is the second row in use, so it sits at 330 and not at 660.
    EXPECT_DOUBLE_EQ(twipsGeometry(list.Rows[2].FrameRow).top(), 330);
    list.SettaFocus(2);
    EXPECT_TRUE(events.empty());
}

TEST_F(SessionList, AnEmptyListIsOneTwipHighAndStillReportsItsSize) {
    fillRows(3);
    events.clear();
    // Clearing alone sends nothing; the size is reported when FinishAdd lays the list out. One
    // hidden row remains, so lastIndex is 0 and not -1.
    list.RemoveAllRow();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(list.lastIndex(), 0);
    EXPECT_EQ(list.Rows.size(), 1u);
    list.FinishAdd();
    EXPECT_EQ(events, std::vector<std::string>{"size"});
    EXPECT_DOUBLE_EQ(twipsGeometry(list.FrameBase).height(), 1);
    EXPECT_DOUBLE_EQ(twipsGeometry(&list).height(), 61);
    EXPECT_TRUE(list.Rows[0].FrameRow->isHidden());
}

}  // namespace
