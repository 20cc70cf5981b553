// Every family edited in the SAT edit window reaches the unit where the unit keeps it: read back
// through the block reads of a connect, the unit's memory equals the editor's image, on the edited
// unit and on the unit linked to it. And the automatic update that follows finds nothing to do.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCButton.h"
#include "tests/sat/SatWindowFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

using namespace editor;
namespace DI = editor::DeviceImages;

// Unit 1's window takes the gestures, and unit 2 is reached through the link; both are then read
// back and compared. Nothing is reset between the edits of one test, so each gesture starts from
// the values, switches and page the earlier ones left.
class SatUnitHoldsEdits : public LinkedSatWindows {
protected:
    void SetUp() override {
        LinkedSatWindows::SetUp();
        // This comes first because it creates the units written to next. It sets byte 260 in the
        // editor's images only; without the write below, the units' memory would differ from them
        // at that byte when the info blocks are compared.
        addPair();
        // The link bits the editor's images were given, on the units too.
        for (int16_t d : {1, 2}) sim(d).write(260, std::vector<uint8_t>{0x01});
        openFirst();
    }

    void click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

    // The unit's info block and live program read back as a connect reads them, into the
    // read-back copies, compared with the editor's live copies byte by byte.
    void expectUnitHoldsImage(int16_t slot) {
        SCOPED_TRACE(testing::Message() << "unit " << slot);
        // A result of -1 means the read succeeded. Going on after a failed read could compare
        // stale bytes, perhaps the other unit's. The assertion leaves this helper only, so the
        // edits that follow still run.
        ASSERT_EQ(ModBlockTransfer::ReadSatInfoBlock(slot, 1), -1);
        // Taken by value: the info read-back is one shared block, not one per slot, so a reference
        // would change with the next info read.
        const DI::DeviceInfoBlock unitInfo = DI::state().SatInfoReadback;
        ASSERT_EQ(ModBlockTransfer::ReadSatParams(slot, 1), -1);
        const DI::DeviceInfoBlock& info = sattest::info(slot);
        // A mismatch does not stop the loop, so one run lists each differing byte with its index.
        for (size_t i = 0; i < info.size(); ++i) EXPECT_EQ(int(unitInfo[i]), int(info[i])) << "info byte " << i;
        const DI::SatParamImage& image = sattest::params(slot);
        const DI::SatParamImage& unit = sattest::readback(slot);
        for (size_t i = 0; i < image.size(); ++i) EXPECT_EQ(int(unit[i]), int(image[i])) << "parameter byte " << i;
    }

    struct Edit {
        const char* family;
        // Runs after the function that built the list has returned, so it may hold the fixture
        // pointer but no reference to a local.
        std::function<void()> gesture;
    };

    // Each edit changes the editor's image, reaches the unit, and leaves both units holding
    // their images.
    void editAll(const std::vector<Edit>& edits) {
        for (const Edit& e : edits) {
            SCOPED_TRACE(e.family);
            // Copies, because the gesture changes the live images in place.
            const DI::SatParamImage paramsBefore = sattest::params(1);
            const DI::DeviceInfoBlock infoBefore = sattest::info(1);
            e.gesture();
            // Fetching the frames waits for the link to go quiet, so the edit's own traffic is
            // over before the read-back below begins.
            EXPECT_FALSE(frames(1).empty()) << "nothing reached the unit";
            // An edit may land in either image, so a change in one of them is enough.
            EXPECT_TRUE(sattest::params(1) != paramsBefore || sattest::info(1) != infoBefore)
                << "the edit changed nothing";
            expectUnitHoldsImage(1);
            expectUnitHoldsImage(2);
            // The block reads just made are in the units' logs as well. Left there, they would
            // satisfy the next edit's check for frames even if that edit sent nothing.
            clear();
        }
    }

    // The entries run in list order on one window, so a page chosen by one holds for those after
    // it. The two that change the page therefore stand near the end: the room correction is typed
    // with page 3 still shown, then page 4 is selected.
    const std::vector<Edit> inputEdits() {
        return {
            {"input source", [this] { window->LabelInpSource_Click(1); }},
            {"source gain", [this] { testsupport::typeInto(window->TextGainSrc[0], "-6"); }},
            {"gate", [this] {
                 // Switch and value count as one edit: a frame from either satisfies the check for
                 // traffic, but the byte comparison afterwards covers both.
                 click(window->LabelGateEn);
                 testsupport::typeInto(window->NGText[0], "-70");
             }},
            {"input compressor", [this] {
                 click(window->LabelCmpEn[0]);
                 testsupport::typeInto(window->CmpText[0], "-12");
             }},
            {"input auto compressor", [this] { click(window->LabelAutoCmp[0]); }},
            {"loudness", [this] {
                 click(window->LabelDLFEn);
                 testsupport::typeInto(window->TextDLF[0], "50");
             }},
            {"input gain", [this] { testsupport::typeInto(window->TextInGain[0], "-3"); }},
            {"input mute", [this] { click(window->ImgMuteG); }},
            {"input polarity", [this] { click(window->LabelCheckPhase[0]); }},
            {"input delay", [this] { testsupport::typeInto(window->TextDly[0], "12.5"); }},
            {"input filter", [this] { testsupport::typeInto(window->TextHpLpF[2], "80"); }},
            {"input band", [this] {
                 // The band fields are one array across the pages: index 3 is used here, 20 for
                 // the room EQ, 45 before the crossover and 52 on an output page.
                 testsupport::typeInto(window->TxtEqFreq[3], "1200");
                 testsupport::typeInto(window->TxtEqGain[3], "4.5");
             }},
            {"input EQ switch", [this] { click(window->LabelEqByp[0]); }},
            {"input FIR switch", [this] { window->UCBtnFirEn_Click(0); }},
            {"noise generator", [this] {
                 click(window->LabelNoiseGenEnable);
                 testsupport::typeInto(window->TextNoiseLev, "-20");
             }},
            {"room EQ band", [this] {
                 window->SetPageTab(1, 3);
                 testsupport::typeInto(window->TxtEqGain[20], "-3");
             }},
            {"room correction", [this] { testsupport::typeInto(window->TextRoomCorrection, "60"); }},
            {"pre-crossover band", [this] {
                 window->SetPageTab(1, 4);
                 testsupport::typeInto(window->TxtEqGain[45], "2");
             }},
        };
    }

    // On the page of output `page` (1 LOW, 2 HIGH).
    const std::vector<Edit> outputEdits(int16_t page) {
        return {
            {"output page", [this, page] {
                 // Only this entry selects the page, so it must stay first; the others act on
                 // whatever page is shown. The page number is captured by value because the
                 // parameter is gone when the gesture runs.
                 window->SetPageTab(1, page);
                 // The typed gain supplies the image change that editAll demands, so the entry
                 // does not depend on the page switch altering anything.
                 testsupport::typeInto(window->TextInGain[0], "-2");
             }},
            {"output mute", [this] { click(window->ImgMuteG); }},
            {"output polarity", [this] { click(window->LabelCheckPhase[1]); }},
            {"output delay", [this] { testsupport::typeInto(window->TextDly[1], "3.5"); }},
            {"output band", [this] {
                 testsupport::typeInto(window->TxtEqFreq[52], "900");
                 testsupport::typeInto(window->TxtEqGain[52], "2");
             }},
            {"output EQ switch", [this] { click(window->LabelEqByp[3]); }},
            {"output compressor", [this] {
                 click(window->LabelCmpEn[1]);
                 testsupport::typeInto(window->CmpText[6], "-20");
             }},
            {"output auto compressor", [this] { click(window->LabelAutoCmpOut[0]); }},
            {"peak limiter", [this] {
                 click(window->LabelLimEn);
                 testsupport::typeInto(window->LimText[0], "-6");
             }},
            {"hard limiter", [this] { testsupport::typeInto(window->HLimText[0], "-3"); }},
            {"makeup", [this] { testsupport::typeInto(window->HLimText[1], "2.35"); }},
            {"crossover filters", [this] {
                 testsupport::typeInto(window->TextHpLpF[0], "80");
                 testsupport::typeInto(window->TextHpLpF[1], "1800");
             }},
            {"output FIR switch", [this] { window->UCBtnFirEn_Click(2); }},
        };
    }
};

TEST_F(SatUnitHoldsEdits, InputSideFamilies) { editAll(inputEdits()); }

// Both outputs get the same typed values. If page 2's edits landed in output 1's bytes, a
// typed-only entry such as the 3.5 delay would find its value already there and fail as having
// changed nothing.
TEST_F(SatUnitHoldsEdits, OutputFamiliesOfBothWays) {
    editAll(outputEdits(1));
    editAll(outputEdits(2));
    editAll({{"makeup link",
              [this] {
                  // Queued before the click, because the question is asked while the click is
                  // being handled.
                  boxes.answerNext(platform::Answer::Yes);  // copy LOW's makeup to HIGH
                  click(window->CheckLHLink);
              }},
             {"crossover mode", [this] {
                  ModEditSat::state().InfoModalDontAsk = -1;  // no note before the change
                  window->XoverOutModeMenuItemSelected(1);
              }}});
}

// The automatic update after an edit reads the unit, finds the images equal and so sends
// nothing and changes nothing: neither the editor's images nor the unit.
TEST_F(SatUnitHoldsEdits, AutomaticUpdateAfterEditsSendsAndChangesNothing) {
    // A mix of input edits and, after the page change, edits of output 2, so the update has
    // changed values on both sides to compare.
    testsupport::typeInto(window->TextInGain[0], "-4");
    testsupport::typeInto(window->TxtEqGain[3], "3");
    click(window->LabelGateEn);
    window->SetPageTab(1, 2);
    testsupport::typeInto(window->TextDly[1], "2");
    testsupport::typeInto(window->TextHpLpF[0], "2000");
    clear();
    const DI::SatParamImage params = sattest::params(1);
    const DI::DeviceInfoBlock info = sattest::info(1);
    // The whole memory is kept, not just the two blocks, so a stray write anywhere in the unit
    // would be noticed.
    const std::vector<uint8_t> unit = sim(1).read(0, devicesim::SimDevice::kMemorySize);

    auto& s = ModAutoUpdate::state();
    // AutoUpdateSat takes no arguments: the unit to update and the re-read requests come from this
    // shared state, so they are set before the call.
    s.AutoUpdateDevice = 1;
    s.ReReadImage = 1;
    s.ReReadAllNames = 1;
    ModAutoUpdate::AutoUpdateSat();

    const auto received = frames(1);
    // An update that never ran would pass the loop below on an empty log, so some traffic is
    // required first.
    ASSERT_FALSE(received.empty());
    for (const auto& f : received) EXPECT_EQ(int(f[3]), 22) << "only block reads reach the unit";
    // The linked unit must stay out of it entirely, reads included.
    EXPECT_TRUE(frames(2).empty());
    EXPECT_TRUE(sattest::params(1) == params);
    EXPECT_TRUE(sattest::info(1) == info);
    EXPECT_TRUE(sim(1).read(0, devicesim::SimDevice::kMemorySize) == unit);
    // An update that left sending suspended would pass all the checks above, yet later edits could
    // be held back.
    EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
}

}  // namespace
