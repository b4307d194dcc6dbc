/*
 * Holds the working copy: reset always announces a change, while edit announces only real
 * differences.
 */
#include "Taldorix/Settings/SettingsDraft.h"

namespace qv {

void SettingsDraft::reset(const Preferences& preferences) {
    draft_ = preferences;
    emit changed();
}

void SettingsDraft::edit(const std::function<void(Preferences&)>& change) {
    Preferences next = draft_;
    change(next);
    if (next == draft_) return;
    draft_ = std::move(next);
    emit changed();
}

}  // namespace qv
