#pragma once
#include <QWidget>
#include <cstdint>

class QLabel;
class QWidget;

namespace editor {

class EditWindowPort;

// The least of a SUB device's edit window that the tiles and the connect sequence rely on, until
// the SUB edit window is built: one window per device, bound to it through OpeningDevice and its
// EditWindow handle, with the title the edit windows show, refreshed by InitGUI, and a close that
// gives the tile its closed-window button again. It edits nothing.
class EditWindowFrame : public QWidget {
    Q_OBJECT
public:
    EditWindowFrame(bool sub, QWidget* parent = nullptr);
    QLabel* LabelTitleBar = nullptr;
    QLabel* LabelPending = nullptr;
    int16_t device() const { return m_device; }
    int32_t handle() const { return m_handle; }

    void Form_Load();
    void InitGUI(int16_t device);
    void showTitle(const QString& title);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_sub;
    int16_t m_device = 0;
    int32_t m_handle = 0;
};

namespace EditWindows {

// The tile's edit button: raise an open window, refuse a sixth, or create and show it. A window
// that cannot be created is reported with what failed; the device's window stays closed.
void OpenEditWindow(int16_t device);
// Rebuilds the open edit window of the device (after a connect); kind 2 has none.
void InitGUI(int16_t device);
// The titles of the open edit windows by their devices' group roles.
void UpdateGroupCaptions();
// The SUB devices' window port while their window is the frame above.
EditWindowPort& pendingSubWindowPort();

}  // namespace EditWindows
}  // namespace editor
