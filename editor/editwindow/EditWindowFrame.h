#pragma once
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>

class QCloseEvent;
class QEvent;
class QLabel;

namespace platform {
class ClickableImage;
class ClickableLabel;
}  // namespace platform

namespace editor {

// What the SAT and SUB edit windows share as windows of their own: the handle their device's
// record keeps, a title bar the user drags the window by (no limits, also off the screen), the
// window's device made current whenever the window is activated, and that device released on
// every close, which is never refused.
class EditWindowFrame : public QWidget {
public:
    explicit EditWindowFrame(QWidget* parent);

    static constexpr int kWidthTwips = 19680, kHeightTwips = 10320;

    // ---- title bar ----
    QLabel* LabelTitleBar = nullptr;
    platform::ClickableLabel* LabelMoveFrm = nullptr;  // drag area over the title bar
    platform::ClickableImage* ImgWinClose = nullptr;
    int16_t TitleDragActive = 0;  // -1 from the press on the title bar to the release

    int32_t handle() const { return m_handle; }
    void showTitleText(const QString& title);  // the caption and the window's own title

    void Form_Activate();
    void ImgWinClose_Click();
    void LabelMoveFrm_MouseDown(QPoint globalPos);
    void LabelMoveFrm_MouseMove(QPoint globalPos);
    void LabelMoveFrm_MouseUp();
    // The device whose record holds this window's handle becomes CurrentDevice; when none does,
    // CurrentDevice keeps its value.
    void SetCurrentDeviceFromWindow();

protected:
    // Only the device whose record holds this window's handle is released: a device an earlier
    // event left current is not this window's to reset.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void fixSize();  // the windows are never resized

    int32_t m_handle = 0;  // given at each load

private:
    QPoint m_dragStart;
    QPoint m_windowAtDragStart;
};

}  // namespace editor
