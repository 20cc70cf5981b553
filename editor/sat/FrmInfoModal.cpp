/*
 * Asks a yes/no question before a mode change that touches both outputs. ask() builds the dialog,
 * blocks until it closes and drops the dialog result, because the answer travels through the flags
 * in ModEditSat's state. A caller therefore has to clear InfoModalConfirmed before asking and read
 * it afterwards.
 */
#include "editor/sat/FrmInfoModal.h"

#include "editor/sat/ModEditSat.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace editor {

FrmInfoModal::FrmInfoModal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmInfoModal"));
    setWindowTitle(QStringLiteral("FIR/MIR/IIR MODE"));
    setFixedSize(platform::twips(5280), platform::twips(2010));
    const QFont font(QStringLiteral("MS Sans Serif"), 10);
    const char* texts[2] = {"Changes will be applied to both LOW and HIGH outputs.", "Do you want to continue?"};
    const int tops[2] = {210, 600};
    for (int i = 0; i < 2; ++i) {
        Label1[size_t(i)] = new QLabel(QString::fromLatin1(texts[i]), this);
        Label1[size_t(i)]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        Label1[size_t(i)]->setFont(font);
        Label1[size_t(i)]->adjustSize();
        Label1[size_t(i)]->move(platform::twips(150), platform::twips(tops[i]));
    }
    Command2 = new QPushButton(QStringLiteral("NO"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(platform::twipsRect(2910, 1200, 1035, 345));
    Command1 = new QPushButton(QStringLiteral("YES"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(platform::twipsRect(4080, 1200, 1035, 345));
    Check1 = new QCheckBox(QStringLiteral("Don't ask me again"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(platform::twipsRect(60, 1680, 1905, 255));
    connect(Command1, &QPushButton::clicked, this, &FrmInfoModal::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmInfoModal::Command2_Click);
    // The fixed size is set above, so width() and height() are already final although the dialog
    // has not been shown yet.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Each construction clears the flag, so an earlier "Don't ask me again" survives only while no
    // new dialog is built; a caller honouring it must test it before calling ask().
    ModEditSat::state().InfoModalDontAsk = 0;
}

// The check box is read only on YES, so ticking it and then answering NO stores nothing.
void FrmInfoModal::Command1_Click() {
    auto& s = ModEditSat::state();
    if (Check1->isChecked()) s.InfoModalDontAsk = -1;
    s.InfoModalConfirmed = -1;
    accept();
}

void FrmInfoModal::Command2_Click() { reject(); }

void FrmInfoModal::ask() {
    FrmInfoModal dialog(QApplication::activeWindow());
    dialog.exec();
}

}  // namespace editor
