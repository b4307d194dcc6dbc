#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "WidgetCore/Instant.h"
#include "WidgetCore/JsonFwd.h"

namespace qv {

// One announcement as the market service lists it.
struct DesktopNews {
    std::string id;  // decimal text of a positive 64-bit unsigned integer
    std::string title;
    std::string summary;
    bool hasBody = false;
    std::optional<std::int64_t> expiresAt;  // Unix seconds; none = no end

    static constexpr std::size_t titleLimit = 100;    // Unicode scalars
    static constexpr std::size_t summaryLimit = 240;  // Unicode scalars

    DesktopNews() = default;
    DesktopNews(std::string id, std::string title, std::string summary, bool hasBody,
                std::optional<std::int64_t> expiresAt);

    // Strict for "id", "title", "summary" and "has_body"; "expires_at" may be missing or null.
    static DesktopNews fromJson(const json::Json& value);
    json::OrderedJson toJson() const;

    // Canonical id, title and summary within their lengths, and not yet expired at `at`
    // (the item ends at the very second of `expiresAt`).
    bool valid(Instant at) const;
    // The id rule alone: "1" ... "18446744073709551615", digits only, no leading zero.
    static bool validId(std::string_view id);

    // "https://<siteHost>/desktop/news/<id>" when the item has a body and is valid at `now`.
    std::optional<std::string> articleURL(std::string_view siteHost, Instant now) const;

    bool operator==(const DesktopNews&) const = default;
};

}  // namespace qv
