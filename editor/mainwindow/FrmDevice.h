#pragma once
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;

namespace platform {
class ClickableImage;
class ClickableLabel;
class Shape;
}

namespace editor {

// The tile of one device on the main window's grid: model picture, name, on-line state,
// address, unique ID and three link lamps. Dragging its top strip moves it to another cell;
// its buttons remove the device, connect or disconnect it, and open its edit window.
class FrmDevice : public QWidget {
    Q_OBJECT
public:
    explicit FrmDevice(QWidget* parent = nullptr);

    platform::ClickableImage* ImageDevice = nullptr;
    platform::ClickableLabel* LabelMoveFrm = nullptr;
    QLabel* LabelName = nullptr;
    platform::ClickableLabel* LabelStatus = nullptr;
    platform::ClickableImage* ImageEditDev = nullptr;
    platform::ClickableImage* ImgWinBtn = nullptr;
    QLabel* LabelIp = nullptr;
    QLabel* LabelUID = nullptr;
    QLabel* LabelInterface = nullptr;
    QWidget* FrameLinkSat = nullptr;
    QWidget* FrameLinkSub = nullptr;
    std::array<QLabel*, 2> LabelLinkGroup{};
    std::array<platform::ClickableImage*, 3> ImageLinkSat{};
    std::array<platform::ClickableImage*, 3> ImageLinkSub{};
    platform::Shape* ShapeDevPresence = nullptr;

    int16_t Dragging = 0;
    int16_t DragStartCell = 0;
    int16_t DropCell = 0;
    int32_t handle() const { return m_handle; }

    // Place of the tile in the main window's client area, in twips.
    float tileTop() const { return m_top; }
    float tileLeft() const { return m_left; }
    void placeAt(float top, float left);

    void Form_Load();  // binds the tile to LoadingTileIndex
    void Form_Activate();
    void LabelMoveFrm_MouseDown(Qt::MouseButton button, float x, float y);  // x, y in twips
    void LabelMoveFrm_MouseMove(Qt::MouseButtons buttons, float x, float y);
    void LabelMoveFrm_MouseUp(Qt::MouseButton button, float x, float y);
    void ImgWinBtn_Click();
    void LabelStatus_Click();
    void ImageDevice_DblClick();
    void ImageEditDev_Click();
    void ImageLinkSat_Click(int index);
    void ImageLinkSub_Click(int index);
    void PrintLinkDevice(int16_t device, int16_t lamp);

private:
    void SetCurrentTileDevice();
    void RemoveDevice();
    void ToggleConnection();
    void OpenEditWindow();
    void ToggleLink(int index);

    int32_t m_handle = 0;
    float m_top = 0;
    float m_left = 0;
};

}  // namespace editor
