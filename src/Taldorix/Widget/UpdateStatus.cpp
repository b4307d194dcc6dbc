/*
 * Builds an UpdateStatus from the manager's phase and percent; busy() defers to UpdateManager's
 * phase test.
 */
#include "Taldorix/Widget/UpdateStatus.h"

#include "Taldorix/Updater/UpdateManager.h"

namespace qv {

bool UpdateStatus::busy() const { return UpdateManager::busy(phase); }

UpdateStatus UpdateStatus::of(const UpdateManager& updater) { return {updater.phase(), updater.percent()}; }

}  // namespace qv
