#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct Asset;

// Prices, changes and units as text: "," between groups of three, "." before at most two
// decimals (a tie goes to the even digit), Persian digits for "fa", an em dash for no value.
namespace PriceText {

std::string digits(std::string_view text, std::string_view language);
std::string format(std::optional<double> value, std::string_view language);
std::string quote(std::optional<double> value, const Asset* asset, std::string_view source,
                  std::string_view language);
std::string percent(std::optional<double> value, std::string_view language);
std::string cardUnit(const Asset* asset, std::string_view language);

}  // namespace PriceText
}  // namespace qv
