// The calculate plot widget offscreen: its children follow the model, its picture is painted from
// it, frozen while drawing is off, recoloured with the palette, and fed with engine results.
#include "CalcPlotFixture.h"

#include "platform/audio/ZazEngine.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "platform/ui/Units.h"
#include "zaz/plots/CurveSource.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/plots/UCSelTrace.h"
#include "zaz/state/ResultDelivery.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace zaz::plots;
using namespace zaz::state;
namespace Tables = zaz::ModZAZPlotCalcolate;

namespace {

// The wanted colours are kept as plain integers, so they pass through platform::bgrColor before
// they can be compared with QImage pixels.
QRgb rgbOf(uint32_t bgr) { return platform::bgrColor(bgr).rgb(); }

// Scans row by row and stops at the first pixel that matches exactly; a blended or nearly equal
// shade does not count. The mask drops the alpha byte, so the answer depends on the three colour
// channels alone.
bool imageHolds(const QImage& image, uint32_t bgr) {
    const QRgb wanted = rgbOf(bgr);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) return true;
    // An image without pixels ends up here too and holds no colour.
    return false;
}

// Every curve the engine computed, handed to a plot as the result drawing does.
void handOverAllCurves(UCPlotCalcolate& plot) {
    // The plot may still have drawing off when this runs. The callers use that to store a whole
    // set of curves first and draw them in one go afterwards.
    const Tables::TraceLists& lists = Tables::traceLists(Tables::Family::Calculate);
    for (int16_t type = 0; type < 5; ++type) {
        // The colour list is looked up through the type, not indexed by it, so the type number
        // must not be used directly on lists.colours.
        const auto& colours = lists.colours[size_t(Tables::colourListOfType(type))];
        // TraceCounts holds the last trace index rather than a count, hence the inclusive bound: a
        // value of 9 walks the traces 0 to 9, which makes ten.
        for (int16_t trace = 0; trace <= plot.model().TraceCounts[size_t(type)]; ++trace)
            plot.AddCurve(trace, type, int32_t(colours[size_t(trace)]));
    }
}

// Plot ranges, engine results and palette live in shared state outside the widget. They are
// therefore reset before and after a test, and SetUp then lays down one known curve: a flat
// response at 0 dB.
class PlotWidget : public ::testing::Test {
protected:
    void SetUp() override {
        calcplot::resetAll();
        // The first two numbers are the frequency limits in Hz and the last two the level limits
        // in dB. Only row 0 is filled, so a test that uses plots 1 and 2 has to fill their rows
        // itself.
        plotRanges().PlotRangeMagnitude[0] = {10, 22000, 0, 0, -15, 15};
        CalcResultArrays& store = calcResults();
        // These are base-10 logarithms of the frequency: 1.0 stands for 10 Hz, 3.0 for 1 kHz and
        // 4.3 for about 20 kHz. With all levels at 0, the curve must lie on the row of 0 dB.
        store.IrFreqLog = {1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.3};
        store.IrMagn.assign(store.IrFreqLog.size(), 0.0);
    }
    void TearDown() override { calcplot::resetAll(); }

    // Builds a plot ready to receive curves; the tests switch drawing on themselves with
    // set_ucPlotEnabled. The checks inside are EXPECT and not ASSERT because a fatal assertion can
    // only return from a void function. The caller owns the result.
    std::unique_ptr<UCPlotCalcolate> makePlot(int16_t index, int16_t type, QSize size = {1084, 341}) {
        auto plot = std::make_unique<UCPlotCalcolate>();
        plot->show();  // a shown control is arranged at once when its size changes
        plot->resize(size);
        plot->set_ucPlotIdx(index);
        // The arguments are the last trace index of the types 0 to 4, so type 1 gets ten traces
        // and types 2 to 4 get seven.
        EXPECT_TRUE(plot->InitCurve(4, 9, 6, 6, 6));
        plot->set_ucPlotType(3);
        plot->InitPlot(index, 0, false);
        calcplot::showEveryTrace(plot->model());
        // The requested type is set last, after the traces were made visible, so the plot starts
        // on it with the full set of traces.
        plot->set_ucPlotType(type);
        return plot;
    }
};

}  // namespace

TEST_F(PlotWidget, ChildrenFollowTheModelAndTheControlSize) {
    auto plot = makePlot(0, 1);
    plot->set_ucPlotEnabled(true);
    EXPECT_EQ(plot->Pic->geometry(), QRect(34, 26, 1038, 296));
    EXPECT_EQ(plot->image().size(), QSize(1038, 296));
    // Fatal, because the loop below indexes the labels and the model's captions side by side.
    ASSERT_EQ(plot->LabelX.size(), 21u);
    for (size_t i = 0; i < plot->LabelX.size(); ++i) {
        SCOPED_TRACE(i);
        const Caption& caption = plot->model().LabelX[i];
        // isVisibleTo asks whether the label would show if the plot did, so the answer does not
        // hang on the state of the window itself.
        EXPECT_EQ(plot->LabelX[i]->isVisibleTo(plot.get()), caption.place.visible);
        // Text and place are compared for visible captions only; a hidden one has to agree on
        // nothing but being hidden.
        if (!caption.place.visible) continue;
        EXPECT_EQ(plot->LabelX[i]->text().toStdString(), caption.text);
        // The model keeps fractional positions while widgets sit on whole pixels, so the expected
        // value is rounded to the nearest one.
        EXPECT_EQ(plot->LabelX[i]->x(), int(std::lrint(caption.place.left)));
    }
    EXPECT_EQ(plot->LabelY[0]->text(), QStringLiteral("15"));
    EXPECT_EQ(plot->LabelPlotTypeFix->text(), QStringLiteral("MAGNITUDE"));
    // At 15 twips a pixel, 2040 twips give 136 pixels and 2300 give 153 once the fraction is
    // dropped. The left edge at 900 leaves two pixels free before the right end at 1038.
    EXPECT_TRUE(plot->UCSelTrace1->isVisibleTo(plot.get()));
    // The selector of ten magnitude traces, 2040 x 2300 twips, at the right of Pic.
    EXPECT_EQ(plot->UCSelTrace1->geometry(), QRect(1038 - 138, 2, 136, 153));

    // The picture must be reallocated along with Pic, otherwise it would be painted at the old
    // scale; that is why both sizes are checked after the change.
    plot->resize(873, 257);
    EXPECT_EQ(plot->Pic->geometry(), QRect(34, 26, 828, 212));
    EXPECT_EQ(plot->image().size(), QSize(828, 212));
    plot->resize(400, 100);  // arranged as the smallest control, the rest clipped
    EXPECT_EQ(plot->Pic->geometry(), QRect(34, 26, 776, 108));
}

TEST_F(PlotWidget, PaintsGridAndFrontCurveWhereTheMappingPutsThem) {
    auto plot = makePlot(0, 1);
    plot->set_ucPlotEnabled(true);
    plot->AddCurve(0, 1, 0x00FF8080);
    plot->model().TraceTables[1][9].visible = 0;  // let IR be drawn at the front
    TraceSelectorList& list = traceSelectorList();
    // A permutation of the ten magnitude traces with trace 0 in the first place. It takes effect
    // on the plot through UpdateTraceList below.
    list.positions = {0, 4, 9, 2, 6, 5, 3, 7, 8, 1};
    plot->UpdateTraceList(0, 0);
    const QImage& image = plot->image();
    // Taken from the plot's own mapping, while the column of 1 kHz below is worked out
    // independently from the axis limits.
    const int zeroRow = int(std::lrint(plot->model().Mapping.YZeroRow));
    // The axis runs from 10 to 22000 Hz, which is log10(2200) = 3.342 decades over 1038 pixels. 1
    // kHz lies two decades from the left edge, at 2 * 1038 / 3.342 = 621.
    const int x1k = int(std::lrint((3 - 1) * 1038 / std::log10(2200.0)));
    // The front pen is two pixels wide, on the row of 0 dB.
    int rows = 0;
    // Five rows around the expected one are counted at column 500, about 407 Hz. A thicker pen
    // would give more than two hits, and a misplaced one would miss the centre row that is checked
    // next.
    for (int y = zeroRow - 2; y <= zeroRow + 2; ++y)
        rows += (image.pixel(500, y) & 0xFFFFFF) == (rgbOf(0x00FF8080) & 0xFFFFFF);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(image.pixel(500, zeroRow) & 0xFFFFFF, rgbOf(0x00FF8080) & 0xFFFFFF);
    // Row 60 is near 9 dB, well clear of the flat curve. The grid colour here and black three
    // pixels to the right together show that a vertical line was hit and not a horizontal one.
    EXPECT_EQ(image.pixel(x1k, 60) & 0xFFFFFF, rgbOf(kGridColour) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(x1k + 3, 60) & 0xFFFFFF, 0u);  // cleared to black
}

TEST_F(PlotWidget, DrawingOffLeavesThePictureByteForByteAndHidesTheSelector) {
    auto plot = makePlot(0, 1);
    plot->set_ucPlotEnabled(true);
    plot->AddCurve(0, 1, 0x00FF8080);
    // A deep copy, so that nothing painted later can reach the reference picture.
    const QImage before = plot->image().copy();
    plot->set_ucPlotEnabled(false);
    EXPECT_FALSE(plot->UCSelTrace1->isVisibleTo(plot.get()));
    // From here to RedrawPlot come changes of colour, type, trace order, size and correction view,
    // which would show in the picture if drawing were on.
    plot->AddCurve(0, 1, 0x000000FF);
    plot->RefreshColorCurve();
    plot->set_ucPlotType(0);
    plot->UpdateTraceOrder(1, 0);
    plot->resize(900, 300);
    calcPlotShared().CorrCurveView = {-1, -1};
    plot->RedrawPlot();
    // QImage compares size as well as pixels, so this also proves that the resize to 900 x 300 did
    // not replace the picture.
    EXPECT_TRUE(plot->image() == before);
    EXPECT_FALSE(plot->UCSelTrace1->isVisibleTo(plot.get()));
}

TEST_F(PlotWidget, PaletteChangeRecoloursTheThreePlotsAndThePeqGainScale) {
    std::array<std::unique_ptr<UCPlotCalcolate>, 3> plots;
    for (int16_t i = 0; i < 3; ++i) {
        // SetUp fills row 0 only, and each plot reads the row of its own index.
        plotRanges().PlotRangeMagnitude[size_t(i)] = {10, 22000, 0, 0, -15, 15};
        plots[size_t(i)] = makePlot(i, 1);
        plots[size_t(i)]->set_ucPlotEnabled(true);
        plots[size_t(i)]->AddCurve(0, 1, int32_t(Tables::traceLists(Tables::Family::Calculate).colours[1][0]));
    }
    Tables::state().CurvePalette[0] = 0x00102030;  // IR
    Tables::state().CurvePalette[8] = 0x00405060;  // Target, and the PEQ-gain scale
    // Writing the palette alone is not what the test relies on: this call carries the new colours
    // to the living plots and repaints them.
    Tables::ApplyCurveColors();
    for (const auto& plot : plots) {
        const PlotCalcolateModel& m = plot->model();
        // Trace 0 is the IR in all five types, so its colour must change in the stores of the
        // types that are not on display as well.
        for (int16_t type = 0; type < 5; ++type)
            EXPECT_EQ(m.CurveStores[size_t(type)][0].colour, 0x00102030);
        // Trace number and palette number differ here: trace 4 of the magnitude type takes its
        // colour from palette entry 8.
        EXPECT_EQ(m.CurveStores[1][4].colour, 0x00405060);
        EXPECT_EQ(m.FrameScaleInternal.lineColour, 0x00405060u);
        // IR is not the front trace in this order, so it is painted in the dimmed shade. Finding
        // the new shade and no longer the old one proves a repaint, not just a changed store.
        EXPECT_TRUE(imageHolds(plot->image(), DimColor(0x00102030)));
        EXPECT_FALSE(imageHolds(plot->image(), DimColor(0x00FF8080)));
    }
    // A plot that is gone no longer answers.
    plots[1].reset();
    // Nothing is compared here; the call has to get through with plots[1] destroyed and the two
    // others still alive.
    Tables::ApplyCurveColors();
}

// ---- Fed with what the engine computed for a synthetic room -----------------------------------

namespace {

// Running the engine is slow, so it happens once for the suite and its results are kept in a
// static member. SetUp then unpacks them afresh into the shared store for each test.
class EngineFed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::vector<double> room = platform::roomeq::makeRoom(platform::roomeq::RoomKind::RoomMixed, 3);
        std::vector<double> freq, magn, phase;
        // A fatal failure here leaves s_results empty, which SetUp notices before it reads from
        // it.
        ASSERT_EQ(platform::audio::ZazEngine::ComputeIrResponse(room, freq, magn, phase),
                  platform::roomeq::InputStatus::Ok);
        platform::audio::ZazEngine engine;
        bool ended = false, delivered = false;
        // The lambdas write to local flags by reference. That holds because the engine is a local
        // as well and ends together with them.
        QObject::connect(&engine, &platform::audio::ZazEngine::DataAvailable, [&] { delivered = true; });
        QObject::connect(&engine, &platform::audio::ZazEngine::EndProcessing, [&] { ended = true; });
        platform::audio::ZazSetupParams setup;
        setup.smoothingMagn.rows = {platform::roomeq::SmoothingRow{0.0, 24000.0, 0.166}};
        setup.corrRangePhase.on = true;
        engine.SetZazSetup(setup);
        engine.LoadIrResponse(freq, magn, phase);
        // qWaitFor keeps the event loop turning while it waits. Both signals are awaited, so the
        // order in which they arrive does not matter, and a run that hangs fails after 60 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended && delivered; }, 60000));
        // Kept in an object of its own, since the engine ends with this function.
        s_results = std::make_unique<platform::roomeq::EngineResults>(engine.results());
    }
    static void TearDownTestSuite() { s_results.reset(); }

    void SetUp() override {
        // The parts are tested from left to right, so a missing result stops the chain before its
        // members are touched.
        ASSERT_TRUE(s_results && s_results->ir && s_results->irC && s_results->zaz);
        calcplot::resetAll();
        CalcResultArrays& store = calcResults();
        // With all flags set, the delivery is treated as bringing every kind of result at once.
        platform::roomeq::ResultFlags all;
        all.ir = all.irC = all.irCs = all.target = all.postEq = all.targetPostEq = all.zaz = all.corrCurveMagn =
            all.corrCurvePhase = true;
        platform::audio::ZazSetupParams setup;
        setup.irWindow.automatic = true;
        zaz::state::ZazGridTables tables;
        // Must come before setRanges, which reads the unwrapped phases and frequencies from the
        // store.
        zaz::state::takeDelivery(*s_results, all, setup, tables, store, false);
        buildWindowCurve(store);
        setRanges(store);
    }
    void TearDown() override { calcplot::resetAll(); }

    // The IR window of mode 0 around the peak, with half-cosine tapers of a tenth each side.
    static void buildWindowCurve(CalcResultArrays& store) {
        // Start and stop are in seconds and the peak is a sample index, so 48000 samples a second
        // converts between them. With a start of 0.01 s and a peak at sample 1000, nl is 1000 -
        // 480 = 520.
        const double start = s_results->window.autoStart0, stop = s_results->window.autoStop0;
        const int peak = s_results->ir->peakIndex;
        const int nl = int(std::nearbyint(peak - start * 48000)), nr = int(std::nearbyint(stop * 48000 - peak));
        const int n = nl + nr + 1;
        store.IrCWinTime.resize(size_t(n) + 1);
        store.IrCWinShape.assign(size_t(n) + 1, 1.0);
        // Index 0 lies one sample before the start, index 1 on it, and index n on the stop, which
        // is why the arrays hold n + 1 points.
        for (int i = 0; i <= n; ++i) store.IrCWinTime[size_t(i)] = start - 1 / 48000.0 + i / 48000.0;
        // The lower bound of 1 keeps the divisions below valid when a side is shorter than ten
        // samples.
        const int rise = std::max(1, nl / 10), fall = std::max(1, nr / 10);
        // The taper starts at 0 for i = 0, passes 0.5 at half of rise and would reach 1 at i =
        // rise, where the ones assigned above take over. The next loop mirrors it from the far
        // end.
        for (int i = 0; i < rise; ++i) store.IrCWinShape[size_t(i)] = 0.5 * (1 + std::cos(M_PI * i / rise - M_PI));
        for (int i = 0; i < fall; ++i) store.IrCWinShape[size_t(n - i)] = 0.5 * (1 + std::cos(M_PI * i / fall - M_PI));
        calcPlotShared().IrCutStart = start;
        calcPlotShared().IrCutStop = stop;
    }

    // Finds one phase range that fits all three unwrapped curves. Low and high start at 0, so zero
    // degrees stays within the range even if the curves lie wholly on one side of it.
    static void setRanges(const CalcResultArrays& store) {
        double low = 0, high = 0;
        for (const auto* curve : {&store.IrPhaseUnwrap, &store.IrCPhaseUnwrap, &store.IrCsPhaseUnwrap})
            for (size_t k = 0; k < curve->size(); ++k) {
                // The IR has its own frequency axis, while the two other curves share IrCFreq; the
                // wrong axis would filter the wrong points.
                const double f = curve == &store.IrPhaseUnwrap ? store.IrFreq[k] : store.IrCFreq[k];
                // Points outside the plotted band are left out, as they would widen the range for
                // values that are not shown.
                if (f < 10 || f > 22000) continue;
                low = std::min(low, (*curve)[k]), high = std::max(high, (*curve)[k]);
            }
        for (size_t i = 0; i < 3; ++i) {
            plotRanges().PlotRangeTime[i] = {-0.005, 0.06, 0, 0, 0, 0};
            plotRanges().PlotRangeMagnitude[i] = {10, 22000, 0, 0, -30, 15};
            // Rounded outwards to multiples of 180 degrees: a low of -1000 becomes -1080 and a
            // high of 50 becomes 180.
            const double lo = std::floor(low / 180) * 180, hi = std::ceil(high / 180) * 180;
            plotRanges().PlotRangePhaseUnwrapped[i] = {0, 0, lo, hi, lo, hi};
            plotRanges().PlotRangeGroupDelay[i] = {0, 0, -10, 10, -10, 10};
        }
    }

    static std::unique_ptr<platform::roomeq::EngineResults> s_results;
};

// The declaration in the class reserves no storage, so the static member needs this definition.
std::unique_ptr<platform::roomeq::EngineResults> EngineFed::s_results;

}  // namespace

TEST_F(EngineFed, ThreePlotsShowTheirFiveTypesToPictures) {
    calcPlotShared().CorrCurveView = {-1, -1};
    calcPlotHooks().peqTable = [](int mode) { return PeqTableState{mode == 0 ? int16_t(2) : int16_t(-1), true, true}; };
    QWidget host;
    host.resize(873, 3 * 257);
    // Plain pointers that own nothing: the host is the parent of the plots and deletes them when
    // it goes out of scope.
    std::array<UCPlotCalcolate*, 3> plots{};
    for (int16_t i = 0; i < 3; ++i) {
        plots[size_t(i)] = new UCPlotCalcolate(&host);
        plots[size_t(i)]->setGeometry(0, i * 257, 873, 257);
    }
    host.show();
    for (int16_t i = 0; i < 3; ++i) {
        UCPlotCalcolate* plot = plots[size_t(i)];
        plot->set_ucPlotIdx(i);
        ASSERT_TRUE(plot->InitCurve(4, 9, 6, 6, 6));
        plot->set_ucPlotType(3);
        plot->InitPlot(i, 0, false);
        calcplot::showEveryTrace(plot->model());
    }
    // The plots start on types 0, 1 and 2; types 3 and 4 get their turn in the loop below.
    for (int16_t i = 0; i < 3; ++i) plots[size_t(i)]->set_ucPlotType(i);
    // The result drawing's batch: off, every curve, on: one redraw a plot.
    for (UCPlotCalcolate* plot : plots) {
        handOverAllCurves(*plot);
        // Read after the hand-over, so the difference of one belongs to switching on alone.
        const uint64_t drawn = plot->model().drawCount;
        plot->set_ucPlotEnabled(true);
        EXPECT_EQ(plot->model().drawCount, drawn + 1);
    }
    const QDir folder(QCoreApplication::applicationDirPath());
    const char* names[5] = {"time", "magnitude", "phase", "unwrapped", "groupdelay"};
    for (int16_t type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        // Five types on three plots: types 3 and 4 go to plots 0 and 1 again, so the picture of
        // the host at the end shows unwrapped phase, group delay and wrapped phase.
        UCPlotCalcolate* plot = plots[size_t(type % 3)];
        plot->set_ucPlotType(type);
        const PlotCalcolateModel& m = plot->model();
        // Every drawable trace of the type was drawn, the front one last.
        size_t drawable = 0;
        for (int16_t trace = 0; trace <= m.TraceCounts[size_t(type)]; ++trace) {
            const bool visible = m.TraceTables[size_t(type)][size_t(trace)].visible != 0;
            // A trace counts if it is switched on and also has data behind it; a visible trace
            // without a source adds no line.
            drawable += visible && curveSource(calcResults(), type, trace, m.LinLogFlags[size_t(type)]).y;
        }
        size_t curves = 0;
        // Lines in the accent colour are not traces and would spoil the count.
        for (const PlotPolyline& curve : m.picture.curves) curves += curve.colour != kAccentColour;
        EXPECT_EQ(curves, drawable);
        const int16_t front = m.TraceAtPosition(0);
        const uint32_t frontColour = uint32_t(m.CurveStores[size_t(type)][size_t(front)].colour);
        // The front trace keeps its full colour while the others are dimmed, so finding the
        // undimmed colour shows that it was painted as the front one.
        EXPECT_TRUE(imageHolds(plot->image(), frontColour)) << front;
        // The additional scales depend on the type: the ZAZ scale is missing on the time plot, the
        // internal one belongs to magnitude alone, and the window's drag label to time alone.
        EXPECT_EQ(m.FrameScaleZAZ.frame.visible, type != 0);
        EXPECT_EQ(m.FrameScaleInternal.frame.visible, type == 1);
        EXPECT_EQ(m.UCLabelDragWindow[0].visible, type == 0);
        // grab renders the whole control with labels and selector, whereas image() holds just the
        // plot area.
        const QImage grab = plot->grab().toImage();
        ASSERT_FALSE(grab.isNull());
        EXPECT_TRUE(grab.save(folder.filePath(QString("CalcPlot_%1.png").arg(QLatin1String(names[type])))));
    }
    EXPECT_TRUE(host.grab().toImage().save(folder.filePath(QStringLiteral("CalcPlot_three.png"))));
}
