#pragma once
#include <QWidget>

class QLabel;

namespace editor {

// The small borderless window shown while the command exit retries a lost connection.
// It is repainted by hand because no events are processed while the retries block.
class FrmshowInfo : public QWidget {
    Q_OBJECT
public:
    explicit FrmshowInfo(QWidget* parent = nullptr);
    QLabel* LabelRetry = nullptr;
    QLabel* LabelAbort = nullptr;

    // Puts the window on screen and paints it now, while the caller keeps the thread: only the
    // window system's own events (mapping, exposure, painting) run meanwhile, never timers,
    // sockets or user input. Waits at most `maxWaitMs` for the window system to map it.
    void showAndPaintNow(int maxWaitMs = 250);
    // Sets the retry text and paints it at once.
    void paintRetry(const QString& text);
};

// The one instance, created hidden on first use.
FrmshowInfo& showInfoWindow();
bool showInfoWindowExists();

}  // namespace editor
