/*
 * Writes only when forced, or when pending and due. Reloads have their own 30 s spacing, so a
 * write can happen without a reload.
 */
#include "Platform/NativeWidgetPublisher.h"

namespace qv {

NativeWidgetPublisher::NativeWidgetPublisher(std::optional<std::filesystem::path> file, Reload reload)
    : file_(std::move(file)), reload_(std::move(reload)) {}

bool NativeWidgetPublisher::publish(Instant updatedAt, const Write& write, bool force) {
    if (!file_) return false;
    if (!force && !(pending_ && due(updatedAt, lastWrite_))) return false;
    try {
        write(*file_);
    } catch (...) {
        // Returning before any state changes keeps the snapshot pending for the next call.
        return false;
    }
    pending_ = false;
    lastWrite_ = updatedAt;
    if (force || due(updatedAt, lastReload_)) {
        if (reload_) reload_();
        lastReload_ = updatedAt;
    }
    return true;
}

}  // namespace qv
