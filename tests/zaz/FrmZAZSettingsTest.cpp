// The "ZAZ Settings" window as a user reaches it: a click on the room-EQ window's Settings button,
// then the window driven inside its modal loop over the nine plots drawn from test curves, with
// the colour dialog and the questions scripted, the blink on a stepped clock and the colour and
// trace files in a ZAZ root of the test's own.
#include "ComparisonPlotFixture.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/ColorDialogs.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/Units.h"
#include "tests/support/ScriptedColorDialogs.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SteppedTicks.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/FrmZAZSettings.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/plots/UCSelTrace.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "tests/support/HandPointer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using platform::Answer;
using zaz::FrmWizZunfeld;
using zaz::FrmZAZSettings;
namespace PC = zaz::ModZAZPlotCalcolate;
namespace M = zaz::ZazMain;
namespace plots = zaz::plots;

// The reset colours, written out as the window's table gives them.
constexpr PC::CurvePaletteColours kResetColours{0xFF8080, 0xFF00FF, 0x0080FF, 0x0000FF, 0xFFFF00, 0xE0C1E0,
                                                0x00FFFF, 0x80FFFF, 0x00FF00, 0xFF0000, 0x4080FF};
// Entry 6 is left out because its swatch and name lie beyond the window's right edge, where no
// click reaches them and no grab shows them. Tests that loop over these rows leave entry 6 of the
// palette as it was.
constexpr std::array<int16_t, 10> kVisibleRows{0, 1, 2, 3, 4, 5, 7, 8, 9, 10};

// Writes each value as two bytes, low byte first. Negative values keep their two's complement
// form, so -1 becomes FF FF and 3 becomes 03 00.
QByteArray le16(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    return out;
}

// Builds the expected colour file: a two-byte head, then four bytes per colour with the low byte
// first. Eleven colours give 2 + 11 * 4 = 46 bytes. The length 2 is passed explicitly because the
// head contains a zero byte, at which a plain C string would end.
QByteArray colourFileBytes(const PC::CurvePaletteColours& palette) {
    QByteArray out("\x0D\x00", 2);
    for (uint32_t c : palette)
        for (int b = 0; b < 4; ++b) out.append(char((c >> (8 * b)) & 0xFF));
    return out;
}

// A file that cannot be opened gives the same empty array as an empty file, so comparing with
// non-empty bytes also proves that the file exists.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes each colour channel to 80 percent, rounds it and puts it back in its place: 0xFF8080
// becomes 0xCC6666, since 255 * 0.8 = 204 and 128 * 0.8 = 102.4. The mask in `part` keeps the
// higher channels of the shifted value out of the product.
uint32_t dimmed(uint32_t c) {
    const auto part = [](uint32_t v) { return uint32_t(std::lround(double(v & 0xFF) * 0.8)); };
    return part(c) | (part(c >> 8) << 8) | (part(c >> 16) << 16);
}

// Reads the middle pixel of what the swatch really paints, so a stale repaint is caught even when
// WorkColors is already right. The result has the byte order of the palette and can be compared
// with its entries directly.
uint32_t swatchColour(QWidget* swatch) {
    return platform::toBgr(swatch->grab().toImage().pixelColor(swatch->width() / 2, swatch->height() / 2));
}

// The calculate page's curves: a short log axis for every frequency curve, a short response for
// every time curve.
void fillCalculateCurves() {
    zaz::state::CalcResultArrays& s = zaz::state::calcResults();
    const size_t bins = 64, samples = 96;
    // The axes run evenly in the logarithm from 1.1 to 4.2, which is about 12.6 Hz to 15.8 kHz and
    // so inside the 10 to 22000 range set below. The linear axis is derived from the logarithmic
    // one, so the two agree bin by bin.
    for (auto [hz, logHz] : {std::pair{&s.IrFreq, &s.IrFreqLog}, std::pair{&s.IrCFreq, &s.IrCFreqLog},
                             std::pair{&s.ZazFreq, &s.ZazFreqLog}}) {
        hz->resize(bins), logHz->resize(bins);
        for (size_t i = 0; i < bins; ++i) {
            (*logHz)[i] = 1.1 + 3.1 * double(i) / double(bins - 1);
            (*hz)[i] = std::pow(10.0, (*logHz)[i]);
        }
    }
    // Each curve is a flat line at a level of its own turn. The remainder keeps the sign of
    // `level`, so the 27 curves get -9 up to 9 and then 0 to 7 again, which stays within the
    // magnitude range of -15 to 15.
    int level = -9;
    for (auto* y : {&s.IrMagn, &s.IrCMagn, &s.IrCsMagn, &s.ZazMagn, &s.IrCEqMagn, &s.IrCsEqMagn, &s.TargetMagn,
                    &s.PostEqMagn, &s.TargetPostEqMagn, &s.IrPhase, &s.IrCPhase, &s.IrCsPhase, &s.ZazPhase,
                    &s.IrCEqPhase, &s.IrCsEqPhase, &s.IrPhaseUnwrap, &s.IrCPhaseUnwrap, &s.IrCsPhaseUnwrap,
                    &s.ZazPhaseUnwrap, &s.IrCEqPhaseUnwrap, &s.IrCsEqPhaseUnwrap, &s.IrGroupDelay, &s.IrCGroupDelay,
                    &s.IrCsGroupDelay, &s.ZazGroupDelay, &s.IrCEqGroupDelay, &s.IrCsEqGroupDelay})
        y->assign(bins, double(level++ % 10));
    // The time axis starts 1 ms before zero and advances by one sample at 48 kHz, so sample 48
    // falls at about zero and the last one, 95, at about 0.98 ms.
    for (auto* t : {&s.IrTime, &s.IrCTime, &s.IrCWinTime, &s.ZazTime, &s.IrCEqTime}) {
        t->resize(samples);
        for (size_t i = 0; i < samples; ++i) (*t)[i] = -0.001 + double(i) / 48000;
    }
    for (auto* y : {&s.IrTimeLin, &s.IrCTimeLin, &s.ZazTimeLin, &s.IrCEqTimeLin, &s.IrCWinShape}) y->assign(samples, 0.5);
    for (auto* y : {&s.IrTimeLog, &s.IrCTimeLog, &s.ZazTimeLog, &s.IrCEqTimeLog}) y->assign(samples, -6);
    // These ends are taken from the axis just filled, so this line has to follow the loop over the
    // time arrays; on an empty vector front() and back() would be undefined.
    s.IrTimeFirst = s.IrTime.front(), s.IrTimeLast = s.IrTime.back();
    // Every one of the three range entries gets the same limits, so plots with different indexes
    // draw the same stretch of the curves.
    for (size_t i = 0; i < 3; ++i) {
        plots::plotRanges().PlotRangeMagnitude[i] = {10, 22000, 0, 0, -15, 15};
        plots::plotRanges().PlotRangeTime[i] = {s.IrTime.front(), s.IrTime.back(), 0, 0, 0, 0};
    }
}

// Each test gets a fresh fixture with its own clock, message box script and colour dialog script.
// Tests queue an answer before the click that needs it, and read afterwards from `shown()` what
// was really asked.
class SettingsWindow : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // checked here before the root folder and the hooks are used.
        if (HasFatalFailure()) return;
        M::makeZazFolders(root());
        // The hooks are replaced before any window is built, so opening one creates no audio
        // measurer and is told that there is no last impulse response to load.
        auto& h = zaz::windowHooks();
        h.CreateAudioMeasurer = [](FrmWizZunfeld&) {};
        h.LoadLastIr = [](FrmWizZunfeld&) { return false; };
        h.DataAvailable = [](FrmWizZunfeld&) {};
    }

    // The path is put together from the root in the program's state at each call, so it follows
    // the root the test is running with.
    QString tmp(const QString& name) const { return QDir(M::state().ZazRootPath).filePath("Tmp/" + name); }
    QString colourFile() const { return tmp("TraceColor.tmp"); }

    // The new window is constructed before the assignment destroys a previous one. Tests that open
    // a second window therefore close and reset the first, so that two never exist together. The
    // returned reference is good until `window` is reset or replaced.
    FrmWizZunfeld& open() {
        window = std::make_unique<FrmWizZunfeld>();
        window->resize(1400, 900);
        window->show();
        return *window;
    }

    // The nine plots with every trace handed over, as the window draws them after a result, a
    // stored correction and a verification.
    void drawNinePlots(FrmWizZunfeld& w) {
        // The arrays have to hold data before the traces are added, because the plots draw from
        // these shared results.
        fillCalculateCurves();
        for (plots::UCPlotCalcolate* plot : w.UCPlot1) {
            // The plot is disabled while its traces are handed over one by one and enabled again
            // after the last of them.
            plot->set_ucPlotEnabled(false);
            for (int16_t type : {0, 1, 2, 4, 3}) {
                // The colours come from the trace tables as they are now, so plots filled before
                // an Apply start in the old colours and a later check for new ones proves a real
                // change.
                const auto& colours = PC::state().CalcTraces.colours[size_t(PC::colourListOfType(type))];
                // TraceCounts is used as the index of the last trace and not as a count, hence the
                // `<=`.
                for (int16_t trace = 0; trace <= plot->model().TraceCounts[size_t(type)]; ++trace)
                    plot->AddCurve(trace, type, int32_t(colours[size_t(trace)]));
            }
            plot->set_ucPlotEnabled(true);
        }
        comparisonplot::fill(plots::calcResults().ListenCurves, -10);
        comparisonplot::fill(plots::calcResults().VerifyCurves, -4);
        // Listen and verify plots take their traces through methods of different names, so the
        // shared feeder is given a small function for each family.
        comparisonplot::feed(std::vector<plots::UCPlotListen*>(w.UCPlotListen1.begin(), w.UCPlotListen1.end()),
                             [](plots::UCPlotListen& p, int16_t trace, int16_t type) { p.AddCurve_Listen(trace, type); });
        comparisonplot::feed(std::vector<plots::UCPlotVerify*>(w.UCPlotVerify1.begin(), w.UCPlotVerify1.end()),
                             [](plots::UCPlotVerify& p, int16_t trace, int16_t type) { p.AddCurve_Verify(trace, type); });
    }
    // The order matters to the callers: calculate plots are 0 to 2, listen plots 3 to 5 and verify
    // plots 6 to 8. So plot n of family f is at 3 * f + n, and `p < 6` means calculate or listen.
    std::vector<plots::UCPlotCalcolate*> ninePlots(FrmWizZunfeld& w) const {
        std::vector<plots::UCPlotCalcolate*> all(w.UCPlot1.begin(), w.UCPlot1.end());
        all.insert(all.end(), w.UCPlotListen1.begin(), w.UCPlotListen1.end());
        all.insert(all.end(), w.UCPlotVerify1.begin(), w.UCPlotVerify1.end());
        return all;
    }

    // Clicks the toolbar's Settings button; `drive` runs inside the window's modal loop, which
    // is then closed by its CLOSE button unless `drive` closed it.
    void withSettings(FrmWizZunfeld& w, const std::function<void(FrmZAZSettings&)>& drive) {
        // Stays false if the click opened no settings window. Without it, a test whose checks all
        // sit inside `drive` would pass without having run them.
        bool ran = false;
        // The timer has to be set before the click: the click does not return until the modal
        // window closes, so the driving code must already be queued to run inside that nested
        // event loop.
        QTimer::singleShot(0, [&] {
            auto* settings = qobject_cast<FrmZAZSettings*>(QApplication::activeModalWidget());
            ran = settings != nullptr;
            if (!settings) {
                // Some other modal window came up instead. It is closed so that the click below
                // can return and the failure be reported, where otherwise the test would hang.
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            // A fatal assertion inside `drive` leaves that function alone. Control comes back
            // here, so the window is still closed and the test goes on after withSettings.
            drive(*settings);
            if (settings->isVisible()) QTest::mouseClick(settings->UCButtonExit, Qt::LeftButton);
        });
        QTest::mouseClick(w.ImageBtn[4], Qt::LeftButton);
        EXPECT_TRUE(ran) << "the Settings button opened no settings window";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // A click on swatch or name `row`, the dialog answering `colour`.
    void pick(FrmZAZSettings& s, int16_t row, uint32_t colour, bool onName = false) {
        // The answer is queued first because the dialog opens and returns within the click itself.
        // The window then holds the colour as a pick, but Apply and Cancel take notice of it after
        // the next tick.
        colours.pickNext(colour);
        QTest::mouseClick(onName ? static_cast<QWidget*>(s.LabelTraces[size_t(row)]) : s.LabelColor[size_t(row)],
                          Qt::LeftButton);
    }
    // The Apply button's look over the next `n` ticks.
    std::vector<int16_t> blinks(FrmZAZSettings& s, int n) {
        // Advancing the clock is also what lets the window notice a pick, so calling this changes
        // the state under test. With a change pending and the button at rest the looks run 1, 0,
        // 1, 0; with none they stay 0.
        std::vector<int16_t> looks;
        for (int k = 0; k < n; ++k) {
            ticks.advance(1000);
            looks.push_back(s.UCButtonApply[0]->myStatus);
        }
        return looks;
    }

    testsupport::SteppedTicks ticks;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::ScriptedColorDialogs colours;
};

TEST_F(SettingsWindow, TheToolbarOpensItOnEveryPageLaidOutAndCaptionedInBothLanguages) {
    // The language has to be set before the window is opened, and each turn builds a new window so
    // that its captions are made in that language.
    for (int16_t language : {0, 1}) {
        SCOPED_TRACE(language);
        M::state().LanguageFlag = language;
        FrmWizZunfeld& w = open();
        const QStringList& texts = w.captions().ZazSettingsTexts;
        // Fatal on purpose: the checks below index the list up to 12, and a shorter list would be
        // read out of range.
        ASSERT_EQ(texts.size(), 13);
        for (const QString& t : texts) EXPECT_FALSE(t.isEmpty());
        EXPECT_TRUE(testsupport::isHandPointer(w.ImageBtn[4]->cursor()));
        // The button belongs to the toolbar shared by the pages, so it must be visible and work on
        // each of the four.
        for (int16_t page = 0; page < 4; ++page) {
            SCOPED_TRACE(page);
            w.SelectPage(page);
            ASSERT_TRUE(w.ImageBtn[4]->isVisible());
            withSettings(w, [&](FrmZAZSettings& s) {
                EXPECT_EQ(s.size(), QSize(590, 580));
                EXPECT_EQ(s.windowTitle(), texts[4]);
                EXPECT_FALSE(s.windowFlags().testAnyFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
                EXPECT_EQ(s.parentWidget(), &w);  // owned: no task-bar entry of its own
            });
        }
        withSettings(w, [&](FrmZAZSettings& s) {
            EXPECT_EQ(s.Label3->text(), texts[0]);
            EXPECT_EQ(s.Label1->text(), texts[1]);
            EXPECT_EQ(s.Label2[1]->text(), texts[2]);
            EXPECT_EQ(s.Label2[0]->text(), texts[3]);
            struct Button {
                platform::UCButton* button;
                QRect place;  // pixels in its parent
                int caption, tip;
                int16_t status;
            };
            // The numbers after the rectangle are the caption's and the tip's index in `texts`,
            // then the expected look. A tip of -1 means that the button has no tool tip, as with
            // Cancel and Apply.
            for (const Button& b : {Button{s.UCButtonSettings[0], {12, 56, 123, 28}, 1, 9, 1},
                                    Button{s.UCButtonExit, {12, 524, 123, 28}, 5, 10, 0},
                                    Button{s.UCButtonResetTraces, {20, 70, 107, 28}, 6, 12, 0},
                                    Button{s.UCButtonResetColor, {18, 466, 107, 28}, 6, 11, 0},
                                    Button{s.UCButtonCancel[0], {196, 524, 107, 28}, 8, -1, 0},
                                    Button{s.UCButtonApply[0], {314, 524, 107, 28}, 7, -1, 0}}) {
                SCOPED_TRACE(b.button->objectName().toStdString());
                EXPECT_EQ(b.button->geometry(), b.place);
                EXPECT_EQ(b.button->MyCaption, texts[b.caption]);
                EXPECT_EQ(b.button->toolTip(), b.tip < 0 ? QString() : texts[b.tip]);
                EXPECT_EQ(b.button->myStatus, b.status);
            }
            EXPECT_EQ(s.Frame1->geometry(), QRect(150, 6, 431, 561));
            // The top of the swatch and the top of the name for each row. Entry 6 is a filler that
            // kVisibleRows skips. Row 7 stands 32 pixels below row 5, at 346 after 314, so the
            // list shows no gap where entry 6 would be.
            const std::array<std::pair<int, int>, 11> tops{{{164, 164}, {194, 196}, {224, 226}, {254, 256}, {284, 286},
                                                            {314, 316}, {0, 0}, {346, 348}, {376, 378}, {406, 408},
                                                            {436, 438}}};
            for (int16_t row : kVisibleRows) {
                SCOPED_TRACE(row);
                EXPECT_EQ(s.LabelColor[size_t(row)]->geometry(), QRect(row == 0 ? 22 : 20, tops[size_t(row)].first, 31, 16));
                EXPECT_EQ(s.LabelTraces[size_t(row)]->pos(), QPoint(64, tops[size_t(row)].second));
                EXPECT_EQ(s.LabelTraces[size_t(row)]->text(), QString::fromLatin1(FrmZAZSettings::kTraceLabels[size_t(row)]));
                EXPECT_TRUE(s.LabelColor[size_t(row)]->isVisible());
                EXPECT_TRUE(testsupport::isHandPointer(s.LabelColor[size_t(row)]->cursor()));
                EXPECT_TRUE(testsupport::isHandPointer(s.LabelTraces[size_t(row)]->cursor()));
            }
            // "IR-S" stands on the window beyond its right edge.
            EXPECT_EQ(s.LabelColor[6]->parentWidget(), &s);
            // Being at or past the window's width is what keeps this entry out of sight; it is not
            // hidden by a visibility flag that this test relies on.
            EXPECT_GE(s.LabelColor[6]->x(), s.width());
            EXPECT_GE(s.LabelTraces[6]->x(), s.width());
        });
        // The window goes before the language changes, so the next turn cannot see captions made
        // in the first one.
        window->close();
        window.reset();
    }
}

TEST_F(SettingsWindow, OpenedAndClosedWithoutAPickItAsksNothingAndWritesNothing) {
    FrmWizZunfeld& w = open();
    withSettings(w, [&](FrmZAZSettings& s) {
        // No answer is queued for the clicks that follow, as Apply and Cancel must stay silent
        // while nothing has changed.
        EXPECT_EQ(blinks(s, 3), (std::vector<int16_t>{0, 0, 0}));
        QTest::mouseClick(s.UCButtonApply[0], Qt::LeftButton);
        QTest::mouseClick(s.UCButtonCancel[0], Qt::LeftButton);
        // The colour a swatch already has is no change.
        pick(s, 3, PC::state().CurvePalette[3]);
        // One pick goes through a swatch and this one through a name, so both ways in are shown to
        // ignore an equal colour.
        pick(s, 8, PC::state().CurvePalette[8], true);
        QTest::mouseClick(s.UCButtonApply[0], Qt::LeftButton);
        QTest::mouseClick(s.UCButtonCancel[0], Qt::LeftButton);
        EXPECT_EQ(blinks(s, 2), (std::vector<int16_t>{0, 0}));
    });
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(QFileInfo::exists(colourFile()));
    // The dialog opens fully, from no colour of ours.
    ASSERT_EQ(colours.shown().size(), 2u);
    EXPECT_TRUE(colours.shown()[0].fullOpen);
    EXPECT_FALSE(colours.shown()[0].hasInitialColor);
}

// The picks, the blink, the question and the colours on every plot, in the file and after a
// restart; the window grabbed before and after a pick.
TEST_F(SettingsWindow, AppliedColoursReachEveryPlotAndTheFileAndOutliveTheRun) {
    FrmWizZunfeld& w = open();
    w.SelectPage(2);
    drawNinePlots(w);
    // Every visible row gets a colour of its own, none of them a default.
    PC::CurvePaletteColours picked = PC::state().CurvePalette;
    // Row 0 gets 0x102030, row 1 gets 0x112131 and row 10 gets 0x1A2A3A. The steps never carry
    // from one channel into the next, so the colours stay distinct and a mixed-up row is noticed.
    // Entry 6 keeps its reset colour.
    for (int16_t row : kVisibleRows) picked[size_t(row)] = 0x102030u + 0x010101u * uint32_t(row);
    std::vector<std::pair<int, int>> refreshed;
    for (int f = 0; f < 3; ++f)
        for (int n = 0; n < 3; ++n) {
            plots::UCPlotCalcolate* plot = ninePlots(w)[size_t(3 * f + n)];
            // The installed function notes the family and index and then calls the plot's own
            // refresh, so the order of the calls can be checked while the plots still take on the
            // new colours.
            PC::installRefreshColorCurve(PC::Family(f), n, plot, [&refreshed, plot, f, n] {
                refreshed.emplace_back(f, n);
                plot->RefreshColorCurve();
            });
        }
    // The pictures go next to the test program and not into the test's own ZAZ root, so they can
    // still be looked at after the run.
    const QDir build(QCoreApplication::applicationDirPath());
    withSettings(w, [&](FrmZAZSettings& s) {
        EXPECT_TRUE(s.grab().save(build.filePath("ZazSettings_defaults.png")));
        // Even rows are picked on the swatch and odd rows on the name.
        for (int16_t row : kVisibleRows) pick(s, row, picked[size_t(row)], row % 2 == 1);
        for (int16_t row : kVisibleRows) EXPECT_EQ(swatchColour(s.LabelColor[size_t(row)]), picked[size_t(row)]) << row;
        EXPECT_TRUE(s.grab().save(build.filePath("ZazSettings_picked.png")));
        EXPECT_EQ(blinks(s, 4), (std::vector<int16_t>{1, 0, 1, 0}));
        // No: nothing changes and the blinking goes on.
        boxes.answerNext(Answer::No);
        QTest::mouseClick(s.UCButtonApply[0], Qt::LeftButton);
        EXPECT_EQ(PC::state().CurvePalette, kResetColours);
        EXPECT_TRUE(refreshed.empty());
        EXPECT_FALSE(QFileInfo::exists(colourFile()));
        // The four ticks before the question ended on 0, so the blink resumes with 1. The refusal
        // has not disturbed its rhythm.
        EXPECT_EQ(blinks(s, 2), (std::vector<int16_t>{1, 0}));
        // Counted after the refused question and just before the accepted one, so the difference
        // belongs to the accepted Apply alone and must be exactly one drawing per plot.
        std::vector<uint64_t> drawn;
        for (plots::UCPlotCalcolate* plot : ninePlots(w)) drawn.push_back(plot->model().drawCount);
        boxes.answerNext(Answer::Yes);
        QTest::mouseClick(s.UCButtonApply[0], Qt::LeftButton);
        for (size_t p = 0; p < drawn.size(); ++p) EXPECT_EQ(ninePlots(w)[p]->model().drawCount, drawn[p] + 1) << p;
        // Apply puts the button back at once, without waiting for a tick, and the two ticks after
        // it confirm that no change is left.
        EXPECT_EQ(s.UCButtonApply[0]->myStatus, 0);
        EXPECT_EQ(blinks(s, 2), (std::vector<int16_t>{0, 0}));
    });
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const platform::Message& m : boxes.shown()) {
        EXPECT_EQ(m.text, w.captions().StrAreyuoSure);
        EXPECT_EQ(m.title, w.captions().ZazSettingsTexts[3]);
        EXPECT_EQ(m.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(m.icon, platform::Icon::None);
    }
    EXPECT_EQ(PC::state().CurvePalette, picked);
    // The refresh goes family by family, and by plot index within each.
    EXPECT_EQ(refreshed, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
    EXPECT_EQ(fileBytes(colourFile()), colourFileBytes(picked));
    EXPECT_EQ(QFileInfo(colourFile()).size(), 46);

    // Every trace, drawn curve and selector square of the nine plots is in a new colour; a trace
    // named as a row takes that row's colour; the target markers take "Target".
    const std::set<uint32_t> fresh(picked.begin(), picked.end());
    // Finds the window row whose label equals a trace's name. The result -1 stands for a trace
    // without such a row, whose colour is then checked for being in the new palette and no
    // further.
    const auto entryOf = [](const std::string& name) {
        for (size_t k = 0; k < FrmZAZSettings::kTraceLabels.size(); ++k)
            if (name == FrmZAZSettings::kTraceLabels[k]) return int(k);
        return -1;
    };
    for (plots::UCPlotCalcolate* plot : ninePlots(w)) {
        SCOPED_TRACE(plot->objectName().toStdString() + " family " + std::to_string(int(plot->model().family())) +
                     " index " + std::to_string(plot->ucPlotIdx()));
        const plots::PlotCalcolateModel& m = plot->model();
        for (size_t t = 0; t < 5; ++t)
            for (size_t i = 0; i < m.TraceTables[t].size(); ++i) {
                const uint32_t c = uint32_t(m.CurveStores[t][i].colour);
                EXPECT_TRUE(fresh.count(c)) << t << " " << i;
                // The same colour is kept twice, as a number in the curve store and as signed
                // decimal text in the trace table, and both must have been updated.
                EXPECT_EQ(m.TraceTables[t][i].colour, std::to_string(int32_t(c)));
                const int entry = entryOf(m.TraceTables[t][i].name);
                if (entry >= 0) {
                    EXPECT_EQ(c, picked[size_t(entry)]) << m.TraceTables[t][i].name;
                }
            }
        // With no drawn curves the loop below would pass without checking anything.
        ASSERT_FALSE(m.picture.curves.empty());
        for (const auto& curve : m.picture.curves) {
            bool known = false;
            // A drawn curve may carry its palette colour in full or at 80 percent, so both forms
            // count as known.
            for (uint32_t c : picked) known |= curve.colour == c || curve.colour == dimmed(c);
            EXPECT_TRUE(known) << std::hex << curve.colour;
        }
        // N is the index of the selector's last row, so the row at N is checked too.
        for (int row = 0; row <= m.SelTrace.N; ++row)
            EXPECT_TRUE(fresh.count(m.SelTrace.rows[size_t(row)].colour)) << row;
    }
    for (plots::UCPlotCalcolate* plot : w.UCPlot1) EXPECT_EQ(plot->model().ShapeTarget[0].border, picked[8]);

    // The next start takes them from the file.
    window->close();
    // The window is destroyed before the shared state is reset. With the palette and the plots
    // back at their initial state, the colour file is the one place the picked colours can still
    // come from.
    window.reset();
    PC::reset();
    plots::resetCalcPlots();
    FrmWizZunfeld& again = open();
    EXPECT_EQ(PC::state().CurvePalette, picked);
    withSettings(again, [&](FrmZAZSettings& s) {
        for (int16_t row : kVisibleRows) EXPECT_EQ(swatchColour(s.LabelColor[size_t(row)]), picked[size_t(row)]) << row;
    });
}

// Apply and Cancel act on the change the blink timer last saw: a pick answered within the same
// second is not yet one, a tick later it is.
TEST_F(SettingsWindow, ApplyAndCancelWaitForTheNextTick) {
    FrmWizZunfeld& w = open();
    withSettings(w, [&](FrmZAZSettings& s) {
        // Apply and Cancel are both clicked before the clock moves. No answer is queued, since
        // neither may ask yet.
        pick(s, 3, 0x00ABCDEF);
        QTest::mouseClick(s.UCButtonApply[0], Qt::LeftButton);
        QTest::mouseClick(s.UCButtonCancel[0], Qt::LeftButton);
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(PC::state().CurvePalette, kResetColours);
        EXPECT_EQ(blinks(s, 1), (std::vector<int16_t>{1}));
        boxes.answerNext(Answer::Yes);
        QTest::mouseClick(s.UCButtonApply[0], Qt::LeftButton);
        EXPECT_EQ(PC::state().CurvePalette[3], 0x00ABCDEFu);

        EXPECT_EQ(blinks(s, 1), (std::vector<int16_t>{0}));  // nothing left to apply
        pick(s, 4, 0x00123456);
        QTest::mouseClick(s.UCButtonCancel[0], Qt::LeftButton);
        // The early Cancel did nothing: the swatch still shows the pick, not the colour in use.
        EXPECT_EQ(swatchColour(s.LabelColor[4]), 0x00123456u);
        // This tick makes the pick on row 4 a pending change, so the same click on Cancel now asks
        // and takes it back.
        ticks.advance(1000);
        boxes.answerNext(Answer::Yes);
        QTest::mouseClick(s.UCButtonCancel[0], Qt::LeftButton);
        EXPECT_EQ(s.WorkColors, PC::state().CurvePalette);
        EXPECT_EQ(swatchColour(s.LabelColor[4]), kResetColours[4]);
    });
    ASSERT_EQ(boxes.shown().size(), 2u);
    // The title tells which button asked: entry 3 of the texts is for Apply and entry 8 for
    // Cancel.
    EXPECT_EQ(boxes.shown()[0].title, w.captions().ZazSettingsTexts[3]);
    EXPECT_EQ(boxes.shown()[1].title, w.captions().ZazSettingsTexts[8]);
    EXPECT_EQ(boxes.shown()[1].text, w.captions().StrAreyuoSure);
    EXPECT_EQ(PC::state().CurvePalette[4], kResetColours[4]);
}

TEST_F(SettingsWindow, CancelYesTakesTheColoursInUseBackAndNoKeepsThePicks) {
    FrmWizZunfeld& w = open();
    withSettings(w, [&](FrmZAZSettings& s) {
        pick(s, 9, 0x00777777);
        EXPECT_EQ(blinks(s, 1), (std::vector<int16_t>{1}));
        boxes.answerNext(Answer::No);
        QTest::mouseClick(s.UCButtonCancel[0], Qt::LeftButton);
        EXPECT_EQ(swatchColour(s.LabelColor[9]), 0x00777777u);
        // The look was 1 before the refused Cancel, so the next two ticks give 0 and then 1. The
        // change is still pending and the blink has simply carried on.
        EXPECT_EQ(blinks(s, 2), (std::vector<int16_t>{0, 1}));
        boxes.answerNext(Answer::Yes);
        QTest::mouseClick(s.UCButtonCancel[0], Qt::LeftButton);
        EXPECT_EQ(swatchColour(s.LabelColor[9]), kResetColours[9]);
        // Unlike an accepted Apply, an accepted Cancel leaves the button's look alone; the timer
        // clears it when it finds no difference left.
        EXPECT_EQ(s.UCButtonApply[0]->myStatus, 1);  // until the next tick
        EXPECT_EQ(blinks(s, 2), (std::vector<int16_t>{0, 0}));
        EXPECT_EQ(s.UCButtonCancel[0]->myStatus, 0);
    });
    EXPECT_EQ(PC::state().CurvePalette, kResetColours);
    EXPECT_FALSE(QFileInfo::exists(colourFile()));
}

TEST_F(SettingsWindow, ResetPutsTheResetColoursIntoTheWindowOnly) {
    FrmWizZunfeld& w = open();
    withSettings(w, [&](FrmZAZSettings& s) {
        QTest::mouseClick(s.UCButtonResetColor, Qt::LeftButton);  // the defaults are in use
        EXPECT_EQ(blinks(s, 2), (std::vector<int16_t>{0, 0}));
    });
    // Greys from 0x050505 for the first entry to 0x373737 for the eleventh. None equals a reset
    // colour, so the reset has to change every entry.
    PC::CurvePaletteColours mine{};
    for (size_t i = 0; i < mine.size(); ++i) mine[i] = 0x00050505u * uint32_t(i + 1);
    PC::state().CurvePalette = mine;
    PC::ApplyCurveColors();
    withSettings(w, [&](FrmZAZSettings& s) {
        QTest::mouseClick(s.UCButtonResetColor, Qt::LeftButton);
        // The whole array is compared because the swatches below can vouch for the ten visible
        // rows alone.
        EXPECT_EQ(s.WorkColors, kResetColours);  // "IR-S" among them
        for (int16_t row : kVisibleRows) EXPECT_EQ(swatchColour(s.LabelColor[size_t(row)]), kResetColours[size_t(row)]);
        EXPECT_EQ(blinks(s, 2), (std::vector<int16_t>{1, 0}));
        // The reset fills the window's working colours. The palette in use and the file stay as
        // they were until Apply is answered with Yes.
        EXPECT_EQ(PC::state().CurvePalette, mine);
        EXPECT_FALSE(QFileInfo::exists(colourFile()));
        boxes.answerNext(Answer::Yes);
        QTest::mouseClick(s.UCButtonApply[0], Qt::LeftButton);
    });
    EXPECT_EQ(PC::state().CurvePalette, kResetColours);
    EXPECT_EQ(fileBytes(colourFile()), colourFileBytes(kResetColours));
}

// "IR-S" differs only where no row shows it: still a change, applied and stored.
TEST_F(SettingsWindow, TheHiddenEntryTakesPartInChangeApplyAndFile) {
    PC::CurvePaletteColours mine = kResetColours;
    mine[6] = 0x00010101;
    FrmWizZunfeld& w = open();
    PC::state().CurvePalette = mine;
    withSettings(w, [&](FrmZAZSettings& s) {
        QTest::mouseClick(s.UCButtonResetColor, Qt::LeftButton);
        // The reset alters nothing but entry 6 here, so the blink proves that the comparison
        // covers entries without a visible row.
        EXPECT_EQ(blinks(s, 1), (std::vector<int16_t>{1}));
        boxes.answerNext(Answer::Yes);
        QTest::mouseClick(s.UCButtonApply[0], Qt::LeftButton);
    });
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(PC::state().CurvePalette[6], 0x00FFFFu);
    // Entry 6 starts at byte 2 + 4 * 6 = 26, and 0x00FFFF with its low byte first is FF FF 00 00.
    EXPECT_EQ(fileBytes(colourFile()).mid(2 + 4 * 6, 4), QByteArray("\xFF\xFF\x00\x00", 4));
}

TEST_F(SettingsWindow, TheLayoutResetGivesTheDefaultOrderToCalculateAndListenPlotsAndWritesTheirFiles) {
    FrmWizZunfeld& w = open();
    w.SelectPage(3);
    drawNinePlots(w);
    // The user has brought a trace to the top and shown another on every plot.
    for (plots::UCPlotCalcolate* plot : ninePlots(w)) {
        // Trace type 1 is chosen first, so the two selector clicks act on its list. The check of
        // the selector further down reads DisplayPositions[1] for the same reason.
        plot->MenuPlotType(1);
        plot->UCSelTrace1->LabelTrace_Click(4);
        plot->UCSelTrace1->ImgSingleView_Click(5);
    }
    // Taken after the user's changes. This is what a refused reset must leave on all nine plots
    // and an accepted one on the verify plots.
    std::vector<std::array<std::vector<int16_t>, 5>> moved;
    for (plots::UCPlotCalcolate* plot : ninePlots(w)) moved.push_back(plot->model().DisplayPositions);
    const QDir folder(QFileInfo(colourFile()).absolutePath());
    const auto traceFiles = [&] { return folder.entryList({"Plot*"}, QDir::Files); };
    // Removes the trace files already there, so that a file found later can only come from the
    // reset.
    for (const QString& name : traceFiles()) QFile::remove(folder.filePath(name));

    withSettings(w, [&](FrmZAZSettings& s) {
        boxes.answerNext(Answer::No);
        QTest::mouseClick(s.UCButtonResetTraces, Qt::LeftButton);
    });
    EXPECT_TRUE(traceFiles().isEmpty());
    for (size_t p = 0; p < 9; ++p) EXPECT_EQ(ninePlots(w)[p]->model().DisplayPositions, moved[p]) << p;

    withSettings(w, [&](FrmZAZSettings& s) {
        boxes.answerNext(Answer::Yes);
        QTest::mouseClick(s.UCButtonResetTraces, Qt::LeftButton);
        EXPECT_EQ(blinks(s, 1), (std::vector<int16_t>{0}));  // the colours are not touched
    });
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const platform::Message& m : boxes.shown()) {
        EXPECT_EQ(m.text, w.captions().StrAreyuoSure);
        EXPECT_EQ(m.title, w.captions().ZazSettingsTexts[12]);
        EXPECT_EQ(m.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(m.icon, platform::Icon::None);
    }
    // The default layouts, as the calculate and listen tables give them.
    const std::vector<int16_t> calcPhase{4, 3, 6, 1, 5, 2, 0}, listenPhase{3, 1, 4, 2, 0};
    // The five lists belong to trace types 0 to 4. The last three types share one order, here for
    // the calculate plots and below for the listen plots.
    const std::array<std::vector<int16_t>, 5> calcOrder{std::vector<int16_t>{3, 2, 0, 4, 1},
                                                        std::vector<int16_t>{4, 3, 9, 1, 6, 5, 2, 7, 8, 0}, calcPhase,
                                                        calcPhase, calcPhase};
    const std::array<std::vector<int16_t>, 5> listenOrder{std::vector<int16_t>{1, 2, 0},
                                                          std::vector<int16_t>{3, 1, 5, 4, 2, 6, 7, 0}, listenPhase,
                                                          listenPhase, listenPhase};
    for (size_t p = 0; p < 9; ++p) {
        SCOPED_TRACE(p);
        const plots::PlotCalcolateModel& m = ninePlots(w)[p]->model();
        // The verify plots, 6 to 8, must keep the order the user gave them, as the reset does not
        // reach them.
        EXPECT_EQ(m.DisplayPositions, p < 3 ? calcOrder : (p < 6 ? listenOrder : moved[p]));
        if (p < 6) {
            EXPECT_EQ(m.SelTrace.positions, m.DisplayPositions[1]);  // the selector shows it
        }
    }
    // One 16-bit value per trace, type after type: 5 + 10 + 3 * 7 = 36 values, or 72 bytes.
    // `repeated(3)` binds to the last list alone and covers types 2 to 4.
    const QByteArray calcShown = le16({-1, -1, -1, 0, 0}) + le16({0, 0, 0, -1, 0, 0, 0, 0, 0, -1}) +
                                 le16({0, 0, 0, -1, 0, 0, -1}).repeated(3);
    const QByteArray calcPositions = le16({3, 2, 0, 4, 1}) + le16({4, 3, 9, 1, 6, 5, 2, 7, 8, 0}) +
                                     le16({4, 3, 6, 1, 5, 2, 0}).repeated(3);
    const QByteArray listenShown =
        QByteArray::fromHex("FFFFFFFFFFFF" "0000FFFF00000000000000000000FFFF") + QByteArray::fromHex("0000FFFF00000000FFFF").repeated(3);
    // The same orders as in listenOrder, written out as bytes, so the file is checked without
    // going through le16.
    const QByteArray listenPositions = QByteArray::fromHex("010002000000" "03000100050004000200060007000000") +
                                       QByteArray::fromHex("03000100040002000000").repeated(3);
    // Two families with three plots each and two files per plot, one for the shown traces and one
    // for their positions. The verify plots write none.
    EXPECT_EQ(traceFiles().size(), 12);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(fileBytes(tmp(QString("PlotTraces%1.tmp").arg(n))), calcShown);
        EXPECT_EQ(fileBytes(tmp(QString("PlotPosTraces%1.tmp").arg(n))), calcPositions);
        EXPECT_EQ(fileBytes(tmp(QString("PlotTracesListen%1.tmp").arg(n))), listenShown);
        EXPECT_EQ(fileBytes(tmp(QString("PlotPosTracesListen%1.tmp").arg(n))), listenPositions);
    }
    // 3 + 8 + 3 * 5 = 26 values of two bytes each.
    EXPECT_EQ(listenShown.size(), 52);
}

TEST_F(SettingsWindow, ExitAndTheCloseBoxDropUnappliedColoursWithoutAQuestion) {
    FrmWizZunfeld& w = open();
    for (bool closeBox : {false, true}) {
        withSettings(w, [&](FrmZAZSettings& s) {
            pick(s, 1, 0x00224466);
            // The tick makes the pick a pending change. Without it the silence on closing would
            // prove little, since even Apply and Cancel ask nothing before a tick.
            ticks.advance(1000);
            if (closeBox) s.close();
            else QTest::mouseClick(s.UCButtonExit, Qt::LeftButton);
            // The window is already closed here, so withSettings does not click its CLOSE button
            // again.
            EXPECT_FALSE(s.isVisible());
        });
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(PC::state().CurvePalette, kResetColours);
    EXPECT_FALSE(QFileInfo::exists(colourFile()));
}

TEST_F(SettingsWindow, ADialogCancelOrFailureChangesNothingAndAColourItCannotTakeIsAColorError) {
    FrmWizZunfeld& w = open();
    withSettings(w, [&](FrmZAZSettings& s) {
        // A cancelled dialog and a failed one are both silent; neither gives a message or touches
        // the working colours.
        colours.cancelNext();
        QTest::mouseClick(s.LabelColor[2], Qt::LeftButton);
        colours.failNext();
        QTest::mouseClick(s.LabelTraces[2], Qt::LeftButton);
        EXPECT_TRUE(boxes.shown().empty());
        // One more than 0xFFFFFF, the largest colour three bytes can hold. The dialog returns it,
        // but setting it fails, so an error is told and the old colour stays.
        pick(s, 2, 0x01000000);
        EXPECT_EQ(s.WorkColors, kResetColours);
        EXPECT_EQ(swatchColour(s.LabelColor[2]), kResetColours[2]);
        EXPECT_EQ(blinks(s, 2), (std::vector<int16_t>{0, 0}));
    });
    // All three clicks did open the dialog, so the single message belongs to the colour out of
    // range.
    ASSERT_EQ(colours.shown().size(), 3u);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Color Error"));
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrThefollowingLC") +
                                         QStringLiteral(" error has occurred:\nErr # 380 - Invalid property value"));
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Critical);
    EXPECT_EQ(boxes.shown()[0].buttons, platform::Buttons::Ok);
}

// A file in the way of the colour file or a trace file: told, and the colours stay in use.
TEST_F(SettingsWindow, FilesThatCannotBeWrittenAreToldAndTheColoursStayInUse) {
    FrmWizZunfeld& w = open();
    // A folder is created under the file's own name, which makes opening that path for writing
    // fail. The same is done for one listen position file.
    ASSERT_TRUE(QDir().mkpath(colourFile()));
    ASSERT_TRUE(QDir().mkpath(tmp("PlotPosTracesListen1.tmp")));
    withSettings(w, [&](FrmZAZSettings& s) {
        pick(s, 5, 0x00336699);
        ticks.advance(1000);
        boxes.answerNext(Answer::Yes);
        QTest::mouseClick(s.UCButtonApply[0], Qt::LeftButton);
        boxes.answerNext(Answer::Yes);
        QTest::mouseClick(s.UCButtonResetTraces, Qt::LeftButton);
    });
    EXPECT_EQ(PC::state().CurvePalette[5], 0x00336699u);
    EXPECT_EQ(w.UCPlotListen1[0]->model().CurveStores[1][7].colour, 0x00336699);
    // Question and warning alternate: 0 is Apply's question, 1 its warning, 2 the layout reset's
    // question and 3 its warning. Each warning carries the title of the question before it.
    ASSERT_EQ(boxes.shown().size(), 4u);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("The file could not be written."));
    EXPECT_EQ(boxes.shown()[1].title, w.captions().ZazSettingsTexts[3]);
    EXPECT_EQ(boxes.shown()[3].text, QStringLiteral("The file could not be written."));
    EXPECT_EQ(boxes.shown()[3].title, w.captions().ZazSettingsTexts[12]);
    EXPECT_EQ(boxes.shown()[3].icon, platform::Icon::Warning);
    // The other eleven trace files were written.
    EXPECT_EQ(fileBytes(tmp("PlotPosTracesListen0.tmp")).size(), 52);
}

}  // namespace
