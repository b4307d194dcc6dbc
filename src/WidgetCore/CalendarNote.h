#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "WidgetCore/Instant.h"
#include "WidgetCore/JsonFwd.h"

namespace qv {

// A note on one Tehran calendar day with its reminders: the first at hour:minute that day,
// then every `intervalMinutes`, `repeatCount` times in all.
struct CalendarNote {
    std::string id;
    std::string date;  // day key "yyyy-MM-dd"
    std::string title;
    std::string notes;
    std::string link;
    std::string location;
    std::string color;
    bool silent = false;
    std::int64_t hour = 9;
    std::int64_t minute = 0;
    std::int64_t repeatCount = 1;
    std::int64_t intervalMinutes = 15;
    std::int64_t sent = 0;
    std::optional<Instant> lastSent;  // present exactly when sent > 0

    static constexpr std::size_t titleLimit = 140;     // user-perceived characters
    static constexpr std::size_t notesLimit = 2000;    // user-perceived characters
    static constexpr std::size_t locationLimit = 300;  // user-perceived characters
    static constexpr std::size_t linkLimit = 2048;     // UTF-8 bytes

    // The colour keys in picker order; "" is the default colour.
    static constexpr std::array<std::string_view, 6> colors = {"", "teal", "blue", "gold", "rose", "violet"};

    CalendarNote() = default;
    CalendarNote(std::string id, std::string date, std::string title);

    // "" or an http(s) link with a host and no user or password, at most 2048 bytes, no
    // control or format characters, only characters a URL may hold.
    static bool validLink(std::string_view link);

    bool valid() const;
    // The first reminder: hour:minute Tehran time on `date` (a time skipped by a clock change
    // gives the first instant after the gap, a repeated one its first occurrence).
    std::optional<Instant> firstDue() const;
    // When the next reminder is due: its slot, or later when the last one went out late.
    std::optional<Instant> nextDue() const;
    bool remindersComplete() const;
    // This edit with the stored note's progress when the schedule is unchanged, else restarted.
    CalendarNote preservingProgress(const CalendarNote& stored) const;

    // Strict types; optional members missing or null take their defaults.
    static CalendarNote fromJson(const json::Json& value);
    // Every member, "last_sent" only when present; object keys sort in code-point order.
    json::Json toJson() const;

    bool operator==(const CalendarNote&) const = default;
};

}  // namespace qv
