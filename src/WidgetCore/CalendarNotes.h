#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "WidgetCore/CalendarNote.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/JsonFwd.h"

namespace qv {

// The notes file ("reminders-v1.json"): a format version and at most 1000 notes.
struct CalendarNotes {
    std::int64_t version = 1;
    std::vector<CalendarNote> items;

    static constexpr std::size_t itemLimit = 1000;
    static constexpr std::size_t byteLimit = 25165824;  // 24 MiB read at most

    // A copy with the first note of that id silenced; nullopt when no note has it.
    std::optional<CalendarNotes> silencing(std::string_view id) const;

    // Version 1, at most 1000 notes, each valid, no id twice.
    bool valid() const;

    // The index of the reminder to deliver at `now`: among notes not silent, not done and due
    // (nextDue <= now), the earliest nextDue, the lower index on a tie.
    std::optional<std::size_t> dueIndex(Instant now) const;

    // No file: no notes. A file over the size limit or breaking `valid` fails with the corrupt-
    // file error; read and JSON failures come as they are. The file is never changed here.
    static CalendarNotes load(const std::filesystem::path& path);
    // Refuses content that breaks `valid` (invalid-content error) before touching anything;
    // otherwise writes the whole file, owner-only and atomically.
    void save(const std::filesystem::path& path) const;

    // "items" and "version" are required; pretty text with sorted keys is written.
    static CalendarNotes fromJson(const json::Json& value);
    json::Json toJson() const;

    bool operator==(const CalendarNotes&) const = default;
};

}  // namespace qv
