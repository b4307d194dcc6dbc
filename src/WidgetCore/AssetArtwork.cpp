/*
 * Maps asset ids to the names of shipped pictures. Currency ids go through a country table that is
 * built once, after every "-irt" has been stripped. Other ids then fall to fixed names, to an
 * exact crypto list and finally to name prefixes, in that priority.
 */
#include "WidgetCore/AssetArtwork.h"

#include <algorithm>
#include <array>
#include <map>

namespace qv::AssetArtwork {

namespace {

// Currency code to the country whose flag stands for it.
const std::map<std::string, std::string, std::less<>>& flags() {
    // The two arrays are paired by index, so an entry added to one must go at the same position in
    // the other.
    static const auto table = [] {
        constexpr std::array<std::string_view, 36> currencies{
            "usd", "eur", "aed", "gbp", "try", "chf", "cny", "jpy", "krw", "cad", "aud", "nzd",
            "sgd", "inr", "pkr", "iqd", "syp", "afn", "dkk", "sek", "nok", "sar", "qar", "omr",
            "kwd", "bhd", "myr", "thb", "hkd", "rub", "azn", "amd", "gel", "kgs", "tjs", "tmt"};
        constexpr std::array<std::string_view, 36> countries{
            "us", "eu", "ae", "gb", "tr", "ch", "cn", "jp", "kr", "ca", "au", "nz",
            "sg", "in", "pk", "iq", "sy", "af", "dk", "se", "no", "sa", "qa", "om",
            "kw", "bh", "my", "th", "hk", "ru", "az", "am", "ge", "kg", "tj", "tm"};
        std::map<std::string, std::string, std::less<>> map;
        for (std::size_t i = 0; i < currencies.size(); ++i)
            map.emplace(std::string(currencies[i]), std::string(countries[i]));
        return map;
    }();
    return table;
}

constexpr std::array<std::string_view, 8> cryptoIds{"bitcoin", "ethereum", "tether", "solana",
                                                    "binancecoin", "ripple", "dogecoin", "cardano"};

std::string withoutToman(std::string_view id) {
    std::string result(id);
    // After an erase the search resumes at the same position, because the following text has moved
    // into it: "usd-irt" becomes "usd".
    for (auto at = result.find("-irt"); at != std::string::npos; at = result.find("-irt", at))
        result.erase(at, 4);
    return result;
}

}  // namespace

std::optional<std::string> flagName(std::string_view id) {
    const auto& table = flags();
    auto found = table.find(withoutToman(id));
    if (found == table.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> artworkName(std::string_view id) {
    // Flags are tried first, so "usd-irt" yields "flag-us". "irt" and "irr" are not in the table
    // and get their own rule next. Crypto ids must match exactly, while gold, silver and coin
    // match any id with that prefix.
    if (auto flag = flagName(id)) return "flag-" + *flag;
    if (id == "irt" || id == "irr") return "flag-ir";
    if (std::find(cryptoIds.begin(), cryptoIds.end(), id) != cryptoIds.end()) return "asset-" + std::string(id);
    if (id.starts_with("gold")) return "asset-gold";
    if (id.starts_with("silver")) return "asset-silver";
    if (id.starts_with("coin")) return "asset-coin";
    if (id == "brent") return "asset-oil";
    return std::nullopt;
}

}  // namespace qv::AssetArtwork
