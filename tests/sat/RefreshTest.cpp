// The whole-window refresh from the images: any page, any SAT model, nothing sent, no linked
// unit touched.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/sat/EditSatTables.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSatView.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "tests/sat/SatWindowFixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include "platform/ui/ClickableLabel.h"

using namespace editor;

namespace {

// What the factory recall, a program load and the automatic update do with an open window.
void refreshWholeWindow(int16_t device) {
    platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
    EditSatRefresh::ShowDeviceParams(device);
    EditSatRefresh::ShowOutputParams(device);
    graphs::RefreshGraph(device, EditState::editChannel(device));
}

}  // namespace

TEST_F(SatWindows, RefreshFromAnyPageSendsNothingAndLeavesLinkedUnitsAlone) {
    auto& images = DeviceImages::state();
    struct Case {
        uint8_t kind;
        uint8_t outputMode;  // info byte 261: 1 bridged
    };
    const Case cases[] = {{0, 0}, {0, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {6, 1}, {7, 0}, {8, 0}};
    int16_t slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " mode " << int(c.outputMode));
        const int16_t source = slot, linked = int16_t(slot + 1);
        slot = int16_t(slot + 2);
        addSat(source, c.kind);
        addSat(linked, c.kind);
        for (int16_t d : {source, linked}) {
            images.SatInfoBlocks[size_t(d)][260] = 0x01;
            images.SatInfoBlocks[size_t(d)][261] = c.outputMode;
        }
        // The partner holds other values than the source, so any repetition would show.
        for (size_t i = 16; i < images.SatParams[size_t(linked)].size(); ++i)
            images.SatParams[size_t(linked)][i] = uint8_t(images.SatParams[size_t(linked)][i] ^ 0x15);
        const auto linkedParams = images.SatParams[size_t(linked)];
        const auto linkedInfo = images.SatInfoBlocks[size_t(linked)];

        FrmEditSat* window = open(source);
        ASSERT_NE(window, nullptr);
        sim(source).clearReceived();
        sim(linked).clearReceived();
        for (int16_t page = 0; page < 5; ++page) {
            window->SetPageTab(source, page);
            refreshWholeWindow(source);
        }
        // What a control could not hold came back as the control holds it; a second round
        // finds nothing more to change.
        const auto settledParams = images.SatParams[size_t(source)];
        const auto settledInfo = images.SatInfoBlocks[size_t(source)];
        for (int16_t page = 0; page < 5; ++page) {
            window->SetPageTab(source, page);
            refreshWholeWindow(source);
        }
        EXPECT_EQ(images.SatParams[size_t(source)], settledParams);
        EXPECT_EQ(images.SatInfoBlocks[size_t(source)], settledInfo);

        EXPECT_TRUE(sim(source).received().empty()) << sim(source).received().size() << " frames";
        EXPECT_TRUE(sim(linked).received().empty());
        EXPECT_EQ(images.SatParams[size_t(linked)], linkedParams);
        EXPECT_EQ(images.SatInfoBlocks[size_t(linked)], linkedInfo);
        EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
        EXPECT_EQ(globals().SuppressControlEvents, 0);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SatWindows, RefreshShowsTheBytesOfThePageShown) {
    auto& p = DeviceImages::state().SatParams;
    addSat(1, 0);
    addSat(2, 6);
    FrmEditSat* window = open(1);
    FrmEditSat* six = open(2);
    ASSERT_TRUE(window && six);
    // LOW and HIGH hold different delays; the unit shows metres.
    const std::pair<int, uint8_t> bytes[] = {{338, 0}, {339, 0}, {340, 10}, {341, 25}, {342, 3}, {343, 7}};
    for (auto [at, value] : bytes) p[1][size_t(at)] = value;
    ViewStates::record(1)->ViewWords[ViewStates::kDelayUnitWord] = 1;
    window->SetPageTab(1, 2);
    refreshWholeWindow(1);
    EXPECT_EQ(ModEditSat::View::delayUpDowns(1, 1), (std::array<int16_t, 2>{25, 7}));
    EXPECT_EQ(window->LabelUnitDelay[0]->text(), "DELAY [m]");
    EXPECT_EQ(window->LabelUnitDelay[1]->text(), "DELAY [m]");
    window->SetPageTab(1, 1);
    EXPECT_EQ(ModEditSat::View::delayUpDowns(1, 1), (std::array<int16_t, 2>{10, 3}));

    // Kind 6 has no makeup fader: the refresh leaves it as it stood.
    six->SetPageTab(2, 1);
    const auto makeup = ModEditSat::View::hardLimiterFader(2, 1);
    p[2][494] = uint8_t(p[2][494] ^ 0x07);
    refreshWholeWindow(2);
    EXPECT_EQ(ModEditSat::View::hardLimiterFader(2, 1), makeup);
    EXPECT_TRUE(sim(1).received().empty());
}
