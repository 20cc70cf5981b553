/*
 * Runs the dialog that forms a group or changes one. Mode and target must stand in
 * ModSelGroup::state() before showModal, because the constructor ends with Form_Load, which fills
 * the fields from them. A click on a field stores its slot in that state and opens the device
 * list, whose pick returns through SelectedDeviceListMenuItem into SelDevices. Add combines the
 * devices and name held here with the layout held in the shared state, checks them, asks, has the
 * group written, then closes and opens the group's window.
 */
#include "editor/groups/FrmSelGroup.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/ModGroups.h"
#include "editor/groups/ModSelGroup.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>

namespace editor {
namespace {

using platform::indexed;
using platform::twipsRect;

// The low byte is red, so colourSheet turns this value into "#faa01c".
constexpr uint32_t kChosen = 0x1CA0FA;  // RGB 250, 160, 28
constexpr uint32_t kOther = 0xC0C0C0;
// Twips. A device field shows the longest caption a unit can have whole: a dotted address of 15
// characters, "WLAN" and a 16-character name of wide letters.
constexpr int kFieldText = 5580;
// Inside a field the text runs from 90 to 5670 and the arrow from 5760 to 6060, with the field
// ending at 6120. A change to kFieldText also moves the arrow, the window width and the pictures.
constexpr int kField = kFieldText + 540;  // the text, its margin and the list's arrow
constexpr int kWidth = kField + 480;
constexpr int kCentre = kWidth / 2;
// The SUB field ends at 3885; the picture captions start 105 below it.
constexpr int kPictureTop = 4260;
constexpr int kHeight = kPictureTop + 1620;
// QPointer falls back to null when the dialog is destroyed. Until then openInstance still returns
// it, even after close(), while showModal has not yet returned.
QPointer<FrmSelGroup> g_open;

QString colourSheet(uint32_t bgr) {
    return QStringLiteral("color: %1; background: transparent;").arg(platform::bgrColor(bgr).name());
}

// A cabinet as the picture area shows the members: a box with a tweeter and a woofer, or one
// large driver for the SUB.
QPixmap cabinetPicture(bool sub) {
    QPixmap picture(platform::twips(600), platform::twips(900));
    // A new QPixmap has undefined pixels; the transparent fill also lets the window show round the
    // box's rounded corners.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, picture.width() - 2, picture.height() - 2);
    painter.setPen(QColor(192, 192, 192));
    painter.setBrush(QColor(40, 40, 40));
    painter.drawRoundedRect(box, 3, 3);
    const QPointF centre = box.center();
    if (sub) {
        painter.drawEllipse(centre, box.width() * 0.36, box.width() * 0.36);
    } else {
        // Radii come from the width, so the drivers stay round. With a box about two thirds as
        // wide as high, the tweeter covers roughly 15 to 35 percent of the height and the woofer
        // 45 to 85, so they do not touch.
        painter.drawEllipse(QPointF(centre.x(), box.top() + box.height() * 0.25), box.width() * 0.15, box.width() * 0.15);
        painter.drawEllipse(QPointF(centre.x(), box.top() + box.height() * 0.65), box.width() * 0.3, box.width() * 0.3);
    }
    return picture;
}

}  // namespace

FrmSelGroup::FrmSelGroup(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmSelGroup");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("ADD NEW GROUP"));
    setFixedSize(platform::twips(kWidth), platform::twips(kHeight));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, platform::bgrColor(0x141414));
    setPalette(palette);
    QFont font("Arial");
    font.setPointSizeF(9.75);
    font.setBold(true);
    setFont(font);

    platform::makeLabel(this, "LabelSelectGroup", QStringLiteral("SELECT GROUP"), 240, 180, 4800, 255)
        ->setStyleSheet(colourSheet(kOther));
    const char* const options[2] = {"LEFT / RIGHT", "LEFT / RIGHT + SUB"};
    for (int i = 0; i < 2; ++i) {
        OptionDev[size_t(i)] = new QRadioButton(QString::fromLatin1(options[i]), this);
        OptionDev[size_t(i)]->setObjectName(indexed("OptionDev", i));
        OptionDev[size_t(i)]->setGeometry(twipsRect(240 + i * 2280, 480, i == 0 ? 2200 : 2760, 285));
        OptionDev[size_t(i)]->setStyleSheet(colourSheet(kOther));
        // QRadioButton sends clicked for a user's click but not for setChecked, which is why
        // Form_Load calls OptionDev_Click itself.
        connect(OptionDev[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptionDev_Click(i); });
    }

    platform::makeLabel(this, "LabelSystemName", QStringLiteral("SYSTEM NAME"), 240, 960, 4800, 255)
        ->setStyleSheet(colourSheet(kOther));
    TextGroupName = platform::makeEntry(this, "TextGroupName", 240, 1260, 2400, 315);
    // QLineEdit applies this limit to setText too, so a longer stored name would be cut when
    // Form_Load shows it.
    TextGroupName->setMaxLength(16);
    TextGroupName->setStyleSheet("color: #C0C0C0; background: black;");

    const char* const fields[3] = {"LEFT", "RIGHT", "SUB"};
    for (int i = 0; i < 3; ++i) {
        // The last pass puts the SUB box at 3510 to 3885, the end from which kPictureTop is
        // reckoned; a change to this step must be carried over there.
        const int top = 1800 + i * 720;
        LabelSel[size_t(i)] = platform::makeLabel(this, indexed("LabelSel", i), QString::fromLatin1(fields[i]), 240, top,
                                                  2000, 255);
        LabelSel[size_t(i)]->setStyleSheet(colourSheet(kOther));
        // A field the user sees as one: a black box with a border and the list's arrow at its right end.
        FrameDeviceSel[size_t(i)] = platform::makeFrame(this, indexed("FrameDeviceSel", i), 240, top + 270, kField, 375);
        FrameDeviceSel[size_t(i)]->setFrameShape(QFrame::Box);
        platform::setBackColor(FrameDeviceSel[size_t(i)], 0x000000);
        platform::setForeColor(FrameDeviceSel[size_t(i)], 0x808080);  // the box's line
        LabelDeviceSelFix[size_t(i)] = platform::makeLabel(FrameDeviceSel[size_t(i)], indexed("LabelDeviceSelFix", i),
                                                           QStringLiteral("SELECT DEVICE"), 90, 45, kFieldText, 285);
        LabelDeviceSelFix[size_t(i)]->setStyleSheet(colourSheet(kOther));
        QLabel* arrow = platform::makeLabel(FrameDeviceSel[size_t(i)], indexed("ImageDeviceSel", i),
                                            QStringLiteral("\u25BC"), kField - 360, 45, 300, 285, Qt::AlignCenter);
        arrow->setStyleSheet(colourSheet(kOther));
        // Made last so that it lies above the text and the arrow and takes clicks over the whole
        // field. Its own text stays empty; the device's caption goes into LabelDeviceSelFix.
        LabelDeviceSel[size_t(i)] =
            platform::makeClickLabel(FrameDeviceSel[size_t(i)], indexed("LabelDeviceSel", i), QString(), 0, 0, kField, 375);
        connect(LabelDeviceSel[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelDeviceSel_Click(i); });
    }

    // The picture area: LEFT + RIGHT, or LEFT + SUB + RIGHT. It lies below the SUB field, so its
    // captions never cover the field nor take its clicks.
    const int pictureLefts[3] = {kCentre - 2100, kCentre + 1260, kCentre - 420};
    const char* const pictureCaptions[3] = {"LEFT", "RIGHT", "SUB"};
    for (int i = 0; i < 3; ++i) {
        Image1[size_t(i)] = platform::makeImage(this, indexed("Image1", i), cabinetPicture(i == 2), pictureLefts[i],
                                                kPictureTop, 600, 900);
        // The caption is 240 wider than the picture, so starting 120 further left centres it.
        LabelPicture[size_t(i)] = platform::makeCaption(this, indexed("LabelPicture", i),
                                                        QString::fromLatin1(pictureCaptions[i]), pictureLefts[i] - 120,
                                                        kPictureTop - 270, 840, 255);
        LabelPicture[size_t(i)]->setStyleSheet(colourSheet(kOther));
    }
    // Plus 0 covers 3000 to 3480, which falls within the SUB picture's 2880 to 3480, so
    // OptionDev_Click shows one or the other. Plus 1 and 2 stand in the gaps on either side of the
    // SUB.
    const int plusLefts[3] = {kCentre - 300, kCentre - 1140, kCentre + 540};
    for (int i = 0; i < 3; ++i) {
        LabelPlus[size_t(i)] = platform::makeCaption(this, indexed("LabelPlus", i), QStringLiteral("+"), plusLefts[i],
                                                     kPictureTop + 300, 480, 300);
        LabelPlus[size_t(i)]->setStyleSheet(colourSheet(kOther));
    }

    const char* const buttons[2] = {"Add", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        LabelButton[size_t(i)] = platform::makeClickLabel(this, indexed("LabelButton", i), QString::fromLatin1(buttons[i]),
                                                          kCentre - 1380 + i * 1500, kPictureTop + 1080, 1200, 330);
        // The grey of a switch that is off, with the caption light on it.
        LabelButton[size_t(i)]->setTransparent(false);
        LabelButton[size_t(i)]->setStyleSheet(
            "color: white; background: #646464; border: 1px solid #526383; border-radius: 3px;");
        connect(LabelButton[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelButton_Click(i); });
    }
    // Form_Load has to come after the widgets, since it writes to the radio buttons, the name
    // field and the device labels.
    g_open = this;
    Form_Load();
}

FrmSelGroup::~FrmSelGroup() = default;

FrmSelGroup* FrmSelGroup::openInstance() { return g_open.data(); }

// Blocks until the dialog closes. The result of exec is not needed: an accepted choice has been
// applied by LabelButton_Click before this returns.
void FrmSelGroup::showModal(QWidget* parent) {
    FrmSelGroup dialog(parent);
    dialog.exec();
}

void FrmSelGroup::showField(int index) {
    const int16_t device = SelDevices[size_t(index)];
    LabelDeviceSelFix[size_t(index)]->setText(device > 0 ? ModSelGroup::deviceCaption(device)
                                                         : QStringLiteral("SELECT DEVICE"));
}

// A SelGroupIsNew of -1 starts an empty choice with the layout the shared state already holds;
// other values load members, layout and name from the target's record. The record itself is not
// written here, so dropping a device that no longer fits takes effect in the group only through
// Add.
void FrmSelGroup::Form_Load() {
    auto& sel = ModSelGroup::state();
    for (QRadioButton* option : OptionDev) option->setStyleSheet(colourSheet(kOther));
    if (sel.SelGroupIsNew == -1) {
        SelDevices = {0, 0, 0};
        TextGroupName->setText(QStringLiteral("DEFAULT"));
    } else {
        const GroupRecord& g = Groups::state().ZelvoGroups[size_t(std::clamp<int16_t>(sel.SelGroupTarget, 0, 7))];
        SelDevices = {g.Role[RoleLeft], g.Role[RoleRight], g.Role[RoleSub]};
        sel.SelGroupLayout = g.Layout == 1 ? 1 : 0;
        TextGroupName->setText(g.Name);
        // A stored device that the list would no longer offer (removed, of another kind, or taken
        // by another group since) is not kept: it could otherwise join two groups.
        for (int16_t i = 0; i < 3; ++i)
            if (SelDevices[size_t(i)] > 0 && !ModSelGroup::fitsField(SelDevices[size_t(i)], i)) SelDevices[size_t(i)] = 0;
    }
    // The value indexes the two entries of OptionDev, so anything but 1 becomes 0 first.
    const int layout = sel.SelGroupLayout == 1 ? 1 : 0;
    OptionDev[size_t(layout)]->setChecked(true);
    OptionDev_Click(layout);
    for (int i = 0; i < 3; ++i) showField(i);
}

// The layout is kept in the shared state, where the two Validate methods read it. A SUB device
// stays in SelDevices[2] while layout 0 hides its field and shows again on return to layout 1, so
// the choice handed on must be read together with its layout.
void FrmSelGroup::OptionDev_Click(int index) {
    ModSelGroup::state().SelGroupLayout = int16_t(index);
    for (int i = 0; i < 2; ++i) OptionDev[size_t(i)]->setStyleSheet(colourSheet(i == index ? kChosen : kOther));
    const bool sub = index == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{LabelSel[2], FrameDeviceSel[2], Image1[2], LabelPicture[2],
                                                      LabelPlus[1], LabelPlus[2]})
        w->setVisible(sub);
    LabelPlus[0]->setVisible(!sub);
}

void FrmSelGroup::LabelDeviceSel_Click(int index) {
    // Stored before the list opens, because the pick brings back a device number but not the field
    // it is for.
    ModSelGroup::state().SelGroupSlot = int16_t(index);
    const QWidget* frame = FrameDeviceSel[size_t(index)];
    ModGroups::hooks().popupDeviceList(ModSelGroup::deviceListItems(int16_t(index)),
                                       frame->mapToGlobal(QPoint(0, frame->height())));
}

void FrmSelGroup::SelectedDeviceListMenuItem(int16_t index) {
    const int16_t slot = ModSelGroup::state().SelGroupSlot;
    // Device 0 is let through and empties the field. Device numbers run up to and including
    // kMaxDevices, hence the test with > here.
    if (slot < 0 || slot > 2 || index < 0 || index > kMaxDevices) return;
    SelDevices[size_t(slot)] = index;
    showField(slot);
}

bool FrmSelGroup::confirmed() {
    const QString text = QString::fromUtf8(tr2("All devices will be synchronized with the parameters of the Group\r\n"
                                               "Do you want to continue?",
                                               "所有设备都会同步编组的参数\r\n您想继续吗?"));
    return platform::showMessage(text, QString::fromUtf8(tr2("Add", "添加")), platform::Buttons::YesNo) ==
           platform::Answer::Yes;
}

// The checks, the search for a slot and the question come before BuildNewGroup, so a refusal at
// one of them ends without building. NewGroupIndex may then be negative; LabelButton_Click reads
// it only after a true result.
bool FrmSelGroup::ValidateNewGroup() {
    const ModSelGroup::Choice choice{SelDevices, ModSelGroup::state().SelGroupLayout, TextGroupName->text()};
    if (const auto failure = ModSelGroup::failedCheck(choice)) {
        platform::showMessage(*failure, QStringLiteral("Can't Add"), platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    NewGroupIndex = ModSelGroup::freeGroupSlot();
    if (NewGroupIndex < 0) {
        // Every slot filled while the window was open (a project loaded meanwhile).
        platform::showMessage(QStringLiteral("Can't add new group, max Group number reached"), QStringLiteral("Add Group"),
                              platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    if (!confirmed()) return false;
    ModSelGroup::BuildNewGroup(NewGroupIndex, choice);
    return true;
}

// Needs no free slot, as the change goes back into SelGroupTarget.
bool FrmSelGroup::ValidateGroupChange() {
    const ModSelGroup::Choice choice{SelDevices, ModSelGroup::state().SelGroupLayout, TextGroupName->text()};
    if (const auto failure = ModSelGroup::failedCheck(choice)) {
        platform::showMessage(*failure, QStringLiteral("Can't Add"), platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    if (!confirmed()) return false;
    ModSelGroup::ApplyGroupChange(ModSelGroup::state().SelGroupTarget, choice);
    return true;
}

// A failed or declined Add leaves the dialog open with its entries for another try. Cancel applies
// no choice, but the layout and slot last clicked remain in the shared state.
void FrmSelGroup::LabelButton_Click(int index) {
    if (index == 1) {
        close();
        return;
    }
    if (index != 0) return;
    const auto& sel = ModSelGroup::state();
    const bool isNew = sel.SelGroupIsNew == -1;
    if (isNew ? !ValidateNewGroup() : !ValidateGroupChange()) return;
    const int16_t group = isNew ? NewGroupIndex : sel.SelGroupTarget;
    Groups::state().OpeningGroup = group;
    // The dialog is modal and would keep input from the group window, so it closes first; this
    // handler still runs to its end before exec returns.
    close();
    Groups::state().GroupSyncDeclined[size_t(group)] = 0;
    ModGroups::ShowGroupWindow(group);
}

}  // namespace editor
