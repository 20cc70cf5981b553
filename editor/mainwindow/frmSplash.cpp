/*
 * Prepares the program's shared start-up values behind a splash picture, then hands over to the
 * main window. The constructor runs Form_Load, which fills MainWindowState and starts Timer1; the
 * first tick loads the main window, restores the project and closes the form. Between the two, a
 * key press can still change the firmware-update flag. The main window and the project code rely
 * on the folders set here, so those are written before either is loaded.
 */
#include "editor/mainwindow/frmSplash.h"

#include "common/ZazStartFile.h"
#include "editor/editwindow/ViewStates.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/TileProcedures.h"
#include "editor/services/ModProject.h"
#include "editor/transport/FrmSearch.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Units.h"

#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace editor {

// Timer1 has to exist and be connected before Form_Load, which starts it.
frmSplash::frmSplash(Settings settings, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool), m_settings(std::move(settings)) {
    setObjectName("frmSplash");
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    Form_Load();
}

frmSplash::~frmSplash() = default;

bool frmSplash::ScreenTooSmall(double displayScale, int widthPx, int heightPx) {
    // A screen of exactly the needed size passes. At scale 1.25 the windows need 1280 x 960, which
    // fits 1920 x 1080 but not 1366 x 768.
    return displayScale * 1024 > widthPx || displayScale * 768 > heightPx;
}

QSize frmSplash::FormSizePixels(double dpi) {
    // This works out to dpi / 96: 1.0 at 96 dpi and 1.25 at 120 dpi.
    const double scale = 0.75 / (72.0 / dpi);
    // A twip is 1/1440 inch at every dpi; the fixed twips-to-pixel rule of the windows holds at
    // 96 dpi only.
    const double twipsPerPixel = 1440.0 / dpi;
    // The two divisors cancel to 15 at every dpi, so the form is always 643 x 641 pixels. At 120
    // dpi, for example, 9645 / 1.25 / 12 = 643.
    return QSize(int(std::lround(9645 / scale / twipsPerPixel)), int(std::lround(9615 / scale / twipsPerPixel)));
}

void frmSplash::Form_Load() {
    auto& main = MainWindowState::state();
    main.FwUpdateOverUsb = -1;
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    main.DisplayScale = 0.75 / (72.0 / dpi);
    const QScreen* screen = this->screen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    // The check only warns; the start goes on whatever the size.
    if (ScreenTooSmall(main.DisplayScale, size.width(), size.height())) {
        platform::showMessage(tr2("The size of the edit window exceed the size of the monitor\r\n"
                                  "please try to set the monitor resolution to 96dpi (small icon)",
                                  "编辑窗口的大小超过显示器的尺寸\r\n请尝试设置显示器的分辨率到 96dpi (小图标)"),
                              "Zelvo Series", platform::Buttons::Ok, platform::Icon::Information);
    }
    setFixedSize(FormSizePixels(dpi));
    // The flag is -1 for any separator other than a point, not just for a comma.
    platform::Locale::state().DecimalCommaFlag =
        platform::Locale::GetLocaleString(0, platform::Locale::LOCALE_SDECIMAL) != "." ? -1 : 0;
    main.OfflineFirmwareText = "?";
    main.SoftwareVersionText = "0.3.7";
    main.ProgramFolder = m_settings.programFolder.isEmpty() ? QDir::currentPath() : m_settings.programFolder;
    ModProject::settings().programFolder = main.ProgramFolder;
    const QDir folder(main.ProgramFolder);
    main.ZazStartFilePath = folder.filePath(QStringLiteral("Bin/") + common::ZazStartFile::kFileName);
    main.ZazProgramPath = folder.filePath("Bin/Vordal");
    // A folder that cannot be made only hurts the room-EQ program later; the start goes on.
    const QDir zaz(folder.filePath(common::ZazStartFile::kZazFolder));
    // The parent folder comes first, since the subfolders lie inside it.
    SmallHelpers::CreateFolderIfMissing(zaz.path());
    for (const char* sub : common::ZazStartFile::kZazSubfolders) SmallHelpers::CreateFolderIfMissing(zaz.filePath(sub));
    Timer1->start(m_settings.timerMs);
    // Centred only now, because rect() needs the fixed size set above.
    if (screen) move(screen->geometry().center() - rect().center());
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Keys such as Shift give an empty text and are passed over.
    if (text.size() == 1) Form_KeyPress(int16_t(text.at(0).unicode()));
    QWidget::keyPressEvent(event);
}

void frmSplash::Form_KeyPress(int16_t keyAscii) {
    // 70 and 102 are the codes of F and f. Pressing either clears the flag that Form_Load set to
    // -1; other keys leave it.
    if (keyAscii == 70 || keyAscii == 102) MainWindowState::state().FwUpdateOverUsb = 0;
}

void frmSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont title("Arial", 40, QFont::Bold);
    painter.setFont(title);
    painter.setPen(QColor(40, 40, 48));
    // Taking 80 pixels off the bottom lifts the centred title by 40; the version line below, with
    // 120 off the top, sinks by 60.
    painter.drawText(rect().adjusted(0, 0, 0, -80), Qt::AlignCenter, "NAXO XII");
    QFont small("Arial", 11);
    painter.setFont(small);
    painter.setPen(QColor(110, 110, 120));
    painter.drawText(rect().adjusted(0, 120, 0, 0), Qt::AlignCenter,
                     "NaxoEdit " + MainWindowState::state().SoftwareVersionText);
}

void frmSplash::Timer1_Timer() {
    // The timer repeats, so it is stopped before the load; a further tick would build a second
    // main window.
    Timer1->stop();
    auto* main = new MDIFrmMain();
    main->setAttribute(Qt::WA_DeleteOnClose);
    FrmSearchModule::settings().programFolder = MainWindowState::state().ProgramFolder;
    if (!main->Load()) {
        // The window has not been shown, so it is deleted directly rather than left to
        // delete-on-close. m_main stays null.
        delete main;
        close();
        MainWindowState::hooks().endProgram(1);
        return;
    }
    m_main = main;
    main->showMaximized();
    // The project is loaded before the loop, which picks the slots to show by their InUse mark.
    ModProject::LoadTempProject();
    for (int16_t d = 1; d <= kMaxDevices; ++d)
        if (Devices::record(d).InUse == -1) Tiles::ShowDeviceWindow(d);
    ModProject::reopenGroupWindows();
    // Whatever the last run's project held, the output view words start from the same values.
    ViewStates::ResetOutputViewWords();
    close();
}

}  // namespace editor
