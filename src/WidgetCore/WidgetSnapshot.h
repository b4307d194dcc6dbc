#pragma once

// What the application hands to the widget program: one JSON file, rewritten whole.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "WidgetCore/Instant.h"
#include "WidgetCore/JsonFwd.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/Rate.h"

namespace qv {

struct CalendarNote;
struct CalendarNotes;
struct MarketState;

// One recent price of a watched asset.
struct WidgetSample {
    Instant at;
    double price = 0;

    static WidgetSample fromJson(const json::Json& value);
    json::OrderedJson toJson() const;
    bool operator==(const WidgetSample&) const = default;
};

// The reminder summary of one calendar note.
struct WidgetReminder {
    std::string id;
    std::string date;
    std::string title;
    std::string color;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    bool silent = false;
    bool completed = false;  // every reminder delivered; never for a silent note

    WidgetReminder() = default;
    explicit WidgetReminder(const CalendarNote& note);

    static WidgetReminder fromJson(const json::Json& value);
    json::OrderedJson toJson() const;
    bool operator==(const WidgetReminder&) const = default;
};

struct WidgetSnapshot {
    std::int64_t version = 1;
    Instant updatedAt;
    Preferences preferences;
    std::map<std::string, Rate> rates;
    std::map<std::string, std::vector<WidgetSample>> trails;
    std::vector<WidgetReminder> reminders;
    bool notesUnavailable = false;

    static constexpr std::size_t byteLimit = 2097152;  // 2 MiB read at most
    static constexpr std::size_t rateLimit = 6;
    static constexpr std::size_t trailLimit = 6;
    static constexpr std::size_t sampleLimit = 90;
    static constexpr std::size_t reminderLimit = 1000;
    static constexpr std::size_t titleLimit = 140;  // user-perceived characters

    WidgetSnapshot() = default;
    // From the live state: settings normalised against the catalog, quotes and the last 90
    // trail points of the watched assets only, a reminder for every note in stored order.
    WidgetSnapshot(const Preferences& preferences, const MarketState& market, const CalendarNotes& notes,
                   bool notesUnavailable, Instant at);

    // The reminders of the Tehran day holding `day`: open before completed, then by hour,
    // minute and id; ties keep their order.
    std::vector<WidgetReminder> remindersOn(Instant day) const;

    // Sample content for placeholders and previews: a made-up quote per watched asset.
    static WidgetSnapshot galleryPreview(const Preferences& preferences, Instant at);

    // Writes the file owner-only and atomically; a non-finite number is refused before writing.
    void save(const std::filesystem::path& path) const;
    // Reads and checks the file: a missing file, an unreadable one or bad JSON fails with its
    // own error; a file over 2 MiB or one breaking a count or value rule with the corrupt-file
    // error. The settings come back normalised.
    static WidgetSnapshot load(const std::filesystem::path& path);

    // Every key required with its JSON type; inside "preferences" the lenient settings rules.
    static WidgetSnapshot fromJson(const json::Json& value);
    json::OrderedJson toJson() const;

    // The count and value rules of a loaded file.
    bool valid() const;
};

}  // namespace qv
