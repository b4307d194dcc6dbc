/*
 * Tracks the updater's phase, signalling only real changes, and turns versions announced by price
 * frames into checks spaced at least announcedSpacing apart.
 */
#include "Platform/UpdateManager.h"

#include "WidgetCore/Build.h"
#include "WidgetCore/Version.h"

namespace qv {

UpdateManager::UpdateManager(const Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

void UpdateManager::setPhase(UpdatePhase phase) {
    if (phase == phase_) return;
    phase_ = phase;
    emit phaseChanged();
}

bool UpdateManager::busy(UpdatePhase phase) {
    return phase == UpdatePhase::checking || phase == UpdatePhase::downloading || phase == UpdatePhase::verifying ||
           phase == UpdatePhase::installing;
}

void UpdateManager::start(bool automatic) { automatic_ = automatic; }

void UpdateManager::stop() {}

void UpdateManager::check(bool) {}

void UpdateManager::announced(std::string_view version) {
    if (!automatic_ || busy(phase_) || !Version::newer(version, Build::version())) return;
    const Instant now = clock_.now();
    if (now < nextAnnouncedCheck_) return;
    // The next allowed time is set before the check starts: an announcement at t=100 blocks
    // further ones until t=160, whatever the check's outcome.
    nextAnnouncedCheck_ = now + announcedSpacing;
    check(false);
}

}  // namespace qv
