/*
 * Shows message boxes through Qt and hands back the user's answer. showMessage packs its arguments
 * into a Message for whatever messageBoxes() returns: the installed implementation, or the shared
 * Qt one when none is set. The Qt one builds a fresh box for each call, blocks in exec() and maps
 * the pressed button to an Answer. The installed pointer is a plain global, so its object must
 * stay alive until another, or nullptr, is installed.
 */
#include "platform/ui/MessageBoxes.h"

#include "platform/ui/Layout.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPalette>
#include <QSpacerItem>
#include <QTimer>

namespace platform {
namespace {

class QtMessageBoxes final : public MessageBoxes {
public:
    Answer show(const Message& message) override {
        // With no active window this is null and the box has no parent.
        QMessageBox box(QApplication::activeWindow());
        // A box is a plain dialog: no minimise or maximise, and none of the dark look its owner
        // window gives its own controls (its style sheet and palette reach every child).
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           (message.inFront ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
        if (message.inFront)
            QTimer::singleShot(0, &box, [&box] {
                // Runs from the event loop that exec() starts, when the box is already on screen;
                // called directly, it would act on a window not yet shown.
                box.raise();
                box.activateWindow();
            });
        const QPalette plain = QApplication::palette();
        box.setPalette(plain);
        // A style sheet inherited from the owner would win over the palette, so the same colours
        // are given again as a rule.
        box.setStyleSheet(QStringLiteral("QMessageBox, QMessageBox QLabel { background-color: %1; color: %2; }")
                              .arg(plain.color(QPalette::Window).name(), plain.color(QPalette::WindowText).name()));
        box.setWindowTitle(message.title);
        box.setText(message.text);
        switch (message.icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        }
        switch (message.buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case Buttons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        }
        // The box sizes itself to its text; a short text would cut the title ("W...ng").
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addItem(new QSpacerItem(titleBarWidth(message.title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Cancel: return Answer::Cancel;
        case QMessageBox::Retry: return Answer::Retry;
        // OK has no case of its own and arrives here: the two sets that hold an OK button answer
        // Ok, and any unmatched result from the others counts as Cancel.
        default: return message.buttons == Buttons::Ok ? Answer::Ok
                        : message.buttons == Buttons::OkCancel ? Answer::Ok : Answer::Cancel;
        }
    }
};

QtMessageBoxes& qtBoxes() {
    static QtMessageBoxes boxes;  // stateless
    return boxes;
}
MessageBoxes* g_installedMessageBoxes = nullptr;

}  // namespace

MessageBoxes& messageBoxes() { return g_installedMessageBoxes ? *g_installedMessageBoxes : qtBoxes(); }
void installMessageBoxes(MessageBoxes* boxes) { g_installedMessageBoxes = boxes; }

Answer showMessage(const QString& text, const QString& title, Buttons buttons, Icon icon) {
    // inFront is not among the arguments and stays false; a caller that needs it fills a Message
    // and calls show() itself.
    return messageBoxes().show(Message{title, text, buttons, icon});
}

}  // namespace platform
