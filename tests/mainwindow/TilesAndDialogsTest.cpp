/*
 * Exercises the add dialog, the device tiles, the edit windows and the connect dialog on a main
 * window with simulated devices behind it. Tests mostly call click and mouse handlers directly,
 * then compare the device table, the widgets, the message boxes and the frames a device received.
 * The add dialog is modal, so its input is queued before ImageAdd_Click and runs inside that call.
 * Tile places are twips derived from the grid position p, ten cells to a column: left is p / 10 *
 * 3165 + 100, top is p % 10 * 2240 + 60.
 */
#include "tests/mainwindow/MainWindowHarness.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/FrmAddDevice.h"
#include "editor/mainwindow/FrmConnect.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/TileProcedures.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QScreen>
#include <QToolTip>
#include <gtest/gtest.h>

#include <string>

namespace mainwindowtest {
namespace {

using namespace editor;

// Runs `fill` on the add dialog once it is up, then lets ImageAdd_Click return.
void whenAddDialogOpens(std::function<void(FrmAddDevice&)> fill) {
    // ImageAdd_Click blocks in the dialog's own event loop, and a timer of 0 ms fires there once
    // the dialog is up. It must be armed before the click. `fill` is captured by value because
    // this function has returned by the time it runs.
    QTimer::singleShot(0, [fill] {
        auto* dialog = qobject_cast<FrmAddDevice*>(QApplication::activeModalWidget());
        if (!dialog) { ADD_FAILURE() << "no add dialog"; return; }
        fill(*dialog);
        // Button 1 cancels. A dialog that refused its input, or whose `fill` left early on a
        // failed ASSERT, is still open here, and without this the click would not return and the
        // test would hang.
        if (dialog->isVisible()) dialog->LabelButton_Click(1);
    });
}

// `parts` must hold four entries. Setting the text also runs the boxes' own correction, as typing
// does, so a box may afterwards show something other than its part.
void typeAddress(FrmAddDevice& dialog, const QStringList& parts) {
    for (int i = 0; i < 4; ++i) dialog.TextSeveralIP[size_t(i)]->setText(parts[i]);
}

class AddDevice : public MainWindowSim {};

TEST_F(AddDevice, AnAddressTypedWithLeadingZerosIsStoredPlainAndGetsATile) {
    whenAddDialogOpens([](FrmAddDevice& d) {
        EXPECT_EQ(d.windowTitle(), "Add Device");
        EXPECT_EQ(d.LabelDevFix->text(), "NAXO XII");
        // The third part is typed as "000" and must be stored as 0. Otherwise the same address
        // could enter the list twice under two spellings, which the second dialog below tries.
        typeAddress(d, {"192", "168", "000", "7"});
        d.LabelButton_Click(0);
    });
    main->ImageAdd_Click();
    const DeviceRecord& r = Devices::record(1);
    EXPECT_EQ(r.InUse, -1);
    EXPECT_EQ(r.Address, "192.168.0.7");
    EXPECT_EQ(r.Kind, 0);
    EXPECT_EQ(r.Interface, 2);
    EXPECT_EQ(r.IsOnline, 0);
    EXPECT_TRUE(r.UniqueId.isEmpty());
    EXPECT_EQ(r.GridPosition, 0);
    const auto& info = DeviceImages::state().SatInfoBlocks[1];
    // The model name takes 16 bytes from offset 5 of the block and is padded with blanks: "NAXO
    // XII" has 8 letters, so 8 blanks follow.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(info.data()) + 5, 16), QByteArray("NAXO XII        "));
    ASSERT_NE(MainWindowState::state().DeviceTiles[1], nullptr);
    EXPECT_EQ(tile(1).LabelIp->text(), "192.168.0.7");
    EXPECT_EQ(tile(1).LabelStatus->text(), "Off-line");
    EXPECT_EQ(MainWindowState::state().LastIpAddress, (std::array<int16_t, 4>{192, 168, 0, 7}));
    // Adding a device must leave the line free and the polling running; a value other than 0 in
    // either would carry on after the dialog has closed.
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(globals().PollPaused, 0);

    whenAddDialogOpens([](FrmAddDevice& d) {
        typeAddress(d, {"192", "168", "0", "7"});
        d.LabelButton_Click(0);
        // A refused address leaves the dialog open for another try, and the helper then cancels
        // it. Slot 2 stays free, which is checked after the click.
        EXPECT_TRUE(d.isVisible());
    });
    main->ImageAdd_Click();
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().text, "IP address already on the list!");
    EXPECT_EQ(Devices::record(2).InUse, 0);
}

TEST_F(AddDevice, AnEmptyPartIsRefusedAndNothingIsWritten) {
    whenAddDialogOpens([](FrmAddDevice& d) {
        typeAddress(d, {"10", "", "0", "7"});
        d.LabelButton_Click(0);
        EXPECT_TRUE(d.isVisible());
    });
    main->ImageAdd_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "IP address not correct");
    EXPECT_EQ(boxes.shown()[0].title, "Add");
    EXPECT_EQ(Devices::record(1).InUse, 0);
}

TEST_F(AddDevice, TypedPartsAreCorrectedAsTheyChange) {
    whenAddDialogOpens([](FrmAddDevice& d) {
        // Each part is pulled to the nearest value its box allows. The first may not be 0 and
        // becomes 1, the last may not be 255 and becomes 254, and between them 256 becomes 255 and
        // -3 becomes 0. Text that is no number, such as "x1", empties the box.
        typeAddress(d, {"0", "256", "-3", "255"});
        EXPECT_EQ(d.TextSeveralIP[0]->text(), "1");
        EXPECT_EQ(d.TextSeveralIP[1]->text(), "255");
        EXPECT_EQ(d.TextSeveralIP[2]->text(), "0");
        EXPECT_EQ(d.TextSeveralIP[3]->text(), "254");
        d.TextSeveralIP[1]->setText("x1");
        EXPECT_EQ(d.TextSeveralIP[1]->text(), "");
    });
    main->ImageAdd_Click();
}

TEST_F(AddDevice, TwoUsbDevicesMayBeAddedAndCancelKeepsTheLastChoices) {
    // USB devices share the one address text "USB", so the check for duplicates that network
    // addresses go through must not stop the second. It gets grid position 10, the top cell of the
    // next column.
    for (int i = 0; i < 2; ++i) {
        whenAddDialogOpens([](FrmAddDevice& d) {
            d.Option2_Click(0);
            EXPECT_FALSE(d.Frame1[0]->isVisible());
            d.LabelButton_Click(0);
        });
        main->ImageAdd_Click();
    }
    EXPECT_EQ(Devices::record(1).Address, "USB");
    EXPECT_EQ(Devices::record(2).Address, "USB");
    EXPECT_EQ(Devices::record(2).Interface, 0);
    EXPECT_EQ(Devices::record(2).GridPosition, 10);

    whenAddDialogOpens([](FrmAddDevice& d) {
        EXPECT_TRUE(d.Option2[0]->isChecked());  // the mode last clicked
        // The mode is remembered at the click, so the next dialog opens with it even though this
        // one is cancelled. The typed address is remembered by adding, and is therefore lost here.
        d.Option2_Click(1);
        typeAddress(d, {"10", "1", "1", "9"});
        d.LabelButton_Click(1);
    });
    main->ImageAdd_Click();
    EXPECT_EQ(Devices::record(3).InUse, 0);
    EXPECT_EQ(MainWindowState::state().DeviceTiles[3], nullptr);
    whenAddDialogOpens([](FrmAddDevice& d) {
        EXPECT_TRUE(d.Option2[1]->isChecked());
        EXPECT_EQ(d.TextSeveralIP[3]->text(), "100");  // the address last added, not the one typed
    });
    main->ImageAdd_Click();
}

TEST_F(AddDevice, ADottedAddressTypedIntoTheFirstBoxFillsTheFourBoxes) {
    whenAddDialogOpens([](FrmAddDevice& d) {
        d.Option2_Click(1);
        // Keyboard focus needs an active window, so the test waits for activation before it sets
        // the focus and sends keys.
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.TextSeveralIP[0]->setFocus();
        d.TextSeveralIP[0]->selectAll();
        // Each key goes where the focus is, as from a keyboard.
        for (const QChar c : QStringLiteral("127.0.0.9")) {
            // Asked anew for each key, because a dot moves the focus to the next box. Sending all
            // keys to the first box would bypass that step.
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c.toLatin1());
        }
        EXPECT_EQ(d.TextSeveralIP[0]->text(), "127");
        EXPECT_EQ(d.TextSeveralIP[1]->text(), "0");
        EXPECT_EQ(d.TextSeveralIP[2]->text(), "0");
        EXPECT_EQ(d.TextSeveralIP[3]->text(), "9");
        d.LabelButton_Click(0);
    });
    main->ImageAdd_Click();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(Devices::record(1).Address, "127.0.0.9");
}

// A click into a box puts the cursor there: the keys typed next land in it and Add takes them.
TEST_F(AddDevice, AClickIntoABoxTakesTheKeysTypedNext) {
    whenAddDialogOpens([](FrmAddDevice& d) {
        d.Option2_Click(1);
        typeAddress(d, {"10", "0", "0", "5"});
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QLineEdit* box = d.TextSeveralIP[3];
        // What lies under the box's middle is what a click there reaches.
        const QPoint middle = box->mapTo(&d, box->rect().center());
        QWidget* hit = d.childAt(middle);
        ASSERT_EQ(hit, box) << (hit ? hit->objectName().toStdString() : std::string("nothing"));
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->rect().center());
        EXPECT_EQ(QApplication::focusWidget(), box);
        // Selecting the old text makes the keys replace it; otherwise "42" would be added to the 5
        // that is already there.
        box->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "42");
        EXPECT_EQ(box->text(), "42");
        d.LabelButton_Click(0);
    });
    main->ImageAdd_Click();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(Devices::record(1).Address, "10.0.0.42");
}

TEST_F(AddDevice, APartThatIsNoWholeNumberIsRefused) {
    // These three start with a digit and could pass as 1, 2 or 100 under a lenient reading of
    // numbers. The record is checked in each pass, so slot 1 must still be free for the next one.
    for (const char* typed : {"1.9", "2,5", "1e2"}) {
        SCOPED_TRACE(typed);
        whenAddDialogOpens([typed](FrmAddDevice& d) {
            d.Option2_Click(1);
            typeAddress(d, {QString::fromLatin1(typed), "0", "0", "2"});
            d.LabelButton_Click(0);
            EXPECT_TRUE(d.isVisible());
        });
        main->ImageAdd_Click();
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_EQ(boxes.shown().back().text, "IP address not correct");
        EXPECT_EQ(Devices::record(1).InUse, 0);
    }
}

TEST_F(AddDevice, TheDialogOffersOnlyCloseAndShowsItsWholeTitle) {
    whenAddDialogOpens([](FrmAddDevice& d) {
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::CustomizeWindowHint));
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_GE(d.width(), platform::titleBarWidth(d.windowTitle()));
        for (QWidget* child : d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // A child that is a window of its own has its geometry in screen coordinates, which
            // cannot be compared with the dialog's rectangle.
            if (!child->isWindow()) {
                EXPECT_TRUE(d.rect().contains(child->geometry())) << child->objectName().toStdString();
            }
        }
    });
    main->ImageAdd_Click();
}

TEST_F(AddDevice, WithAllSlotsInUseNoDialogOpens) {
    // Slots count from 1, so the loop includes kMaxDevices itself. No helper is armed for the
    // click: the refusal has to come before a dialog opens.
    for (int16_t d = 1; d <= kMaxDevices; ++d) Devices::record(d).InUse = -1;
    main->ImageAdd_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Can't add device, max 24 devices");
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Information);
}

TEST_F(AddDevice, TheModelMenuOffersKindZeroOnly) {
    // The dialog is built here without ImageAdd_Click, so the slot and the dialog pointer that the
    // menu handlers use are set by hand.
    MainWindowState::state().AddDeviceSlot = 1;
    FrmAddDevice dialog;
    MainWindowState::state().AddDeviceDialog = &dialog;
    // Items 1 to 32 are added visible, beside item 0, so that the check below shows LabelDev_Click
    // hiding each of them.
    for (int n = 1; n <= 32; ++n) main->GenericMenuItem.push_back(main->GenericMenu->addAction(""));
    dialog.LabelDev_Click();
    EXPECT_TRUE(main->GenericMenuItem[0]->isVisible());
    EXPECT_EQ(main->GenericMenuItem[0]->text(), "NAXO XII");
    EXPECT_TRUE(main->GenericMenuItem[0]->isChecked());
    for (int n = 1; n <= 32; ++n) EXPECT_FALSE(main->GenericMenuItem[size_t(n)]->isVisible());
    main->GenericMenu->hide();
    main->GenericMenuItem_Click(0);
    EXPECT_EQ(MainWindowState::state().ChosenKind, 0);
    // The dialog lives on this function's stack; the shared pointer must be cleared before it is
    // destroyed.
    MainWindowState::state().AddDeviceDialog = nullptr;
}

class TileWindow : public MainWindowSim {};

TEST_F(TileWindow, DroppingOnAnotherTileSwapsTheCellsAndBothEndOnTheirPlaces) {
    addOfflineDevice(1, 0, "127.0.0.2");
    addOfflineDevice(2, 1, "127.0.0.3");
    ASSERT_EQ(Devices::record(1).GridPosition, 0);
    ASSERT_EQ(Devices::record(2).GridPosition, 10);
    FrmDevice& one = tile(1);
    // The handlers take the pointer's place, and the tile moves by the difference: 3300 to the
    // right and 40 down. From left 100 that is 3400, closest to column 1 at 3265, where tile 2
    // lies.
    one.LabelMoveFrm_MouseDown(Qt::LeftButton, 300, 120);
    one.LabelMoveFrm_MouseMove(Qt::LeftButton, 300 + 3300, 120 + 40);
    one.LabelMoveFrm_MouseUp(Qt::LeftButton, 300 + 3300, 120 + 40);
    EXPECT_EQ(Devices::record(1).GridPosition, 10);
    EXPECT_EQ(Devices::record(2).GridPosition, 0);
    // Both tiles end exactly on their cells, not where the pointer let go: the remaining 135 to
    // the right and 40 down are dropped.
    EXPECT_EQ(one.tileTop(), 60);
    EXPECT_EQ(one.tileLeft(), 3165 + 100);
    EXPECT_EQ(tile(2).tileTop(), 60);
    EXPECT_EQ(tile(2).tileLeft(), 100);
}

TEST_F(TileWindow, DroppingOnAFreeCellMovesThereAndOnItsOwnCellStays) {
    addOfflineDevice(1, 0, "127.0.0.2");
    FrmDevice& one = tile(1);
    one.LabelMoveFrm_MouseDown(Qt::LeftButton, 0, 0);
    // A shift of 2300 down is nearest to one row of 2240, so the tile goes to row 1 of column 0,
    // position 1. The second drag, by 10 each way, stays within that cell and must snap back.
    one.LabelMoveFrm_MouseMove(Qt::LeftButton, 100, 2300);
    one.LabelMoveFrm_MouseUp(Qt::LeftButton, 100, 2300);
    EXPECT_EQ(Devices::record(1).GridPosition, 1);
    EXPECT_EQ(one.tileTop(), 2240 + 60);
    one.LabelMoveFrm_MouseDown(Qt::LeftButton, 0, 0);
    one.LabelMoveFrm_MouseMove(Qt::LeftButton, 10, 10);
    one.LabelMoveFrm_MouseUp(Qt::LeftButton, 10, 10);
    EXPECT_EQ(Devices::record(1).GridPosition, 1);
    EXPECT_EQ(one.tileTop(), 2240 + 60);
    EXPECT_EQ(one.tileLeft(), 100);
}

TEST_F(TileWindow, TheDeviceAreaScrollsToATileBeyondItsEdgeAndDropsKeepTheirCells) {
    main->show();
    main->resize(900, 600);
    // Layout and scroll range are settled in the event loop, so pending events are run after each
    // change before geometry is read.
    QApplication::processEvents();
    QMdiArea* area = main->MdiArea;
    addOfflineDevice(1, 0, "127.0.0.2");
    addOfflineDevice(2, 0, "127.0.0.3");
    FrmDevice& far = tile(2);
    // Dropped onto the last column, well beyond the right edge of a 900-pixel window.
    far.LabelMoveFrm_MouseDown(Qt::LeftButton, 0, 0);
    // Tile 2 starts at left 3265, so this drag reaches 33265, past the last column at 9 * 3165 +
    // 100 = 28585. It must end in that column, at position 90.
    far.LabelMoveFrm_MouseMove(Qt::LeftButton, 30000, 0);
    far.LabelMoveFrm_MouseUp(Qt::LeftButton, 30000, 0);
    QApplication::processEvents();
    ASSERT_EQ(Devices::record(2).GridPosition, 90);
    QScrollBar* bar = area->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    QWidget* frame = far.parentWidget();
    EXPECT_TRUE(area->viewport()->rect().contains(frame->geometry())) << frame->geometry().x();
    EXPECT_TRUE(far.ImgWinBtn->isVisible());
    // Placed while scrolled, a tile still lands on its own cell of the area.
    DeviceGrid::PlaceDeviceWindow(1);
    // A tile's frame is placed relative to the visible part of the area, so x is smaller by the
    // scrolled distance. Adding the bar's value gives the place in the whole area, which must be
    // that of cell 0.
    EXPECT_EQ(tile(1).parentWidget()->x() + bar->value(), platform::twips(100));
    bar->setValue(0);
    QApplication::processEvents();
    EXPECT_EQ(tile(1).parentWidget()->x(), platform::twips(100));
    EXPECT_EQ(frame->x(), platform::twips(28485 + 100));
}

TEST_F(TileWindow, TheLongestAddressAndIdAreShownWhole) {
    addOfflineDevice(1, 0, "127.0.0.2");
    DeviceRecord& r = Devices::record(1);
    // Fifteen characters are the most an IPv4 address can have, and F stands in all twelve places
    // of the id, so the label widths are tried with long texts.
    r.Address = "192.168.100.200";
    r.UniqueId = "FFFFFFFFFFFF";
    Tiles::PrintDeviceInfo(1);
    for (QLabel* label : {tile(1).LabelIp, tile(1).LabelUID})
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
    r.UniqueId = "0A0B0C0D0E0F";
    // The id is also printed by this second, narrower call, so its fit is checked again after a
    // change of the record.
    Tiles::PrintDeviceIdentity(1);
    EXPECT_LE(tile(1).LabelUID->fontMetrics().horizontalAdvance("0A0B0C0D0E0F"), tile(1).LabelUID->width());
    // Clear of the tile's right border.
    QLabel* uid = tile(1).LabelUID;
    EXPECT_LE(uid->x() + uid->fontMetrics().horizontalAdvance("FFFFFFFFFFFF"), tile(1).width() - 3);
}

// The "LINK" caption and its lamps lie on plain ground, never over the model's drawing: each
// pixel the picture shows under them is the background of its row.
TEST_F(TileWindow, TheLinkCaptionLiesBesideTheModelsDrawing) {
    struct Case {
        int16_t slot;
        uint8_t kind;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 5}, Case{4, 7}}) {
        SCOPED_TRACE(int(c.kind));
        addOfflineDevice(c.slot, c.kind, "127.0.0." + std::to_string(c.slot + 1));
        FrmDevice& t = tile(c.slot);
        // Kind 1 has the SUB link frame and caption 0, the other kinds tried here the SAT frame
        // and caption 1. The frame's rectangle is cut to the picture's, so pixels outside the
        // picture are not read.
        QWidget* frame = c.kind == 1 ? t.FrameLinkSub : t.FrameLinkSat;
        const QRect link = frame->geometry().intersected(t.ImageDevice->geometry());
        ASSERT_FALSE(link.isEmpty()) << "the model's own link frame lies on the tile";
        const QImage picture = t.ImageDevice->grab().toImage();
        const QRect caption = t.LabelLinkGroup[c.kind == 1 ? 0 : 1]->geometry().translated(frame->pos());
        ASSERT_TRUE(link.contains(caption.center()));
        int drawn = 0;
        for (int y = link.top(); y <= link.bottom(); ++y)
            for (int x = link.left(); x <= link.right(); ++x)
                if (picture.pixel(x, y) != picture.pixel(1, y)) ++drawn;
        EXPECT_EQ(drawn, 0);
    }
}

// Tips of the tile's light-on-dark labels are dark text on a pale ground, as elsewhere.
TEST_F(TileWindow, LabelToolTipsKeepTheirOwnColours) {
    addOfflineDevice(1, 0, "127.0.0.2");
    tile(1).show();
    for (QLabel* label : {static_cast<QLabel*>(tile(1).LabelUID), static_cast<QLabel*>(tile(1).LabelStatus)}) {
        SCOPED_TRACE(label->objectName().toStdString());
        QToolTip::showText(label->mapToGlobal(QPoint(2, 2)), label->toolTip(), label);
        QApplication::processEvents();
        QWidget* tip = nullptr;
        // The tip is a top-level widget of Qt's own, whose class is not public, so it is found by
        // its class name among the visible windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
        ASSERT_NE(tip, nullptr);
        const QImage drawn = tip->grab().toImage();
        int dark = 0;
        int light = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const int v = qGray(drawn.pixel(x, y));
                // Grey values from 80 to 200, such as the smoothed edges of letters, count as
                // neither dark nor light.
                dark += v < 80 ? 1 : 0;
                light += v > 200 ? 1 : 0;
            }
        EXPECT_GT(light, drawn.width() * drawn.height() / 2);  // a pale ground
        EXPECT_GT(dark, 10);                                    // dark text on it
        QToolTip::hideText();
        QApplication::processEvents();
    }
}

// Both choices of a dialog show their ring; only the chosen one is filled.
TEST_F(TileWindow, UnchosenOptionsShowTheirRing) {
    addOfflineDevice(1, 0, "127.0.0.2");
    MainWindowState::state().ConnectDeviceIndex = 1;
    FrmConnect dialog;
    dialog.show();
    QApplication::processEvents();
    // Counts the pixels near a colour in the first 16 columns, where the button's ring lies, so
    // that its caption is left out. The three channel differences are added up and must stay below
    // 60, which lets slightly blended pixels count.
    auto ringPixels = [](QRadioButton* option, QColor colour) {
        const QImage drawn = option->grab().toImage();
        int n = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < std::min(16, drawn.width()); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                             std::abs(c.blue() - colour.blue()) < 60 ? 1 : 0;
            }
        return n;
    };
    const QColor chosen(0xFA, 0xA0, 0x1C);
    const QColor other(0xE0, 0xE0, 0xE0);
    const int filled = ringPixels(dialog.OptionModeConnect[1], chosen);
    const int ring = ringPixels(dialog.OptionModeConnect[0], other);
    EXPECT_GT(ring, 8);
    // A filled disc covers more pixels than a bare outline, so the chosen option must show the
    // higher count.
    EXPECT_GT(filled, ring);
}

TEST_F(TileWindow, RemovalIsRefusedForAGroupMemberEvenWithItsEditWindowOpen) {
    addOfflineDevice(1, 0, "127.0.0.2");
    Groups::state().ZelvoGroups[4].InUse = -1;
    Groups::state().ZelvoGroups[4].Member[1] = -1;
    Devices::record(1).EditWindowOpen = -1;
    // Both obstacles hold at this point, yet one box appears and it names the group: the group is
    // looked at before the edit window.
    tile(1).ImgWinBtn_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Can't remove device, it is present in the Group");
    // Member[1] stays set, but a group not in use no longer counts, so the next click gets as far
    // as the edit window and is refused for that reason.
    Groups::state().ZelvoGroups[4].InUse = 0;
    tile(1).ImgWinBtn_Click();
    EXPECT_EQ(boxes.shown().back().text, "Can't remove device, Edit window is open");
    EXPECT_EQ(Devices::record(1).InUse, -1);
}

TEST_F(TileWindow, RemovingAnOnLineNetworkDeviceReleasesItAndListsItTwice) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    ASSERT_EQ(connect(1, true), -1);
    // Drops the frames exchanged while connecting, so that the list compared below holds just what
    // the removal sends.
    sim.clearReceived();
    boxes.answerNext(platform::Answer::Yes);
    tile(1).ImgWinBtn_Click();
    EXPECT_EQ(commands(sim), (std::vector<int>{15}));
    EXPECT_FALSE(tcp().isOpen(1));
    EXPECT_EQ(Devices::record(1).InUse, 0);
    // The on-line device goes back among the announced ones as well as into the removed list. An
    // off-line one, as in the next test, is entered in the removed list alone.
    EXPECT_EQ(ModTxRx::state().AnnouncedDevices[1].UniqueId, "001A2B3C4D51");
    EXPECT_EQ(ModTxRx::state().RemovedDevices[1].UniqueId, "001A2B3C4D51");
    EXPECT_EQ(ModTxRx::state().RemovedDevices[1].InterfaceName, "LAN");
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(globals().PollPaused, 0);
}

TEST_F(TileWindow, RemovingAnOffLineDeviceSendsNothingAndOnlyRemembersIt) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    // The id is normally learned while connecting; this device stays off-line, so the test
    // supplies it.
    Devices::record(1).UniqueId = "001A2B3C4D51";
    // The first answer refuses and must leave the device listed; the second removes it. Each click
    // takes one scripted answer, so the answer is queued before its click.
    boxes.answerNext(platform::Answer::No);
    tile(1).ImgWinBtn_Click();
    EXPECT_EQ(Devices::record(1).InUse, -1);
    boxes.answerNext(platform::Answer::Yes);
    tile(1).ImgWinBtn_Click();
    EXPECT_TRUE(sim.received().empty());
    EXPECT_EQ(ModTxRx::state().AnnouncedDevices[1].UniqueId, "");
    EXPECT_EQ(ModTxRx::state().RemovedDevices[1].UniqueId, "001A2B3C4D51");
    EXPECT_EQ(boxes.shown()[0].text, "Are you sure?");
}

TEST_F(TileWindow, DisconnectAsksThenReleasesTheDevice) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    ASSERT_EQ(connect(1, true), -1);
    sim.clearReceived();
    boxes.answerNext(platform::Answer::Yes);
    tile(1).LabelStatus_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Disconnect Device: 127.0.0.2,\r\nare you sure?");
    EXPECT_EQ(boxes.shown()[0].title, "Disconnect");
    // A release sends the same single command as a removal. The tile remains and shows the new
    // state.
    EXPECT_EQ(commands(sim), (std::vector<int>{15}));
    EXPECT_EQ(Devices::record(1).IsOnline, 0);
    EXPECT_FALSE(tcp().isOpen(1));
    EXPECT_EQ(tile(1).LabelStatus->text(), "Off-line");
}

TEST_F(TileWindow, ALinkLampTogglesOneBitAndWritesThatByte) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    ASSERT_EQ(connect(1, true), -1);
    auto& info = DeviceImages::state().SatInfoBlocks[1];
    const uint8_t before = info[260];
    sim.clearReceived();
    tile(1).ImageLinkSat_Click(1);
    // Lamp 1 stands for bit 1, mask 0x02, and the click inverts that bit alone: 0x01 would become
    // 0x03, and 0x03 would become 0x01.
    const uint8_t after = uint8_t(before ^ 0x02);
    EXPECT_EQ(info[260], after);
    const auto frames = MainWindowSim::frames(sim);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, 23);
    EXPECT_EQ(frames[0].blockAddress, 260u);
    EXPECT_EQ(frames[0].blockLength, 1u);
    EXPECT_EQ(frames[0].data, (std::vector<uint8_t>{after}));
    // The byte must agree in three places: the editor's image, the frame sent and the simulated
    // device's memory. One byte at address 260 is written, not the whole block.
    EXPECT_EQ(sim.read(260, 1)[0], after);
    tile(1).ImageLinkSub_Click(1);  // the SUB lamps do nothing on a SAT tile
    EXPECT_EQ(info[260], after);
}

TEST_F(TileWindow, TheEditButtonOpensOneWindowPerDeviceAndRefusesASixth) {
    for (int16_t d = 1; d <= 6; ++d) {
        Devices::record(d).InUse = -1;
        // Device 3 is of kind 1 and must get the SUB edit window; the others are of kind 0.
        Devices::record(d).Kind = d == 3 ? 1 : 0;
        Devices::record(d).Address = QString("10.0.0.%1").arg(d);
        Devices::record(d).Interface = 2;
        DeviceGrid::AssignGridPosition(d);
        editor::Tiles::ShowDeviceWindow(d);
    }
    for (int16_t d = 1; d <= 5; ++d) tile(d).ImageEditDev_Click();
    for (int16_t d = 1; d <= 5; ++d) EXPECT_EQ(Devices::record(d).EditWindowOpen, -1);
    EXPECT_EQ(EditState::windowOf(3)->objectName(), "FrmEditSub");
    EXPECT_TRUE(EditSatTables::windowOf(1)->LabelTitleBar->text().startsWith(" - IP:10.0.0.1 - P1: "));
    bool noticeShown = false;
    // The refusal is a modal window that blocks the click until it is closed, so the closing is
    // queued first. The flag shows that it did appear.
    QTimer::singleShot(0, [&] {
        if (QWidget* notice = QApplication::activeModalWidget()) {
            noticeShown = true;
            notice->close();
        }
    });
    tile(6).ImageEditDev_Click();
    EXPECT_TRUE(noticeShown);
    EXPECT_EQ(Devices::record(6).EditWindowOpen, 0);
    EditSatTables::windowOf(1)->close();
    EXPECT_EQ(Devices::record(1).EditWindowOpen, 0);
    // 255 marks a device without an edit window. Closing has to restore both this and the open
    // flag, or the place among the five would stay taken.
    EXPECT_EQ(Devices::record(1).EditWindow, 255);
}

TEST_F(TileWindow, EditWindowsStayAboveTheMainWindowAndNoneHidesAnothersTitle) {
    // The native window has to exist before the edit windows open, because their transient parent
    // is compared with it.
    main->show();
    ASSERT_NE(main->windowHandle(), nullptr);
    for (int16_t d = 1; d <= 3; ++d) {
        Devices::record(d).InUse = -1;
        Devices::record(d).Kind = d == 2 ? 1 : 0;
        Devices::record(d).Address = QString("10.0.0.%1").arg(d);
        Devices::record(d).Interface = 2;
        DeviceGrid::AssignGridPosition(d);
        editor::Tiles::ShowDeviceWindow(d);
        tile(d).ImageEditDev_Click();
    }
    const QRect area = main->screen()->availableGeometry();
    // 420 twips are 28 pixels at 15 twips a pixel. Two windows that far apart on one axis leave
    // the title bar of the lower one in view.
    const int titleBar = platform::twips(420);
    std::vector<QWidget*> windows;
    for (int16_t d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        QWidget* w = EditState::windowOf(d);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->parentWidget(), main.get());
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_EQ(w->windowHandle()->transientParent(), main->windowHandle());
        // On the screen: whole where it fits, else with its title bar's corner.
        const bool fits = w->width() <= area.width() && w->height() <= area.height();
        EXPECT_TRUE(area.contains(fits ? w->geometry() : QRect(w->pos(), QSize(1, 1)))) << w->x() << "," << w->y();
        windows.push_back(w);
    }
    for (size_t i = 0; i < windows.size(); ++i)
        for (size_t j = i + 1; j < windows.size(); ++j) {
            const QPoint gap = windows[i]->pos() - windows[j]->pos();
            EXPECT_TRUE(std::abs(gap.x()) >= titleBar || std::abs(gap.y()) >= titleBar) << i << " and " << j;
        }
    // Closed and opened again, a window takes a free place again.
    windows[0]->close();
    tile(1).ImageEditDev_Click();
    QWidget* again = EditState::windowOf(1);
    ASSERT_NE(again, nullptr);
    for (QWidget* other : {windows[1], windows[2]}) {
        const QPoint gap = again->pos() - other->pos();
        EXPECT_TRUE(std::abs(gap.x()) >= titleBar || std::abs(gap.y()) >= titleBar);
    }
}

// Every caption of the two dialogs is whole in its place, in both languages, with the fonts a
// machine without the designed faces falls back to.
class DialogCaptions : public MainWindowSim, public ::testing::WithParamInterface<int16_t> {
protected:
    // The needed width is passed in because the two kinds of widget measure it differently: a
    // label needs the width of its text, a radio button also the room for its ring, which its size
    // hint includes.
    static void expectWhole(const QWidget* widget, const QString& text, int needed) {
        EXPECT_LE(needed, widget->width()) << widget->objectName().toStdString() << " \"" << text.toStdString() << "\"";
    }
    static void expectWhole(const QLabel* label) {
        expectWhole(label, label->text(), label->fontMetrics().horizontalAdvance(label->text()));
    }
    static void expectWhole(const QRadioButton* option) {
        expectWhole(option, option->text(), option->sizeHint().width());
    }
};

TEST_P(DialogCaptions, FitTheirPlaces) {
    // Set before the dialogs are built, so that they are created in the language under test, and
    // set back to 0 at the end so that later tests do not inherit it.
    globals().LanguageFlag = GetParam();
    FrmAddDevice add;
    for (int i : {0, 2, 3}) expectWhole(add.Label1[size_t(i)]);
    expectWhole(add.LabelDevFix);
    expectWhole(add.LabelCheckMicLineChn[1]);
    expectWhole(add.LabelokFix);
    for (QRadioButton* option : add.Option2) expectWhole(option);

    // The connect dialog works on the device named here, so the index is set before it is
    // constructed.
    MainWindowState::state().ConnectDeviceIndex = 1;
    FrmConnect connectDialog;
    for (QRadioButton* option : connectDialog.OptionModeConnect) expectWhole(option);
    for (QLabel* caption : connectDialog.LabelCheckMicLineChn) expectWhole(caption);
    globals().LanguageFlag = 0;
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogCaptions, ::testing::Values(int16_t(0), int16_t(1)));

}  // namespace
}  // namespace mainwindowtest
