/*
 * Lets the user store the live program of one device under a name in a slot, or recall a slot,
 * with the mode fixed at construction. The constructor fills the list and the chooser from the
 * program names already held in memory; afterwards a click in one moves the other under m_syncing,
 * and ShowProgramLock brings the lock display in step. OK passes through ConfirmStoreRecall to
 * Store or Recall, which check the request, ask the user, disable the window and leave the
 * transfer to StoredPrograms. Store closes the window only once progress was reported, while
 * Recall closes it after each attempt.
 */
#include "editor/services/FrmStore.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/services/BackupControls.h"
#include "editor/services/StoredPrograms.h"
#include "editor/sub/ModEditSub.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModLinkCopy.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

namespace editor {
namespace {

namespace Info = common::Info;
namespace MBT = ModBlockTransfer;

QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }

void warn(const QString& message, const QString& title) {
    platform::showMessage(message, title, platform::Buttons::Ok, platform::Icon::Warning);
}

// Only an explicit Yes counts as consent; every other answer is treated as a no.
bool ask(const QString& question, const QString& title) {
    return platform::showMessage(question, title, platform::Buttons::YesNo, platform::Icon::Question) ==
           platform::Answer::Yes;
}

}  // namespace

FrmStore::FrmStore(int16_t device, int16_t storeMode, QWidget* parent)
    : QDialog(parent), m_device(device), m_storeMode(storeMode) {
    setObjectName(QStringLiteral("FrmStore"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(platform::twips(14190), platform::twips(5985));
    // The backup windows' dark look: the edit window that owns this one hands its light captions
    // down to it, which a pale ground would leave unreadable.
    BackupControls::applyWindowLook(this);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(platform::twipsRect(0, 0, 14190, 120));
    ProgressBar1->setTextVisible(false);
    // Store feeds the bar with the step number its callback gets, so the range must cover those
    // steps: QProgressBar ignores a value outside 0 to 7.
    ProgressBar1->setRange(0, 7);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    Label3 = BackupControls::makeLabel(this, QStringLiteral("Label3"), 240, 240, 6000);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(platform::twipsRect(240, 540, 13710, 1800));
    List1->setToolTip(QStringLiteral("Double click to copy name"));
    // Eight entries spread over five columns, as the list is laid out on the unit's slots.
    List1->setFlow(QListView::TopToBottom);
    List1->setWrapping(true);
    // Each cell is a fifth of the list's width (13710 / 5 = 2742 twips) and 360 high. Entries run
    // downwards and wrap into the next column when the height is used up.
    List1->setGridSize(QSize(platform::twips(13710 / 5), platform::twips(360)));
    Label2[1] = BackupControls::makeLabel(this, QStringLiteral("Label2(1)"), 240, 2580, 4000);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(platform::twipsRect(240, 2880, 4000, 360));
    // Sixteen is also the width to which names are padded in the list entries below.
    Text1->setMaxLength(16);
    // This notice lies on the same spot as Text1. The two don't collide because Recall alone shows
    // it, and in recall mode Text1 is hidden.
    Label2[2] = BackupControls::makeLabel(this, QStringLiteral("Label2(2)"), 240, 2880, 6000);
    Label2[2]->hide();
    Label2[0] = BackupControls::makeLabel(this, QStringLiteral("Label2(0)"), 4800, 2580, 2400);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(platform::twipsRect(4800, 2880, 1200, 360));
    LabelLock = BackupControls::makeLabel(this, QStringLiteral("LabelLock"), 6600, 2940, 3000);
    LabelLock->setStyleSheet(QStringLiteral("color: rgb(250, 160, 28);"));
    CheckLockProgram = new QCheckBox(this);
    CheckLockProgram->setObjectName(QStringLiteral("CheckLockProgram"));
    CheckLockProgram->setGeometry(platform::twipsRect(6600, 3360, 3000, 300));
    LabelButton[0] = BackupControls::makeButton(this, QStringLiteral("LabelButton(0)"), LabelButtonFix[0],
                                                QStringLiteral("LabelButtonFix(0)"), QString(), 12480, 5160);
    LabelButton[1] = BackupControls::makeButton(this, QStringLiteral("LabelButton(1)"), LabelButtonFix[1],
                                                QStringLiteral("LabelButtonFix(1)"), QString(), 10800, 5160);
    for (int i = 0; i < 2; ++i)
        connect(LabelButton[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelButton_Click(i); });
    // itemClicked and activated are raised by the user's own actions, not by setCurrentRow or
    // setCurrentIndex. textChanged is different: it also fires when the code sets or clears the
    // text.
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    // Only 7-bit names reach the unit: an 8-bit key clears the whole field.
    new platform::KeyFilter(
        Text1,
        [this](int16_t key) -> int16_t {
            // Keys 0 to 126 pass unchanged, so "~" (126) is the highest character let through.
            if (key < 0 || key >= 127) {  // every key outside ASCII comes as 127
                Text1->clear();
                return 0;
            }
            return key;
        },
        [] {});

    Label3->setText(text("Memory Program", "机器里的预设"));
    Label2[1]->setText(text("Edit Name", "编辑名称"));
    Label2[0]->setText(text("Select position", "选择位置"));
    Label2[2]->setText(QStringLiteral("Please wait: reading program........."));
    LabelLock->setText(text("Locked Program", "预设是被锁定的"));
    LabelButtonFix[0]->setText(text("OK", "确定"));
    LabelButtonFix[1]->setText(text("CANCEL", "取消"));
    CheckLockProgram->setText(text("Lock Program", "锁定预设"));

    const DeviceRecord& r = Devices::record(device);
    // For kind 2 the list and the chooser stay empty and report -1 as their position, so Store and
    // Recall both stop at their slot < 0 checks.
    if (r.Kind == 2) return;
    const bool sub = isSubKind(r.Kind);
    const auto& info = sub ? DeviceImages::state().SubInfoBlocks[size_t(device)]
                           : DeviceImages::state().SatInfoBlocks[size_t(device)];
    m_syncing = true;
    for (int p = 0; p < StoredPrograms::kSlots; ++p) {
        Combo1->addItem(QString::number(p + 1));
        // The two-digit number and ": " take four characters, so the name starts at index 4, which
        // entryName relies on. Slot 0 named "Hall" gives "01: Hall" followed by twelve blanks, and
        // a unit that is not a sub gets its mode suffix after those.
        QString entry = SmallHelpers::TwoDigitText(int16_t(p + 1)) + QStringLiteral(": ") +
                        MBT::state().ProgramNames[size_t(device)][size_t(p)].leftJustified(16, QLatin1Char(' '));
        if (!sub) entry += MBT::GetSatProgramModeSuffix(device, int16_t(p));
        List1->addItem(entry);
    }
    // The top bit is not part of the slot number: 0x83 gives 3 and selects the entry "04". A
    // number above 7 has no entry, so 0x0A falls back to the first one.
    const int current = info[Info::CurrentProgram] & 0x7F;
    List1->setCurrentRow(current > 7 ? 0 : current);
    Combo1->setCurrentIndex(List1->currentRow());
    m_syncing = false;
    const bool online = r.IsOnline != 0;
    // Without a connected unit there is nothing to store to or recall from, so OK is disabled and
    // greyed, while the list can still be browsed.
    LabelButton[0]->setEnabled(online);
    LabelButtonFix[0]->setStyleSheet(online ? QStringLiteral("color: black;") : QStringLiteral("color: rgb(64, 64, 64);"));
    if (m_storeMode != 0) {
        // An entry may carry a mode suffix behind the sixteen name columns. Text1 cuts what it is
        // given at sixteen characters, so the suffix does not get into the name, though the
        // padding blanks before it do.
        Text1->setText(entryName(List1->currentRow()));
        const bool admin = ViewStates::UserLevel(device) != 0;
        CheckLockProgram->setVisible(admin);
        CheckLockProgram->setChecked(MBT::state().ProgramLocks[size_t(device)][size_t(Combo1->currentIndex())] != 0);
        ShowProgramLock(Combo1->currentIndex());
        setWindowTitle(text("Store Program", "存储预设"));
    } else {
        // Recalling needs just the list, so everything that serves naming, choosing a position and
        // locking is hidden.
        for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Label2[0], Label2[1], Text1, LabelLock, CheckLockProgram})
            w->hide();
        setWindowTitle(text("Recall Program", "调入预设"));
    }
}

// Undoes the layout made in the constructor: "03: Lead" with its padding comes back as "Lead". A
// row without an item, such as -1, gives an empty string.
QString FrmStore::entryName(int slot) const {
    QListWidgetItem* item = List1->item(slot);
    if (!item) return {};
    QString name = item->text().mid(4);
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    return name;
}

// Moves the chooser to the clicked slot. The name field is left alone, so a name already typed
// survives picking another slot.
void FrmStore::List1_Click() {
    if (m_syncing) return;
    m_syncing = true;
    Combo1->setCurrentIndex(List1->currentRow());
    m_syncing = false;
    ShowProgramLock(Combo1->currentIndex());
}

// The counterpart of List1_Click: the list follows the chooser, so both name the same slot when
// Store reads the one or Recall the other.
void FrmStore::Combo1_Click() {
    if (m_syncing) return;
    m_syncing = true;
    List1->setCurrentRow(Combo1->currentIndex());
    m_syncing = false;
    ShowProgramLock(Combo1->currentIndex());
}

// Does what a single click does and also copies the slot's name into Text1, as a starting point
// for the new name.
void FrmStore::List1_DblClick() {
    if (m_syncing) return;
    m_syncing = true;
    Text1->setText(entryName(List1->currentRow()));
    Combo1->setCurrentIndex(List1->currentRow());
    m_syncing = false;
    ShowProgramLock(Combo1->currentIndex());
}

// Looks at the first character only; Store checks the whole name later. Clearing raises
// textChanged again, but the name is then empty and the second call does nothing.
void FrmStore::Text1_Change() {
    const QString name = Text1->text();
    if (!name.isEmpty() && name.at(0).unicode() > 127) Text1->clear();
}

// A user with a level other than 0 sees the lock as a checkbox, others as a notice. The checkbox
// is reset to the slot's stored state on each call, so a tick not yet stored is lost when another
// slot is picked.
void FrmStore::ShowProgramLock(int slot) {
    if (m_storeMode == 0 || slot < 0 || slot >= StoredPrograms::kSlots) return;
    // Any lock value but 0 counts as locked.
    const bool locked = MBT::state().ProgramLocks[size_t(m_device)][size_t(slot)] != 0;
    if (ViewStates::UserLevel(m_device) != 0) {
        CheckLockProgram->setChecked(locked);
        LabelLock->hide();
    } else {
        LabelLock->setVisible(locked);
    }
}

void FrmStore::ConfirmStoreRecall(int index) {
    if (index == 1) {
        reject();
        return;
    }
    // The enabled state is tested here as well, so a direct call cannot start a transfer while OK
    // is disabled.
    if (index != 0 || !LabelButton[0]->isEnabled()) return;
    if (m_storeMode != 0) Store();
    else Recall();
}

void FrmStore::Store() {
    const QString name = Text1->text();
    if (name.isEmpty() || name == QLatin1String(" ")) {
        warn(text("Please input a valid name.", "请输入一个有效的名字."), text("Edit Names", "编辑名称"));
        return;
    }
    // -1 is the answer for an acceptable name; anything else refuses it.
    if (SmallHelpers::IsAsciiName(name, int16_t(name.size())) != -1) {
        warn(QStringLiteral("The following name ") + name + QStringLiteral(" is not admitted"), QStringLiteral("Store"));
        return;
    }
    const DeviceRecord& r = Devices::record(m_device);
    if (!isSubKind(r.Kind) && r.IsOnline == 0) return;
    const int16_t slot = int16_t(Combo1->currentIndex());
    if (slot < 0) return;
    const bool admin = ViewStates::UserLevel(m_device) != 0;
    const QString title = text("Store Program", "存储预设");
    // A locked slot can be overwritten only by a user whose level is not 0.
    if (!admin && MBT::state().ProgramLocks[size_t(m_device)][size_t(slot)] != 0) {
        warn(text("Program locked", "预设被锁定"), title);
        return;
    }
    if (!ask(text("               Are you sure ? ", "               您确定吗 ? "), title)) return;
    // Users of level 0 write 0 here. That cannot unlock a slot, because a locked one was already
    // refused to them above.
    const uint8_t lock = admin && CheckLockProgram->isChecked() ? 1 : 0;

    // The callback sets this on its first call, and it is the only outcome Store looks at.
    bool lockWritten = false;
    {
        platform::WaitPointer wait;
        // Disabling the whole window keeps further clicks and keys out during the transfer. The
        // block ends before accept, so the normal pointer is back by then.
        setEnabled(false);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        // The callback holds references to locals of Store, so it must not be kept beyond this
        // call.
        StoredPrograms::StoreProgramToSlot(m_device, slot, name, lock, admin, [&](int done) {
            lockWritten = true;
            ProgressBar1->setValue(done);
        });
        setEnabled(true);
    }
    // A lock byte the unit did not take leaves the window open for another try.
    if (lockWritten) accept();
}

void FrmStore::Recall() {
    // The list is read here, not the chooser, since the chooser is hidden in recall mode.
    const int16_t slot = int16_t(List1->currentRow());
    if (slot < 0) return;
    const bool sub = isSubKind(Devices::record(m_device).Kind);
    // This table is indexed by slot first and device second, the reverse of ProgramLocks. Swapped
    // indices would still compile. Sub units skip the comparison.
    if (!sub && MBT::state().ProgramBridgeFlags[size_t(slot)][size_t(m_device)] !=
                    DeviceImages::state().SatInfoBlocks[size_t(m_device)][Info::OutputMode]) {
        warn(QStringLiteral("The selected program mismatch with the System settings."),
             QStringLiteral("Can't Recall Program"));
        return;
    }
    if (!ask(text("The system will overwrite the current settings.\r\nDo you want to continue ?",
                  "系统将会覆盖当前的参数设置.\r\n您想继续吗 ?"),
             text("Recall Program", "调入预设")))
        return;
    int16_t recalled;
    {
        platform::WaitPointer wait;
        setEnabled(false);
        Label2[2]->show();
        // The repaint draws the notice at once; otherwise it might not appear until the transfer
        // is over.
        Label2[2]->repaint();
        recalled = StoredPrograms::RecallProgramFromSlot(m_device, slot);
        setEnabled(true);
    }
    const bool linked = sub ? ModEditSub::IsSubLinked(m_device) : ModLinkCopy::IsSatLinked(m_device) != 0;
    // Linked devices are offered the program only after a result of -1, so another result does not
    // spread to them.
    if (recalled == -1 && linked &&
        ask(QStringLiteral("Recall the program also to the linked device(s)?"), QStringLiteral("Recall Program"))) {
        platform::WaitPointer wait;
        if (sub) StoredPrograms::LinkReadEeprom_SUB(m_device);
        else StoredPrograms::LinkReadEeprom_SAT(m_device);
    }
    accept();
}

// The result is true for OK and CANCEL alike; it doesn't tell whether anything was transferred.
bool FrmStore::showModal(QWidget* parent) {
    FrmStore window(EditState::state().CurrentDevice, ServiceWindows::state().StoreMode,
                    parent ? parent : QApplication::activeWindow());
    window.exec();
    return true;
}

}  // namespace editor
