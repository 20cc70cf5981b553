/*
 * Ties a frameless edit window to the device whose record holds its handle. Activation, a title
 * bar press and closing each look that device up through m_handle and write it to CurrentDevice,
 * which the level handlers read afterwards. Closing also frees the device's record and then the
 * window object.
 */
#include "editor/editwindow/EditWindowFrame.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "platform/ui/OwnedWindows.h"
#include "platform/ui/Units.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>

namespace editor {

EditWindowFrame::EditWindowFrame(QWidget* parent) : QWidget(parent, platform::kOwnedFramelessWindow) {
    // closeEvent schedules the deletion itself, so Qt must not delete the window as well.
    setAttribute(Qt::WA_DeleteOnClose, false);
    fixSize();
}

void EditWindowFrame::fixSize() { setFixedSize(platform::twips(kWidthTwips), platform::twips(kHeightTwips)); }

void EditWindowFrame::showTitleText(const QString& title) {
    LabelTitleBar->setText(title);
    setWindowTitle(title);
}

void EditWindowFrame::SetCurrentDeviceFromWindow() {
    if (const int16_t d = EditState::deviceOfWindow(m_handle)) EditState::state().CurrentDevice = d;
}

void EditWindowFrame::Form_Activate() { SetCurrentDeviceFromWindow(); }

void EditWindowFrame::changeEvent(QEvent* event) {
    // ActivationChange also arrives when the window loses activation, hence the isActiveWindow()
    // test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
    QWidget::changeEvent(event);
}

void EditWindowFrame::ImgWinClose_Click() { close(); }

void EditWindowFrame::LabelMoveFrm_MouseDown(QPoint globalPos) {
    SetCurrentDeviceFromWindow();
    TitleDragActive = -1;
    m_dragStart = globalPos;
    m_windowAtDragStart = pos();
}

void EditWindowFrame::LabelMoveFrm_MouseMove(QPoint globalPos) {
    if (TitleDragActive != -1) return;
    // Measured from the press, not the last move: pressed at (100,100) with the window at (20,30),
    // a pointer at (110,95) puts it at (30,25).
    move(m_windowAtDragStart + (globalPos - m_dragStart));
}

void EditWindowFrame::LabelMoveFrm_MouseUp() { TitleDragActive = 0; }

void EditWindowFrame::closeEvent(QCloseEvent* event) {
    SetCurrentDeviceFromWindow();
    if (const int16_t device = EditState::deviceOfWindow(m_handle)) {
        DeviceRecord& r = Devices::record(device);
        r.EditWindowOpen = 0;
        r.EditWindow = kNoWindow;
        EditState::hooks().showTileEditPicture(device, false);
    }
    // The window and its controls go; the per-device tables keep their values.
    event->accept();
    // Deferred to the event loop, because this object's own handler is still running.
    deleteLater();
}

}  // namespace editor
