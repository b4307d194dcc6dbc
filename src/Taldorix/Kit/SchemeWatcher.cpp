/*
 * Caches the current appearance and, on each monitor notification, compares a fresh reading with
 * it: any difference emits changed, and a light/dark flip also emits schemeChanged.
 */
#include "Taldorix/Kit/SchemeWatcher.h"

namespace qv::kit {

SchemeWatcher::SchemeWatcher(QObject* parent) : QObject(parent), appearance_(Appearance::current()) {
    connect(&AppearanceMonitor::instance(), &AppearanceMonitor::changed, this, &SchemeWatcher::recheck);
}

void SchemeWatcher::recheck() {
    const Appearance now = Appearance::current();
    if (now == appearance_) return;
    const bool schemeFlipped = now.dark != appearance_.dark;
    appearance_ = now;
    emit changed(appearance_);
    if (schemeFlipped) emit schemeChanged(appearance_.dark);
}

}  // namespace qv::kit
