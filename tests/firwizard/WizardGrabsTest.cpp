// Every page of the wizard and every view of its graph, with test traces, grabbed to PNG files in
// the build folder (grabs/) for a look by eye; each grab must show its traces' colours. Every page
// reads whole and in place, with an impulse response on its graphs.
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/WizardState.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "tests/support/FakeWizardObjects.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SteppedTicks.h"
#include "tests/support/TextContrast.h"
#include "tests/support/WindowFace.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QImage>
#include <QTest>
#include <cmath>

using namespace editor;
using namespace editor::firwizard;

namespace {

QString grabFolder() {
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("grabs"));
    QDir().mkpath(folder);
    return folder;
}

bool holdsColour(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

void loadTestTraces(UCWizard& g) {
    UCWizardModel& m = g.model();
    const int n = 6827;
    std::vector<double> f(n), amp(n), ir(n), fir(n), both(n), magIr(n), magFir(n), magBoth(n), gd(n), target(n);
    for (int i = 0; i < n; ++i) {
        const auto k = size_t(i);
        f[k] = i * 48000.0 / 16384.0;
        const double delay = -360.0 * f[k] * 4096 / 48000;
        ir[k] = delay + 60 * std::sin(i / 400.0);
        fir[k] = delay - 360.0 * f[k] * 96 / 48000;
        both[k] = ir[k] + fir[k] - delay;
        amp[k] = -50 + 20 * std::cos(i / 700.0);
        magIr[k] = -6 + 4 * std::sin(i / 300.0);
        magFir[k] = 3 - 4 * std::sin(i / 300.0);
        magBoth[k] = magIr[k] + magFir[k];
        gd[k] = 2 + std::cos(i / 500.0);
        target[k] = -3;
    }
    m.LoadSamplesIR(0, magIr, f, gd, f, ir, amp, f, 0);
    m.LoadSamplesFIR(0, magFir, f, gd, f, fir, amp, f, 2.0);
    m.LoadSamplesIRFIR(0, magBoth, f, gd, f, both, amp, f, 2.0);
    m.LoadSamplesTarget(0, target, f);
    g.ResetFlags(3, -1);
    g.PlotAllGraph();
}

void loadTimeTraces(UCWizard& g) {
    std::vector<double> t(512), ir(512), fir(512), both(512);
    for (int i = 0; i < 512; ++i) {
        const auto k = size_t(i);
        t[k] = (i - 256) * 0.04;
        ir[k] = std::exp(-std::abs(t[k]) / 2) * std::cos(t[k] * 3);
        fir[k] = 0.5 * std::exp(-std::abs(t[k] - 1)) * std::cos(t[k] * 5);
        both[k] = 0.8 * std::exp(-std::abs(t[k])) * std::cos(t[k] * 2);
    }
    g.model().LoadSamplesIRTime(0, ir, t, -1);
    g.model().LoadSamplesFIRTime(0, fir, t);
    g.model().LoadSamplesIRFIRTime(0, both, t);
    g.ResetFlags(2, -1);
    g.PlotAllGraph();
}

// The wizard opened for SAT unit 1, one scripted card offered.
class WizardWindow : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        installHooks();
        objects.lister.cards = {{"Card A", true, {"Mic"}, {"Line 1", "Line 2"}}};
        Devices::record(1).Kind = 0;
        EditState::state().CurrentDevice = 1;
    }
    void TearDown() override { resetAll(); }
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FakeWizardObjects objects;
};

using WizardGrabs = WizardWindow;

TEST_F(WizardGrabs, EveryPageAndEveryGraphView) {
    const QString folder = grabFolder();
    {
        FrmWizardFIR w;
        w.show();
        for (int16_t page : {0, 1, 2, 3, 4, 6}) {
            WizardModule::state().CurrentPage = page;
            WizardModule::state().IrAvailable = -1;
            w.ShowWizardPage(page);
            const QString path = QDir(folder).filePath(QStringLiteral("page%1.png").arg(page));
            ASSERT_TRUE(w.grab().save(path)) << path.toStdString();
        }
        WizardModule::state().ConfigWorthSaving = 0;
    }

    UCWizard graph;
    graph.show();
    loadTestTraces(graph);
    graph.model().ShowPhaseOption(-1, -1);
    struct View {
        const char* name;
        std::function<void()> choose;
        QColor mustShow;
    };
    const View views[] = {
        {"magnitude", [&] { graph.model().SetView(0); graph.sync(); }, QColor(128, 128, 255)},
        {"group-delay", [&] { graph.model().SetView(1); graph.sync(); }, QColor(0, 255, 0)},
        {"phase-unwrapped", [&] { graph.model().SetView(2); graph.sync(); }, QColor(255, 255, 0)},
        {"phase-wrapped-lin", [&] { graph.model().ClickPhaseOption(0); graph.model().ClickScaleOption(0); graph.sync(); },
         QColor(0, 255, 0)},
        {"magnitude-zoomed", [&] { graph.model().SetView(0); graph.model().ImgFZoom_Click(2); graph.model().ImgFZoom_Click(0); graph.sync(); },
         QColor(255, 0, 0)},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        v.choose();
        const QImage image = graph.PictureF->grab().toImage();
        EXPECT_TRUE(holdsColour(image, v.mustShow));
        ASSERT_TRUE(graph.grab().save(QDir(folder).filePath(QStringLiteral("graph-%1.png").arg(v.name))));
    }
    UCWizard time;
    time.SarnixWzGraphInitOcx(0, 200, 4096);
    time.SarnixWzGraph_SetWinLen(3);
    time.show();
    loadTimeTraces(time);
    const QImage image = time.PictureT->grab().toImage();
    EXPECT_TRUE(holdsColour(image, QColor(255, 128, 128))) << "the IR outside its window in its second colour";
    EXPECT_TRUE(holdsColour(image, QColor(255, 255, 0)));
    ASSERT_TRUE(time.grab().save(QDir(folder).filePath(QStringLiteral("graph-time.png"))));
    resetAll();
}

// The graphs' time labels end with their graph ("10 ms", not "10 r" under the frequency graph
// beside it), and every text of every page is whole, in its panel and readable.
using WizardFace = WizardWindow;

TEST_F(WizardFace, EveryPageReadsWholeAndInPlaceWithAnImpulseResponseShown) {
    {
        FrmWizardFIR w;
        w.show();
        for (UCWizard* time : {w.UC_GraphIRFIRTime, w.UC_GraphIRFIRTimeCalc, w.UC_GraphIRFIRTimeVerify}) {
            time->SarnixWzGraphInitOcx(0, 200, 4096);
            loadTimeTraces(*time);
        }
        for (UCWizard* frequency : {w.UC_GraphIRFIRFreq, w.UC_GraphIRFIRFreqCalc, w.UC_GraphIRFIRFreqVerify})
            loadTestTraces(*frequency);
        testsupport::FaceRules rules;
        for (int16_t page : {0, 1, 2, 3, 4, 6}) {
            SCOPED_TRACE(page);
            WizardModule::state().CurrentPage = page;
            WizardModule::state().IrAvailable = -1;
            w.ShowWizardPage(page);
            for (const std::string& finding : testsupport::faceFindings(&w, rules)) ADD_FAILURE() << finding;
            for (const std::string& text : testsupport::unreadableTexts(&w)) ADD_FAILURE() << "unreadable: " << text;
        }
        // The frequency graph beside the time graph is drawn over it: the last time label ends
        // before it.
        const QLabel* last = w.UC_GraphIRFIRTime->Lbl_X[5];
        EXPECT_EQ(last->text(), "10 ms");
        const int textRight = last->mapTo(&w, QPoint(last->width(), 0)).x();
        EXPECT_LE(textRight, w.UC_GraphIRFIRFreq->mapTo(&w, QPoint(0, 0)).x());
        WizardModule::state().ConfigWorthSaving = 0;
    }
}

// The phase view of the calculate page's frequency graph, with its options offered: every caption
// whole at the width drawn, in the graph's face, and in place, in English and in Chinese; the threshold box is its
// spin-box picture with the value and the two press areas on it, each end stepping its way.
TEST_F(WizardFace, PhaseViewOptionsReadWholeOnTheirSpinBox) {
    for (int16_t language : {0, 1}) {
        SCOPED_TRACE(language);
        globals().LanguageFlag = language;
        testsupport::SteppedTicks ticks;
        FrmWizardFIR w;
        w.show();
        UCWizard* g = w.UC_GraphIRFIRFreqCalc;
        loadTestTraces(*g);
        WizardModule::state().CurrentPage = 4;
        WizardModule::state().IrAvailable = -1;
        w.ShowWizardPage(4);
        g->ShowPhaseOption(-1, -1);
        g->model().SetView(2);
        g->sync();
        ASSERT_TRUE(g->FrameLatency->isVisibleTo(&w) && g->FrameThrPhase->isVisibleTo(&w));
        for (const std::string& finding : testsupport::faceFindings(&w, {})) ADD_FAILURE() << finding;
        for (const QString text : {"Wrapped", "Unwrapped", "ScaleX Freq:", "Lin", "Log", "Remove Latency ", "Thr [dBfs]"}) {
            const QLabel* shown = nullptr;
            for (const QLabel* label : g->findChildren<QLabel*>())
                if (label->text() == text && label->isVisibleTo(&w) && !testsupport::hiddenUnderAnother(label, &w)) shown = label;
            ASSERT_NE(shown, nullptr) << text.toStdString();
            EXPECT_GE(shown->contentsRect().width(), shown->fontMetrics().horizontalAdvance(text)) << text.toStdString();
            // In the graph's own face: not one the wizard shrank to make it fit.
            EXPECT_EQ(shown->font().pointSizeF(), g->font().pointSizeF()) << text.toStdString();
        }
        ASSERT_TRUE(w.grab().save(QDir(grabFolder()).filePath(QStringLiteral("calc-phase-%1.png").arg(language))));

        // The picture lies behind the value and the press areas, its ends under theirs.
        const QLabel* box = g->ImgComboPrecision;
        ASSERT_TRUE(box->isVisibleTo(&w));
        const QImage picture = box->pixmap().toImage();
        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(holdsColour(picture, QColor(100, 100, 100))) << "the stepper boxes' grey";
        QWidget* frame = g->FrameThrPhase;
        EXPECT_EQ(frame->children().indexOf(const_cast<QLabel*>(box)), 0) << "drawn first, under the rest";
        EXPECT_TRUE(box->geometry().contains(g->LblThrPhase->geometry()));
        EXPECT_EQ(g->LblThrPhase->text(), "-80");
        // A press where each arrow is drawn reaches its press area and steps.
        const QPoint up(box->geometry().right() - 5, box->geometry().center().y());
        const QPoint down(box->geometry().left() + 5, box->geometry().center().y());
        for (const auto& [at, expected] : {std::pair{up, "-79"}, std::pair{down, "-80"}}) {
            QWidget* hit = frame->childAt(at);
            ASSERT_NE(hit, nullptr);
            QTest::mousePress(hit, Qt::LeftButton, {}, hit->mapFrom(frame, at));
            QTest::mouseRelease(hit, Qt::LeftButton, {}, hit->mapFrom(frame, at));
            EXPECT_EQ(g->LblThrPhase->text(), expected);
        }
        WizardModule::state().ConfigWorthSaving = 0;
    }
}

}  // namespace
