// The engine's answers in the window: a delivery taken into the store and the panels, the one
// drawing that follows it, the automatic Y ranges, and the current response at start.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/audio/ZazEngine.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/WholeFile.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/plots/ResultRanges.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/ResultDelivery.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace zaz {

namespace {

namespace PC = ModZAZPlotCalcolate;

// A box of the correction panels by the name the window gives it; none until the panel has it.
QLineEdit* box(FrmWizZunfeld& w, const QString& name) { return w.findChild<QLineEdit*>(name); }

// Reads a box's number with either decimal sign: "3,5" and "3.5" both give 3.5. Empty or
// non-numeric text gives nullopt, not 0, and so does text with both signs, since "1,234.5" becomes
// "1.234.5". `edit` must not be null.
std::optional<double> boxNumber(const QLineEdit* edit) {
    QString text = edit->text().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

char decimalSeparator() { return platform::Locale::state().DecimalCommaFlag ? ',' : '.'; }

// The marks of one plot type: AddCurve of each curve with its colour in the type's list.
void mark(plots::UCPlotCalcolate& plot, int16_t type, std::initializer_list<int16_t> curves) {
    // The list is picked by plot type and then indexed by curve number, so one curve number can
    // have another colour in another type. A curve beyond the end of the list is still added, with
    // colour 0.
    const std::vector<uint32_t>& colours = PC::state().CalcTraces.colours[size_t(PC::colourListOfType(type))];
    for (int16_t curve : curves)
        plot.AddCurve(curve, type, size_t(curve) < colours.size() ? int32_t(colours[size_t(curve)]) : 0);
}

}  // namespace

// True from a delivery until the tick that draws it; TimerPlot_Timer stops the timer before it
// touches the plots.
bool FrmWizZunfeld::plotTimerActive() const { return m_timerPlot->isActive(); }

// Takes the engine's results into the store, refreshes the controls that depend on them and leaves
// the curves to TimerPlot_Timer. Without an engine nothing is taken and no drawing is scheduled.
void FrmWizZunfeld::gZaz_DataAvailable() {
    platform::audio::ZazEngine* engine = m_audio ? m_audio->gZaz() : nullptr;
    if (!engine) return;
    platform::roomeq::ResultFlags fresh;
    fresh.ir = engine->IrNew();
    fresh.irC = engine->IrCNew();
    fresh.irCs = engine->IrCsNew();
    fresh.target = engine->TargetNew();
    fresh.postEq = engine->PostEqNew();
    fresh.targetPostEq = engine->TargetPostEqNew();
    fresh.zaz = engine->ZazNew();
    fresh.corrCurveMagn = engine->ZazCorrCurveMagnNew();
    fresh.corrCurvePhase = engine->ZazCorrCurvePhaseNew();
    state::CorrectionState& correction = state::correctionState();
    state::CalcResultArrays& store = state::calcResults();
    // What follows goes by `taken`, the outcome of this call, not by the raw `fresh` flags. The
    // last argument tells it whether the window was dragged since the last drawing.
    const state::DeliveryOutcome taken = state::takeDelivery(engine->results(), fresh, correction.ZazSetup,
                                                             state::gridTables(), store, store.IrWindowDragged);
    if (taken.newIr) {
        plots::setRangesOfNewResponse(store);
        for (size_t i = 0; i < 3; ++i) UCPlot1[i]->ReInitUndo();
        for (size_t i = 0; i < 3; ++i) UCPlotMis[i]->ReInitUndo();
    }
    if (taken.autoWindowTaken) {
        windowHooks().RefreshTaperAndWindow(*this);
        UCLabelAutotIrCutWin->eStatus(1, m_captions.StrENABLE);
    }
    // The box is rewritten when the setup lets the latency follow the engine, the panel exists and
    // latencyText returns a text; otherwise what the user sees there stays.
    if (taken.zaz && state::latencyFollowsEngine(correction.ZazSetup))
        if (QLineEdit* latency = box(*this, QStringLiteral("TextLatency")))
            if (const auto text = state::latencyText(boxNumber(latency), store.ZazLatencyMs, decimalSeparator()))
                latency->setText(QString::fromStdString(*text));
    // Index 0 is magnitude and 1 is phase, the same k that the outcome arrays and the hooks below
    // take.
    const std::array<const platform::audio::CorrRangeParams*, 2> ranges{&correction.ZazSetup.corrRangeMagn,
                                                                         &correction.ZazSetup.corrRangePhase};
    for (int16_t k = 0; k < 2; ++k) {
        if (taken.autoRangeTaken[size_t(k)]) {
            // Rounded once, so the shared limits and the boxes hold the same whole numbers.
            const double low = platform::roundHalfEven(ranges[size_t(k)]->autoMin);
            const double high = platform::roundHalfEven(ranges[size_t(k)]->autoMax);
            // Each k owns a pair of slots, low then high: magnitude uses 0 and 1, phase 2 and 3.
            // The shared values are set even while the panel has no boxes to show them.
            plots::calcPlotShared().TextFreqMinMax[size_t(2 * k)] = low;
            plots::calcPlotShared().TextFreqMinMax[size_t(2 * k + 1)] = high;
            if (QLineEdit* edit = box(*this, QStringLiteral("TextFreqMinMax(%1)").arg(2 * k)))
                edit->setText(QString::number(low, 'f', 0));
            if (QLineEdit* edit = box(*this, QStringLiteral("TextFreqMinMax(%1)").arg(2 * k + 1)))
                edit->setText(QString::number(high, 'f', 0));
            windowHooks().FocusCorrRangeCursors(*this, k);
        }
        if (taken.autoBandsTaken[size_t(k)]) windowHooks().FillAutoCorrGrid(*this, k);
    }
    // The curves wait for the tick; the New flags in the store carry what has to be drawn until
    // then.
    m_timerPlot->start(windowSettings().plotMs);
}

// Draws what the New flags name: the plots are disabled, given their marks, and enabled again at
// the end, so the marks are added while they are off.
void FrmWizZunfeld::TimerPlot_Timer() {
    m_timerPlot->stop();
    for (size_t i = 0; i < 3; ++i) {
        if (UCPlot1[i]->ucPlotEnabled()) UCPlot1[i]->set_ucPlotEnabled(false);
        if (UCPlotMis[i]->ucPlotEnabled()) UCPlotMis[i]->set_ucPlotEnabled(false);
    }
    // A reference into the store, so the reset after the loop clears the store's own flags.
    state::CalcResultArrays::NewResultFlags& f = state::calcResults().NewFlags;
    // The ranges are set up from the new response before any curve is marked.
    if (f.NewIr) {
        plots::InitUnwrapRange(state::calcResults());
        plots::InitGroupDelayRange();
    }
    for (size_t i = 0; i < 3; ++i) {
        plots::UCPlotCalcolate& plot = *UCPlot1[i];
        if (f.NewIr) {
            // The UCPlotMis plots get curve 0 alone, so a delivery without a new response adds no
            // marks to them.
            for (int16_t type : {0, 1, 2, 4, 3}) mark(*UCPlotMis[i], type, {0});
            for (int16_t type : {0, 1, 2, 4, 3}) mark(plot, type, {0});
        }
        if (f.NewIrC)
            for (int16_t type : {0, 1, 2, 4, 3}) mark(plot, type, {1});
        if (f.NewIrCWin) mark(plot, 0, {2});
        if (f.NewIrCs)
            for (int16_t type : {1, 2, 4, 3}) mark(plot, type, {3});
        if (f.NewTarget) mark(plot, 1, {4});
        if (f.NewPostEq) mark(plot, 1, {7});
        if (f.NewTargetPostEq) mark(plot, 1, {8});
        if (f.NewZaz) {
            // Curve numbers count within a type. Here 3 and 4 belong to this result, while in type
            // 1 curve 3 comes with NewIrCs and 4 with NewTarget; that is why the next line uses 5,
            // 6 and 9, leaving 7 and 8 to the post-EQ flags.
            mark(plot, 0, {3, 4});
            mark(plot, 1, {5, 6, 9});
            for (int16_t type : {2, 4, 3}) mark(plot, type, {4, 5, 6});
            if (f.NewIirBands) windowHooks().FillIirResultGrid(*this);
        }
    }
    // Cleared after the loop, because all three plots read the same flags; clearing inside it
    // would leave the second and third without marks.
    f = {};
    // The drag has counted for the deliveries up to this drawing; later ones see false until it is
    // set again.
    state::calcResults().IrWindowDragged = false;
    for (size_t i = 0; i < 3; ++i) {
        // All six plots end up enabled, including one that was already disabled before the tick.
        if (!UCPlot1[i]->ucPlotEnabled()) UCPlot1[i]->set_ucPlotEnabled(true);
        if (!UCPlotMis[i]->ucPlotEnabled()) UCPlotMis[i]->set_ucPlotEnabled(true);
    }
    // Undoes the -1 that uploadCorrection sets after a completed upload, since the results have
    // been renewed since.
    ZazUploaded = 0;
    ResultsDrawn = -1;
}

void FrmWizZunfeld::CheckMinMaxPlotUnWrap() { plots::CheckMinMaxPlotUnWrap(state::calcResults()); }
void FrmWizZunfeld::CheckMinMaxPlotGroupDly() { plots::CheckMinMaxPlotGroupDly(state::calcResults()); }

// Brings back the response kept in the temporary file. True means it was read, or that none
// existed and the flat one was written; an unreadable file gives false.
bool FrmWizZunfeld::LoadLastIr() {
    const QString path = CurrentIr::irTmpPath(ZazMain::state().ZazRootPath);
    if (!QFileInfo::exists(path)) return LoadDefaultIR();
    std::optional<IrResponse> response = CurrentIr::readIrFile(path);
    if (!response) {
        // A damaged or foreign file, or one holding a response no reader takes (which every save
        // would carry into a correction file that does not open), gives way to the flat response.
        // What it holds may be the user's measurement: it is set aside first, and the flat response
        // is written in its place only once it is; the user is told which file holds it.
        qWarning("the kept response Tmp/Ir.tmp could not be read; the flat response replaces it");
        StateFileFailures.push_back(QStringLiteral("Ir.tmp"));
        // An empty result means the file could not be moved and still lies at `path`. That branch
        // therefore feeds the engine without writing, as LoadDefaultIR would save over the user's
        // data.
        const QString aside = platform::setAside(path);
        if (aside.isEmpty()) {
            loadFlatResponse();
            platform::showMessage(langText("StrMsgIrLeft").arg(QDir::toNativeSeparators(path)), langText("StrZAZ"),
                                  platform::Buttons::Ok, platform::Icon::Warning);
        } else {
            LoadDefaultIR();
            platform::showMessage(
                langText("StrMsgIrSetAside").arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside)),
                langText("StrZAZ"), platform::Buttons::Ok, platform::Icon::Warning);
        }
        // False even when the flat response is now in place: the kept one was not restored.
        return false;
    }
    // The name and labels are set with or without an engine; the arrays are moved out last, as
    // `response` is not used afterwards.
    const QString name = CurrentIr::nameText(response->name);
    CurrentIr::state().CurrentIrName = name;
    LabelImportExportIR->setText(name);
    LabelImportExportIR->setToolTip(name);
    windowHooks().ShowPageButtons(*this);
    if (platform::audio::ZazEngine* engine = m_audio ? m_audio->gZaz() : nullptr)
        engine->LoadIrResponse(std::move(response->freq), std::move(response->magnDb), std::move(response->phaseDeg));
    return true;
}

namespace {

IrResponse flatResponse() {
    IrResponse flat;
    flat.freq.resize(6001);
    // 6001 points in steps of 4 from 0 to 24000: index 1 gives 4, index 6000 gives 24000. The
    // multiplication comes first and in double, so no integer division cuts the step.
    for (size_t i = 0; i < flat.freq.size(); ++i) flat.freq[i] = double(i) * 24000 / 6000;
    flat.magnDb.assign(6001, 0.0);
    flat.phaseDeg.assign(6001, 0.0);
    flat.name = "Default";
    return flat;
}

}  // namespace

// Feeds the engine and leaves the file alone, which LoadLastIr relies on when the unreadable file
// could not be set aside.
void FrmWizZunfeld::loadFlatResponse() {
    IrResponse flat = flatResponse();
    if (platform::audio::ZazEngine* engine = m_audio ? m_audio->gZaz() : nullptr)
        engine->LoadIrResponse(std::move(flat.freq), std::move(flat.magnDb), std::move(flat.phaseDeg));
}

bool FrmWizZunfeld::LoadDefaultIR() {
    // The result reports the file alone, not the engine. It matters because saves take their
    // response from that file.
    const bool written = CurrentIr::SaveIrTmp(ZazMain::state().ZazRootPath, flatResponse());
    // The engine gets the flat response even when the file could not be kept.
    loadFlatResponse();
    return written;
}

}  // namespace zaz
