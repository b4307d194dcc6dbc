#pragma once

// What the widget's footer reads of the update manager: its published phase and progress.

#include "Taldorix/Updater/UpdatePhase.h"

namespace qv {

class UpdateManager;

struct UpdateStatus {
    UpdatePhase phase = UpdatePhase::idle;
    int percent = 0;

    // Checking, downloading, verifying or installing.
    bool busy() const;
    static UpdateStatus of(const UpdateManager& updater);

    bool operator==(const UpdateStatus&) const = default;
};

}  // namespace qv
