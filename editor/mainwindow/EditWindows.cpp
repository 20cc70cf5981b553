#include "editor/mainwindow/EditWindows.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/DeviceLinkOps.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/FrmPicture.h"
#include "editor/mainwindow/MainWindowState.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FrmMaxWinOpen.h"
#include "platform/ui/Units.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace editor {

EditWindowFrame::EditWindowFrame(bool sub, QWidget* parent) : QWidget(parent, Qt::Window), m_sub(sub) {
    setObjectName(sub ? "FrmEditSub" : "FrmEditSat");
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(platform::twips(9000), platform::twips(2400));
    auto* layout = new QVBoxLayout(this);
    LabelTitleBar = new QLabel(this);
    LabelTitleBar->setObjectName("LabelTitleBar");
    LabelPending = new QLabel(this);
    LabelPending->setObjectName("LabelPending");
    layout->addWidget(LabelTitleBar);
    layout->addWidget(LabelPending);
    layout->addStretch();
}

void EditWindowFrame::Form_Load() {
    m_device = MainWindowState::state().OpeningDevice;
    m_handle = MainWindowState::newWindowHandle();
    Devices::record(m_device).EditWindow = m_handle;
    InitGUI(m_device);
}

void EditWindowFrame::InitGUI(int16_t device) {
    const DeviceRecord& r = Devices::record(device);
    auto& devices = Devices::state();
    devices.EditCaptionLink[size_t(device)] = r.Interface != 0 ? "IP:" + r.Address : QStringLiteral("USB");
    devices.EditCaptionPrefix[size_t(device)] = DeviceGrid::GroupRoleCaption(device);
    QString name = r.Name;
    while (name.endsWith(' ')) name.chop(1);
    const QString title = devices.EditCaptionPrefix[size_t(device)] + name + " - " +
                          devices.EditCaptionLink[size_t(device)] + devices.EditCaptionProgram[size_t(device)];
    LabelTitleBar->setText(title);
    setWindowTitle(title);
    LabelPending->setText(tr2(m_sub ? "SUB editing is not available in this version."
                                    : "SAT editing is not available in this version.",
                              m_sub ? "此版本尚不能编辑 SUB。" : "此版本尚不能编辑 SAT。"));
}

void EditWindowFrame::closeEvent(QCloseEvent* event) {
    if (m_device >= 1 && m_device <= kMaxDevices) {
        DeviceRecord& r = Devices::record(m_device);
        r.EditWindowOpen = 0;
        r.EditWindow = kNoWindow;
        if (FrmDevice* tile = MainWindowState::state().DeviceTiles[size_t(m_device)])
            tile->ImageEditDev->setPicture(FrmPicture::ImageEdit(0));
    }
    event->accept();
}

namespace EditWindows {
namespace {
State g_state;

QPointer<EditWindowFrame>& slotOf(int16_t device) {
    const bool sub = isSubKind(Devices::record(device).Kind);
    return sub ? g_state.EditSubWindows[size_t(device)] : g_state.EditSatWindows[size_t(device)];
}
}  // namespace

State& state() { return g_state; }

void reset() {
    for (auto* table : {&g_state.EditSatWindows, &g_state.EditSubWindows}) {
        for (auto& window : *table) {
            if (window) { window->hide(); delete window.data(); }
            window = nullptr;
        }
    }
}

EditWindowFrame* windowOf(int16_t device) {
    if (device < 1 || device > kMaxDevices) return nullptr;
    const uint8_t kind = Devices::record(device).Kind;
    if (!isSatKind(kind) && !isSubKind(kind)) return nullptr;
    return slotOf(device);
}

void OpenEditWindow(int16_t device) {
    if (device < 1 || device > kMaxDevices) return;
    DeviceRecord& r = Devices::record(device);
    if (!isSatKind(r.Kind) && !isSubKind(r.Kind)) return;
    QPointer<EditWindowFrame>& window = slotOf(device);
    if (r.EditWindowOpen == -1 && window) {
        window->raise();
        window->activateWindow();
        return;
    }
    if (SmallHelpers::CountOpenEditWindows() > 4) {
        platform::showMaxWinOpen(globals().LanguageFlag);
        return;
    }
    MainWindowState::state().OpeningDevice = device;
    if (!window) window = new EditWindowFrame(isSubKind(r.Kind));
    window->Form_Load();
    window->show();
    platform::FlagScope quiet(DeviceLinkOps::suspendSend(), -1);
    r.EditWindowOpen = -1;
    if (FrmDevice* tile = MainWindowState::state().DeviceTiles[size_t(device)])
        tile->ImageEditDev->setPicture(FrmPicture::ImageEdit(1));
    window->raise();
}

void InitGUI(int16_t device) {
    if (EditWindowFrame* window = windowOf(device)) window->InitGUI(device);
}

}  // namespace EditWindows
}  // namespace editor
