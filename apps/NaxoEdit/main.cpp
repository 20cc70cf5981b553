#include "editor/mainwindow/OutsideObjects.h"
#include "editor/mainwindow/frmSplash.h"
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Editor of networked loudspeaker processors.");
    parser.addHelpOption();
    editor::OutsideObjects::addOptions(parser);
    {
        // The command line is read before any window exists, so --help and a wrong option are
        // answered on a terminal without a display.
        QCoreApplication console(argc, argv);
        QCoreApplication::setApplicationName("NaxoEdit");
        parser.process(console);
        if (!editor::OutsideObjects::readOptions(parser)) parser.showHelp(2);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("NaxoEdit");
    platform::installFontSubstitutes();
    editor::frmSplash splash({.programFolder = QCoreApplication::applicationDirPath()});
    splash.show();
    return app.exec();
}
