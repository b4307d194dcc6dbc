/*
 * One announcement from the market service. fromJson reads it, and toJson writes it with the same
 * keys. valid combines the id rule, scalar-count limits on title and summary, and the expiry
 * check. articleURL builds a link only for an item that has a body and passes valid at that
 * moment.
 */
#include "WidgetCore/DesktopNews.h"

#include <charconv>

#include "WidgetCore/Json.h"
#include "WidgetCore/Utf8.h"

namespace qv {
namespace {

bool scalarsWithin(const std::string& text, std::size_t limit) {
    const std::size_t n = utf8::scalarCount(text);
    // Lengths count Unicode scalars, not bytes, and an empty title or summary fails.
    return n >= 1 && n <= limit;
}

}  // namespace

DesktopNews::DesktopNews(std::string id_, std::string title_, std::string summary_, bool hasBody_,
                         std::optional<std::int64_t> expiresAt_)
    : id(std::move(id_)),
      title(std::move(title_)),
      summary(std::move(summary_)),
      hasBody(hasBody_),
      expiresAt(expiresAt_) {}

DesktopNews DesktopNews::fromJson(const json::Json& v) {
    json::requireObject(v, "announcement");
    return DesktopNews(json::requireString(v, "id"), json::requireString(v, "title"),
                       json::requireString(v, "summary"), json::requireBool(v, "has_body"),
                       json::optionalInt(v, "expires_at"));
}

json::OrderedJson DesktopNews::toJson() const {
    json::OrderedJson o;
    o["id"] = id;
    o["title"] = title;
    o["summary"] = summary;
    o["has_body"] = hasBody;
    // A missing expiry is left out, matching the optional read in fromJson.
    if (expiresAt) o["expires_at"] = *expiresAt;
    return o;
}

bool DesktopNews::validId(std::string_view text) {
    // A leading zero rejects "0" itself as well as padded ids.
    if (text.empty() || text.front() == '0') return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    std::uint64_t value = 0;
    // from_chars fails for values past 2^64 - 1, so "18446744073709551616" is rejected even though
    // it is all digits.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool DesktopNews::valid(Instant at) const {
    return validId(id) && scalarsWithin(title, titleLimit) && scalarsWithin(summary, summaryLimit) &&
           (!expiresAt || static_cast<double>(*expiresAt) > at.unix());
}

std::optional<std::string> DesktopNews::articleURL(std::string_view siteHost, Instant now) const {
    if (!hasBody || !valid(now)) return std::nullopt;
    return "https://" + std::string(siteHost) + "/desktop/news/" + id;
}

}  // namespace qv
