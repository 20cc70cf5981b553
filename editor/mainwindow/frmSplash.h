#pragma once
#include <QString>
#include <QWidget>
#include <cstdint>

class QTimer;

namespace editor {

class MDIFrmMain;

// The start-up form: measures the screen, settles the display scale, the decimal separator, the
// program folder and the room-EQ program's folders, then after two seconds loads the main window,
// brings back the last run's devices and closes itself.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        QString programFolder;  // the folder that holds the program
        int timerMs = 2000;
    };
    explicit frmSplash(Settings settings, QWidget* parent = nullptr);
    ~frmSplash() override;

    QTimer* Timer1 = nullptr;

    void Form_Load();
    void Form_KeyPress(int16_t keyAscii);
    void Timer1_Timer();

    // The main window once the timer has run; nullptr before, or when its load failed.
    MDIFrmMain* mainWindow() const { return m_main; }

    // True when the edit windows (1024 x 768 at the display scale) do not fit the screen.
    static bool ScreenTooSmall(double displayScale, int widthPx, int heightPx);
    // The form's size in pixels at `dpi`: its design size in twips divided by the display scale,
    // at that dpi's twips to a pixel.
    static QSize FormSizePixels(double dpi);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Settings m_settings;
    MDIFrmMain* m_main = nullptr;
};

}  // namespace editor
