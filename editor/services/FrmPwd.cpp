/*
 * Checks a typed password against the one held in the unit's info block and, on a match, toggles
 * one thing chosen by the mode: 0 the GUI lock, 10 the panel lock, 1 the administrator login. The
 * constructor copies the password that applies and words the title after the present state. OK and
 * Enter both end in CheckPassword. A wrong entry leaves the box open; a right one changes the
 * editor's own state first, sends a changed lock to the unit, and then closes the box.
 */
#include "editor/services/FrmPwd.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace editor {
namespace {
namespace Info = common::Info;

QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }

// Returns a reference into the editor's held blocks, so a caller that writes through it changes
// that state. Kind 1 takes the SUB blocks and every other kind the SAT blocks, with the same
// index.
DeviceImages::DeviceInfoBlock& infoBlock(int16_t device) {
    auto& images = DeviceImages::state();
    return Devices::record(device).Kind == 1 ? images.SubInfoBlocks[size_t(device)]
                                              : images.SatInfoBlocks[size_t(device)];
}

// Anything but 0 read from a unit counts as locked; the toggle always leaves 0 or 1.
uint8_t toggled(uint8_t lock) { return lock != 0 ? 0 : 1; }

}  // namespace

FrmPwd::FrmPwd(int16_t device, int16_t mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_device(device), m_mode(mode) {
    setObjectName(QStringLiteral("FrmPwd"));
    setFixedSize(platform::twips(2235), platform::twips(1320));
    platform::setBackColor(this, 0x1CA0FA);  // orange: RGB 250, 160, 28
    auto* inner = new platform::Shape(this, platform::Shape::Kind::Rectangle);
    // Inset by 60 twips on each side, 2235 - 120 = 2115 wide and 1320 - 120 = 1200 high, which
    // leaves the orange background as a border for the frameless window.
    inner->setGeometry(platform::twipsRect(60, 60, 2115, 1200));
    inner->setFillColor(0x404040);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setGeometry(platform::twipsRect(60, 90, 2115, 255));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(platform::twipsRect(60, 345, 2115, 255));
    for (QLabel* label : {Label3, Label1}) label->setStyleSheet(QStringLiteral("color: white;"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(platform::twipsRect(240, 615, 1755, 330));
    // More can be typed than the six bytes of m_password; CheckPassword passes the whole text on
    // to the comparison.
    Text1->setMaxLength(16);
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    QFont bold = Text1->font();
    bold.setBold(true);
    bold.setPointSize(12);
    Text1->setFont(bold);
    connect(Text1, &QLineEdit::returnPressed, this, [this] { Text1_KeyPress(13); });

    // Cancel at the left, OK at the right, each a caption on a grey button shape.
    for (int i = 0; i < 2; ++i) {
        // Index 0, OK, runs from 1200 to 1995 and ends level with the password field (240 + 1755);
        // index 1, Cancel, starts level with it at 240.
        const QRect place = platform::twipsRect(i == 0 ? 1200 : 240, 1005, 795, 225);
        ShapeButton[size_t(i)] = new platform::Shape(this);
        ShapeButton[size_t(i)]->setGeometry(place);
        ShapeButton[size_t(i)]->setFillColor(0xC0C0C0);
        Label2[size_t(i)] = new platform::ClickableLabel(this);
        Label2[size_t(i)]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        Label2[size_t(i)]->setAlignment(Qt::AlignCenter);
        Label2[size_t(i)]->setGeometry(place);
        connect(Label2[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { Label2_Click(i); });
    }
    Label2[0]->setText(text("OK", "确定"));
    Label2[1]->setText(text("Cancel", "取消"));

    // The block is read once here for the password and the title, so a change to it while the box
    // is open alters neither.
    const auto& info = infoBlock(device);
    int button = 4;
    if (mode == 1) {
        // m_password holds six bytes, so PasswordLength must not exceed that or the copy would run
        // past its end.
        std::copy_n(info.begin() + Info::AdminPassword, Info::PasswordLength, m_password.begin());
        // The title names what a match will do, the opposite of the present state: a level other
        // than 0 offers the logout.
        Label3->setText(ViewStates::UserLevel(device) != 0 ? text("Admin Logout", "管理员退出")
                                                           : text("Admin Login", "管理员登陆"));
        Label1->setText(text("Insert Admin Password", "输入管理员密码"));
        button = 5;
    } else {
        // Each mode other than 1 asks for the user password. Mode 10 is worded for the panel; the
        // rest get the GUI lock's wording and button.
        std::copy_n(info.begin() + Info::UserPassword, Info::PasswordLength, m_password.begin());
        const bool panel = mode == 10;
        if (panel) Label3->setText(info[Info::PanelLock] != 0 ? text("Unlock Panel", "解锁面板") : text("Lock Panel", "锁定面板"));
        else Label3->setText(info[Info::GuiLock] != 0 ? text("Unlock GUI", "解锁界面") : text("Lock GUI", "锁定界面"));
        Label1->setText(text("Insert User Password", "输入用户密码"));
        button = panel ? 15 : 4;
    }
    placeUnderButton(button);
}

void FrmPwd::placeUnderButton(int button) {
    // Places the box with its top left corner at the bottom left of the bar button that belongs to
    // the task: 4 for the GUI lock, 5 for the administrator, 15 for the panel. The position is
    // mapped to the screen because the box is a window of its own.
    QWidget* label = editWindowPort(m_device).BarLabel(m_device, int16_t(button));
    // Without the window the box keeps the place the dialog gets by default.
    if (label) move(label->mapToGlobal(QPoint(0, label->height())));
}

void FrmPwd::Label2_Click(int index) {
    if (index == 0) CheckPassword();
    else if (index == 1) reject();
}

void FrmPwd::Text1_KeyPress(int key) {
    if (key == 13) CheckPassword();
}

void FrmPwd::CheckPassword() {
    // Tested before any state is touched, so a wrong password changes nothing but the cleared
    // field, and the user can type again.
    if (!SmallHelpers::PasswordMatches(m_password.data(), Text1->text())) {
        platform::showMessage(text("Wrong Password", "密码错误"), text("Insert Password", "输入密码"),
                              platform::Buttons::Ok, platform::Icon::Information);
        Text1->clear();
        return;
    }
    auto& info = infoBlock(m_device);
    const bool sub = Devices::record(m_device).Kind == 1;
    if (m_mode == 0) {
        // The held block changes first, and the new byte is then written to the unit at the same
        // offset. A held lock of 5 becomes 0, a held 0 becomes 1.
        info[Info::GuiLock] = toggled(info[Info::GuiLock]);
        const uint8_t value = info[Info::GuiLock];
        if (sub) ModBlockTransfer::WriteSubBlocks(m_device, Info::GuiLock, 1, &value);
        else ModBlockTransfer::WriteSatBlocks(m_device, Info::GuiLock, 1, &value);
    } else if (m_mode == 10) {
        info[Info::PanelLock] = toggled(info[Info::PanelLock]);
        // This lock travels as a command with the new state as its first value, not as a block
        // write, and the call is the same for SAT and SUB.
        ModTxRx::TxCommand(m_device, common::Protocol::kCmdPanelLock, info[Info::PanelLock], 0, 0, 0, 0, 0, 0, 0);
    } else if (m_mode == 1) {
        // Only the editor's user level changes, between 0 and 1; nothing is sent to the unit here.
        ViewStates::SetUserLevel(m_device, ViewStates::UserLevel(m_device) != 0 ? 0 : 1);
    }
    // Reached after a match in any mode, even one that none of the branches handles.
    accept();
}

bool FrmPwd::showModal(QWidget* parent) {
    // Device and mode are read once here and kept as members, so later changes to the shared state
    // do not alter what an open box acts on.
    FrmPwd box(EditState::state().CurrentDevice, ServiceWindows::state().PwdMode,
               parent ? parent : QApplication::activeWindow());
    box.exec();
    return true;
}

}  // namespace editor
