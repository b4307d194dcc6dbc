/*
 * Collapses screen reports into one delayed call of `changed`. Every report restarts a single-shot
 * timer, so the callback runs batchMs after the last report of a burst, and stop() silences both
 * new reports and a pending timeout.
 */
#include "Taldorix/Launch/ScreenChanges.h"

#include <QGuiApplication>
#include <QScreen>

namespace qv {

ScreenChanges::ScreenChanges(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed)) {
    timer_.setSingleShot(true);
    timer_.setInterval(batchMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!stopped_ && changed_) changed_();
    });
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        schedule();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenChanges::schedule);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenChanges::schedule);
}

void ScreenChanges::watch(QScreen* screen) {
    // UniqueConnection keeps a screen that is watched twice, at startup and again on screenAdded,
    // from getting duplicate connections.
    connect(screen, &QScreen::geometryChanged, this, &ScreenChanges::schedule, Qt::UniqueConnection);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenChanges::schedule, Qt::UniqueConnection);
}

void ScreenChanges::schedule() {
    if (!stopped_) timer_.start();
}

void ScreenChanges::stop() {
    stopped_ = true;
    timer_.stop();
}

}  // namespace qv
