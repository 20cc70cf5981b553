#include "platform/ui/Fonts.h"
#include "zaz/app/ZazMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vordal");
    platform::installFontSubstitutes();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (const auto failure = zaz::ZazMain::Main(arguments, QCoreApplication::applicationDirPath()))
        return int(*failure);
    return app.exec();
}
