/*
 * Parses a link of the application's scheme into a target and at most one value, or a refusal with
 * a reason. The link must fit the length limit, have no fragment and no path beyond one trailing
 * slash, name a known host, and use only that host's query item, whose value must percent-decode
 * to valid UTF-8 without control characters.
 */
#include "Taldorix/Shell/DeepLink.h"

#include <vector>

#include "WidgetCore/Utf8.h"

namespace qv {

namespace {

using Parsed = DeepLink::Parsed;

Parsed refuse(std::string reason) { return {std::nullopt, std::move(reason)}; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding that must give UTF-8 without control characters; "+" stays "+".
std::optional<std::string> decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A "%" needs two more characters: "%4" at the end is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // Bytes are rebuilt one by one, "%2F" giving 2*16+15 = 47; UTF-8 is checked only
        // afterwards.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (!utf8::valid(out)) return std::nullopt;
    // Control characters are refused whether they arrived encoded or raw.
    for (const unsigned char c : out)
        if (c < 0x20 || c == 0x7F) return std::nullopt;
    return out;
}

struct HostRule {
    std::string_view host;
    DeepLink::Target target;
    std::string_view item;  // the one query item it knows; empty: none
};

// Only "show" takes no query item.
constexpr HostRule targets[] = {
    {"show", DeepLink::Target::show, ""},
    {"calendar", DeepLink::Target::calendar, "date"},
    {"note", DeepLink::Target::note, "id"},
    {"history", DeepLink::Target::history, "id"},
};

}  // namespace

DeepLink::Parsed DeepLink::parse(std::string_view raw) {
    if (raw.size() > lengthLimit) return refuse("longer than " + std::to_string(lengthLimit) + " bytes");
    constexpr std::string_view prefix = "quillaven://";
    if (raw.substr(0, prefix.size()) != prefix) return refuse("not the application's scheme");
    std::string_view rest = raw.substr(prefix.size());
    if (rest.find('#') != std::string_view::npos) return refuse("has a fragment");

    const auto queryStart = rest.find('?');
    const std::string_view authorityAndPath = rest.substr(0, queryStart);
    const std::optional<std::string_view> query =
        queryStart == std::string_view::npos ? std::nullopt : std::optional(rest.substr(queryStart + 1));
    std::string_view host = authorityAndPath;
    if (const auto slash = host.find('/'); slash != std::string_view::npos) {
        // One trailing slash is allowed: "show/" passes, "show/x" is refused.
        if (host.substr(slash) != "/") return refuse("has a path");
        host = host.substr(0, slash);
    }

    const HostRule* match = nullptr;
    for (const auto& t : targets)
        if (host == t.host) match = &t;
    if (!match) return refuse(host.empty() ? "has no host" : "unknown host");

    DeepLink link;
    link.target = match->target;
    // An empty query, as in "note?", gives no value.
    if (query && !query->empty()) {
        std::vector<std::string_view> items;
        std::size_t start = 0;
        while (start <= query->size()) {
            const auto end = query->find('&', start);
            // The query splits on "&"; an empty item, as from "id=a&", has an empty name and is
            // refused.
            items.push_back(query->substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        for (const auto item : items) {
            const auto equals = item.find('=');
            const std::string_view name = item.substr(0, equals);
            // Every item must carry the host's one name, so "show" refuses any item.
            if (match->item.empty() || name != match->item) return refuse("unknown query item");
            // An item without "=" counts as an empty value.
            const auto value = decode(equals == std::string_view::npos ? "" : item.substr(equals + 1));
            if (!value) return refuse("query value is not clean UTF-8");
            if (!link.value) link.value = *value;  // of several items with one name, the first wins
        }
    }
    // "note?id=" is accepted but yields no value.
    if (link.value && link.value->empty()) link.value.reset();
    return {link, {}};
}

}  // namespace qv
