/*
 * Checks the command line without a window, then builds the GUI application, hands the arguments
 * to ZazMain and runs the event loop unless that start fails.
 */
#include "common/ZazStartFile.h"
#include "platform/ui/Fonts.h"
#include "zaz/app/ZazMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Room-EQ program of one unit. The editor starts it from its Bin folder, "
                                     "with the unit's index and the port of its link.");
    parser.addHelpOption();
    parser.addPositionalArgument("unit", "The unit's index in the editor's list.");
    parser.addPositionalArgument("port", "The editor's link port.");
    // Qt takes option names without leading dashes, so mid(2) drops the constant's first two
    // characters.
    parser.addOption({QString::fromLatin1(common::ZazStartFile::kSimulatedRoomOption).mid(2),
                      "Offer the simulated room as a sound card."});
    {
        // --help and a wrong option are answered before any window exists, on a terminal without
        // a display too.
        QCoreApplication console(argc, argv);
        QCoreApplication::setApplicationName("Vordal");
        parser.process(console);
    }

    // Qt allows one application object at a time; the block above has already destroyed the
    // console one.
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vordal");
    platform::installFontSubstitutes();
    QStringList arguments = QCoreApplication::arguments();
    // Drops the program name, leaving unit, port and options; the parser doesn't reject missing
    // positionals.
    arguments.removeFirst();
    // A returned value, even 0, becomes the exit code and skips the event loop.
    if (const auto failure = zaz::ZazMain::Main(arguments, QCoreApplication::applicationDirPath()))
        return int(*failure);
    return app.exec();
}
