/*
 * Builds and paints one frameless black window with two grey captions, meant to appear while the
 * caller blocks the thread. showInfoWindow creates it on demand and returns the same instance
 * until that is deleted; showAndPaintNow maps it, and paintRetry then changes its upper caption.
 * Both paint through repaint, because an ordinary update would wait for an event loop that may not
 * run.
 */
#include "editor/transport/FrmshowInfo.h"

#include "platform/ui/Units.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace editor {
namespace {
// Top-level windows outlive no application: the pointer clears itself if Qt deletes it.
QPointer<FrmshowInfo> g_window;

QLabel* makeLabel(QWidget* parent, const QString& text, int top) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet("color: rgb(192,192,192); background: transparent;");
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(platform::twipsRect(120, top, 3960, 360));
    return label;
}
}  // namespace

FrmshowInfo::FrmshowInfo(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("FrmshowInfo");
    setWindowTitle("Reconnect");
    setFixedSize(platform::twips(4200), platform::twips(1440));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    LabelRetry = makeLabel(this, QString(), 300);
    LabelRetry->setObjectName("LabelRetry");
    LabelAbort = makeLabel(this, QStringLiteral("Press \"ALT\" to abort"), 780);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The fixed size set above must already apply, since rect() is measured here to centre the
        // window.
        move(area.center() - rect().center());
    }
}

void FrmshowInfo::showAndPaintNow(int maxWaitMs) {
    show();
    setVisible(true);
    raise();
    // The window system maps and exposes a window only through its own events: let those alone
    // run until this one is exposed, so the paint below reaches the screen.
    constexpr QEventLoop::ProcessEventsFlags kWindowSystemOnly =
        QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Events are processed before the time is tested, so even maxWaitMs 0 gives the window
        // system one pass. The window handle is fetched again each round because it may be null
        // until Qt creates the native window.
        QCoreApplication::processEvents(kWindowSystemOnly);
        const QWindow* window = windowHandle();
        if ((window && window->isExposed()) || waited.elapsed() >= maxWaitMs) break;
        QThread::msleep(2);
    }
    repaint();
}

void FrmshowInfo::paintRetry(const QString& text) {
    LabelRetry->setText(text);
    LabelRetry->repaint();
}

FrmshowInfo& showInfoWindow() {
    if (!g_window) g_window = new FrmshowInfo;
    return *g_window;
}

bool showInfoWindowExists() { return !g_window.isNull(); }

}  // namespace editor
