/*
 * Asks for a name and carries out the action that needs it, chosen by a mode from 0 to 6. The
 * constructor sets the texts and, in modes 3 to 5, proposes a name. A click on the button trims
 * the entry and passes it to the one handler for the mode, which has the name checked before it
 * touches the disk. A handler returns true when the dialog may close and false when it must stay
 * open. The rename handlers also carry the new name into the LISTEN selection, which other parts
 * of the program share.
 */
#include "zaz/app/FrmZAZSaveFile.h"

#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZProject.h"
#include "zaz/app/ModZAZSession.h"
#include "zaz/app/ZazMain.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/GridTabFile.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace zaz {

namespace {

namespace Z = sessions;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

// Holds the mode as the caller gave it, without a range check. An open dialog works from its own
// clamped copy in m_mode, so a later change here does not affect it.
int16_t g_mode = 0;

// Built empty on first use and handed out by reference, so assigning through presetWriter()
// replaces the writer for later preset saves.
PresetWriter& defaultWriter() {
    static PresetWriter writer;
    return writer;
}

struct ModeTexts {
    const char* caption;
    const char* button;
};
// Indexed by the mode, so the order of the rows matters. The key numbers do not follow the mode
// throughout: mode 2 takes StrCaptionSave_3 and mode 3 takes StrCaptionSave_2.
constexpr ModeTexts kModes[7]{
    {"StrCaptionSave_0", "StrSAVE"}, {"StrCaptionSave_1", "StrSAVE"},     {"StrCaptionSave_3", "StrSAVE"},
    {"StrCaptionSave_2", "StrSAVE"}, {"StrCaptionSave_4", "StrMainBtn_8"}, {"StrMainBtn_8", "StrMainBtn_8"},
    {"StrSAVE", "StrSAVE"},
};

// For the few messages that have no key in the language texts. LanguageFlag 1 selects the Chinese
// wording and any other value the English one.
QString fixedText(const char* english, const char* chinese) {
    return QString::fromUtf8(ZazMain::state().LanguageFlag == 1 ? chinese : english);
}

QString rootFolder(const char* name) { return QDir(ZazMain::state().ZazRootPath).filePath(QLatin1String(name)); }

Z::fs::path pathOf(const QString& folder) { return Z::fs::path(folder.toStdString()); }

}  // namespace

int16_t& SaveDialogMode() { return g_mode; }
PresetWriter& presetWriter() { return defaultWriter(); }

// The mode is clamped to 0..6 because it indexes kModes below without another check; a mode of 9,
// for example, opens the dialog as mode 6.
FrmZAZSaveFile::FrmZAZSaveFile(FrmWizZunfeld& window, int16_t mode)
    : QDialog(&window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_window(window), m_mode(std::clamp<int16_t>(mode, 0, 6)) {
    setObjectName(QStringLiteral("FrmZAZSaveFile"));
    setModal(true);
    setFixedSize(platform::pixelsOf(4305), platform::pixelsOf(1515));
    setStyleSheet(QStringLiteral("QDialog { background: rgb(48, 48, 48); }"));

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128); font: bold 9.75pt \"MS Sans Serif\";"));
    platform::setTwipsGeometry(Label2, QRectF(120, 60, 2000, 255));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(int(Z::kMaxNameCharacters));
    Text1->setFrame(false);
    Text1->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: rgb(192, 192, 192); border: 1px solid "
                                        "rgb(130, 129, 132); border-radius: 4px; font: bold 12pt \"MS Sans Serif\"; }"));
    platform::setTwipsGeometry(Text1, QRectF(120, 330, 4000, 360));
    UCBtnSave = new platform::UCButton(this);
    UCBtnSave->setObjectName(QStringLiteral("UCBtnSave"));
    platform::setTwipsGeometry(UCBtnSave, QRectF(3000, 900, 1125, 315));

    const ModeTexts& texts = kModes[m_mode];
    Label2->setText(langText("StrNamelc"));
    setWindowTitle(langText(texts.caption));
    UCBtnSave->Initialize(langText(texts.button), 10, QString(), 0, 0x303030, 0, true, 315, 1125);
    connect(UCBtnSave, &platform::UCButton::Click, this, &FrmZAZSaveFile::UCBtnSave_ButtonClick);

    // Proposes a name made from the date and time. The clock comes from the session settings, not
    // straight from the system. Seconds are not passed on, so two saves within the same minute get
    // the same proposal, and the second one then leads to the overwrite question.
    if (m_mode == 3) {
        const QDateTime now = ModZAZSession::settings().clock();
        Text1->setText(QString::fromStdString(Z::saveStamp(
            {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute()})));
    } else if (m_mode == 4) {
        // The index may be negative when no session is current. The sign is tested first because
        // the cast to size_t would turn -1 into a huge number.
        const int16_t current = window.currentSessionIndex();
        if (current >= 0 && size_t(current) < window.sessionNames().size())
            Text1->setText(window.sessionNames()[size_t(current)]);
    } else if (m_mode == 5) {
        // The row has to lie within both the last used row and the list itself; otherwise the
        // field stays empty.
        const Z::ListenSelection& listen = Z::listenSelection();
        const int16_t row = listen.SessionZazSelectedRow;
        if (row >= 0 && row <= listen.SessionZazLastRow && size_t(row) < listen.SessionZazList.size())
            Text1->setText(QString::fromStdString(listen.SessionZazList[size_t(row)].Name));
    }
}

void FrmZAZSaveFile::UCBtnSave_ButtonClick() {
    // The trimmed name goes back into the field, so the user sees exactly the name that is checked
    // and used, also when the dialog stays open.
    const QString name = QString::fromStdString(Z::trimBlanks(Text1->text().toStdString()));
    Text1->setText(name);
    if (name.isEmpty()) {
        platform::showMessage(langText("StrMsgBox_28"), windowTitle(), Buttons::Ok, Icon::Warning);
        return;
    }
    bool done = false;
    switch (m_mode) {
    case 0:
    case 1: done = savePreset(name); break;
    case 2: done = addSession(name); break;
    case 3: done = saveInSession(name); break;
    case 4: done = renameSession(name); break;
    case 5: done = renameStored(name); break;
    case 6: done = saveProject(name); break;
    default: break;
    }
    // The dialog closes only here. A handler that returns false leaves it open with the name still
    // in the field, ready to be corrected.
    if (done) accept();
}

// Returns true when the name must not be used, after telling the user why. Callers therefore just
// return false and show no box of their own.
bool FrmZAZSaveFile::nameRefused(const QString& name, const QString& folder) {
    const std::string n = name.toStdString();
    bool reserved = false;
    // Which names are reserved depends on the mode: "AUTO" is refused for a target preset in mode
    // 0 but not for a post preset in mode 1, while "FLAT" is refused in both. Modes 3 and 5 keep
    // the automatic save's name free, so neither a save nor a rename can take it.
    if (m_mode == 0) reserved = n == "FLAT" || n == "AUTO";
    if (m_mode == 1) reserved = n == "FLAT";
    if (m_mode == 3 || m_mode == 5) reserved = n == Z::kAutoSaveName;
    const Z::NameCheck check = Z::checkName(n, pathOf(folder));
    if (!reserved && check == Z::NameCheck::Ok) return false;
    // When a name is both reserved and unfit for the folder, the reserved message is the one
    // shown.
    platform::showMessage(reserved ? fixedText("The name is kept for the program's own entry.", "此名称为程序保留。")
                                   : langText("StrMsgBox_26"),
                          langText("StrMsgBox_25"), Buttons::Ok, Icon::Warning);
    return true;
}

// Only an explicit Yes counts as consent; every other answer leaves the existing data alone.
bool FrmZAZSaveFile::askOverwrite(const QString& text, const QString& title) {
    return platform::showMessage(text, title, Buttons::YesNo, Icon::None) == Answer::Yes;
}

void FrmZAZSaveFile::notWritten() {
    platform::showMessage(fixedText("The file could not be written.", "无法写入文件。"), windowTitle(), Buttons::Ok,
                          Icon::Warning);
}

// Serves modes 0 and 1, which differ in folder, list, menu and caption. The order is check,
// question, write, and only then the update of list and selection, so a refusal or a failed write
// leaves the current preset as it was.
bool FrmZAZSaveFile::savePreset(const QString& name) {
    const bool target = m_mode == 0;
    const QString folder = rootFolder(target ? "Target" : "Post Target");
    if (nameRefused(name, folder)) return false;
    state::CorrectionState& correction = state::correctionState();
    // Bound by reference, because the list is read twice: for the overwrite question now, and
    // after the rebuild below to find the index of the new preset.
    std::vector<std::string>& list = target ? correction.TargetPresetList : correction.PostPresetList;
    const std::string n = name.toStdString();
    if (std::find(list.begin(), list.end(), n) != list.end() &&
        !askOverwrite(name + QLatin1Char(' ') + langText("StrCaptionSave_5") + QStringLiteral(".\r\n") +
                          langText("StrCaptionSave_6"),
                      langText(target ? "StrCaptionSave_0" : "StrCaptionSave_1")))
        return false;
    // mkpath also succeeds when the folder already exists, so the first save and later ones take
    // the same path.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".txt"));
    const PresetWriter& writer = presetWriter();
    // An empty std::function tests as false, and the window's own writer then does the work.
    if (!(writer ? writer(m_mode, path) : m_window.SavePresetFile(m_mode, path))) {
        notWritten();
        return false;
    }
    // The list and its menu are built again from the folder, so the new file is offered at once.
    if (target) m_window.ListTargetFiles();
    else m_window.ListPostTargetFiles();
    // The index is looked up after the rebuild because a new file can shift the positions of the
    // others. If the name is not in the list, entry 0 is selected. The modified mark is cleared
    // since the settings now match a stored file.
    const auto found = std::find(list.begin(), list.end(), n);
    const int16_t index = found == list.end() ? 0 : int16_t(found - list.begin());
    if (target) {
        correction.TargetPresetIndex = index, correction.TargetPresetModified = 0;
        m_window.ShowTargetPresetCaption();
    } else {
        correction.PostPresetIndex = index, correction.PostPresetModified = 0;
        m_window.ShowPostPresetCaption();
    }
    return true;
}

// A session is a folder under the sessions path, so adding one means making the folder, filling
// the menu again and selecting the new entry.
bool FrmZAZSaveFile::addSession(const QString& name) {
    const QString sessions = ModZAZSession::sessionsPath();
    if (nameRefused(name, sessions)) return false;
    const QString folder = QDir(sessions).filePath(name);
    if (QFileInfo::exists(folder)) {
        // The session is there already: said, and nothing changes; a question here would offer a
        // choice that changes nothing.
        platform::showMessage(langText("StrCaptionSave_8"), langText("StrCaptionSave_9"), Buttons::Ok, Icon::Information);
        // Returning true closes the dialog although nothing was made.
        return true;
    }
    if (!QDir().mkpath(folder)) {
        notWritten();
        return false;
    }
    // The position comes from the freshly filled menu, as the new name need not be at its end. If
    // it is not found, the current session stays selected.
    const std::vector<QString> names = m_window.FillSessionMenu();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) m_window.setCurrentSession(int16_t(found - names.begin()));
    return true;
}

// Without a valid current session there is no folder to save into, and the method returns false
// before it checks the name or shows a box.
bool FrmZAZSaveFile::saveInSession(const QString& name) {
    const int16_t current = m_window.currentSessionIndex();
    const auto& names = m_window.sessionNames();
    if (current < 0 || size_t(current) >= names.size()) return false;
    const QString folder = ModZAZSession::sessionFolder(names[size_t(current)]);
    if (nameRefused(name, folder)) return false;
    std::vector<std::string> files;
    // The names found are compared with the bare name as typed, and the path given to
    // saveCorrection carries no extension either.
    Z::listFiles(pathOf(folder), "*.zaz", files);
    const std::string n = name.toStdString();
    if (std::find(files.begin(), files.end(), n) != files.end() &&
        !askOverwrite(name + QLatin1Char(' ') + langText("StrCaptionSave_5") + QStringLiteral(".\r\n") +
                          langText("StrCaptionSave_6"),
                      langText("StrSAVE")))
        return false;
    // Only NotWritten gets a box here. Any other result except Saved leaves the dialog open with
    // no message from this method.
    const ModZAZSession::SaveResult saved = m_window.saveCorrection(QDir(folder).filePath(name));
    if (saved == ModZAZSession::SaveResult::NotWritten) notWritten();
    return saved == ModZAZSession::SaveResult::Saved;
}

// Renames the folder first and the entries in memory only after that succeeded, so a failed rename
// leaves the menu and the selection in step with the disk.
bool FrmZAZSaveFile::renameSession(const QString& name) {
    const int16_t current = m_window.currentSessionIndex();
    const auto& names = m_window.sessionNames();
    const QString sessions = ModZAZSession::sessionsPath();
    if (nameRefused(name, sessions)) return false;
    // A copy of the old path, taken before the menu entry changes. The old session name is derived
    // from it further down, when the entry itself may already hold the new one.
    const QString from = current >= 0 && size_t(current) < names.size() ? QDir(sessions).filePath(names[size_t(current)])
                                                                        : QString();
    // Zero means success. Result 1 has a title of its own in the box; all other failures share a
    // second one.
    const int32_t result = ModZAZSession::RenameFileOrDir(from, QDir(sessions).filePath(name));
    if (result != 0) {
        platform::showMessage(langText("StrCaptionSave_7"),
                              langText(result == 1 ? "StrCaptionSave_11" : "StrCaptionSave_12"), Buttons::Ok,
                              Icon::None);
        return false;
    }
    m_window.renameSessionEntry(current, name);
    // The correction in the unit and the LISTEN page's selection keep naming the same files.
    const std::string before = pathOf(from).filename().string(), after = name.toStdString();
    Z::ListenSelection& listen = Z::listenSelection();
    // The unit's current correction is identified by session and file name together. Only the
    // session part changes here, so the file name is passed on as it is.
    if (ModZAZPlotCalcolate::IsCurrentZaz(before, listen.ListenZazName))
        ModZAZPlotCalcolate::SetCurrentZaz(after, listen.ListenZazName);
    // The two session names are tested separately because they may refer to different sessions;
    // each changes only if it named the renamed one.
    if (listen.ListenSessionName == before) listen.ListenSessionName = after;
    if (listen.ListedSessionName == before) listen.ListedSessionName = after;
    return true;
}

// Renames the .zaz file of the selected correction and then every place in memory that holds its
// name. Unlike the save modes it never offers to overwrite: a name used by another file is
// refused.
bool FrmZAZSaveFile::renameStored(const QString& name) {
    Z::ListenSelection& listen = Z::listenSelection();
    const QString folder = ModZAZSession::sessionFolder(QString::fromStdString(listen.ListenSessionName));
    if (nameRefused(name, folder)) return false;
    const std::string n = name.toStdString();
    const QString to = QDir(folder).filePath(name + QStringLiteral(".zaz"));
    // The correction's own name is left out of this test, since its file naturally exists. The
    // unchanged name is then accepted below without touching the disk.
    if (n != listen.ListenZazName && QFileInfo::exists(to)) {
        platform::showMessage(name + QLatin1Char(' ') + langText("StrMsgBox_27") + QLatin1Char('.'),
                              langText("StrMsgBox_25"), Buttons::Ok, Icon::Warning);
        return false;
    }
    if (n == listen.ListenZazName) return true;
    const QString from = QDir(folder).filePath(QString::fromStdString(listen.ListenZazName) + QStringLiteral(".zaz"));
    if (ModZAZSession::RenameFileOrDir(from, to) != 0) {
        platform::showMessage(langText("StrCaptionSave_7"), langText("StrCaptionSave_12"), Buttons::Ok, Icon::None);
        return false;
    }
    const int16_t row = listen.SessionZazSelectedRow;
    // Must run before ListenZazName is changed, because the comparison needs the old name.
    if (ModZAZPlotCalcolate::IsCurrentZaz(listen.ListenSessionName, listen.ListenZazName))
        ModZAZPlotCalcolate::SetCurrentZaz(listen.ListenSessionName, n);
    listen.ListenZazName = n;
    // Both lists are indexed by the same row but may differ in length, so each has its own bounds
    // check.
    if (row >= 0 && size_t(row) < listen.SessionZazList.size()) listen.SessionZazList[size_t(row)].Name = n;
    if (row >= 0 && size_t(row) < listen.ListenFileNames.size()) listen.ListenFileNames[size_t(row)] = n;
    if (row >= 0 && m_window.GridTabSession) m_window.GridTabSession->RefreshName(row, name);
    return true;
}

// A project consists of the correction and a .clr file with the curve colours, both built on the
// same base path. True is returned only when both were written.
bool FrmZAZSaveFile::saveProject(const QString& name) {
    const QString projects = rootFolder("Project");
    if (nameRefused(name, projects)) return false;
    const QString folder = ModZAZSession::projectFolder(name);
    if (QFileInfo::exists(folder) &&
        !askOverwrite(QStringLiteral("Project:") + name + QLatin1Char(' ') + langText("StrCaptionSave_5") +
                          QLatin1Char(',') + langText("Strdoyouwanttocontinue"),
                      langText("StrCaptionSave_10")))
        return false;
    const QString base = ModZAZSession::projectBase(name);
    // No folder is made for a project that cannot be saved.
    if (m_window.readyToSave() != ModZAZSession::SaveResult::Saved) return false;
    // A folder that cannot be made counts as NotWritten, so it ends in the same message as a
    // failed write.
    const ModZAZSession::SaveResult saved =
        QDir().mkpath(folder) ? m_window.saveCorrection(base) : ModZAZSession::SaveResult::NotWritten;
    if (saved == ModZAZSession::SaveResult::Saved &&
        ModZAZProject::SaveColorSettings(base + QStringLiteral(".clr"), ModZAZPlotCalcolate::state().CurvePalette))
        return true;
    // Saved can reach this line only when the colour file failed. The correction is then already
    // on disk, but the dialog reports the failure and stays open for another try.
    if (saved == ModZAZSession::SaveResult::Saved || saved == ModZAZSession::SaveResult::NotWritten) notWritten();
    return false;
}

// The mode is stored and also passed directly. exec() blocks until the dialog closes, so the
// dialog can live on the stack.
void showSaveDialog(FrmWizZunfeld& window, int16_t mode) {
    SaveDialogMode() = mode;
    FrmZAZSaveFile dialog(window, mode);
    dialog.exec();
}

}  // namespace zaz
