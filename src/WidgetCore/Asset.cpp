/*
 * Converts catalog entries between JSON and Asset, and derives their display text for a language.
 * Decoding is strict, and a list fails as a whole; encoding writes its keys in a fixed order.
 */
#include "WidgetCore/Asset.h"

#include "WidgetCore/Json.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/Utf8.h"

namespace qv {

Asset Asset::fromJson(const json::Json& v) {
    json::requireObject(v, "asset");
    // Braced initialisation fills the members in declaration order, so the keys read here must
    // stay in the order id, name, nameEN, unit, unitEN, category.
    return Asset{json::requireString(v, "id"),      json::requireString(v, "name"),
                 json::requireString(v, "name_en"), json::requireString(v, "unit"),
                 json::requireString(v, "unit_en"), json::requireString(v, "category")};
}

json::OrderedJson Asset::toJson() const {
    json::OrderedJson o;
    o["id"] = id;
    o["name"] = name;
    o["category"] = category;
    o["name_en"] = nameEN;
    o["unit"] = unit;
    o["unit_en"] = unitEN;
    return o;
}

std::vector<Asset> Asset::listFromJson(const json::Json& v) {
    json::requireArray(v, "assets");
    std::vector<Asset> out;
    out.reserve(v.size());
    for (const auto& entry : v) out.push_back(fromJson(entry));
    return out;
}

std::string Asset::title(Language language) const {
    if (!language.isPersian()) return nameEN;
    return PersianText::clean(name);
}

std::string Asset::shortUnit(Language language) const {
    const bool fa = language.isPersian();
    std::string_view text = fa ? unit : unitEN;
    std::string_view separator = fa ? " \u0628\u0631\u0627\u06CC " : " per ";
    // Keeps the text before the first separator and then the text before the first slash: "kg per
    // ton" gives "kg", and "USD/oz" gives "USD".
    text = text.substr(0, text.find(separator));
    text = text.substr(0, text.find('/'));
    // Every space character and tab, the no-break spaces of Persian texts included; line
    // breaks stay.
    return utf8::trim(text, false);
}

}  // namespace qv
