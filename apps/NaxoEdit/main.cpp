#include "editor/mainwindow/OutsideObjects.h"
#include "editor/mainwindow/frmSplash.h"
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("NaxoEdit");
    platform::installFontSubstitutes();
    QCommandLineParser parser;
    parser.setApplicationDescription("Editor of networked loudspeaker processors.");
    parser.addHelpOption();
    // Devices listen on TCP 1001 and announce to UDP 1002; a simulated device run by a user
    // without the right to bind ports below 1024 listens elsewhere, and the editor follows it.
    const QCommandLineOption devicePort("device-port", "TCP port of the devices (default 1001).", "port", "1001");
    const QCommandLineOption announcePort("announce-port", "UDP port of the device announces (default 1002).", "port", "1002");
    // The measurements of the FIR wizard can be tried with the device simulator and no sound card.
    const QCommandLineOption simulatedRoom("simulated-room", "Offer a simulated room as a sound card.");
    parser.addOption(devicePort);
    parser.addOption(announcePort);
    parser.addOption(simulatedRoom);
    parser.process(app);
    bool ok = false;
    auto& settings = editor::OutsideObjects::settings();
    const uint port = parser.value(devicePort).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) parser.showHelp(2);
    settings.transport.devicePort = uint16_t(port);
    const uint announce = parser.value(announcePort).toUInt(&ok);
    if (!ok || announce == 0 || announce > 65535) parser.showHelp(2);
    settings.announce.port = uint16_t(announce);
    settings.simulatedRoomCard = parser.isSet(simulatedRoom);

    editor::frmSplash splash({.programFolder = QCoreApplication::applicationDirPath()});
    splash.show();
    return app.exec();
}
