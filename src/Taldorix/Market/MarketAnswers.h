#pragma once

// What the market service's calls answer, inside the {"data": ...} envelope.

#include <optional>
#include <string>
#include <vector>

#include "WidgetCore/Asset.h"
#include "WidgetCore/DesktopNews.h"
#include "WidgetCore/DesktopNewsArticle.h"
#include "WidgetCore/HistoryDay.h"
#include "WidgetCore/JsonFwd.h"
#include "WidgetCore/Rate.h"

namespace qv::market {

struct Prices {
    std::vector<Rate> items;
    std::optional<std::vector<Asset>> catalog;  // a missing key or null gives none

    // Strict: one bad element fails the whole answer (DecodeError).
    static Prices fromJson(const json::Json& data);
};

struct HistoryResponse {
    std::vector<HistoryDay> days;
    static HistoryResponse fromJson(const json::Json& data);
};

// A one-time credential for one connection to the rate stream, and where to open it.
struct Ticket {
    std::string ticket;
    std::string url;
    // Strict: both members are required text (DecodeError).
    static Ticket fromJson(const json::Json& data);
};

struct NewsResponse {
    std::vector<DesktopNews> items;
    static NewsResponse fromJson(const json::Json& data);
};

}  // namespace qv::market
