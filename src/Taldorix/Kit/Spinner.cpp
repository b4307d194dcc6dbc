/*
 * Paints eight ticks around the centre and steps their shading on a timer. setRunning drives
 * visibility. sync runs after each run, show and hide change and starts the timer only while
 * running, visible and not under reduced motion. Each tick of the timer advances the phase, which
 * moves the darkest tick one place round.
 */
#include "Taldorix/Kit/Spinner.h"

#include <cmath>
#include <numbers>

#include <QPainter>
#include <QTimerEvent>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "Platform/Appearance.h"
#include "Taldorix/Kit/KitStyle.h"

namespace qv::kit {
namespace {

constexpr int ticks = 8;
constexpr int stepMilliseconds = 90;

}  // namespace

Spinner::Spinner(QWidget* parent, int size) : QWidget(parent), size_(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden until setRunning(true), because a stopped spinner shows nothing.
    hide();
}

void Spinner::setRunning(bool running) {
    if (running_ == running) return;
    running_ = running;
    setVisible(running);
    sync();
}

void Spinner::sync() {
    const bool move = running_ && isVisible() && !Appearance::current().reduceMotion;
    // The isActive check stops an already running timer from being restarted, which would reset
    // its interval.
    if (move && !timer_.isActive()) timer_.start(stepMilliseconds, Qt::CoarseTimer, this);
    if (!move) timer_.stop();
}

void Spinner::timerEvent(QTimerEvent* event) {
    // Timers other than this one go to the base class.
    if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
    phase_ = (phase_ + 1) % ticks;
    update();
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    sync();
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    sync();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double outer = side / 2 - 1;
    const double inner = outer * 0.5;
    const QColor ink = secondary(*this);
    for (int i = 0; i < ticks; ++i) {
        // The leading tick is the darkest; the others fade behind it.
        const int age = (phase_ - i + ticks) % ticks;
        // Tick 0 points straight up at −π/2, and the ticks follow clockwise in screen coordinates,
        // 45° apart.
        const double angle = 2 * std::numbers::pi * i / ticks - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // The pen is a ninth of the side but at least 1.5, so a 16-pixel spinner uses about 1.78.
        painter.setPen(QPen(Colors::withOpacity(ink, 1.0 - 0.1 * age), std::max(1.5, side / 9), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }
}

}  // namespace qv::kit
