/*
 * Asks for a model, a connection mode and, for a network device, an IP address, and enters the new
 * device in the slot the main window state names. The constructor builds the widgets and Form_Load
 * fills them from that state, which also keeps the model, mode and last address between openings.
 * The click handlers write model and mode back at once, while the device record is written only
 * when Add passes its checks. The outcome reaches the opener through AddDeviceConfirmed.
 */
#include "editor/mainwindow/FrmAddDevice.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/mainwindow/AddressParts.h"
#include "editor/mainwindow/CaptionFit.h"
#include "editor/mainwindow/DialogLook.h"
#include "editor/mainwindow/FrmPicture.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "platform/ui/AddressEntry.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

namespace editor {
namespace {

using platform::twipsRect;
// Both values go through platform::bgrColor, so blue is the high byte and red the low one.
constexpr uint32_t kSelectedColour = 0x1CA0FA;
constexpr uint32_t kOtherColour = 0xC0C0C0;

// A kind outside the name table gives an empty string instead of reading past its end.
QString modelName(int kind) {
    if (kind < 0 || kind >= int(ValueTables::ModelNames.size())) return QString();
    return QString::fromLatin1(ValueTables::ModelNames[size_t(kind)]);
}

QString colourSheet(uint32_t bgr) {
    return QString("color: %1; background: transparent;").arg(platform::bgrColor(bgr).name());
}

platform::Shape* buttonFace(QWidget* parent, const QRect& rect) {
    auto* shape = new platform::Shape(parent, platform::Shape::Kind::RoundedRectangle);
    shape->setGeometry(rect);
    shape->setFillColor(0x646464);
    shape->setBorderColor(0x836352);
    return shape;
}

}  // namespace

// Builds all widgets as children of the dialog or of its frames, so Qt deletes them with it.
// Creation order matters where widgets overlap: a later sibling lies above an earlier one.
FrmAddDevice::FrmAddDevice(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmAddDevice");
    // A small dialog: a title and a close button, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(platform::twips(2400), platform::twips(3600));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, platform::bgrColor(0x141414));
    setPalette(palette);

    QFont text("Arial");
    text.setPointSizeF(9.75);
    text.setBold(true);
    auto heading = [&](int index, const QRect& rect) {
        Label1[size_t(index)] = new QLabel(this);
        Label1[size_t(index)]->setObjectName(QString("Label1(%1)").arg(index));
        Label1[size_t(index)]->setGeometry(rect);
        Label1[size_t(index)]->setFont(text);
        Label1[size_t(index)]->setStyleSheet(colourSheet(kOtherColour));
    };
    heading(3, twipsRect(210, 300, 2055, 255));
    ShapeDev = new platform::Shape(this);
    ShapeDev->setObjectName("ShapeDev");
    ShapeDev->setGeometry(twipsRect(210, 570, 1965, 390));
    ShapeDev->setFillColor(0x202020);
    ShapeDev->setBorderColor(0xC0C0C0);
    LabelDevFix = new QLabel(this);
    LabelDevFix->setObjectName("LabelDevFix");
    LabelDevFix->setGeometry(twipsRect(270, 645, 1905, 285));
    LabelDevFix->setFont(text);
    LabelDevFix->setStyleSheet(colourSheet(kOtherColour));
    ImageArrow = new platform::ClickableImage(this);
    ImageArrow->setObjectName("ImageArrow");
    ImageArrow->setGeometry(twipsRect(1830, 720, 255, 135));
    ImageArrow->setPicture(FrmPicture::ImageArrow());
    // A transparent click area over the box, the model name and the arrow. It is created after
    // them and so lies on top, which makes a click on any of the three open the menu.
    LabelDev = new platform::ClickableLabel(this);
    LabelDev->setObjectName("LabelDev");
    LabelDev->setGeometry(twipsRect(210, 570, 1965, 405));
    LabelDev->setTransparent(true);
    LabelDev->setHandCursor(true);

    heading(2, twipsRect(210, 1170, 2055, 255));
    Frame5 = new QWidget(this);
    Frame5->setObjectName("Frame5");
    Frame5->setGeometry(twipsRect(210, 1440, 2055, 400));
    ShapeIP[1] = new platform::Shape(Frame5);
    ShapeIP[1]->setObjectName("ShapeIP(1)");
    ShapeIP[1]->setGeometry(twipsRect(0, 0, 2055, 400));
    ShapeIP[1]->setBorderColor(0xC0C0C0);
    ShapeIP[1]->setFillColor(0x202020);
    // Both options share Frame5 as parent, which makes Qt treat them as one exclusive pair.
    Option2[0] = new QRadioButton("USB", Frame5);
    Option2[0]->setGeometry(twipsRect(60, 70, 795, 255));
    Option2[1] = new QRadioButton("TCP/IP", Frame5);
    Option2[1]->setGeometry(twipsRect(900, 70, 1035, 255));
    for (int i = 0; i < 2; ++i) {
        Option2[size_t(i)]->setObjectName(QString("Option2(%1)").arg(i));
        Option2[size_t(i)]->setFont(text);
        connect(Option2[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    }

    heading(0, twipsRect(210, 2040, 1905, 255));
    Frame1[0] = new QWidget(this);
    Frame1[0]->setObjectName("Frame1(0)");
    Frame1[0]->setGeometry(twipsRect(210, 2310, 2235, 435));
    ShapeIP[0] = new platform::Shape(Frame1[0]);
    ShapeIP[0]->setObjectName("ShapeIP(0)");
    ShapeIP[0]->setGeometry(twipsRect(0, 0, 1965, 435));
    ShapeIP[0]->setBorderColor(0xC0C0C0);
    ShapeIP[0]->setFillColor(0x000000);
    QFont dots("MS Sans Serif");
    dots.setPointSize(12);
    dots.setBold(true);
    // The address fields start 480 twips apart: 390 for the field and 90 for the dot after it. The
    // first field runs from 60 to 450 and its dot from 450 to 540.
    const int lefts[4] = {60, 540, 1020, 1500};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* field = new QLineEdit(Frame1[0]);
        field->setObjectName(QString("TextSeveralIP(%1)").arg(i));
        field->setGeometry(twipsRect(lefts[i], 80, 390, 255));  // up to its dot: three digits whole
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setStyleSheet("color: #C0C0C0; background: black;");
        QFont digits = field->font();
        digits.setPointSize(8);  // three digits within the designed 375 twips
        field->setFont(digits);
        TextSeveralIP[size_t(i)] = field;
        // textChanged also fires for setText, so the values Form_Load puts in pass through the
        // same correction as typed ones.
        connect(field, &QLineEdit::textChanged, this, [this, i] { TextSeveralIP_Change(i); });
        if (i < 3) {
            Label4[size_t(i)] = new QLabel(".", Frame1[0]);
            Label4[size_t(i)]->setObjectName(QString("Label4(%1)").arg(i));
            Label4[size_t(i)]->setGeometry(twipsRect(lefts[i] + 390, 60, 90, 300));
            Label4[size_t(i)]->setFont(dots);
            Label4[size_t(i)]->setStyleSheet(colourSheet(kOtherColour));
        }
    }

    platform::chainAddressBoxes({TextSeveralIP.begin(), TextSeveralIP.end()});

    QFont caption("MS Sans Serif");
    caption.setPointSizeF(8.25);
    caption.setBold(true);
    // Index 1 is the left, Cancel face and index 0 the right, Add face; LabelButton uses the same
    // indices.
    ShapeCheckMicLineChn[1] = buttonFace(this, twipsRect(210, 2970, 885, 315));
    ShapeCheckMicLineChn[0] = buttonFace(this, twipsRect(1290, 2970, 885, 315));
    LabelCheckMicLineChn[1] = new QLabel(this);
    LabelCheckMicLineChn[1]->setObjectName("LabelCheckMicLineChn(1)");
    LabelCheckMicLineChn[1]->setGeometry(twipsRect(210, 2970, 885, 315));
    LabelokFix = new QLabel(this);
    LabelokFix->setObjectName("LabelokFix");
    LabelokFix->setGeometry(twipsRect(1290, 2970, 885, 315));
    for (QLabel* label : {LabelCheckMicLineChn[1], LabelokFix}) {
        label->setFont(caption);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet("background: transparent;");
    }
    // The captions take the ink that reads on their faces.
    ShapeCheckMicLineChn[1]->addCaption(LabelCheckMicLineChn[1]);
    ShapeCheckMicLineChn[0]->addCaption(LabelokFix);
    // The click areas reach 30 to 60 twips beyond the faces they cover, so a click just beside a
    // button still counts.
    const QRect buttons[2] = {twipsRect(1230, 2940, 975, 375), twipsRect(180, 2940, 975, 375)};
    for (int i = 0; i < 2; ++i) {
        LabelButton[size_t(i)] = new platform::ClickableLabel(this);
        LabelButton[size_t(i)]->setObjectName(QString("LabelButton(%1)").arg(i));
        LabelButton[size_t(i)]->setGeometry(buttons[i]);
        LabelButton[size_t(i)]->setTransparent(true);
        LabelButton[size_t(i)]->setHandCursor(true);
        connect(LabelButton[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelButton_Click(i); });
    }
    connect(LabelDev, &platform::ClickableLabel::clicked, this, &FrmAddDevice::LabelDev_Click);
    // Must stay last, because it writes to widgets created throughout the constructor.
    Form_Load();
}

// Gives the chosen option the highlight colour and the other the grey one. The other is found as 1
// - selected, so selected must be 0 or 1.
void FrmAddDevice::colourOptions(int selected) {
    const QColor back = platform::bgrColor(0x202020);  // ShapeIP(1) under the options
    Option2[size_t(selected)]->setStyleSheet(DialogLook::optionSheet(platform::bgrColor(kSelectedColour), back));
    Option2[size_t(1 - selected)]->setStyleSheet(DialogLook::optionSheet(platform::bgrColor(kOtherColour), back));
}

// Fills the dialog from the main window state: model name, mode, last address and the captions in
// the current language.
void FrmAddDevice::Form_Load() {
    const auto& main = MainWindowState::state();
    LabelDevFix->setText(modelName(main.ChosenKind));
    const int mode = main.ConnectionMode != 0 ? 1 : 0;
    // setChecked does not emit clicked, so Option2_Click does not run here; the colours and the
    // visibility of the address part are therefore set by the lines that follow.
    Option2[size_t(mode)]->setChecked(true);
    colourOptions(mode);
    Label1[0]->setVisible(mode != 0);
    Frame1[0]->setVisible(mode != 0);
    for (int i = 0; i < 4; ++i) TextSeveralIP[size_t(i)]->setText(QString::number(main.LastIpAddress[size_t(i)]));
    setWindowTitle(tr2("Add Device", "添加设备"));
    platform::widenForTitle(this);
    Label1[3]->setText(tr2("SELECT DEVICE", "选择设备"));
    Label1[2]->setText(tr2("CONNECTION MODE", "连接模式"));
    Label1[0]->setText(tr2("IP ADDRESS", "IP 地址"));
    LabelCheckMicLineChn[1]->setText(tr2("Cancel", "取消"));
    LabelokFix->setText(tr2("Add", "添加"));
    // Fitting comes after the texts are set, because it works on the text a label holds at that
    // moment.
    for (QLabel* label : {Label1[0], Label1[2], Label1[3], LabelDevFix, LabelCheckMicLineChn[1], LabelokFix})
        CaptionFit::fitLabel(label);
    for (QRadioButton* option : Option2) CaptionFit::fitButton(option);
}

// Borrows the main window's generic menu to offer the models. Only item 0 is shown, with model 0
// and a tick when that model is the chosen one; the remaining items are hidden so that entries
// from an earlier use do not appear. Without a main window the click does nothing.
void FrmAddDevice::LabelDev_Click() {
    MDIFrmMain* main = MainWindowState::state().MainWindow;
    if (!main) return;
    auto& items = main->GenericMenuItem;
    items[0]->setVisible(true);
    items[0]->setText(modelName(0));
    items[0]->setCheckable(true);
    items[0]->setChecked(MainWindowState::state().ChosenKind == 0);
    for (size_t i = 1; i < items.size(); ++i) items[i]->setVisible(false);
    // LabelDev and ShapeDev have the same top left corner, so the height of the box puts the menu
    // right at its lower edge.
    main->popupGenericMenu(this, LabelDev->mapToGlobal(QPoint(0, ShapeDev->height())));
}

// Takes the menu index directly as the model kind, so item order and model table order must agree.
// The choice is stored at once and stays when the dialog is cancelled.
void FrmAddDevice::GenericMenuItemSelected(int index) {
    MainWindowState::state().ChosenKind = int16_t(index);
    LabelDevFix->setText(modelName(index));
    CaptionFit::fitLabel(LabelDevFix);
}

void FrmAddDevice::Option2_Click(int index) {
    if (index < 0 || index > 1) return;
    // Stored at once, so the mode is kept for the next opening even after Cancel.
    MainWindowState::state().ConnectionMode = int16_t(index);
    Option2[size_t(index)]->setChecked(true);
    colourOptions(index);
    Label1[0]->setVisible(index != 0);
    Frame1[0]->setVisible(index != 0);
}

void FrmAddDevice::TextSeveralIP_Change(int index) {
    QLineEdit* field = TextSeveralIP[size_t(index)];
    const QString corrected = AddressParts::correctedPart(index, field->text());
    // setText calls this handler again through textChanged. The comparison ends that recursion as
    // soon as the correction leaves the text as it is, and it leaves the cursor alone when nothing
    // needs correcting.
    if (corrected != field->text()) field->setText(corrected);
}

// Index 1 cancels and index 0 adds. The address is checked before the device record is touched, so
// a refused address leaves the slot as it was and the dialog open for another try.
void FrmAddDevice::LabelButton_Click(int index) {
    if (index == 1) { reject(); return; }
    if (index != 0) return;
    auto& main = MainWindowState::state();
    QString address = QStringLiteral("USB");
    std::array<int16_t, 4> parts{};
    if (main.ConnectionMode == 1) {
        for (int i = 0; i < 4; ++i) {
            const std::optional<int16_t> v = AddressParts::addressPart(TextSeveralIP[size_t(i)]->text());
            if (!v) {
                platform::showMessage(tr2("IP address not correct", "IP 地址不正确。"), tr2("Add", "添加"),
                                      platform::Buttons::Ok, platform::Icon::Warning);
                return;
            }
            parts[size_t(i)] = *v;
            TextSeveralIP[size_t(i)]->setText(QString::number(*v));
        }
        address = QString("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
        for (int d = 1; d <= kMaxDevices; ++d) {
            const DeviceRecord& r = Devices::record(d);
            // Compares the address text and looks only at slots in use, so the address of a
            // removed device can be entered again. USB entries skip this loop, since they all
            // carry the same text "USB".
            if (r.InUse == -1 && r.Address == address) {
                platform::showMessage(tr2("IP address already on the list!", "IP 地址已经在列表中!"), tr2("Add", "添加"),
                                      platform::Buttons::Ok, platform::Icon::Warning);
                return;
            }
        }
        // Remembered only after all four parts and the duplicate check have passed; the next
        // Form_Load offers it again.
        main.LastIpAddress = parts;
    }
    const int16_t s = main.AddDeviceSlot;
    // Slots count from 1. Without a valid one the dialog closes as if cancelled, and the confirmed
    // flag is not set.
    if (s < 1 || s > kMaxDevices) { reject(); return; }
    DeviceRecord& r = Devices::record(s);
    r.SlotIndex = s;
    r.Address = address;
    r.Kind = uint8_t(main.ChosenKind);
    r.InUse = -1;
    r.IsOnline = 0;
    // The dialog chooses no grid cell and opens no window for the device, so nothing left from an
    // earlier device in this slot may remain here.
    r.GridPosition = kNoGridPosition;
    r.TileWindow = kNoWindow;
    r.EditWindow = kNoWindow;
    r.Interface = main.ConnectionMode == 1 ? InterfaceLan : InterfaceUsb;
    r.EditWindowOpen = 0;
    r.UniqueId.clear();
    DeviceImages::LoadFactoryDefaults(s, 0);
    QString name = modelName(r.Kind);
    // The name is set after the factory defaults, so that loading them cannot replace it. It goes
    // into the record and, through SetDeviceNameFixed, is set for the slot as well.
    r.Name = name;
    Devices::SetDeviceNameFixed(s, name);
    // Set on this path only. showModal drops the result of exec, so this flag is what tells an
    // added device from a cancelled dialog.
    main.AddDeviceConfirmed = -1;
    accept();
}

void FrmAddDevice::showModal(QWidget* parent) {
    FrmAddDevice dialog(parent);
    // The dialog lives on the stack, so the shared pointer is valid only while exec runs. It is
    // cleared before the function returns, as it would otherwise point to a destroyed object.
    MainWindowState::state().AddDeviceDialog = &dialog;
    dialog.exec();
    MainWindowState::state().AddDeviceDialog = nullptr;
}

}  // namespace editor
