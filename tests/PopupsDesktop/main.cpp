// Runs the popups' tests on their own X desktop. Started with "--covering-window <kind>",
// the program is instead the other application those tests need: one window that fills the
// screen, either full screen by the window manager ("fullscreen") or as a plain window as
// large as the screen ("normal"), until it is stopped.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cstring>

#include "Desktop/Desktop.h"

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--covering-window") == 0) {
        QApplication app(argc, argv);
        QWidget window;
        window.setWindowTitle(QStringLiteral("covering window"));
        if (std::strcmp(argv[2], "fullscreen") == 0) {
            window.showFullScreen();
        } else {
            window.setWindowFlag(Qt::FramelessWindowHint);
            window.setGeometry(QGuiApplication::primaryScreen()->geometry());
            window.show();
        }
        window.activateWindow();
        return app.exec();
    }
    return qv::test::runDesktopTests(argc, argv);
}
