#pragma once

// The interface language. Persian reads right to left with Persian digits; English is the
// language for every other code. The two-letter code exists only at the file edge.

#include <cstdint>
#include <string_view>

namespace qv {

class Language {
public:
    enum Value : std::uint8_t { persian, english };

    constexpr Language(Value value = persian) : value_(value) {}

    // "fa" is Persian; any other code, empty included, is English.
    static constexpr Language fromCode(std::string_view code) {
        return code == "fa" ? Language(persian) : Language(english);
    }
    constexpr std::string_view code() const { return value_ == persian ? "fa" : "en"; }

    constexpr bool isPersian() const { return value_ == persian; }
    constexpr bool rightToLeft() const { return value_ == persian; }
    constexpr bool persianDigits() const { return value_ == persian; }

    // Picks the text of this language.
    template <typename T>
    constexpr const T& pick(const T& persianText, const T& englishText) const {
        return value_ == persian ? persianText : englishText;
    }

    constexpr operator Value() const { return value_; }

private:
    Value value_;
};

}  // namespace qv
