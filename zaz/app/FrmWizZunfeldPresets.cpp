// The target and post-EQ presets: FLAT, AUTO (the target's only) and the files the user saved in
// the Target and Post Target folders; their combos' menus, the choice that replaces the target's
// segments and PEQs or the post EQ's filters, the " *" mark of an edited preset, and the target
// level. What is chosen reaches the engine at once.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/audio/ZazEngine.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/WholeFile.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/TargetFiles.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace zaz {

namespace {

namespace S = state;
namespace Hook = ModZAZHook;

// Listing and reading both take their folder from here, so a name that listPresets offers is
// looked up again in the place it came from.
QString presetFolder(bool target) {
    return QDir(ZazMain::state().ZazRootPath).filePath(target ? QStringLiteral("Target") : QStringLiteral("Post Target"));
}

// The position in this list is the preset's index everywhere else: FLAT is 0, AUTO is 1 for the
// target only, and the saved files follow in name order, from 2 for the target and from 1 for the
// post EQ. SetFileTarget and SetFileTargetPost test for exactly those numbers, so a new built-in
// entry here means changing them too. A missing or empty folder leaves just the built-in entries.
std::vector<std::string> listPresets(bool target) {
    std::vector<std::string> list{"FLAT"};
    if (target) list.emplace_back("AUTO");
    const QStringList files = QDir(presetFolder(target)).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // Drops the four characters of ".txt", so "Warm.txt" is listed as "Warm"; readPresetFile puts
    // the extension back.
    for (const QString& name : files) list.push_back(name.chopped(4).toStdString());
    return list;
}

// The actions are added in list order, because the menu handlers turn a clicked action back into a
// preset index by its position. They are checkable so that the combo clicks can mark the current
// preset.
void fillMenu(QMenu* menu, const std::vector<std::string>& list) {
    menu->clear();
    for (const std::string& name : list) menu->addAction(QString::fromStdString(name))->setCheckable(true);
}

std::string numberText(double value) { return platform::Locale::doubleText(value).toStdString(); }

char userSeparator() { return platform::Locale::decimalSeparator().toLatin1(); }

// A number box commits on Enter; the other keys go through the program's numeric filter.
class NumberKeys : public QObject {
public:
    // The box is also the filter's parent, so the filter is deleted together with it and m_box
    // stays valid for the filter's whole life.
    NumberKeys(QLineEdit* box, bool allowMinus, std::function<void()> enter)
        : QObject(box), m_box(box), m_allowMinus(allowMinus), m_enter(std::move(enter)) {}
    // Returning true swallows the key press; returning false lets the box handle it as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        int16_t key = platform::Locale::keyAsciiOf(*static_cast<QKeyEvent*>(event));
        // A negative code bypasses the numeric filter and goes to the box untouched.
        if (key < 0) return false;
        const int16_t original = key;
        // The validator takes the key by reference and may change it, so the original is kept for
        // comparison: 0 afterwards means the key is refused, another value means a different
        // character is to be typed instead.
        const bool enter = platform::Locale::ValidateNumericKeyZaz(*m_box, key, -1, -1, m_allowMinus ? -1 : 0) == 1;
        if (enter) {
            m_enter();
            return true;
        }
        if (key == 0) return true;
        if (key != original) {
            // The box would still type the original character from the event, so the replacement
            // is inserted by hand, over any selection, and the event is stopped.
            m_box->insert(QString(QChar(key)));
            return true;
        }
        return false;
    }

private:
    QLineEdit* m_box;
    bool m_allowMinus;
    std::function<void()> m_enter;
};

}  // namespace

void FrmWizZunfeld::buildPresetControls() {
    FileListMenu = new QMenu(this);
    FileListMenuPost = new QMenu(this);
    // The action's position serves as the preset index, which holds as long as the menu was filled
    // from the same list that SetFileTarget checks against.
    connect(FileListMenu, &QMenu::triggered, this,
            [this](QAction* a) { SetFileTarget(int16_t(FileListMenu->actions().indexOf(a))); });
    connect(FileListMenuPost, &QMenu::triggered, this,
            [this](QAction* a) { SetFileTargetPost(int16_t(FileListMenuPost->actions().indexOf(a))); });
    connect(UCLabelFileList, &platform::UCCombo::Click, this, [this] { UCLabelFileList_ComboClick(); });
    connect(UCLabelFileListPPeq, &platform::UCCombo::Click, this, [this] { UCLabelFileListPPeq_ComboClick(); });
    connect(UCUpDownTargetLevel, &platform::UCUpDown::UpDownClick, this,
            [this](int16_t, int16_t value) { UCUpDownTargetLevel_UpDownChange(value); });
    TextTargetLevel->installEventFilter(new NumberKeys(TextTargetLevel, true, [this] { LoadTargetLevel(); }));
    for (int i = 0; i < 2; ++i)
        connect(UCLabelShow[size_t(i)], &platform::UCButton::Click, this, [this, i] { UCLabelShow_ButtonClick(int16_t(i)); });
}

// The list and the menu are replaced together; refilling one without the other would make a menu
// position name the wrong preset.
void FrmWizZunfeld::ListTargetFiles() {
    auto& correction = S::correctionState();
    correction.TargetPresetList = listPresets(true);
    fillMenu(FileListMenu, correction.TargetPresetList);
}

void FrmWizZunfeld::ListPostTargetFiles() {
    auto& correction = S::correctionState();
    correction.PostPresetList = listPresets(false);
    fillMenu(FileListMenuPost, correction.PostPresetList);
}

void FrmWizZunfeld::ShowTargetPresetCaption() {
    const auto& c = S::correctionState();
    // A negative index becomes a huge unsigned number here, so one range test covers both ends;
    // out of range the name is blank, though the edited mark can still be added.
    const auto index = size_t(c.TargetPresetIndex);
    const QString name = index < c.TargetPresetList.size() ? QString::fromStdString(c.TargetPresetList[index]) : QString();
    UCLabelFileList->cCaption(c.TargetPresetModified ? name + QStringLiteral(" *") : name);
}

void FrmWizZunfeld::ShowPostPresetCaption() {
    const auto& c = S::correctionState();
    const auto index = size_t(c.PostPresetIndex);
    const QString name = index < c.PostPresetList.size() ? QString::fromStdString(c.PostPresetList[index]) : QString();
    UCLabelFileListPPeq->cCaption(c.PostPresetModified ? name + QStringLiteral(" *") : name);
}

void FrmWizZunfeld::UCLabelFileList_ComboClick() {
    const QList<QAction*> items = FileListMenu->actions();
    // Qt toggles a checkable action when it is clicked, even if the chosen file is then refused.
    // Setting the marks from the stored index at each opening brings them back in line with the
    // preset in use.
    for (qsizetype i = 0; i < items.size(); ++i) items[i]->setChecked(i == S::correctionState().TargetPresetIndex);
    const QRectF combo = platform::twipsGeometry(UCLabelFileList);
    // The combo's rectangle is in its parent's coordinates, so it is the parent that maps the
    // point to the screen; the menu opens at the combo's lower left corner.
    FileListMenu->popup(UCLabelFileList->parentWidget()->mapToGlobal(
        QPoint(platform::pixelsOf(combo.left()), platform::pixelsOf(combo.bottom()))));
}

void FrmWizZunfeld::UCLabelFileListPPeq_ComboClick() {
    const QList<QAction*> items = FileListMenuPost->actions();
    for (qsizetype i = 0; i < items.size(); ++i) items[i]->setChecked(i == S::correctionState().PostPresetIndex);
    const QRectF combo = platform::twipsGeometry(UCLabelFileListPPeq);
    FileListMenuPost->popup(UCLabelFileListPPeq->parentWidget()->mapToGlobal(
        QPoint(platform::pixelsOf(combo.left()), platform::pixelsOf(combo.bottom()))));
}

// ---- hand-overs ----

void FrmWizZunfeld::SendTargetPoint() {
    // Rebuilds the segments from the grid's rows, so the rows must be up to date before the call.
    // For FLAT and AUTO the preset index is itself the kind; a file's index is only a list
    // position, so its stored TargetKind is sent: preset 5 with TargetKind 1 goes out as kind 1.
    auto& c = S::correctionState();
    auto& target = c.ZazSetup.target;
    target.segments = S::targetCurveFromRows(S::gridTables().TabTargetSeg);
    target.on = true;
    target.kind = c.TargetPresetIndex <= 1 ? c.TargetPresetIndex : c.TargetKind;
    if (auto* engine = m_audio->gZaz()) engine->SetTarget(target);
}

// Sends the target as it stands, so callers change its filters first. Without an engine the state
// still holds the change and only the hand-over is skipped.
void FrmWizZunfeld::LoadPEQRemove() {
    if (auto* engine = m_audio->gZaz()) engine->SetTarget(S::correctionState().ZazSetup.target);
    for (plots::UCPlotCalcolate* plot : UCPlot1) plot->set_ucShowCursor(true);
}

void FrmWizZunfeld::LoadPEQPostRemove() {
    if (auto* engine = m_audio->gZaz()) engine->SetPostTarget(S::correctionState().ZazSetup.postEq);
    for (plots::UCPlotCalcolate* plot : UCPlot1) plot->set_ucShowCursorPost(true);
}

// ---- the choice ----

void FrmWizZunfeld::SetFileTarget(int16_t index) {
    auto& c = S::correctionState();
    // Also catches the -1 that indexOf gives for an action not in the menu.
    if (index < 0 || size_t(index) >= c.TargetPresetList.size()) return;
    auto& tables = S::gridTables();
    auto& target = c.ZazSetup.target;
    if (index >= 2) {
        // Nothing changes unless the file is taken whole.
        const std::optional<S::TargetFileContent> file =
            LoadTargetFile(QString::fromStdString(c.TargetPresetList[size_t(index)]));
        // Every change to the state comes after this return, so a refused file leaves the old
        // preset, caption and rows in place; readPresetFile has already told the user.
        if (!file) return;
        // A file that names no base counts as kind 2.
        c.TargetKind = file->Base.value_or(2);
        c.TargetPresetIndex = index;
        c.TargetPresetModified = 0;
        ShowTargetPresetCaption();
        for (plots::UCPlotCalcolate* plot : UCPlot1) plot->HideCursorSeg();
        const bool emptied =
            S::takeTargetFile(*file, target, tables.TabTargetSeg, tables.TabEQTarget, &S::stateImages().Peq.StoredTargetCurve);
        ShowGridRows(calculateGrids[Hook::GridTargetSeg], tables.TabTargetSeg);
        ShowGridRows(calculateGrids[Hook::GridTarget], tables.TabEQTarget);
        if (emptied) LoadPEQRemove();
        // The kind is set here and the target sent directly, since SendTargetPoint would rebuild
        // the segments from the grid's rows. This send comes last, so the engine ends with the
        // file's kind even when LoadPEQRemove has already sent the target once.
        target.on = true;
        target.kind = c.TargetKind;
        if (auto* engine = m_audio->gZaz()) engine->SetTarget(target);
    } else {
        // The index and the fresh segment table must both be in place before SendTargetPoint,
        // which derives the kind from the one and the segments from the other.
        c.TargetPresetIndex = index;
        c.TargetPresetModified = 0;
        ShowTargetPresetCaption();
        for (plots::UCPlotCalcolate* plot : UCPlot1) plot->HideCursorSeg();
        tables.TabTargetSeg = S::makeGridTable(39);
        ShowGridRows(calculateGrids[Hook::GridTargetSeg], tables.TabTargetSeg);
        SendTargetPoint();
        tables.TabEQTarget = S::makeGridTable(9);
        // Only the gain and the switch are reset; the filters keep their other values.
        // LoadPEQRemove below passes them to the engine.
        for (auto& f : target.filters) f.gain = 0, f.on = true;
        ShowGridRows(calculateGrids[Hook::GridTarget], tables.TabEQTarget);
        LoadPEQRemove();
    }
    // Comes after both grids have their new rows, because the panel's places are worked out from
    // the grids' lower edges.
    windowHooks().ArrangeTargetPanel(*this);
    for (plots::UCPlotCalcolate* plot : UCPlot1) plot->set_ucShowCursor(true);
}

void FrmWizZunfeld::SetFileTargetPost(int16_t index) {
    auto& c = S::correctionState();
    if (index < 0 || size_t(index) >= c.PostPresetList.size()) return;
    auto& tables = S::gridTables();
    auto& postEq = c.ZazSetup.postEq;
    // The post EQ list has no AUTO, so its files start at 1 rather than 2.
    if (index >= 1) {
        const std::optional<S::TargetFileContent> file =
            LoadPostTargetFile(QString::fromStdString(c.PostPresetList[size_t(index)]));
        if (!file) return;
        c.PostPresetIndex = index;
        c.PostPresetModified = 0;
        ShowPostPresetCaption();
        if (S::takePostTargetFile(*file, postEq, tables.TabEQpostTarget)) LoadPEQPostRemove();
        ShowGridRows(calculateGrids[Hook::GridPostTarget], tables.TabEQpostTarget);
        if (auto* engine = m_audio->gZaz()) engine->SetPostTarget(postEq);
    } else {
        c.PostPresetIndex = 0;
        c.PostPresetModified = 0;
        ShowPostPresetCaption();
        tables.TabEQpostTarget = S::makeGridTable(9);
        // Unlike the target's FLAT, this rebuilds each filter whole, including its frequency,
        // whatever number of filters there was before. The count of 10 also bounds the index into
        // PeqDefaultFrequencies, so the two must change together.
        postEq.filters.resize(10);
        for (size_t i = 0; i < postEq.filters.size(); ++i)
            postEq.filters[i] = {true, 0, S::PeqDefaultFrequencies[i], 0.0, 1.0};
        ShowGridRows(calculateGrids[Hook::GridPostTarget], tables.TabEQpostTarget);
        LoadPEQPostRemove();
    }
    ArrangePostEqPanel();
    for (plots::UCPlotCalcolate* plot : UCPlot1) plot->set_ucShowCursorPost(true);
}

// ---- the files ----

std::optional<S::TargetFileContent> FrmWizZunfeld::readPresetFile(const QString& name, bool target) {
    const QString path = QDir(presetFolder(target)).filePath(name + QStringLiteral(".txt"));
    // A file that cannot be read and one whose text is not accepted end the same way: an empty
    // result and one warning, so callers need only return.
    const std::optional<QByteArray> bytes = platform::readFileWhole(path, S::kMaxTargetFileBytes);
    std::optional<S::TargetFileContent> file;
    if (bytes)
        file = S::readTargetFile(std::string_view(bytes->constData(), size_t(bytes->size())),
                                 target ? S::TargetFileKind::Target : S::TargetFileKind::PostTarget, userSeparator());
    if (!file)
        platform::messageBoxes().show({langText("StrERROR"), langText("StrWrongFile"), platform::Buttons::Ok,
                                       platform::Icon::Warning});
    return file;
}

std::optional<S::TargetFileContent> FrmWizZunfeld::LoadTargetFile(const QString& name) {
    return readPresetFile(name, true);
}

std::optional<S::TargetFileContent> FrmWizZunfeld::LoadPostTargetFile(const QString& name) {
    return readPresetFile(name, false);
}

bool FrmWizZunfeld::SaveTargetFile(const QString& path) {
    const auto& c = S::correctionState();
    return writeTargetFile(path, c.TargetPresetIndex);
}

// Writes the stored kind as the base instead of the preset index, which for a file is just its
// place in the list and shifts as files come and go.
bool FrmWizZunfeld::SaveTargetFileVariant(const QString& path) {
    return writeTargetFile(path, S::correctionState().TargetKind);
}

bool FrmWizZunfeld::writeTargetFile(const QString& path, int16_t base) {
    const auto& c = S::correctionState();
    const std::string text = S::targetFileText(base, c.ZazSetup.target.segments, c.ZazSetup.target.filters,
                                               S::gridTables().TabEQTarget, numberText);
    return platform::writeFileWhole(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool FrmWizZunfeld::SavePostTargetFile(const QString& path) {
    const std::string text = S::postTargetFileText(S::correctionState().ZazSetup.postEq.filters,
                                                   S::gridTables().TabEQpostTarget, numberText);
    return platform::writeFileWhole(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Mode 1 saves the post EQ and any other value the target. With FLAT or AUTO chosen the index 0 or
// 1 is a valid base; from 2 on, TargetKind takes its place.
bool FrmWizZunfeld::SavePresetFile(int16_t mode, const QString& path) {
    if (mode == 1) return SavePostTargetFile(path);
    return S::correctionState().TargetPresetIndex <= 1 ? SaveTargetFile(path) : SaveTargetFileVariant(path);
}

// ---- the correction's editing cursors ----

void FrmWizZunfeld::UCLabelShow_ButtonClick(int16_t index) {
    // The index goes straight into CorrCurveView and UCLabelShow, where 0 is the magnitude and 1
    // the phase.
    if (index < 0 || index > 1) return;
    int16_t& flag = plots::calcPlotShared().CorrCurveView[size_t(index)];
    flag = flag ? 0 : -1;
    ShowZazCorrCursors(index);
}

// The button and the three plots show the flag: the plots draw again, the target PEQ cursors
// follow it (the magnitude's only while not both PEQ kinds are shown), and the correction's range
// and point cursors are placed from its boxes and rows.
void FrmWizZunfeld::ShowZazCorrCursors(int16_t index) {
    // Reads the flag without changing it, so a caller sets CorrCurveView first.
    const bool on = plots::calcPlotShared().CorrCurveView[size_t(index)] != 0;
    UCLabelShow[size_t(index)]->eStatus(on ? 1 : 0, m_captions.StrMainBtn_5);
    for (plots::UCPlotCalcolate* plot : UCPlot1) plot->set_ucPlotEnabled(true);
    for (plots::UCPlotCalcolate* plot : UCPlot1) {
        plot->set_ucPlotEnabled(true);
        if (on) plot->ShowCursor(true);
        else if (index == 1 || !(plot->ucShowCursorPost() && plot->ucShowCursor())) plot->ShowCursor(false);
    }
    for (plots::UCPlotCalcolate* plot : UCPlot1) {
        // The focus moves only when the cursors are switched on, while the placing below runs both
        // ways so that switching off reaches the plots too.
        if (on) index == 0 ? plot->SetFocusCorrMagn() : plot->SetFocusCorrPhase();
        if (index == 0) plot->ShowCursorZazCorrCur();
        else plot->ShowCursorZazCorrCurPhase();
    }
}

// ---- the level ----

void FrmWizZunfeld::UCUpDownTargetLevel_UpDownChange(int16_t value) {
    // LoadTargetLevel sets this flag while it moves the up-down, so that a change made by the
    // program does not come back here as a click.
    if (plots::calcPlotShared().SuppressControlEvents != 0) return;
    // The control counts half decibels from -50: 0 is -50 dB, 100 is 0 dB and 200 is +50 dB. The
    // text is written first because LoadTargetLevel reads the level from the box, just as after
    // typing.
    TextTargetLevel->setText(platform::Locale::numberText(value / 2.0 - 50));
    LoadTargetLevel();
}

// A level between two half decibels takes the lower; outside -50..+50 dB the nearest end. A text
// that is no number is refused and the level shown again.
void FrmWizZunfeld::LoadTargetLevel() {
    const std::optional<double> typed = platform::Locale::numberOf(TextTargetLevel->text());
    if (!typed) {
        platform::messageBoxes().show(
            {langText("StrTargetLevel"), langText("StrWrongValue"), platform::Buttons::Ok, platform::Icon::Warning});
        // The up-down has not been touched yet, so it still holds the last accepted level.
        TextTargetLevel->setText(platform::Locale::numberText(UCUpDownTargetLevel->UpDownVal / 2.0 - 50));
        return;
    }
    {
        // The inner block ends the scope, and with it the suppression, as soon as the control is
        // set.
        platform::FlagScope quiet(plots::calcPlotShared().SuppressControlEvents, -1);
        UCUpDownTargetLevel->SetValues(ModZAZPlotCalcolate::TargetLevelIndex(*typed));
    }
    // The level is taken back from the control, not from the typed number, so box, control and
    // engine agree: 3.3 becomes index 106, and 106 / 2 - 50 gives 3.
    const double level = UCUpDownTargetLevel->UpDownVal / 2.0 - 50;
    const QString shown = platform::Locale::numberText(level);
    if (TextTargetLevel->text() != shown) {
        TextTargetLevel->setText(shown);
        TextTargetLevel->update();
    }
    auto& target = S::correctionState().ZazSetup.target;
    target.level = level;
    // The level is stored before the send, so it is kept even when there is no engine to take it.
    if (auto* engine = m_audio->gZaz()) engine->SetTarget(target);
}

}  // namespace zaz
