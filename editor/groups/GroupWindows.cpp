/*
 * Runs a callback that opens a window and turns an exception from it into a message box and a
 * false result.
 */
#include "editor/groups/GroupWindows.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "platform/ui/FailureText.h"
#include "platform/ui/MessageBoxes.h"

namespace editor::GroupWindows {

bool showModalSafely(const std::function<void()>& open) {
    QString failure;
    try {
        open();
        return true;
    } catch (...) {
        // The text is taken while the exception is still current; the box opens after the handler
        // has ended.
        failure = platform::currentFailureText();
    }
    platform::showMessage(
        QString::fromUtf8(tr2("The window could not be opened: %1.", "无法打开窗口：%1。")).arg(failure),
        QStringLiteral("NaxoEdit"));
    return false;
}

}  // namespace editor::GroupWindows
