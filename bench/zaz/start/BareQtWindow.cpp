// The floor of the start benchmark: a bare Qt program that opens one maximised window and, once
// its first events have run, takes a picture of it and says so in the folder it was given, as
// the room-EQ program's diagnostics do; then it ends.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.showMaximized();
    QTimer::singleShot(0, &window, [&] {
        window.grab().save(folder.filePath(QStringLiteral("window.png")), "PNG");
        QSaveFile state(folder.filePath(QStringLiteral("state.txt")));
        if (state.open(QIODevice::WriteOnly)) {
            state.write("link=1\n");
            state.commit();
        }
        QCoreApplication::quit();
    });
    return app.exec();
}
