#pragma once

#include <string>
#include <string_view>

#include "WidgetCore/JsonFwd.h"

namespace qv {

// The full text of an announcement, fetched when the user opens it.
struct DesktopNewsArticle {
    std::string id;
    std::string title;
    std::string summary;
    std::string body;

    static constexpr std::size_t bodyLimit = 20000;  // Unicode scalars

    // All four keys are required strings.
    static DesktopNewsArticle fromJson(const json::Json& value);
    json::OrderedJson toJson() const;

    // The article answers the id that was asked for, with an announcement's id, title and
    // summary rules (no end of validity) and a body of at most 20000 scalars (may be empty).
    bool valid(std::string_view requested) const;

    bool operator==(const DesktopNewsArticle&) const = default;
};

}  // namespace qv
