/*
 * Produces widget entries from the snapshot file, read afresh on each call, and builds timelines
 * from them. entry loads the file at the clock's time and falls back to an empty snapshot.
 * placeholder and snapshot(true) substitute gallery sample data. timeline adds entries at the next
 * Tehran midnight and just after each rate turns stale, so widgets redraw at those moments without
 * a new read.
 */
#include "QuillavenWidgets/WidgetProvider.h"

#include <algorithm>

#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/NativeWidgetStorage.h"

namespace qv::widgets {
namespace {

WidgetSnapshot emptySnapshot(Instant now) {
    return WidgetSnapshot(Preferences(), MarketState(), CalendarNotes(), false, now);
}

double staleLimit(const Rate& rate, const Preferences& preferences) {
    // A rate's own limit counts only when it is at least 1 second; otherwise 300 seconds for
    // source "talair" and 420 for any other.
    if (rate.staleAfterSeconds && *rate.staleAfterSeconds >= 1) return double(*rate.staleAfterSeconds);
    return preferences.source == "talair" ? 300 : 420;
}

}  // namespace

Provider::Provider() : Provider(qv::now, NativeWidgetStorage::snapshotURL) {}

Provider::Provider(Clock clock, Location location) : clock_(std::move(clock)), location_(std::move(location)) {}

WidgetEntry Provider::entry() const {
    const Instant now = clock_();
    // No location function, or one that yields no path, gives the empty snapshot.
    if (auto file = location_ ? location_() : std::nullopt) {
        try {
            return WidgetEntry{now, WidgetSnapshot::load(*file), false, false};
        } catch (...) {
            // Missing, unreadable, damaged or too large: the empty default below.
        }
    }
    return WidgetEntry{now, emptySnapshot(now), false, false};
}

WidgetEntry Provider::placeholder() const {
    const Instant now = clock_();
    return WidgetEntry{now, WidgetSnapshot::galleryPreview(Preferences(), now), true, false};
}

WidgetEntry Provider::snapshot(bool preview) const {
    WidgetEntry e = entry();
    if (!preview) return e;
    // Keeps the user's preferences and the entry's date, with sample prices marked as preview.
    return WidgetEntry{e.date, WidgetSnapshot::galleryPreview(e.snapshot.preferences, e.date), false, true};
}

Timeline Provider::timeline() const { return timeline(entry()); }

Instant Provider::nextTehranMidnight(Instant at) {
    const auto calendar = IranianCalendar::gregorian();
    // The start of today in Tehran, plus one day, taken again to its start.
    return calendar.startOfDay(calendar.addingDays(calendar.startOfDay(at), 1));
}

Timeline Provider::timeline(const WidgetEntry& e) {
    const Instant midnight = nextTehranMidnight(e.date);
    std::vector<Instant> dates{midnight};
    for (const auto& [id, rate] : e.snapshot.rates) {
        if (!rate.observedAt) continue;
        const auto observed = Dates::observation(*rate.observedAt);
        if (!observed) continue;
        // Example: observed at 1000 with a 300-second limit → an entry at 1301. Only moments after
        // the entry's date are kept.
        const Instant staleAt = *observed + staleLimit(rate, e.snapshot.preferences) + 1;
        if (staleAt > e.date) dates.push_back(staleAt);
    }
    std::sort(dates.begin(), dates.end());
    // Two rates going stale at the same instant give only one entry.
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());

    Timeline timeline;
    timeline.entries.push_back(e);
    for (Instant date : dates) timeline.entries.push_back(WidgetEntry{date, e.snapshot, false, false});
    // A stable sort, so the current entry stays ahead of any later entry on a tie.
    std::stable_sort(timeline.entries.begin(), timeline.entries.end(),
                     [](const WidgetEntry& a, const WidgetEntry& b) { return a.date < b.date; });
    // Example: entry at 1000 with midnight further off → reload at 1300.
    timeline.reloadAt = std::min(midnight, e.date + reloadSpacing);
    return timeline;
}

}  // namespace qv::widgets
