#pragma once

// The one timeline provider of both widgets: it reads the snapshot afresh on every request and
// turns it into entries, and says when to ask again. No Qt; the clock and the snapshot
// location are injected so tests can pin them.

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "WidgetCore/Instant.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv::widgets {

struct WidgetEntry {
    Instant date;
    WidgetSnapshot snapshot;
    bool placeholder = false;  // redacted sample content
    bool preview = false;      // the gallery: prices marked as samples
};

struct Timeline {
    std::vector<WidgetEntry> entries;  // in time order, the current entry first
    Instant reloadAt;                  // ask for a new timeline then
};

class Provider {
public:
    using Clock = std::function<Instant()>;
    using Location = std::function<std::optional<std::filesystem::path>()>;

    // Defaults: the system clock and NativeWidgetStorage::snapshotURL().
    Provider();
    Provider(Clock clock, Location location);

    // The snapshot now, or the empty default when there is none or it cannot be loaded.
    WidgetEntry entry() const;
    // Sample prices with the default settings, redacted.
    WidgetEntry placeholder() const;
    // The current entry; in the gallery, sample prices with the user's own settings.
    WidgetEntry snapshot(bool preview) const;
    Timeline timeline() const;

    // The timeline of an entry: midnight in Tehran and one second past each quote's stale
    // moment, reload at the earlier of midnight and five minutes on.
    static Timeline timeline(const WidgetEntry& entry);
    // The first instant of the Tehran day after the one holding `at`.
    static Instant nextTehranMidnight(Instant at);

    static constexpr double reloadSpacing = 300;

private:
    Clock clock_;
    Location location_;
};

}  // namespace qv::widgets
