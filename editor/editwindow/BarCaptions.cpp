/*
 * Brings the lock and login captions of a button bar in line with a state passed in by the caller.
 * Each function picks one of two colours, and those with a button also set its tool tip to the
 * action a click would bring, so a locked panel reads "Unlock Panel". No state is kept here, so
 * callers must call again when a lock or login changes.
 */
#include "editor/editwindow/BarCaptions.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QWidget>

namespace editor::BarCaptions {
namespace {

// Written blue, green, red: 27 is blue, 7F green and FF red, which makes orange.
constexpr uint32_t kLockedColor = 0x277FFF;
constexpr uint32_t kUnlockedColor = 0xC0C0C0;

void setTextColor(QLabel* label, uint32_t bgr) {
    if (!label) return;
    const QString sheet = QStringLiteral("color: %1;").arg(platform::bgrColor(bgr).name());
    // Replaces the label's whole style sheet, so other rules set on the label itself would be
    // lost.
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

}  // namespace

void showPanelLockCaption(QLabel* caption, QWidget* button, bool locked) {
    setTextColor(caption, locked ? kLockedColor : kUnlockedColor);
    button->setToolTip(locked ? QStringLiteral("Unlock Panel") : QStringLiteral("Lock Panel"));
}

void showLoginCaption(QLabel* caption, QWidget* button, bool admin) {
    setTextColor(caption, admin ? kLockedColor : kUnlockedColor);
    platform::setTextIfChanged(caption, QString::fromUtf8(admin ? tr2("Logout", "退出") : tr2("Login", "登陆")));
    button->setToolTip(admin ? QStringLiteral("Admin Logout") : QStringLiteral("Login as Admin"));
}

void showGuiLockCaption(QLabel* caption, QWidget* button, bool locked) {
    platform::setTextIfChanged(caption, QString::fromUtf8(tr2("GUI", "界面")));
    setTextColor(caption, locked ? kLockedColor : kUnlockedColor);
    button->setToolTip(locked ? QStringLiteral("Unlock GUI") : QStringLiteral("Lock GUI"));
}

// Leaves text and tool tip as they are.
void showGuiLockColour(QLabel* caption, bool locked) { setTextColor(caption, locked ? kLockedColor : kUnlockedColor); }

}  // namespace editor::BarCaptions
