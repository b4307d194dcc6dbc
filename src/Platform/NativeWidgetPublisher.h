#pragma once

// Writes the widget snapshot file for the widget program and asks it to reload, at most
// every 30 s unless forced. The snapshot is handed over as its time and a write function,
// so any snapshot type with `updatedAt` and `save(path)` can be published. The application
// makes it with NativeWidgetStorage::snapshotURL() and a reload through WidgetReloadSender.

#include <filesystem>
#include <functional>
#include <optional>

#include "Platform/Clock.h"

namespace qv {

class NativeWidgetPublisher {
public:
    using Write = std::function<void(const std::filesystem::path&)>;  // throws on failure
    using Reload = std::function<void()>;

    static constexpr double spacing = 30.0;

    // `file` absent: every publication does nothing.
    NativeWidgetPublisher(std::optional<std::filesystem::path> file, Reload reload);

    // Writes the snapshot of time `updatedAt` through `write`; true when it was written.
    // Unforced, only while pending and when `updatedAt` is at least 30 s after the last
    // write, or earlier than it (the clock was set back). A failed write changes nothing.
    // After a write: not pending, last write = `updatedAt`; then the widgets reload when
    // forced, or when `updatedAt` is at least 30 s after the last reload or earlier than it.
    bool publish(Instant updatedAt, const Write& write, bool force);

    template <class Snapshot>
    bool publish(const Snapshot& snapshot, bool force) {
        return publish(snapshot.updatedAt, [&snapshot](const std::filesystem::path& p) { snapshot.save(p); }, force);
    }

    void markPending() { pending_ = true; }

    bool pending() const { return pending_; }
    Instant lastWrite() const { return lastWrite_; }
    Instant lastReload() const { return lastReload_; }
    const std::optional<std::filesystem::path>& file() const { return file_; }

private:
    static bool due(Instant at, Instant last) { return at - last >= spacing || at < last; }

    std::optional<std::filesystem::path> file_;
    Reload reload_;
    bool pending_ = false;
    Instant lastWrite_ = distantPast;
    Instant lastReload_ = distantPast;
};

}  // namespace qv
