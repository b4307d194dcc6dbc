#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "WidgetCore/Language.h"

namespace qv {

struct Asset;

// Prices, changes and units as text: "," between groups of three, "." before at most two
// decimals (a tie goes to the even digit), Persian digits for "fa", an em dash for no value.
namespace PriceText {

std::string digits(std::string_view text, Language language);
std::string format(std::optional<double> value, Language language);
std::string quote(std::optional<double> value, const Asset* asset, std::string_view source,
                  Language language);
std::string percent(std::optional<double> value, Language language);
std::string cardUnit(const Asset* asset, Language language);

}  // namespace PriceText
}  // namespace qv
