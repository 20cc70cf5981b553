#pragma once
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace platform {
class ClickableImage;
class ClickableLabel;
class Shape;
}

namespace editor {

// The editor's frame: the toolbar, the grid of device tiles, the popup menus that other windows
// borrow, the timers, and the orderly exit.
class MDIFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIFrmMain(QWidget* parent = nullptr);
    ~MDIFrmMain() override;

    QToolBar* Toolbar1 = nullptr;
    QWidget* Frame1 = nullptr;
    QWidget* Frame2 = nullptr;
    QWidget* Frame4 = nullptr;
    std::array<platform::ClickableImage*, 3> ImageButton{};  // 0 Save Project, 1 Load Project, 2 Add Group
    platform::ClickableImage* ImageAdd = nullptr;
    platform::ClickableImage* ImgSearchDev = nullptr;
    platform::ClickableImage* ImageConnect = nullptr;
    platform::ClickableImage* ImageDisconnect = nullptr;
    QLabel* LabelGuiUpdating = nullptr;
    platform::ClickableLabel* LabelLanguageButton = nullptr;
    QLabel* LabelLanguage = nullptr;
    platform::Shape* ShapeLanguage = nullptr;
    QMdiArea* MdiArea = nullptr;

    QTimer* TimerVuMeter = nullptr;
    QTimer* TimerUpdGuiGenerale = nullptr;
    QTimer* TimerCheckEQGrp = nullptr;
    QTimer* TimerWizard = nullptr;

    QMenu* DelayUnitMenu = nullptr;
    QMenu* ShapeEQ = nullptr;
    QMenu* FIRMenu = nullptr;
    QMenu* ShapeEq1 = nullptr;
    QMenu* LanguageMenu = nullptr;
    QMenu* DeviceListMenu = nullptr;
    QMenu* PresetGroupPEQMenu = nullptr;
    QMenu* SaveGrpEQMenu = nullptr;
    QMenu* SmoothingMenu = nullptr;
    QMenu* XoverOutModeMenu = nullptr;
    QMenu* XoverHpLpMenu = nullptr;
    QMenu* FIRParMenu = nullptr;
    QMenu* GenericMenu = nullptr;
    std::vector<QAction*> DelayUnitItem, ShapeEqFilter, MenuFIRItem, ShapeEqFilter1, LanguageMode,
        DeviceListMenuItem, PresetGroupPEQMenuItem, SaveGrpEQMenuItem, SmoothingMenuItem,
        XoverOutModeMenuItem, XoverHpLpMenuItem, FIRParMenuItem, GenericMenuItem;

    // The whole initialisation; false when the program must end (the link server or the device
    // transport could not start), after the user has been told.
    bool Load();

    void InitDeviceListMenuItem(int16_t n);
    void InitPresetGroupPEQMenuItem(int16_t n);
    void GenericMenuItem_Click(int index);
    void SmoothingMenuItem_Click(int index);
    // The delay unit chosen: the window of CurrentGroup while a group window's menu is up, else
    // the current device's edit window.
    void DelayUnitItem_Click(int index);
    // Hands the FIR menu's choice to the SAT edit window of CurrentDevice.
    void MenuFIRItem_Click(int index);
    // Crossover menu picks, handed to the window that PopupOwnerCode names.
    void XoverOutModeMenuItem_Click(int index);
    void XoverHpLpMenuItem_Click(int index);
    void FIRParMenuItem_Click(int index);
    void ImageAdd_Click();
    void ImgSearchDev_Click();
    void ImageButton_Click(int index);
    // A device picked for the open group window's field.
    void DeviceListMenuItem_Click(int index);
    void ConnectDeviceDialog(int16_t device);
    void TimerUpdGuiGenerale_Timer();
    void TimerVuMeter_Timer();
    void TimerCheckEQGrp_Timer();
    void LabelLanguageButton_Click();
    void LanguageMode_Click(int index);
    // A pick in the PEQ shape menu goes to the SAT edit window of the current device.
    void ShapeEqFilter_Click(int index);
    // A shape picked for the EQ-target window's band (SAT devices only).
    void ShapeEqFilter1_Click(int index);
    void PresetGroupPEQMenuItem_Click(int index);
    void SaveGrpEQMenuItem_Click(int index);
    void PrintLanguage();
    // The exit question and the orderly exit; true when the window may close.
    bool QueryUnload();
    // Releases every connected unit and closes the links, as the exit does.
    static void releaseAllDevices();
    // Before a loaded project replaces the tables: edit and group windows, connections, tiles.
    static void closeProjectState();

    // Pops the generic menu up for `owner` at a global position (the add-device dialog).
    void popupGenericMenu(QWidget* owner, QPoint globalPos);

    QMenu* createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QMenu* makeMenu(const QString& title, const QStringList& captions, std::vector<QAction*>& items,
                    void (MDIFrmMain::*handler)(int));
    QAction* addItem(QMenu* menu, std::vector<QAction*>& items, const QString& caption,
                     void (MDIFrmMain::*handler)(int));
    void layoutFrame4();
    bool m_exitConfirmed = false;
    bool m_timerRunning = false;
};

}  // namespace editor
