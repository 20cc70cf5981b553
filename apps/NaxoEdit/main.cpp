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
    editor::OutsideObjects::addOptions(parser);
    parser.process(app);
    if (!editor::OutsideObjects::readOptions(parser)) parser.showHelp(2);

    editor::frmSplash splash({.programFolder = QCoreApplication::applicationDirPath()});
    splash.show();
    return app.exec();
}
