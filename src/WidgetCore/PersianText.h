#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Text rules for Persian interface texts and search. Texts are compared as user-perceived
// characters under canonical equivalence, as a reader sees them: a digit or letter that
// carries a combining mark is another character.
namespace PersianText {

// Each ASCII digit "0"..."9" becomes "۰"..."۹"; every other character is kept.
std::string digits(std::string_view text);
// Folds "هٔ" (heh + hamza above) and "ۀ" (heh with yeh above) to a plain "ه".
std::string clean(std::string_view text);
// True when every word of the query occurs in the fields joined by spaces, after lower-casing
// and folding Arabic yeh and kaf, alef with madda, and dropping joiners and tatweel.
// An empty query matches everything.
bool matches(std::string_view query, const std::vector<std::string>& fields);

}  // namespace PersianText
}  // namespace qv
