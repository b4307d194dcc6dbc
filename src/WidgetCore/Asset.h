#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/JsonFwd.h"
#include "WidgetCore/Language.h"

namespace qv {

// One entry of the asset catalog.
struct Asset {
    std::string id;
    std::string name;      // Persian display name
    std::string nameEN;
    std::string unit;      // Persian unit text
    std::string unitEN;
    std::string category;  // "crypto" marks a US-dollar price for the converter

    // Strict: all six members present as strings.
    static Asset fromJson(const json::Json& value);
    json::OrderedJson toJson() const;
    // A whole array fails when one entry does.
    static std::vector<Asset> listFromJson(const json::Json& value);

    std::string title(Language language) const;
    std::string shortUnit(Language language) const;

    bool operator==(const Asset&) const = default;
};

}  // namespace qv
