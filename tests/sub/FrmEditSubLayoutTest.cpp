// The SUB edit window as the user sees it: no control over another, no caption cut.
#include "tests/sub/SubWindowFixture.h"

#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sub/FrmEditSub.h"
#include "platform/ui/CaptionCheck.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Units.h"
#include "tests/support/WidgetOverlaps.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

namespace {

using namespace editor;
using namespace subtest;

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// A unit reporting 40 dB of reduction in both compressors and the peak limiter, so that every
// gain-reduction bar is drawn at its full length.
void reduceFully(devicesim::SimDevice& unit) {
    std::array<uint8_t, 17> levels{0, 25, 40, 40, 120, 40, 120};
    unit.setLevels(levels);
}

class SubWindowLayout : public SubWindows {
protected:
    // Both pages in both graph views, as an administrator sees them, with the reduction bars
    // out: each offender once.
    std::vector<std::string> offenders(FrmEditSub* window) {
        std::vector<std::string> out;
        const auto add = [&out](const std::string& what) {
            if (std::find(out.begin(), out.end(), what) == out.end()) out.push_back(what);
        };
        for (int16_t page : {1, 0}) {
            click(window->Label_nPage[size_t(page)]);
            EXPECT_EQ(EditState::editPage(A), page);
            for (int16_t view : {1, 0}) {
                click(window->OptionGraph[size_t(view)]);
                ModVuMeter::PollDevices();
                const size_t bar = page == 0 ? 0 : 1;
                EXPECT_TRUE(window->LabelCmpMeter[bar]->isVisibleTo(window));
                for (const std::string& o : testsupport::overlappingSiblings(window)) add(o);
                for (const platform::CutCaption& c : platform::cutCaptions(window))
                    add("cut: " + c.control.toStdString() + " \"" + c.text.toStdString() + "\" needs " +
                        std::to_string(c.needed) + " of " + std::to_string(c.available));
            }
        }
        return out;
    }
};

TEST_F(SubWindowLayout, NoControlLiesOverAnotherAndNoCaptionIsCut) {
    reduceFully(unit(A));
    FrmEditSub* window = open(A);
    ASSERT_NE(window, nullptr);
    logInAdmin(A);
    for (const std::string& offender : offenders(window)) ADD_FAILURE() << offender;
    // The graph, the meters and the status column side by side, and all within the window.
    const QRect graph = window->Frame10[0]->geometry();
    EXPECT_LE(graph.right(), window->Frame2->geometry().left());
    EXPECT_TRUE(window->rect().contains(window->FrameParam[7]->geometry()));
}

// The check sees what the user saw: the graph run under the meters and the status column.
TEST_F(SubWindowLayout, TheCheckFindsAGraphRunningUnderTheMeters) {
    reduceFully(unit(A));
    FrmEditSub* window = open(A);
    ASSERT_NE(window, nullptr);
    logInAdmin(A);
    window->Frame10[0]->resize(platform::twips(13980), window->Frame10[0]->height());
    const std::vector<std::string> found = offenders(window);
    for (const char* hidden : {"Frame2", "FrameParam(12)", "FrameParam(6)"}) {
        const std::string pair = std::string(hidden) + " / Frame10(0)";
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const std::string& o) { return o.rfind(pair, 0) == 0; }))
            << pair;
    }
}

}  // namespace
