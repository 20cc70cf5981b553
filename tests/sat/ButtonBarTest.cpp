#include "editor/sat/FrmEditSat.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/sat/SatProgramFile.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/sat/SatWindowFixture.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace editor;

TEST_F(SatWindows, LoadAndSaveButtonsWorkOnTheWindowsDevice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::ScriptedFileDialogs dialogs;
    addSat(1, 0);
    addSat(2, 0);
    FrmEditSat* second = open(2);
    ASSERT_NE(second, nullptr);
    sim(2).clearReceived();

    // Save from the second window: its device's program, nothing sent.
    dialogs.chooseNext(dir.filePath("two.sat"));
    QTest::mouseClick(second->ImageBtn[1], Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].save);
    EXPECT_TRUE(QFile::exists(dir.filePath("two.sat")));
    EXPECT_TRUE(sim(2).received().empty());

    // Load it back through the window: written to that unit, which applies it once.
    DeviceImages::state().SatInfoBlocks[2][220] = 0;
    boxes.answerNext(platform::Answer::No);  // the two units share a link group: not this time
    dialogs.chooseNext(dir.filePath("two.sat"));
    QTest::mouseClick(second->ImageBtn[0], Qt::LeftButton);
    EXPECT_EQ(sim(2).appliedCount(), 1);
    EXPECT_TRUE(second->LabelTitleBar->text().endsWith(" - two.sat")) << second->LabelTitleBar->text().toStdString();
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(ModTxRx::state().CommBusy[1], 0);
    EXPECT_TRUE(sim(1).received().empty());
}
