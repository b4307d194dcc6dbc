#pragma once

// The price, news and prayer popups' texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Popups : std::uint16_t {
    count
};

Entry entry(Popups key);

}  // namespace qv::Texts
