#pragma once

// What the market service's calls answer, inside the {"data": ...} envelope.

#include <optional>
#include <string>
#include <vector>

#include "WidgetCore/Asset.h"
#include "WidgetCore/JsonFwd.h"
#include "WidgetCore/Rate.h"

namespace qv::market {

struct Prices {
    std::vector<Rate> items;
    std::optional<std::vector<Asset>> catalog;  // a missing key or null gives none

    // Strict: one bad element fails the whole answer (DecodeError).
    static Prices fromJson(const json::Json& data);
};

}  // namespace qv::market
