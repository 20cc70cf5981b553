/*
 * Reports through one shared Watch, captured by the wrapped window hooks, the poll timer and the
 * first delayed write. attach wraps the hooks it finds, so they must be set before it runs; a hook
 * assigned later would drop the reporting.
 */
#include "zaz/app/ZazDiagnostics.h"

#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ZazLink.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

namespace zaz::ZazDiagnostics {
namespace {

struct Watch {
    QString folder;
    // Turns null when the window is destroyed; write then reports an empty title and page -1.
    QPointer<FrmWizZunfeld> window;
    int refreshes = 0;
    bool closed = false;
};

void write(Watch& watch) {
    FrmWizZunfeld* window = watch.window;
    const QDir folder(watch.folder);
    QSaveFile state(folder.filePath(QStringLiteral("state.txt")));
    if (!state.open(QIODevice::WriteOnly)) return;
    const QString text = QStringLiteral("title=%1\npage=%2\nlink=%3\nrefreshes=%4\nclosed=%5\n")
                             .arg(window ? window->windowTitle() : QString())
                             .arg(window ? window->CurrentPage : -1)
                             .arg(ZazLink::state().LinkConnected)
                             .arg(watch.refreshes)
                             .arg(watch.closed ? 1 : 0);
    state.write(text.toUtf8());
    if (window && !watch.closed) window->grab().save(folder.filePath(QStringLiteral("window.png")), "PNG");
    // The new state.txt appears only at this commit, after the picture was saved, so a reader that
    // sees the new state does not find an older picture beside it.
    state.commit();
}

}  // namespace

void attach(FrmWizZunfeld& window) {
    const QString folder = qEnvironmentVariable("VORDAL_DIAGNOSTICS");
    if (folder.isEmpty() || !QDir(folder).exists()) return;
    auto watch = std::make_shared<Watch>();
    watch->folder = folder;
    watch->window = &window;
    auto& hooks = windowHooks();
    hooks.RefreshDeviceInfo = [watch, refresh = hooks.RefreshDeviceInfo](FrmWizZunfeld& w) {
        // The wrapped hook goes first, so the count and picture include its result.
        refresh(w);
        ++watch->refreshes;
        write(*watch);
    };
    hooks.EndProgram = [watch, end = hooks.EndProgram] {
        // Set before writing, so the last report says closed=1 and leaves the earlier picture
        // alone.
        watch->closed = true;
        write(*watch);
        end();
    };
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [watch] {
        if (watch->window && QFile::exists(QDir(watch->folder).filePath(QStringLiteral("close")))) watch->window->close();
    });
    poll->start(100);
    // After the events of the first show, so the picture is of a painted window.
    QTimer::singleShot(0, &window, [watch] { write(*watch); });
}

}  // namespace zaz::ZazDiagnostics
