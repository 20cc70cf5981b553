/*
 * Lets the user choose the direction of the settings transfer for one device and then runs the
 * connect. The constructor builds the widgets and calls Form_Load, which takes the device from
 * ConnectDeviceIndex, so the opener has to set that index before showModal. OK leaves the chosen
 * direction in the shared ConnectSequence state, sends the connect and passes its result to
 * FinishConnect before the dialog closes. Cancel closes the dialog and leaves that state
 * untouched.
 */
#include "editor/mainwindow/FrmConnect.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/mainwindow/CaptionFit.h"
#include "editor/mainwindow/ConnectSequence.h"
#include "editor/mainwindow/DialogLook.h"
#include "editor/mainwindow/MainWindowState.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QRadioButton>

namespace editor {
namespace {
using platform::twipsRect;
}

FrmConnect::FrmConnect(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmConnect");
    // A small dialog: a title and a close button, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(platform::twips(5190), platform::twips(1830));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, platform::bgrColor(0x141414));
    setPalette(palette);

    QFont optionFont("MS Sans Serif");
    optionFont.setPointSize(12);
    OptionModeConnect[1] = new QRadioButton(this);
    OptionModeConnect[1]->setGeometry(twipsRect(660, 300, 3975, 330));
    OptionModeConnect[0] = new QRadioButton(this);
    OptionModeConnect[0]->setGeometry(twipsRect(660, 720, 3915, 345));
    for (int i = 0; i < 2; ++i) {
        OptionModeConnect[size_t(i)]->setObjectName(QString("OptionModeConnect(%1)").arg(i));
        OptionModeConnect[size_t(i)]->setFont(optionFont);
        connect(OptionModeConnect[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptionModeConnect_Click(i); });
    }

    QFont captionFont("MS Sans Serif");
    captionFont.setPointSizeF(8.25);
    captionFont.setBold(true);
    // Index 0 (OK) sits on the right and index 1 (Cancel) on the left: 3960 + 975 = 4935 of 5190
    // twips, which leaves 255 at the right edge.
    const QRect places[2] = {twipsRect(3960, 1320, 975, 375), twipsRect(270, 1320, 975, 375)};
    for (int i = 0; i < 2; ++i) {
        // Each button is three widgets on one rectangle. Later siblings stack higher, so the
        // transparent label made last lies over the face and the caption and takes the click.
        auto* shape = new platform::Shape(this, platform::Shape::Kind::RoundedRectangle);
        shape->setObjectName(QString("ShapeCheckMicLineChn(%1)").arg(i));
        shape->setGeometry(places[i]);
        shape->setFillColor(0x646464);
        shape->setBorderColor(0x836352);
        ShapeCheckMicLineChn[size_t(i)] = shape;
        auto* caption = new QLabel(this);
        caption->setObjectName(QString("LabelCheckMicLineChn(%1)").arg(i));
        caption->setGeometry(places[i]);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(captionFont);
        caption->setStyleSheet("background: transparent;");
        shape->addCaption(caption);  // the ink that reads on the face
        LabelCheckMicLineChn[size_t(i)] = caption;
        auto* button = new platform::ClickableLabel(this);
        button->setObjectName(QString("LabelButton(%1)").arg(i));
        button->setGeometry(places[i]);
        button->setTransparent(true);
        button->setHandCursor(true);
        LabelButton[size_t(i)] = button;
        connect(button, &platform::ClickableLabel::clicked, this, [this, i] { LabelButton_Click(i); });
    }
    // Last, because it writes texts and the checked state into the widgets made above.
    Form_Load();
}

void FrmConnect::Form_Load() {
    const DeviceRecord& r = Devices::record(MainWindowState::state().ConnectDeviceIndex);
    if (r.Interface != 0) setWindowTitle(tr2("Connect Device ", "连接设备 ") + r.Address);
    else setWindowTitle(tr2("USB - Connect Device", "USB - 连接设备"));
    platform::widenForTitle(this);
    OptionModeConnect[1]->setText(tr2("Read current settings from Device", "从设备读取当前设置"));
    OptionModeConnect[0]->setText(tr2("Load current settings to Device", "下载当前设置到设备"));
    LabelCheckMicLineChn[0]->setText(tr2("OK", "确定"));
    LabelCheckMicLineChn[1]->setText(tr2("Cancel", "取消"));
    // Fitted only after the texts are set, since the English and Chinese captions differ in
    // length.
    for (QRadioButton* option : OptionModeConnect) CaptionFit::fitButton(option);
    for (QLabel* caption : LabelCheckMicLineChn) CaptionFit::fitLabel(caption);
    // setChecked does not emit clicked, so the colours have to be refreshed by the call that
    // follows.
    OptionModeConnect[1]->setChecked(true);
    ShowSelectedMode();
}

void FrmConnect::ShowSelectedMode() {
    // Both options are restyled, because checking one unchecks its sibling, which must drop back
    // to grey.
    for (QRadioButton* option : OptionModeConnect) {
        const uint32_t colour = option->isChecked() ? 0x1CA0FA : 0xE0E0E0;
        option->setStyleSheet(DialogLook::optionSheet(platform::bgrColor(colour), platform::bgrColor(0x141414)));
    }
}

void FrmConnect::OptionModeConnect_Click(int index) {
    OptionModeConnect[size_t(index)]->setChecked(true);
    ShowSelectedMode();
}

void FrmConnect::LabelButton_Click(int index) {
    if (index == 0) {
        auto& sequence = ConnectSequence::state();
        const int16_t device = MainWindowState::state().ConnectDeviceIndex;
        // Cleared before the send, so that a code from an earlier attempt is not taken for this
        // one's.
        sequence.ConnectFailCode = 0;
        // -1 reads from the device, 0 loads the editor's settings into it.
        sequence.ReadMode = OptionModeConnect[1]->isChecked() ? int16_t(-1) : int16_t(0);
        const int16_t result = ConnectSequence::SendConnectDevice(device);
        // Called whatever the result is, and accept follows in either case, so an accepted dialog
        // does not mean that the connect succeeded.
        ConnectSequence::FinishConnect(device, result);
        accept();
        return;
    }
    reject();
}

void FrmConnect::showModal(QWidget* parent) {
    FrmConnect dialog(parent);
    // Points at a local object, so it is valid only while exec runs and has to be cleared before
    // the dialog goes out of scope.
    MainWindowState::state().ConnectDialog = &dialog;
    dialog.exec();
    MainWindowState::state().ConnectDialog = nullptr;
}

}  // namespace editor
