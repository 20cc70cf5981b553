// The PEQ band controls of the SAT edit window against simulated units: the shape menu, the typed
// values, the Q arrows, knob and handle drags, band and section bypass and FLAT, each sending one
// command 5 per action or step and repeating it on a linked unit.
#include "tests/sat/SatWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/EditSatTables.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatPeq.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Shape.h"
#include "platform/ui/UCUpDown.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;
using Band = std::array<uint8_t, 5>;  // shape, frequency high, low, Q code, gain code

// Command 5 as the device expects it for a band of the input (p1 0, p3 the band) or of an output
// (p1 1, p2 the output, p3 the band within it).
std::vector<uint8_t> bandFrame(int16_t slot, int16_t band, int16_t channel, Band b) {
    if (band < 51) return frame(slot, 5, {0, 0, uint8_t(band), b[0], b[1], b[2], b[3], b[4]});
    return frame(slot, 5, {1, uint8_t(channel - 1), uint8_t(band - 51), b[0], b[1], b[2], b[3], b[4]});
}

// Bytes of band b in the image: 35 + b ... for the input, interleaved by output for 51..58.
int byteOf(int16_t band, int16_t channel, int field) {
    static constexpr int input[5] = {35, 86, 137, 188, 239};
    static constexpr int output[5] = {357, 373, 389, 405, 421};
    return band < 51 ? input[field] + band : output[field] + 2 * (band - 51) + channel - 1;
}

void putBand(int16_t d, int16_t band, int16_t channel, Band b) {
    for (int f = 0; f < 5; ++f) params(d)[size_t(byteOf(band, channel, f))] = b[size_t(f)];
}
Band bandOf(int16_t d, int16_t band, int16_t channel) {
    Band b{};
    for (int f = 0; f < 5; ++f) b[size_t(f)] = params(d)[size_t(byteOf(band, channel, f))];
    return b;
}

// 1000 Hz = 3 x 256 + 232; Q code 19; gain code 42 = +6 dB.
constexpr Band kBell1k{0, 3, 232, 19, 42};

// The linked pair, every band a Bell at 1 kHz, +6 dB; unit 1's window open.
class PeqControls : public LinkedSatWindows {
protected:
    void SetUp() override {
        SatWindows::SetUp();
        globals().LanguageFlag = 0;
        addPair();
        for (int16_t d : {1, 2}) {
            params(d)[34] = 0;
            params(d)[356] = 0;
            for (int16_t b = 0; b <= 50; ++b) putBand(d, b, 0, kBell1k);
            for (int16_t c = 1; c <= 2; ++c)
                for (int16_t b = 51; b <= 58; ++b) putBand(d, b, c, kBell1k);
        }
        graphs::graphRefreshHooks().redrawSat = [this](int16_t device, int16_t channel) {
            ++redraws[size_t(device)];
            graphs::RedrawSatGraph(device, channel);
        };
        main = std::make_unique<MDIFrmMain>();
        openFirst();
    }
    void TearDown() override {
        graphs::resetGraphRefreshHooks();
        main.reset();
        SatWindows::TearDown();
    }
    void clear() override {
        LinkedSatWindows::clear();
        redraws = {};
    }
    // Both units got exactly these bands, in order.
    void expectSent(int16_t band, int16_t channel, std::initializer_list<Band> bands) {
        Frames one, two;
        for (const Band& b : bands) {
            one.push_back(bandFrame(1, band, channel, b));
            two.push_back(bandFrame(2, band, channel, b));
        }
        EXPECT_EQ(frames(1), one);
        EXPECT_EQ(frames(2), two);
        clear();
    }
    void send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }
    void dragKnob(int16_t b, std::initializer_list<int> dyPixels) { testsupport::dragVertically(window->ImgEQGain[size_t(b)], dyPixels); }
    // Drags the handle by its middle so that its point lands on each plot position in turn.
    void dragHandle(int16_t b, std::initializer_list<QPoint> plotPoints) {
        QWidget* handle = window->Label5[size_t(b)];
        const QPoint middle(handle->width() / 2, handle->height() / 2);
        send(handle, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
        EXPECT_TRUE(window->LblFreqGain->isVisibleTo(window));
        for (QPoint p : plotPoints) send(handle, QEvent::MouseMove, p - handle->pos(), Qt::NoButton, Qt::LeftButton);
        send(handle, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(window->LblFreqGain->isVisibleTo(window));
    }
    QList<QAction*> shapeItems() const { return main->ShapeEQ->actions(); }
    // The plot's own mapping ("x3", no shift: +30 dB at the top, -30 at the bottom; 20 Hz to
    // 20 kHz over the width), worked out here apart from the window's code.
    double plotWidth() const { return window->Picture1->width(); }
    double plotHeight() const { return window->Picture1->height(); }
    QPoint handleAt(int hz, double db) const {
        const double x = plotWidth() / 3.0 * std::log10(hz / 20.0);
        const double y = plotHeight() / 2.0 - db * plotHeight() / 60.0;
        // The handle's label is centred on its point.
        const QSize side = window->Label5[0]->size();
        return QPoint(int(std::lround(x - side.width() / 2.0)), int(std::lround(y - side.height() / 2.0)));
    }

    std::unique_ptr<MDIFrmMain> main;
    std::array<int, 25> redraws{};
};

// ---- Each kind of edit on a band of every page ----------------------------------------------------

TEST_F(PeqControls, EveryKindOfEditSendsOneFramePerStepOnEveryPage) {
    struct PageCase { int16_t page, band, channel; };
    for (const PageCase c : {PageCase{0, 2, 0}, PageCase{3, 25, 0}, PageCase{4, 45, 0}, PageCase{1, 52, 1},
                             PageCase{2, 57, 2}}) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " band " << c.band);
        const size_t b = size_t(c.band);
        window->SetPageTab(1, c.page);
        clear();

        // The shape menu marks the stored shape and never offers the band pass.
        QTest::mouseClick(window->LblEQType[b], Qt::LeftButton);
        const QList<QAction*> items = shapeItems();
        ASSERT_EQ(items.size(), 17);
        EXPECT_TRUE(items[0]->isChecked());
        EXPECT_FALSE(items[13]->isVisible());
        EXPECT_TRUE(items[16]->isVisible());
        items[3]->trigger();  // "Hi-Shelving Q"
        main->ShapeEQ->hide();
        EXPECT_EQ(window->LblEQType[b]->text(), "HShQ");
        EXPECT_EQ(window->TxtEqGain[b]->text(), "0");  // a new shape starts at 0 dB
        expectSent(c.band, c.channel, {{3, 3, 232, 19, 30}});

        testsupport::typeInto(window->TxtEqGain[b], "12.75");  // the whole text; half-way takes the lower step
        EXPECT_EQ(window->TxtEqGain[b]->text(), "12.5");
        expectSent(c.band, c.channel, {{3, 3, 232, 19, 55}});

        testsupport::typeInto(window->TxtEqFreq[b], "1012.75");
        EXPECT_EQ(window->TxtEqFreq[b]->text(), "1012");
        expectSent(c.band, c.channel, {{3, 3, 244, 19, 55}});

        testsupport::typeInto(window->TxtEqQ[b], "1.234");  // nearest code on n x 0.05 + 0.1: 23
        EXPECT_EQ(window->TxtEqQ[b]->text(), "1.25");
        expectSent(c.band, c.channel, {{3, 3, 244, 23, 55}});

        window->UDEqQ[b]->Label1_MouseDown(0);
        window->UDEqQ[b]->Label1_MouseUp(0);
        EXPECT_EQ(window->TxtEqQ[b]->text(), "1.2");
        expectSent(c.band, c.channel, {{3, 3, 244, 22, 55}});

        // Up past the top of the travel: two steps, two frames, the second at +15 dB.
        dragKnob(c.band, {-3, -200});
        const Band top{3, 3, 244, 22, 60};
        const Frames got = frames(1);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1], bandFrame(1, c.band, c.channel, top));
        EXPECT_EQ(frames(2).size(), 2u);
        EXPECT_EQ(window->TxtEqGain[b]->text(), "15");
        EXPECT_EQ(EditState::state().DragActive, 0);
        clear();

        // The handle to 200 Hz and about +6 dB, then further right: frequency and gain together.
        const int x1 = int(std::lround(plotWidth() / 3.0)), y1 = int(std::lround(plotHeight() * 0.4));
        const int x2 = int(std::lround(plotWidth() / 2.0));
        dragHandle(c.band, {QPoint(x1, y1), QPoint(x2, y1)});
        const auto hzAt = [this](int x) { return int(std::floor(20.0 * std::pow(10.0, x / (plotWidth() / 3.0)) + 1e-9)); };
        const double g = (plotHeight() / 2.0 - y1) / (plotHeight() / 60.0);
        const double tenths = std::floor(g * 10.0 + 1e-9) / 10.0;
        const int code = 61 - int(std::lround(31 - 2 * tenths));
        const int hz1 = hzAt(x1), hz2 = hzAt(x2);
        expectSent(c.band, c.channel,
                   {{3, uint8_t(hz1 >> 8), uint8_t(hz1 & 255), 22, uint8_t(code)},
                    {3, uint8_t(hz2 >> 8), uint8_t(hz2 & 255), 22, uint8_t(code)}});
        EXPECT_EQ(window->TxtEqFreq[b]->text(), QString::number(hz2));
        // The handle and the curve follow the stored band; the linked unit holds the same bytes.
        EXPECT_EQ(window->Label5[b]->pos(), handleAt(hz2, code / 2.0 - 15));
        const auto& curve = graphs::deviceResponses(1)->SatBandResponses[size_t(graphs::bandSlot(c.band, c.channel))];
        EXPECT_NEAR(curve.magnitude.back(), code / 2.0 - 15, 0.3);  // a high shelf's top end
        EXPECT_EQ(bandOf(2, c.band, c.channel), bandOf(1, c.band, c.channel));
    }
}

TEST_F(PeqControls, AHandleSitsOnItsBandAtEveryZoomAndShiftAndAStraightUpDragKeepsTheFrequency) {
    window->SetPageTab(1, 3);
    const size_t b = 25;
    QWidget* handle = window->Label5[b];
    const int hz = window->TxtEqFreq[b]->text().toInt();
    const double db = window->TxtEqGain[b]->text().toDouble();
    for (int16_t zoom = 0; zoom < 4; ++zoom) {
        window->LabelZoomY_Click(zoom);
        for (int shift = 0; shift <= 5; ++shift) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " shift " << shift);
            const graphs::GraphScale& scale = window->Graph->scale();
            const QRectF shown(handle->geometry());
            EXPECT_NEAR(shown.center().x(), scale.x(hz), 1.0);
            EXPECT_NEAR(shown.center().y(), scale.yMagnitude(db), 1.0);
            window->ImageShift_MouseDown(1);
            window->ImageShift_MouseUp(1);
        }
        for (int shift = 0; shift < 5; ++shift) {
            window->ImageShift_MouseDown(0);
            window->ImageShift_MouseUp(0);
        }
    }
    window->LabelZoomY_Click(1);
    clear();
    // Grabbed by its middle and moved straight up by 20 pixels: only the gain changes.
    const QPoint middle(handle->width() / 2, handle->height() / 2);
    send(handle, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    send(handle, QEvent::MouseMove, middle - QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
    send(handle, QEvent::MouseButtonRelease, middle - QPoint(0, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window->TxtEqFreq[b]->text(), QString::number(hz));
    EXPECT_GT(window->TxtEqGain[b]->text().toDouble(), db);
    const Band held = bandOf(1, int16_t(b), 0);
    EXPECT_EQ(held[1] * 256 + held[2], hz);
    const Frames got = frames(1);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), bandFrame(1, int16_t(b), 0, {0, 3, 232, 19, held[4]}));
}

// A linked unit whose window is open follows on its controls and gets one frame per step.
TEST_F(PeqControls, ALinkedOpenWindowShowsTheBandAndSendsOnce) {
    FrmEditSat* other = open(2);
    ASSERT_NE(other, nullptr);
    window->SetPageTab(1, 3);
    clear();
    testsupport::typeInto(window->TxtEqGain[20], "-4.5");
    EXPECT_EQ(other->TxtEqGain[20]->text(), "-4.5");
    EXPECT_EQ(other->Slider2[20]->value(), 40);
    EXPECT_EQ(other->Label5[20]->y(), window->Label5[20]->y());
    EXPECT_EQ(frames(2), (Frames{bandFrame(2, 20, 0, {0, 3, 232, 19, 21})}));
    clear();

    // Output bands reach the window only when it shows that output.
    other->SetPageTab(2, 2);
    window->SetPageTab(1, 2);
    clear();
    dragKnob(55, {40});
    const Band down = bandOf(1, 55, 2);
    EXPECT_LT(down[4], 42);
    EXPECT_EQ(other->TxtEqGain[55]->text(), window->TxtEqGain[55]->text());
    EXPECT_EQ(frames(2), (Frames{bandFrame(2, 55, 2, down)}));
}

// ---- Typed entries ------------------------------------------------------------------------------

TEST_F(PeqControls, EntriesTakeTheWholeTextHoldTheirRangesAndShowWhatIsStored) {
    struct Case { int shape; const char* field; const char* typed; const char* shown; Band stored; };
    // Band 4 starts as shape / 1000 Hz / Q code 19 / +6 dB before each case.
    const Case cases[] = {
        {0, "gain", "7.3", "7.5", {0, 3, 232, 19, 45}},
        {0, "gain", "7.2", "7", {0, 3, 232, 19, 44}},
        {0, "gain", "7.25", "7", {0, 3, 232, 19, 44}},
        {0, "gain", "16", "15", {0, 3, 232, 19, 60}},
        {0, "gain", "-40", "-15", {0, 3, 232, 19, 0}},
        {0, "gain", "-0.25", "-0.5", {0, 3, 232, 19, 29}},
        {0, "freq", "5", "20", {0, 0, 20, 19, 42}},
        {0, "freq", "25000", "20000", {0, 78, 32, 19, 42}},
        {0, "freq", "12.75", "20", {0, 0, 20, 19, 42}},
        {0, "freq", "440", "440", {0, 1, 184, 19, 42}},
        {0, "q", "2", "2", {0, 3, 232, 28, 42}},        // Bell table: code 28 is 2
        {0, "q", "12.75", "12.7", {0, 3, 232, 60, 42}}, // 12.7 and 13.5 around it: 12.7
        {3, "q", "1.234", "1.25", {3, 3, 232, 23, 42}},
        {13, "q", "23", "23", {13, 3, 232, 19, 42}},    // BP: code + 4, already 19: nothing sent
        {14, "q", "10", "10", {14, 3, 232, 6, 42}},
        {16, "q", "0.3", "0.3", {16, 3, 232, 1, 42}},   // all-pass table: 0.27, 0.3, ...
        {9, "q", "9", "5.1", {9, 3, 232, 100, 42}},     // beyond the table: the last code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.typed << " shape " << c.shape);
        putBand(1, 4, 0, {uint8_t(c.shape), 3, 232, 19, 42});
        window->InitGUI(1);
        clear();
        QLineEdit* box = QByteArray(c.field) == "gain" ? window->TxtEqGain[4]
                         : QByteArray(c.field) == "freq" ? window->TxtEqFreq[4] : window->TxtEqQ[4];
        testsupport::typeInto(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(bandOf(1, 4, 0), c.stored);
        const bool changed = c.stored != Band{uint8_t(c.shape), 3, 232, 19, 42};
        EXPECT_EQ(frames(1), changed ? Frames{bandFrame(1, 4, 0, c.stored)} : Frames{});
        EXPECT_EQ(frames(2).size(), changed ? 1u : 0u);
    }
}

TEST_F(PeqControls, ATextThatIsNoNumberIsRefusedAndTheStoredValueComesBack) {
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::typeInto(window->TxtEqGain[1], "-");
    testsupport::typeInto(window->TxtEqFreq[1], "");
    testsupport::typeInto(window->TxtEqQ[1], "-");
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].text, "Wrong value");
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(window->TxtEqGain[1]->text(), "6");
    EXPECT_EQ(window->TxtEqFreq[1]->text(), "1000");
    EXPECT_EQ(window->TxtEqQ[1]->text(), "1.19");
    EXPECT_TRUE(frames(1).empty());
    globals().LanguageFlag = 1;
    testsupport::typeInto(window->TxtEqQ[1], "-");
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("  不正确的 Q 值"));
    EXPECT_EQ(boxes.shown().back().title, QStringLiteral("警告"));
    globals().LanguageFlag = 0;
    EXPECT_EQ(bandOf(1, 1, 0), kBell1k);
}

// ---- Shapes: the menu, the enabled controls, the knob pictures ----------------------------------

TEST_F(PeqControls, AFilterShapeStartsAtZeroDbGreysTheKnobAndDisablesGainAndQ) {
    QTest::mouseClick(window->LblEQType[6], Qt::LeftButton);
    shapeItems()[8]->trigger();  // "Low Pass 2nd"
    main->ShapeEQ->hide();
    EXPECT_EQ(bandOf(1, 6, 0), (Band{8, 3, 232, 19, 30}));
    expectSent(6, 0, {{8, 3, 232, 19, 30}});
    EXPECT_EQ(window->FaderEq[6]->look(), platform::KnobFader::Look::Greyed);
    EXPECT_FALSE(window->TxtEqGain[6]->isEnabled());
    EXPECT_FALSE(window->ImgEQGain[6]->isEnabled());
    EXPECT_FALSE(window->TxtEqQ[6]->isEnabled());
    EXPECT_FALSE(window->UDEqQ[6]->isEnabled());
    EXPECT_EQ(window->FaderEq[5]->look(), platform::KnobFader::Look::Normal);

    // Its handle moves only sideways and keeps the band's gain code.
    const QPoint before = window->Label5[6]->pos();
    const int x = int(std::lround(plotWidth() * 2 / 3.0));
    dragHandle(6, {QPoint(x, 10)});
    const Band moved = bandOf(1, 6, 0);
    EXPECT_EQ(moved[4], 30);
    EXPECT_EQ(moved[1] * 256 + moved[2], int(std::floor(20.0 * std::pow(10.0, x / (plotWidth() / 3.0)) + 1e-9)));
    EXPECT_EQ(window->Label5[6]->y(), before.y());
    expectSent(6, 0, {moved});
}

TEST_F(PeqControls, ShapesFromTheDeviceOutsideTheMenuAreHeldWhereTheyAreUsed) {
    putBand(1, 7, 0, {17, 3, 232, 250, 42});  // "Ext" with a Q code past the table
    putBand(1, 8, 0, {200, 3, 232, 19, 0x80 | 42});
    putBand(1, 9, 0, {13, 3, 232, 19, 42});   // BP: shown, never offered
    window->InitGUI(1);
    clear();
    EXPECT_EQ(window->LblEQType[7]->text(), "Ext");
    EXPECT_EQ(window->LblEQType[8]->text(), "Ext");
    EXPECT_EQ(window->UDEqQ[7]->UpDownVal, 100);
    QTest::mouseClick(window->LblEQType[7], Qt::LeftButton);
    for (QAction* item : shapeItems()) EXPECT_FALSE(item->isChecked());
    main->ShapeEQ->hide();
    QTest::mouseClick(window->LblEQType[9], Qt::LeftButton);
    EXPECT_TRUE(shapeItems()[13]->isChecked());
    EXPECT_FALSE(shapeItems()[13]->isVisible());
    main->ShapeEQ->hide();
    EXPECT_EQ(window->LblEQType[9]->text(), "BP");

    // An unknown shape's handle stays put and sends nothing; its knob look stays as it was.
    const QPoint before = window->Label5[8]->pos();
    dragHandle(8, {QPoint(20, 20)});
    EXPECT_EQ(window->Label5[8]->pos(), before);
    EXPECT_TRUE(frames(1).empty());
    const auto look = window->FaderEq[8]->look();
    window->Slider2_LostFocus(8);
    EXPECT_EQ(window->FaderEq[8]->look(), look);
    // FLAT leaves its bypass bit, its shape and a Q past the table alone.
    testsupport::ScriptedMessageBoxes boxes;
    boxes.answerNext(platform::Answer::Yes);
    QTest::mouseClick(window->LabelEqFlat[0], Qt::LeftButton);
    EXPECT_EQ(bandOf(1, 8, 0), (Band{200, 3, 232, 19, 0x80 | 30}));
    EXPECT_EQ(bandOf(1, 7, 0), (Band{17, 3, 232, 250, 30}));
}

// A Q and a gain the unit holds past the controls' ends stay while the window shows them; what is
// typed replaces them, the controls' ends included.
TEST_F(PeqControls, TypingReplacesAQAndGainTheUnitHoldsPastTheControls) {
    putBand(1, 2, 0, {0, 3, 232, 120, 70});
    window->InitGUI(1);
    EXPECT_TRUE(frames(1).empty());
    EXPECT_EQ(bandOf(1, 2, 0), (Band{0, 3, 232, 120, 70}));
    EXPECT_EQ(window->UDEqQ[2]->UpDownVal, 100);
    clear();
    testsupport::typeInto(window->TxtEqQ[2], "128");  // the Bell's last Q, code 100
    expectSent(2, 0, {{0, 3, 232, 100, 70}});
    testsupport::typeInto(window->TxtEqGain[2], "15");  // the slider's top, code 60
    expectSent(2, 0, {{0, 3, 232, 100, 60}});
    EXPECT_EQ(bandOf(1, 2, 0), (Band{0, 3, 232, 100, 60}));
}

// ---- Knob: double click, keyboard, pictures ----------------------------------------------------------

TEST_F(PeqControls, DoubleClickAndKeysApplyOnceAndTheWorkedKnobIsMarked) {
    QWidget* knob = window->ImgEQGain[3];
    // As the window system delivers a double click: press, release, double click, release.
    QTest::mousePress(knob, Qt::LeftButton);
    QTest::mouseRelease(knob, Qt::LeftButton);
    QTest::mouseDClick(knob, Qt::LeftButton);
    QTest::mouseRelease(knob, Qt::LeftButton);
    expectSent(3, 0, {{0, 3, 232, 19, 30}});
    EXPECT_EQ(window->TxtEqGain[3]->text(), "0");
    EXPECT_EQ(window->FaderEq[3]->look(), platform::KnobFader::Look::Selected);

    QTest::keyClick(knob, Qt::Key_Up);  // up is more gain
    expectSent(3, 0, {{0, 3, 232, 19, 31}});
    EXPECT_EQ(window->Slider2[3]->value(), 30);

    // Another knob pressed: the first goes back to its shape's picture.
    dragKnob(4, {});
    EXPECT_EQ(window->FaderEq[3]->look(), platform::KnobFader::Look::Normal);
    EXPECT_EQ(window->FaderEq[4]->look(), platform::KnobFader::Look::Selected);
    EXPECT_TRUE(frames(1).empty());  // a press and release without a move sends nothing
    window->Slider2_LostFocus(4);
    EXPECT_EQ(window->FaderEq[4]->look(), platform::KnobFader::Look::Normal);
    window->Slider2_GotFocus(55);  // an output knob while the input is shown: left as it is
    window->Slider2_LostFocus(55);
    EXPECT_EQ(window->FaderEq[55]->look(), platform::KnobFader::Look::Selected);

    // Code that moves a fader under SuppressControlEvents applies nothing.
    globals().SuppressControlEvents = -1;
    window->Slider2[3]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    globals().SuppressControlEvents = 0;
    EXPECT_TRUE(frames(1).empty());
}

// ---- Bypass ---------------------------------------------------------------------------------------

TEST_F(PeqControls, BandBypassTogglesBitSevenAndKeepsItThroughGainChanges) {
    QTest::mouseClick(window->LblEQsByp[2], Qt::LeftButton);
    expectSent(2, 0, {{0, 3, 232, 19, 0x80 | 42}});
    EXPECT_EQ(window->LblEQsByp[2]->text(), "Byp");
    EXPECT_EQ(window->ShapeEQSByps[2]->fillColor(), 0x1CA0FAu);
    testsupport::typeInto(window->TxtEqGain[2], "3");
    expectSent(2, 0, {{0, 3, 232, 19, 0x80 | 36}});
    QTest::mouseClick(window->LblEQsByp[2], Qt::LeftButton);
    expectSent(2, 0, {{0, 3, 232, 19, 36}});
    EXPECT_EQ(window->ShapeEQSByps[2]->fillColor(), 0x646464u);
}

TEST_F(PeqControls, SectionSwitchesSendCommandSixHideTheHandlesAndLink) {
    window->SetPageTab(1, 3);
    QTest::mouseClick(window->LabelCursor, Qt::LeftButton);  // the ROOM EQ handles on
    EXPECT_TRUE(window->Label5[10]->isVisibleTo(window));
    clear();
    QTest::mouseClick(window->LabelEqByp[1], Qt::LeftButton);
    EXPECT_EQ(params(1)[34], 0x02);
    EXPECT_EQ(window->LabelEqByp[1]->text(), "OFF");
    EXPECT_EQ(window->ShapeEqByp[1]->fillColor(), 0x646464u);
    EXPECT_FALSE(window->Label5[10]->isVisibleTo(window));
    EXPECT_EQ(frames(1), (Frames{frame(1, 6, {0, 1, 1})}));
    EXPECT_EQ(frames(2), (Frames{frame(2, 6, {0, 1, 1})}));
    EXPECT_EQ(params(2)[34], 0x02);
    clear();
    QTest::mouseClick(window->LabelEqByp[1], Qt::LeftButton);
    EXPECT_EQ(window->LabelEqByp[1]->text(), "ON");
    EXPECT_EQ(window->ShapeEqByp[1]->fillColor(), 0x1CA0FAu);
    EXPECT_TRUE(window->Label5[10]->isVisibleTo(window));
    EXPECT_EQ(frames(1), (Frames{frame(1, 6, {0, 1, 0})}));

    window->SetPageTab(1, 2);
    clear();
    QTest::mouseClick(window->LabelEqByp[3], Qt::LeftButton);
    EXPECT_EQ(params(1)[356], 0x02);
    EXPECT_EQ(frames(1), (Frames{frame(1, 6, {1, 1, 1})}));
    EXPECT_EQ(frames(2), (Frames{frame(2, 6, {1, 1, 1})}));
    // The LOW page's switch shows LOW's own state.
    window->SetPageTab(1, 1);
    EXPECT_EQ(window->LabelEqByp[3]->text(), "ON");
    window->SetPageTab(1, 2);
    EXPECT_EQ(window->LabelEqByp[3]->text(), "OFF");

    clear();
    globals().SuppressControlEvents = -1;
    QTest::mouseClick(window->LabelEqByp[3], Qt::LeftButton);
    globals().SuppressControlEvents = 0;
    EXPECT_TRUE(frames(1).empty());
}

// ---- FLAT -----------------------------------------------------------------------------------------

TEST_F(PeqControls, FlatSendsEachBandOfTheSectionAndRedrawsOnce) {
    putBand(1, 12, 0, {8, 3, 232, 19, 50});          // LP-2: becomes bypassed
    putBand(1, 13, 0, {4, 3, 232, 19, 0x80 | 50});   // a bypassed shelf stays bypassed
    putBand(1, 41, 0, {0, 3, 232, 19, 50});          // PRE X-OVER: untouched
    window->SetPageTab(1, 3);
    clear();
    testsupport::ScriptedMessageBoxes boxes;
    boxes.answerNext(platform::Answer::No);
    QTest::mouseClick(window->LabelEqFlat[1], Qt::LeftButton);
    EXPECT_TRUE(frames(1).empty());
    EXPECT_EQ(window->ShapeEqFlat[1]->fillColor(), 0x646464u);

    boxes.answerNext(platform::Answer::Yes);
    QTest::mouseClick(window->LabelEqFlat[1], Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "Are you sure?");
    EXPECT_EQ(boxes.shown()[1].title, "Flat PEQ");
    Frames one, two;
    for (int16_t b = 10; b <= 40; ++b) {
        Band flat{0, 3, 232, 19, 30};
        if (b == 12) flat = {8, 3, 232, 19, 0x80 | 30};
        if (b == 13) flat = {4, 3, 232, 19, 0x80 | 30};
        one.push_back(bandFrame(1, b, 0, flat));
        two.push_back(bandFrame(2, b, 0, flat));
        EXPECT_EQ(window->Slider2[size_t(b)]->value(), 31);
    }
    EXPECT_EQ(frames(1), one);
    EXPECT_EQ(frames(2), two);
    EXPECT_EQ(redraws[1], 1);
    EXPECT_EQ(bandOf(1, 41, 0), (Band{0, 3, 232, 19, 50}));
    EXPECT_EQ(bandOf(1, 9, 0), kBell1k);
}

// ---- Changes made on the unit itself -------------------------------------------------------------

TEST_F(PeqControls, FrontPanelChangesShowOnTheControlsWithoutAnEcho) {
    const auto address = [](int position) {
        return uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(position));
    };
    const auto panel = [&](int16_t band, int16_t channel, Band bytes) {
        for (int f = 0; f < 5; ++f)
            sim(1).frontPanelWrite(address(byteOf(band, channel, f)), std::vector<uint8_t>{bytes[size_t(f)]}, 0x02);
    };
    window->SetPageTab(1, 1);
    clear();
    panel(5, 0, {3, 7, 208, 4, 20});   // HShQ, 2000 Hz, Q 0.3, -5 dB
    panel(53, 1, {9, 0, 100, 2, 30});  // LP-Q on the LOW page shown
    sim(1).frontPanelWrite(address(356), std::vector<uint8_t>{0x01}, 0x02);
    ModVuMeter::PollDevices();
    EXPECT_EQ(window->TxtEqFreq[5]->text(), "2000");
    EXPECT_EQ(window->TxtEqGain[5]->text(), "-5");
    EXPECT_EQ(window->LblEQType[5]->text(), "HShQ");
    EXPECT_EQ(window->Slider2[5]->value(), 41);
    EXPECT_EQ(window->LblEQType[53]->text(), "LP-Q");
    EXPECT_EQ(window->TxtEqFreq[53]->text(), "100");
    EXPECT_EQ(window->TxtEqQ[53]->text(), "0.2");
    EXPECT_FALSE(window->TxtEqGain[53]->isEnabled());
    EXPECT_EQ(window->Label5[53]->x(), handleAt(100, 0).x());
    EXPECT_EQ(window->LabelEqByp[3]->text(), "OFF");
    for (const auto& f : sim(1).received()) EXPECT_TRUE(f.command == 24 || f.command == 22) << int(f.command);
    for (const auto& f : sim(2).received()) EXPECT_EQ(f.command, 24);
}

}  // namespace
