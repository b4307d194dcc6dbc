// tray-baseline: a tray icon, a 40 ms timer and one small window, nothing else. With
// TALDORIX_REPORT_FIRST_PAINT set it prints "first-paint-at-ms <unix ms>" on its first paint,
// like Taldorix does, so the benchmark compares like with like.

#include <cstdio>

#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace {

class Face : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF4, 0xF6, 0xFB));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("baseline"));
        if (!reported_ && qEnvironmentVariableIsSet("TALDORIX_REPORT_FIRST_PAINT")) {
            reported_ = true;
            std::fprintf(stderr, "first-paint-at-ms %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        }
    }

private:
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pixmap(22, 22);
    pixmap.fill(QColor(0x2F, 0x6F, 0xEB));
    QSystemTrayIcon icon{QIcon(pixmap)};
    icon.show();
    Face face;
    face.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    face.resize(338, 220);
    face.show();
    long ticks = 0;
    QTimer timer;
    timer.setInterval(40);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    return QApplication::exec();
}
