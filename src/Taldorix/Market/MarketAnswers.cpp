/*
 * Decodes the market service's answer payloads into typed values and throws DecodeError when a
 * required member is missing or has the wrong shape. Each fromJson first checks that the payload
 * is an object. It then passes the list member through listOf, which decodes the elements in
 * order, so the first element that fails ends the whole answer.
 */
#include "Taldorix/Market/MarketAnswers.h"

#include "WidgetCore/Json.h"

namespace qv::market {
namespace {

// Returns a reference into `object`, so the result is valid only while the caller's JSON lives. A
// missing key becomes a DecodeError that names it.
const json::Json& member(const json::Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) throw DecodeError(std::string("member \"") + key + "\": missing");
    return *it;
}

template <typename T, typename Decode>
std::vector<T> listOf(const json::Json& value, const char* key, Decode decode) {
    // A non-array value fails here before any element is decoded, with `key` naming the member.
    json::requireArray(value, key);
    std::vector<T> list;
    list.reserve(value.size());
    for (const auto& element : value) list.push_back(decode(element));
    return list;
}

}  // namespace

Prices Prices::fromJson(const json::Json& data) {
    json::requireObject(data, "prices");
    Prices prices;
    prices.items = listOf<Rate>(member(data, "items"), "items", [](const json::Json& v) { return Rate::fromJson(v); });
    // The catalog is optional: when json::find yields nothing, `catalog` stays unset rather than
    // failing the answer.
    if (const json::Json* catalog = json::find(data, "catalog")) prices.catalog = Asset::listFromJson(*catalog);
    return prices;
}

HistoryResponse HistoryResponse::fromJson(const json::Json& data) {
    json::requireObject(data, "history");
    return {listOf<HistoryDay>(member(data, "days"), "days", [](const json::Json& v) { return HistoryDay::fromJson(v); })};
}

Ticket Ticket::fromJson(const json::Json& data) {
    json::requireObject(data, "ticket");
    return {json::requireString(data, "ticket"), json::requireString(data, "url")};
}

NewsResponse NewsResponse::fromJson(const json::Json& data) {
    json::requireObject(data, "announcements");
    return {listOf<DesktopNews>(member(data, "items"), "items", [](const json::Json& v) { return DesktopNews::fromJson(v); })};
}

}  // namespace qv::market
