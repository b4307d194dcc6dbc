#pragma once

// The price history window's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class History : std::uint16_t {
    count
};

Entry entry(History key);

}  // namespace qv::Texts
