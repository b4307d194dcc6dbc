#pragma once

// Where the user put each widget: kind, family and position, kept in the host's own file
// "<config>/QuillavenWidgets/placements-v1.json", written through the owner-only writer.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QuillavenWidgets/WidgetKinds.h"

namespace qv::widgets {

struct Placement {
    std::string id;
    WidgetKind kind = WidgetKind::rates;
    WidgetFamily family = WidgetFamily::medium;
    int x = 0;  // top-left corner in desktop coordinates (y down)
    int y = 0;

    bool operator==(const Placement&) const = default;
};

struct Placements {
    std::vector<Placement> widgets;

    static constexpr std::size_t widgetLimit = 32;
    static constexpr std::size_t byteLimit = 64 * 1024;
    static constexpr int coordinateLimit = 100000;

    // Nothing when no file is there; throws when the file is unreadable or breaks a rule
    // (unknown kind, a family the kind does not come in, repeated ids, too many widgets).
    static std::optional<Placements> load(const std::filesystem::path& file);
    void save(const std::filesystem::path& file) const;

    static Placements fromJson(const std::string& text);
    std::string toJson() const;

    // A fresh id that no widget here has.
    std::string newId() const;
};

// The placements file of this user; nothing without a home folder.
std::optional<std::filesystem::path> placementsURL();

}  // namespace qv::widgets
