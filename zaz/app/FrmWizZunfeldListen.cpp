// The LISTEN page: the sessions' stored corrections listed, one read back for listening with its
// INFO box, its check against the channel deciding the buttons, storing it into the unit and
// measuring the room again through it to compare before, after and predicted.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/audio/ZazEngine.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "platform/ui/WholeFile.h"
#include "zaz/app/FrmMeasure.h"
#include "zaz/app/FrmZAZSaveFile.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ModZAZSession.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/plots/PlotScales.h"
#include "zaz/plots/ResultRanges.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/sessions/ListenCorrection.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/widgets/GridTabFile.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/ParamColumns.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

#include <algorithm>

namespace zaz {

namespace {

namespace Z = sessions;
namespace PC = ModZAZPlotCalcolate;
using platform::Buttons;
using platform::Icon;

// Converts radians to degrees. LoadVerifyResult multiplies the four phase curves by it, so π
// becomes 180.
constexpr double kDegreesPerRadian = 57.2957795130823;
constexpr const char* kGrey = "color: #A0A0A0;";
constexpr const char* kRed = "color: #FF8080;";  // &H8080FF as the window's colour values write it

// What a read of a correction for listening left: EDIT puts it back as the project reader's.
ModZAZSession::StoredCorrection g_listenStaging;

QString qs(const std::string& text) { return QString::fromStdString(text); }
Z::fs::path pathOf(const QString& path) { return Z::fs::path(path.toStdString()); }

// Gives an empty string when the index lies outside the list, as with no sessions or with the 255
// set while a session is being deleted. Callers must expect that empty name.
QString currentSessionName(const FrmWizZunfeld& w) {
    const auto& names = w.sessionNames();
    const int16_t i = w.currentSessionIndex();
    return i >= 0 && size_t(i) < names.size() ? names[size_t(i)] : QString();
}

// Red or grey as the check decided; nothing leaves the label as it is.
void paint(QLabel* label, std::optional<bool> red) {
    if (label && red) label->setStyleSheet(QString::fromLatin1(*red ? kRed : kGrey));
}

// The three plots of a family: drawing off, every trace registered, drawing on (each redraws
// once), the undo restarted.
template <typename Plot, typename Register>
void registerTraces(const std::array<Plot*, 3>& plots, Register add) {
    // All three plots are switched off before the first trace is added. The earlier state isn't
    // remembered: a plot that was already off on entry is on at the end.
    for (Plot* plot : plots)
        if (plot->ucPlotEnabled()) plot->set_ucPlotEnabled(false);
    for (Plot* plot : plots) add(*plot);
    for (Plot* plot : plots)
        if (!plot->ucPlotEnabled()) plot->set_ucPlotEnabled(true);
    for (Plot* plot : plots) plot->ReInitUndo();
}

// Each pair is a plot type and its last trace index, inclusive: {1, 7} adds traces 0 to 7 of type
// 1. Each of the three plots gets 3 + 8 + 5 + 5 + 5 = 26 traces, with type 4 added before type 3.
void registerListenTraces(const std::array<plots::UCPlotListen*, 3>& plots) {
    registerTraces(plots, [](plots::UCPlotListen& plot) {
        for (const auto& [type, last] : {std::pair{0, 2}, {1, 7}, {2, 4}, {4, 4}, {3, 4}})
            for (int16_t ix = 0; ix <= last; ++ix) plot.AddCurve_Listen(ix, int16_t(type));
    });
}

// Same scheme as the listen traces with other last indices: 3 traces of type 0 and 6 of each other
// type, 27 a plot. The pairs have to match the indices AddCurve_Verify accepts.
void registerVerifyTraces(const std::array<plots::UCPlotVerify*, 3>& plots) {
    registerTraces(plots, [](plots::UCPlotVerify& plot) {
        for (const auto& [type, last] : {std::pair{0, 2}, {1, 5}, {2, 5}, {4, 5}, {3, 5}})
            for (int16_t ix = 0; ix <= last; ++ix) plot.AddCurve_Verify(ix, int16_t(type));
    });
}

// The rows of a range table: X and the shown Y.
void setRows(plots::PlotRangeTable& table, double xMin, double xMax, std::optional<std::pair<double, double>> y) {
    // Without a y pair the shown Y of each row stays as it was, which the time tables use. The
    // YMinOriginal and YMaxOriginal fields are not touched here, so a caller that changes the
    // reset pair writes it separately.
    for (auto& row : table) {
        row.XMin = xMin, row.XMax = xMax;
        if (y) row.YMin = y->first, row.YMax = y->second;
    }
}

// Unwrapped phase or group delay: row 0's reset pair becomes every row's shown and reset pair.
void spreadResetPair(plots::PlotRangeTable& table, double resetMin, double resetMax) {
    for (auto& row : table) {
        row.YMinOriginal = resetMin, row.YMaxOriginal = resetMax;
        row.YMin = resetMin, row.YMax = resetMax;
    }
}

}  // namespace

// Meant to run once, after LabelErr, Label8[3], LabelInfosFix, the grid, the combo and the buttons
// exist, because it dereferences them all. A second run would create the labels again and connect
// each signal twice, so one click would act twice.
void FrmWizZunfeld::wireListenPage() {
    QWidget* listen = columnOf(3)->frames().FrameParam[1];
    Label6[19] = new QLabel(QStringLiteral("VERIFY"), listen);
    Label6[19]->setObjectName(QStringLiteral("Label6(19)"));
    Label6[19]->setStyleSheet(QString::fromLatin1(kGrey));
    for (int i = 0; i < 5; ++i) {
        LabelInfos[size_t(i)] = new QLabel(QString::fromLatin1(Z::kNoValue.data(), qsizetype(Z::kNoValue.size())), listen);
        LabelInfos[size_t(i)]->setObjectName(QStringLiteral("LabelInfos(%1)").arg(i));
        LabelInfos[size_t(i)]->setStyleSheet(QString::fromLatin1(kGrey));
    }
    ImageErr = new QLabel(QStringLiteral("!"), listen);
    ImageErr->setObjectName(QStringLiteral("ImageErr"));
    ImageErr->setStyleSheet(QString::fromLatin1(kRed));
    ImageErr->hide();
    LabelErr->hide();

    // The INFO box: its title with the mismatch sign and text, then a caption and a value a row.
    using platform::setTwipsGeometry;
    // The box starts at 120 twips and is 240 narrower than its parent, leaving 120 free on either
    // side. The parent's geometry must therefore be set before this runs.
    const double width = platform::twipsGeometry(listen).width() - 240;
    QWidget* info = FrameSessionParam[2] = new QWidget(listen);
    info->setObjectName(QStringLiteral("FrameSessionParam(2)"));
    // The height is 300 for the title row plus five rows of 270, 1650 in all. Another row needs
    // both this sum and the loops over five labels changed.
    setTwipsGeometry(info, QRectF(120, 0, width, 300 + 5 * 270));
    // Qt hides a widget when its parent changes, so the hidden state is read first and put back
    // after. isHidden is used because isVisible is also false for a widget whose page simply isn't
    // shown yet. ImageErr and LabelErr thus stay hidden through the move.
    const auto put = [info](QWidget* w, QRectF place) {
        const bool hidden = w->isHidden();
        w->setParent(info);
        w->setVisible(!hidden);
        setTwipsGeometry(w, place);
    };
    put(Label8[3], QRectF(0, 0, 1300, 240));
    put(ImageErr, QRectF(1350, 0, 200, 240));
    // The text takes what is left of the row after 1600 twips, but at least 600: in a box 2000
    // wide the remainder would be 400, so 600 is used.
    put(LabelErr, QRectF(1600, 0, std::max(600.0, width - 1600), 240));
    for (int i = 0; i < 5; ++i) {
        // Caption and value share a row: row 4 starts at 300 + 4 × 270 = 1380 and ends at 1635,
        // inside the box's 1650.
        put(LabelInfosFix[size_t(i)], QRectF(0, 300 + 270.0 * i, 1500, 255));
        put(LabelInfos[size_t(i)], QRectF(1600, 300 + 270.0 * i, std::max(600.0, width - 1600), 255));
    }

    connect(GridTabSession, &GridTabFile::AutoSizeGrid, this, [this] { GridTabSession_GridRefreshed(); });
    connect(GridTabSession, &GridTabFile::SendItemSelect, this, [this](int16_t row) { GridTabSession_ItemSelected(row); });
    // The grid reports a bool while the records keep -1 for on and 0 for off, so the value is
    // translated here.
    connect(GridTabSession, &GridTabFile::SendCheckFile, this,
            [this](int16_t row, bool on) { GridTabSession_ItemStateChanged(row, on ? -1 : 0); });
    connect(GridTabSession, &GridTabFile::SendStoreFile, this, [this](int16_t row) { GridTabSession_ItemDblClick(row); });
    for (int i = 0; i < 6; ++i)
        connect(UCBtnSession[size_t(i)], &platform::UCButton::Click, this, [this, i] { UCBtnSession_ButtonClick(int16_t(i)); });
    connect(UCComboSession, &platform::UCCombo::Click, this, [this] { UCComboSession_ComboClick(); });
    // One handler serves both buttons and tells them apart by index: 2 measures the room again, 3
    // switches the comparison view.
    for (int i = 2; i < 4; ++i)
        connect(UCBtnAsio[size_t(i)], &platform::UCButton::Click, this, [this, i] { verifyButtonClick(int16_t(i)); });
}

// Reads and decodes the whole file before it writes any shared state. On failure it shows its own
// message and returns false with the previous correction, staging, curves and ranges untouched,
// which GridTabSession_ItemSelected relies on to keep the earlier choice.
bool FrmWizZunfeld::ReadFileListen(const QString& session, const QString& name) {
    const QString path = QDir(ModZAZSession::sessionFolder(session)).filePath(name + QStringLiteral(".zaz"));
    if (!QFileInfo(path).isFile()) {
        platform::showMessage(langText("StrMsgBox_17"), langText("StrMsgBox_18"), Buttons::Ok, Icon::Warning);
        return false;
    }
    // A file that can't be read within the size limit leaves bytes empty, so content and block
    // stay empty too and the user gets the same message as for a wrong format.
    const std::optional<QByteArray> bytes = platform::readFileWhole(path, Z::kMaxZazFileBytes);
    std::optional<Z::ZazFileContent> content;
    if (bytes)
        content = Z::decodeZazFile(std::span(reinterpret_cast<const uint8_t*>(bytes->constData()), size_t(bytes->size())));
    std::optional<Z::BlockContent> block;
    if (content) block = Z::readDeviceBlock(content->deviceBlock);
    if (!content || !block) {
        platform::showMessage(langText("StrWrongFileFormat"), langText("StrMsgBox_18"), Buttons::Ok, Icon::Warning);
        return false;
    }
    Z::ListenCorrection& listen = Z::listenCorrection();
    // This has to come before the two moves below: afterwards content and block no longer hold the
    // data it reads. The target is the one shared object that the INFO box, the match check and
    // LoadVerifyResult also use.
    listen = Z::readListenCorrection(*content, *block);
    g_listenStaging.content = std::move(*content);
    g_listenStaging.block = std::move(*block);
    g_listenStaging.filled = true;

    // The curves go to the store shared with the plots, and the taps and filter values to the
    // device state. storeListen later passes SendZazToDevice only the client, kind, type and page,
    // with no coefficients among its arguments.
    state::calcResults().ListenCurves = listen.Curves;
    auto& device = ModZAZDevice::state();
    device.StoredZazFirTaps = listen.Taps;
    device.StoredZazIirFreq = listen.IirFreq;
    device.StoredZazIirGain = listen.IirGainCode;
    device.StoredZazIirQ = listen.IirQCode;

    plots::PlotRanges& ranges = plots::plotRanges();
    setRows(ranges.ListenPlotRangeMagnitude, 10.0, 22000.0, std::pair{-15.0, 15.0});
    spreadResetPair(ranges.ListenPlotRangePhaseUnwrapped, listen.PhaseResetMin, listen.PhaseResetMax);
    spreadResetPair(ranges.ListenPlotRangeGroupDelay, listen.DelayResetMin, listen.DelayResetMax);
    setRows(ranges.ListenPlotRangeTime, listen.TimeFirst, listen.TimeLast, std::nullopt);
    ranges.ListenTimeRangeOriginal = {listen.TimeFirst, listen.TimeLast};
    // Comes last because registering switches drawing back on and restarts the undo, so the new
    // curves and ranges have to be in place by then.
    registerListenTraces(UCPlotListen1);
    return true;
}

// With true it fills the box from the correction read last, so ReadFileListen must have succeeded
// before. With false it forgets the loaded correction's name and flags but leaves the curves,
// which callers empty through LoadListenVerifyCurves. Both ways end in the match check, which has
// the final say on the buttons.
void FrmWizZunfeld::ShowZazInfo(bool show) {
    if (show) {
        const Z::ListenInfoTexts t = Z::listenInfoTexts(Z::listenCorrection().Info, langText("StrMagnlc").toStdString(),
                                                        langText("StrPhaselc").toStdString());
        LabelInfos[0]->setText(qs(t.Type));
        if (t.Mode) LabelInfos[1]->setText(qs(*t.Mode));
        LabelInfos[2]->setText(qs(t.Taps));
        LabelInfos[3]->setText(qs(t.Filters));
        LabelInfos[4]->setText(qs(t.Date));
    } else {
        Z::ListenSelection& sel = Z::listenSelection();
        sel.ListenZazName.clear();
        sel.ListenZazLoaded = 0, sel.ListenZazIsCurrent = 0;
        for (QLabel* label : LabelInfos) label->setText(QString::fromLatin1(Z::kNoValue.data(), qsizetype(Z::kNoValue.size())));
        for (int i = 2; i < 6; ++i) UCBtnSession[size_t(i)]->eEnabled(false);
    }
    windowHooks().CheckZazDeviceMatch(*this);
}

// Gathers the state from several modules into one input, lets checkDeviceMatch decide, and then
// only applies the outcome to labels and buttons. Rules about what is allowed belong in that
// function, not here. Call it again whenever the selection, the channel or the verify result
// changes.
void FrmWizZunfeld::CheckZazDeviceMatch() {
    Z::ListenSelection& sel = Z::listenSelection();
    Z::MatchInput in;
    in.Loaded = sel.ListenZazLoaded != 0;
    in.Info = Z::listenCorrection().Info;
    in.Allowed = GetAllowedCorrType();
    in.ZazKind = ZazMain::state().ZazKind;
    // The list can show another session than the one the loaded correction came from, so the two
    // names are compared instead of being taken as equal.
    in.ListedIsListen = currentSessionName(*this).toStdString() == sel.ListenSessionName;
    in.IsCurrent = in.Loaded && PC::IsCurrentZaz(sel.ListenSessionName, sel.ListenZazName);
    in.VerifyDone = CurrentIr::state().VerifyDone != 0;
    in.StoreBlink = StoreBlink != 0;
    const Z::MatchOutcome o = Z::checkDeviceMatch(in);

    ImageErr->setVisible(o.ErrorShown);
    LabelErr->setVisible(o.ErrorShown);
    paint(LabelInfos[0], o.TypeRed);
    paint(LabelInfos[2], o.TapsRed);
    paint(LabelInfos[3], o.FiltersRed);
    UCBtnSession[2]->eEnabled(o.DeleteRename);
    UCBtnSession[3]->eEnabled(o.DeleteRename);
    UCBtnSession[5]->eEnabled(o.Edit);
    UCBtnSession[4]->eEnabled(o.Store);
    UCBtnSession[4]->eStatus(o.StoreStatus, langText("StrSTORE"));
    // The blink state goes in as input and comes back as output, so one call's result influences
    // the next.
    StoreBlink = o.StoreBlink ? -1 : 0;
    // The flag follows the outcome only for a loaded correction that the channel accepts; in the
    // other cases it keeps its value.
    if (in.Loaded && o.Refusal == Z::ChannelRefusal::None) sel.ListenZazIsCurrent = o.IsCurrent ? -1 : 0;
    UCBtnAsio[2]->eEnabled(o.Verify);
    // An outcome without a value leaves the view button as it is, which differs from switching it
    // off.
    if (o.VerifyView) UCBtnAsio[3]->eEnabled(*o.VerifyView);
    // The plots are laid out again only if the comparison view was really on. Otherwise resetting
    // the button's status is enough. VerifyViewOn is cleared before plotResize so that the layout
    // runs with the new state.
    if (o.VerifyViewOff && VerifyViewOn != 0) {
        VerifyViewOn = 0;
        UCBtnAsio[3]->eStatus(0, m_captions.StrMainBtn_5);
        plotResize();
    } else if (o.VerifyViewOff) {
        UCBtnAsio[3]->eStatus(0, m_captions.StrMainBtn_5);
    }
}

// Empties both curve sets instead of loading anything, then registers the traces again so that the
// plots redraw without the old curves.
void FrmWizZunfeld::LoadListenVerifyCurves() {
    state::CalcResultArrays& store = state::calcResults();
    state::emptyComparisonCurves(store.ListenCurves);
    state::emptyComparisonCurves(store.VerifyCurves);
    registerListenTraces(UCPlotListen1);
    registerVerifyTraces(UCPlotVerify1);
}

void FrmWizZunfeld::SetSessionGridFilled(int16_t flag) { Z::listenSelection().SessionGridFilled = flag; }

// Refills the list and the grid from the session's folder. keepChecks carries the ticks over by
// name, and refilling keeps the panel from being arranged while the grid finishes. Names are held
// without the .zaz extension, which code building a file path adds. The selected row is lost in
// every case, so callers choose one again or clear the box.
void FrmWizZunfeld::listSessionListen(const QString& session, bool keepChecks, bool refilling) {
    Z::ListenSelection& sel = Z::listenSelection();
    std::vector<std::string> names;
    const int16_t last = Z::listFiles(pathOf(ModZAZSession::sessionFolder(session)), "*.zaz", names);
    sel.ListenFileNames = names;
    sel.SessionZazLastRow = -1, sel.SessionZazSelectedRow = -1;
    const auto finish = [&](bool around) {
        // While this is -1, GridTabSession_GridRefreshed returns without arranging the panel, so a
        // refresh signalled during FinishAdd has no effect on the layout.
        if (around) sel.SessionGridRefilling = -1;
        GridTabSession->FinishAdd();
        sel.SessionGridRefilling = 0;
    };
    if (last < 0) {
        // An empty session still keeps one blank record, while SessionZazLastRow stays -1. Row
        // handlers therefore compare with the last row as well as the size: row 0 passes the size
        // test but fails 0 > -1.
        sel.SessionZazList = {Z::SessionZazRecord{}};
        GridTabSession->RemoveAllRow();
        finish(true);
        ShowZazInfo(false);
        SetSessionGridFilled(0);
        LoadListenVerifyCurves();
        return;
    }
    // Copied before the list is cleared, because the ticks are looked up in the old records while
    // the new ones are built.
    const std::vector<Z::SessionZazRecord> before = sel.SessionZazList;
    sel.SessionZazList.clear();
    GridTabSession->RemoveAllRow();
    for (int16_t i = 0; i <= last; ++i) {
        Z::SessionZazRecord record{names[size_t(i)], 0, -1, -1, 0};
        if (keepChecks) {
            // Ticks follow the name, not the row, so they survive files being added or removed. A
            // file under a new name starts unticked.
            const auto same = std::find_if(before.begin(), before.end(),
                                           [&](const Z::SessionZazRecord& r) { return r.Name == record.Name; });
            if (same != before.end()) record.Checked = same->Checked;
        }
        sel.SessionZazList.push_back(record);
        GridTabSession->AddAllRowUsed(i, qs(record.Name), record.Checked != 0, true, false);
        ++sel.SessionZazLastRow;
    }
    finish(refilling);
    SetSessionGridFilled(-1);
}

// Lists the current session again after its files changed: ticks survive, the chosen correction
// does not, and both curve sets are emptied.
void FrmWizZunfeld::ReInitfileListen() {
    const QString session = currentSessionName(*this);
    listSessionListen(session, true, true);
    ShowZazInfo(false);
    LoadListenVerifyCurves();
    Z::listenSelection().ListedSessionName = session.toStdString();
    windowHooks().ArrangeListenPanel(*this);
    plotResize();
}

void FrmWizZunfeld::SessionMenuItemSelectListen(int16_t index) {
    const auto& names = sessionNames();
    if (index < 0 || size_t(index) >= names.size()) return;
    Z::ListenSelection& sel = Z::listenSelection();
    UCComboSession->cCaption(names[size_t(index)]);
    // Choosing the session already shown doesn't read the folder again, so its ticks and the
    // marked row survive.
    if (index != m_currentSession) {
        sel.ListenSessionName = currentSessionName(*this).toStdString();
        sel.ListenZazName.clear();
        sel.ListenZazLoaded = 0, sel.ListenZazIsCurrent = 0;
        listSessionListen(names[size_t(index)], false, false);
        UCComboLabelSession->cCaption(names[size_t(index)]);
    }
    windowHooks().ArrangeListenPanel(*this);
    m_currentSession = index;
    sel.ListedSessionName = names[size_t(index)].toStdString();
    // With no marked row nothing is chosen, so box and curves are cleared. If the same session was
    // picked again and a row is marked, what is shown stays.
    if (std::none_of(sel.SessionZazList.begin(), sel.SessionZazList.end(),
                     [](const Z::SessionZazRecord& r) { return r.Current != 0; })) {
        ShowZazInfo(false);
        LoadListenVerifyCurves();
        plotResize();
    }
}

// Shows the session afresh with its automatic save chosen. The comparison view is switched off
// first, then the list is refilled without ticks, the row named kAutoSaveName is marked and read,
// and its place as the unit's correction follows ZazUploaded. Every path without a chosen row
// passes empty names to SetCurrentZaz.
void FrmWizZunfeld::ReloadListenSession() {
    Z::ListenSelection& sel = Z::listenSelection();
    VerifyViewOn = 0;
    UCBtnAsio[3]->eStatus(0, m_captions.StrMainBtn_5);
    const QString session = currentSessionName(*this);
    if (!session.isEmpty()) UCComboSession->cCaption(session);
    listSessionListen(session, false, true);
    if (sel.SessionZazLastRow < 0) {
        PC::SetCurrentZaz("", "");
    } else {
        for (int16_t i = 0; i <= sel.SessionZazLastRow; ++i) {
            Z::SessionZazRecord& record = sel.SessionZazList[size_t(i)];
            record.Current = record.Name == Z::kAutoSaveName ? -1 : 0;
            if (record.Current != 0) {
                sel.SessionZazSelectedRow = i;
                GridTabSession->SettaItemFocus(i);
            }
        }
        const int16_t row = sel.SessionZazSelectedRow;
        // Without its automatic save (it could not be written) the session shows no selection.
        if (row >= 0 && ReadFileListen(session, qs(sel.SessionZazList[size_t(row)].Name))) {
            const std::string& name = sel.SessionZazList[size_t(row)].Name;
            sel.ListenSessionName = session.toStdString();
            sel.ListenZazName = name;
            sel.ListenZazLoaded = -1;
            sel.ListenZazIsCurrent = ZazUploaded;
            // The computed correction counts as the unit's only when it was uploaded since.
            if (ZazUploaded == -1) PC::SetCurrentZaz(sel.ListenSessionName, name);
            else PC::SetCurrentZaz("", "");
            ShowZazInfo(true);
        } else {
            // The row was marked before the file was read, so a failed read has to take the mark
            // back. The test at the end then finds no selection and clears box and curves.
            for (Z::SessionZazRecord& record : sel.SessionZazList) record.Current = 0;
            sel.SessionZazSelectedRow = -1;
            PC::SetCurrentZaz("", "");
        }
    }
    sel.ListedSessionName = session.toStdString();
    windowHooks().ArrangeListenPanel(*this);
    plotResize();
    if (sel.SessionZazSelectedRow < 0 && std::none_of(sel.SessionZazList.begin(), sel.SessionZazList.end(),
                                                      [](const Z::SessionZazRecord& r) { return r.Current != 0; })) {
        ShowZazInfo(false);
        LoadListenVerifyCurves();
    }
}

void FrmWizZunfeld::GridTabSession_GridRefreshed() {
    if (Z::listenSelection().SessionGridRefilling != -1) windowHooks().ArrangeListenPanel(*this);
}

void FrmWizZunfeld::GridTabSession_ItemSelected(int16_t row) {
    Z::ListenSelection& sel = Z::listenSelection();
    // Rejects the blank record of an empty session: with the last row at -1, row 0 is already too
    // large.
    if (row < 0 || row > sel.SessionZazLastRow || size_t(row) >= sel.SessionZazList.size()) return;
    const std::string session = currentSessionName(*this).toStdString();
    const std::string& name = sel.SessionZazList[size_t(row)].Name;
    // A click on the correction already loaded ends here, so the second click of a double click
    // doesn't read the file again. Session and name are both compared because two sessions can
    // hold files of the same name.
    if (sel.ListenZazLoaded == -1 && name == sel.ListenZazName && session == sel.ListenSessionName) return;
    if (!ReadFileListen(qs(session), qs(name))) {
        // A file that cannot be read changes nothing: the correction shown before stays chosen,
        // shown and marked in the list, so STORE and EDIT act on what the view shows.
        const int16_t shown = sel.SessionZazSelectedRow;
        // The earlier correction can only be kept if its row is known and it is still loaded;
        // otherwise the code below clears the selection, the box and the curves.
        if (shown >= 0 && shown <= sel.SessionZazLastRow && sel.ListenZazLoaded == -1) {
            GridTabSession->SettaItemFocus(shown);
            return;
        }
        for (Z::SessionZazRecord& record : sel.SessionZazList) record.Current = 0;
        GridTabSession->setRemoveFocus();
        sel.SessionZazSelectedRow = -1;
        ShowZazInfo(false);
        LoadListenVerifyCurves();
        plotResize();
        return;
    }
    // At most one row is marked: all marks are cleared before the new one is set.
    for (Z::SessionZazRecord& record : sel.SessionZazList) record.Current = 0;
    sel.SessionZazList[size_t(row)].Current = -1;
    sel.SessionZazSelectedRow = row;
    sel.ListenSessionName = session;
    sel.ListenZazName = name;
    // Starts as not being the unit's. The check reached through ShowZazInfo sets it to -1 if the
    // correction fits and turns out to be current.
    sel.ListenZazLoaded = -1, sel.ListenZazIsCurrent = 0;
    ShowZazInfo(true);
    plotResize();
}

void FrmWizZunfeld::GridTabSession_ItemStateChanged(int16_t row, int16_t state) {
    Z::ListenSelection& sel = Z::listenSelection();
    if (row >= 0 && size_t(row) < sel.SessionZazList.size()) sel.SessionZazList[size_t(row)].Checked = state;
}

bool FrmWizZunfeld::deviceOnline() { return ZazLink::AskDeviceOnline(); }

// Stores by double click under the same conditions as the STORE button. The connection is tested
// first, then that the row's file was really read, and last the button's own state, which carries
// the verdict of the match check. While processing is active nothing happens and no message
// appears.
void FrmWizZunfeld::GridTabSession_ItemDblClick(int16_t row) {
    Z::ListenSelection& sel = Z::listenSelection();
    if (row < 0 || row > sel.SessionZazLastRow || size_t(row) >= sel.SessionZazList.size()) return;
    if (!deviceOnline()) {
        platform::showMessage(langText("StrMsgBox_0"), langText("StrSTORE"), Buttons::Ok, Icon::Warning);
        return;
    }
    // The click before the double click read the row; when that read failed there is nothing to store.
    if (sel.ListenZazLoaded != -1 || sel.SessionZazSelectedRow != row) return;
    if (UCBtnSession[4]->myEnable) {
        if (!processingActive()) storeListen(sel.SessionZazList[size_t(row)].Name);
    } else {
        // STORE is off for a correction that does not fit the channel, and for the one the unit
        // holds already; the box says which.
        const Z::ListenInfo& info = Z::listenCorrection().Info;
        const bool fits = Z::checkChannel(info.CorrType, info.FirTaps, info.IirCount, GetAllowedCorrType(),
                                          ZazMain::state().ZazKind) == Z::ChannelRefusal::None;
        // The test for being held already counts only for a correction that fits, so a misfit is
        // always reported as a misfit.
        const bool held = fits && PC::IsCurrentZaz(sel.ListenSessionName, sel.ListenZazName);
        platform::showMessage(langText(held ? "StrMsgStoredAlready" : "StrMsgBox_1"), langText("StrCantstorefLC"),
                              Buttons::Ok, Icon::Warning);
    }
}

// Sends the correction last read, not one looked up by name, so name must belong to what is
// loaded. It may refer into SessionZazList, so the list must not be refilled before its last use
// here.
void FrmWizZunfeld::storeListen(const std::string& name) {
    Z::ListenSelection& sel = Z::listenSelection();
    auto& device = ModZAZDevice::state();
    // UploadCancelled is the only sign of failure that comes back. It is cleared first so an old
    // cancel isn't mistaken for this one, read straight after the upload, and cleared again for
    // the next user of the flag.
    device.UploadCancelled = 0;
    ModZAZDevice::SendZazToDevice(ZazLink::state().ClientId, ZazMain::state().ZazKind,
                                  Z::listenCorrection().Info.CorrType, ModZAZDevice::kListenPage);
    UpdateBypassButtons();
    const bool reached = device.UploadCancelled == 0;
    device.UploadCancelled = 0;
    sel.ListenZazName = name;
    sel.ListenZazLoaded = -1;
    // Only a store that reached the unit makes this correction the unit's.
    if (reached) {
        sel.ListenZazIsCurrent = -1;
        PC::SetCurrentZaz(currentSessionName(*this).toStdString(), name);
    }
    windowHooks().ArrangeListenPanel(*this);
}

void FrmWizZunfeld::UCBtnSession_ButtonClick(int16_t index) {
    Z::ListenSelection& sel = Z::listenSelection();
    const auto& names = sessionNames();
    switch (index) {
    case 0: {
        if (names.empty()) return;
        const QString session = currentSessionName(*this);
        const QString folder = ModZAZSession::sessionFolder(session);
        std::vector<std::string> corrections;
        // A negative result means there are no files to list; the names are emptied so that the
        // question shows 0.
        if (Z::listFiles(pathOf(folder), "*.zaz", corrections) < 0) corrections.clear();
        // The question says what goes: the session and how many stored corrections with it.
        if (platform::showMessage(langText("StrMsgBox_2").arg(session, QString::number(corrections.size())),
                                  langText("StrMainBtn_7"), Buttons::YesNo, Icon::None) != platform::Answer::Yes)
            return;
        // Only the corrections go: anything else the user keeps there stays, and is named.
        for (const std::string& name : corrections) {
            QFile::remove(QDir(folder).filePath(qs(name) + QStringLiteral(".zaz")));
            // The path is passed without .zaz, unlike the one given to QFile::remove. The single
            // delete below does the same.
            ModZAZSession::CorrectionFileReplaced(QDir(folder).filePath(qs(name)));
        }
        // Hidden and system entries are included because they too keep a folder from being
        // removed. rmdir is tried only when nothing is left; if it fails even then, the message
        // appears without names.
        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        if (!left.isEmpty() || !QDir().rmdir(folder))
            platform::showMessage(langText("StrMsgSessionKeepsFiles") + QLatin1Char(' ') + left.join(QStringLiteral(", ")),
                                  langText("StrMainBtn_7"), Buttons::Ok, Icon::Warning);
        // Puts list and grid into the state that listSessionListen gives an empty session, one
        // blank record and last row -1, without reading the folder, which may be gone.
        sel.SessionZazList = {Z::SessionZazRecord{}};
        sel.SessionZazLastRow = -1, sel.SessionZazSelectedRow = -1;
        GridTabSession->RemoveAllRow();
        sel.SessionGridRefilling = -1;
        GridTabSession->FinishAdd();
        sel.SessionGridRefilling = 0;
        SetSessionGridFilled(0);
        ShowZazInfo(false);
        LoadListenVerifyCurves();
        const std::vector<QString> remaining = windowHooks().FillSessionMenu(*this);
        if (remaining.empty()) {
            m_currentSession = 0;
            UCComboSession->cCaption(langText("StrAddSession"));
            SessionMenuItem[0]->setText(QStringLiteral("---"));
            windowHooks().ArrangeListenPanel(*this);
        } else {
            // A folder kept for the user's own files is still listed, as a folder of the
            // sessions, but the session the user deleted is not the one chosen after it.
            const auto other = std::find_if(remaining.begin(), remaining.end(), [&](const QString& name) { return name != session; });
            // A choice is compared with the current index to see whether the session changed. Had
            // the deleted one been 0, choosing the new entry 0 would look like no change and the
            // old listing would stay; 255 makes it differ.
            m_currentSession = 255;
            SessionMenuItemSelect(other != remaining.end() ? int16_t(other - remaining.begin()) : 0);
            ReInitfileListen();
        }
        return;
    }
    case 1:
    // Buttons 1 and 3 share the save dialog and differ in its mode, 4 or 5. Button 1 needs a
    // session, button 3 a marked row. The button shows status 1 for as long as the dialog call
    // lasts.
    case 3: {
        if (index == 1 && names.empty()) return;
        if (index == 3 && std::none_of(sel.SessionZazList.begin(), sel.SessionZazList.end(),
                                       [](const Z::SessionZazRecord& r) { return r.Current != 0; }))
            return;
        UCBtnSession[size_t(index)]->eStatus(1, m_captions.StrMainBtn_8);
        showSaveDialog(*this, index == 1 ? 4 : 5);
        UCBtnSession[size_t(index)]->eStatus(0, m_captions.StrMainBtn_8);
        return;
    }
    case 2: {
        std::vector<std::string> files;
        Z::listFiles(pathOf(ModZAZSession::sessionFolder(qs(sel.ListenSessionName))), "*.zaz", files);
        // The folder is read anew, so a correction that has disappeared from it since the listing
        // ends here without a question.
        if (sel.ListenZazName.empty() || std::find(files.begin(), files.end(), sel.ListenZazName) == files.end()) return;
        const QString text = langText("StrDeletelc") + QLatin1Char(' ') + qs(sel.ListenZazName) + QStringLiteral(" ZAZ. ") +
                             langText("StrAreyuoSure");
        if (platform::showMessage(text, langText("StrMainBtn_7"), Buttons::YesNo, Icon::None) != platform::Answer::Yes)
            return;
        // The path is built before ShowZazInfo(false), which empties ListenZazName. It uses the
        // session the correction was read from, not the one shown in the combo.
        const QString file = QDir(ModZAZSession::sessionFolder(qs(sel.ListenSessionName))).filePath(qs(sel.ListenZazName));
        QFile::remove(file + QStringLiteral(".zaz"));
        ModZAZSession::CorrectionFileReplaced(file);
        ShowZazInfo(false);
        ReInitfileListen();
        return;
    }
    case 4: {
        if (processingActive()) return;
        if (!deviceOnline()) {
            platform::showMessage(langText("StrMsgBox_0"), langText("StrSTORE"), Buttons::Ok, Icon::Warning);
            return;
        }
        const int16_t row = sel.SessionZazSelectedRow;
        if (sel.ListenZazLoaded == -1 && row >= 0 && size_t(row) < sel.SessionZazList.size())
            storeListen(sel.SessionZazList[size_t(row)].Name);
        return;
    }
    case 5: {
        if (sel.ListenZazLoaded != -1 || !g_listenStaging.filled) return;
        const QString text = langText("StrEditlc") + QLatin1Char(' ') + qs(sel.ListenZazName) + QStringLiteral(" ZAZ.\n") +
                             langText("StrMsgBox_3") + QStringLiteral(",\n") + langText("Strdoyouwanttocontinue");
        if (platform::showMessage(text, langText("StrEDIT"), Buttons::YesNo, Icon::None) != platform::Answer::Yes) return;
        // A copy, not a move, so the staging stays filled and EDIT can be used again on the same
        // correction. It is in place before LoadEdit is called.
        ModZAZSession::projectStaging() = g_listenStaging;
        LoadEdit(ZazMain::state().ZazDeviceIndex, ZazMain::state().ZazKind);
        windowHooks().SelectPage(*this, 2);
        return;
    }
    default: return;
    }
}

void FrmWizZunfeld::UCComboSession_ComboClick() {
    const auto& names = sessionNames();
    if (names.empty()) return;
    for (size_t i = 0; i < SessionMenuItem.size(); ++i) {
        SessionMenuItem[i]->setCheckable(true);
        // The tick is set on each opening because other paths, such as deleting a session, also
        // change the current index.
        SessionMenuItem[i]->setChecked(int16_t(i) == m_currentSession);
    }
    SessionMenuOwner = 1;
    SessionMenu->popup(UCComboSession->mapToGlobal(QPoint(0, UCComboSession->height())));
}

void FrmWizZunfeld::verifyButtonClick(int16_t index) {
    if (index == 3) {
        // This flag runs between 0 and 1, unlike the -1 and 0 flags around it: a -1 here would
        // turn into 2 and never return to 0.
        VerifyViewOn = int16_t(1 - VerifyViewOn);
        UCBtnAsio[3]->eStatus(VerifyViewOn, m_captions.StrMainBtn_5);
        plotResize();
        return;
    }
    const QString caption = m_captions.PageButtonCaptions.value(3);
    UCBtnAsio[2]->eStatus(1, caption);
    const auto& sel = ModZAZAsio::state().AsioSelection;
    // All three selections are needed for measuring; a single -1 gives the warning and no dialog.
    if (sel[0] == -1 || sel[1] == -1 || sel[2] == -1) {
        showAsioWarning(2);
    } else {
        auto& ir = CurrentIr::state();
        ir.MeasureMode = 1;
        // Cleared before the dialog opens, so that a nonzero value afterwards can only come from
        // this run and not from an earlier measurement.
        ir.MeasureDone = 0;
        {
            FrmMeasure dialog(this, LabelImportExportIR);
            dialog.exec();
        }
        // The verify flag, the button and the view change only after the result was computed and
        // loaded. An abandoned or failed measurement leaves them as they were. VerifyDone is also
        // an input of CheckZazDeviceMatch.
        if (ir.MeasureDone != 0 && LoadVerifyResult()) {
            ir.VerifyDone = -1;
            UCBtnAsio[3]->eEnabled(true);
            VerifyViewOn = 1;
            UCBtnAsio[3]->eStatus(1, m_captions.StrMainBtn_5);
            plotResize();
        }
    }
    UCBtnAsio[2]->eStatus(0, caption);
}

// Turns the new capture into the After curves and sets the ranges the comparison is drawn in. step
// records how far it got and appears in the error message: 0 for the computation, 2 for the phase
// lengths, 3 for the time axes. The chosen correction must still be in listenCorrection, as its
// context and curves are used.
bool FrmWizZunfeld::LoadVerifyResult() {
    int step = 0;
    const auto fail = [&] {
        // The plots draw again whatever step failed.
        for (plots::UCPlotVerify* plot : UCPlotVerify1)
            if (!plot->ucPlotEnabled()) plot->set_ucPlotEnabled(true);
        platform::showMessage(QStringLiteral("Error: %1").arg(step), langText("StrMainBtn_1"), Buttons::Ok, Icon::Warning);
        return false;
    };
    // The capture is evaluated with the correction's own mode, window and smoothing, so that After
    // can be compared with the curves stored in it.
    const Z::ListenContext& context = Z::listenCorrection().Context;
    platform::roomeq::VerifyResult r;
    const auto status = platform::audio::ZazEngine::ComputeVerifyResult(
        CurrentIr::state().VerifyCapture, context.ZazMode, context.IrWindow, context.SmoothMagn, context.SmoothPhase, r);
    using platform::roomeq::InputStatus;
    // A result with non-finite values is accepted and still drawn, which is why
    // CheckMinMaxPlotUnWrap_Verify skips such values. Without time or magnitude data there is
    // nothing to compare.
    if ((status != InputStatus::Ok && status != InputStatus::NonFinite) || r.timeLin.empty() || r.magn.empty()) return fail();
    step = 1;
    state::CalcResultArrays& store = state::calcResults();
    state::ComparisonCurves& v = store.VerifyCurves;
    v.IrcTimeLin = r.timeLin, v.IrcTimeDb = r.timeLog;
    v.FreqAxisLin = r.freq, v.FreqAxisLog = r.freqLog;
    v.IrcMod = r.magn, v.IrcPhase = r.phase, v.IrcPhaseUnWr = r.phaseUnwrap, v.IrcGroupDly = r.groupDelay;
    v.IrcsMod = r.smoothMagn, v.IrcsPhase = r.smoothPhase, v.IrcsPhaseUnWr = r.smoothPhaseUnwrap;
    v.IrcsGroupDly = r.smoothGroupDelay;
    step = 2;
    const size_t phases = v.IrcPhase.size();
    // One index runs over all four phase curves below, so the other three must be at least as long
    // as the first.
    if (v.IrcPhaseUnWr.size() < phases || v.IrcsPhase.size() < phases || v.IrcsPhaseUnWr.size() < phases) return fail();
    for (size_t i = 0; i < phases; ++i) {
        // Scaled in place, which is right only because the curves were just copied from the
        // result; a second pass would scale them twice.
        v.IrcPhase[i] *= kDegreesPerRadian;
        v.IrcPhaseUnWr[i] *= kDegreesPerRadian;
        v.IrcsPhase[i] *= kDegreesPerRadian;
        v.IrcsPhaseUnWr[i] *= kDegreesPerRadian;
    }
    step = 3;
    const state::ComparisonCurves& listen = store.ListenCurves;
    // Taken afresh from the stored correction on each run, so the latency added below doesn't pile
    // up over repeated measurements. With a latency of 20, a point at 5 lands at 25.
    v.TimeAxis = listen.TimeAxis;
    // An FIR delays the room's answer by the correction's latency: After is drawn that much later.
    if (context.CorrType == 0 || context.CorrType == 2)
        for (double& t : v.TimeAxis) t += context.Latency;
    if (listen.TimeAxis.empty() || v.TimeAxis.empty()) return fail();
    // The range spans Before, the prediction if there is one, and After. Axes of 0 to 100, -5 to
    // 90 and 20 to 120 give -5 to 120. Using front and back relies on the axes being in ascending
    // order.
    double first = listen.TimeAxis.front(), last = listen.TimeAxis.back();
    if (!listen.IrcEqTimeAxis.empty()) {
        last = std::max(last, listen.IrcEqTimeAxis.back());
        first = std::min(first, listen.IrcEqTimeAxis.front());
    }
    last = std::max(last, v.TimeAxis.back());
    first = std::min(first, v.TimeAxis.front());
    plots::PlotRanges& ranges = plots::plotRanges();
    ranges.VerifyTimeRangeOriginal = {first, last};
    setRows(ranges.VerifyPlotRangeTime, first, last, std::nullopt);
    setRows(ranges.VerifyPlotRangeMagnitude, 10.0, 22000.0, std::pair{-15.0, 15.0});
    // Has to follow the conversion to degrees, and to come before the next line, which copies the
    // bounds it sets into the reset pair.
    CheckMinMaxPlotUnWrap_Verify();
    for (auto& row : ranges.VerifyPlotRangePhaseUnwrapped) row.YMinOriginal = row.YMin, row.YMaxOriginal = row.YMax;
    for (auto& row : ranges.VerifyPlotRangeGroupDelay) row.YMin = row.YMinOriginal = -10, row.YMax = row.YMaxOriginal = 10;
    step = 4;
    registerVerifyTraces(UCPlotVerify1);
    return true;
}

// Finds one phase range for Before, After and the prediction together, so the curves share a
// scale. It writes only the shown pair. Both extremes start at 0, so zero is always inside them:
// values from 200 to 900 give 0 and 900, and with no curves both stay 0.
void FrmWizZunfeld::CheckMinMaxPlotUnWrap_Verify() {
    const state::CalcResultArrays& s = state::calcResults();
    double largest = 0, smallest = 0;
    for (const std::vector<double>* curve :
         {&s.ListenCurves.IrcPhaseUnWr, &s.VerifyCurves.IrcPhaseUnWr, &s.ListenCurves.IrcsPhaseUnWr,
          &s.VerifyCurves.IrcsPhaseUnWr, &s.ListenCurves.IrcEqPhaseUnWr, &s.ListenCurves.IrcsEqPhaseUnWr})
        for (double value : *curve) {
            // A single infinite value would otherwise become a bound and make the range useless.
            if (!std::isfinite(value)) continue;
            largest = std::max(largest, value);
            smallest = std::min(smallest, value);
        }
    const auto [minimum, maximum] = plots::autoRangeBounds(largest, smallest, 180.0);
    for (auto& row : plots::plotRanges().VerifyPlotRangePhaseUnwrapped) row.YMin = minimum, row.YMax = maximum;
}

}  // namespace zaz
