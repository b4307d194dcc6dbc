#pragma once

// The floating price widget's and the rate menu's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Widget : std::uint16_t {
    count
};

Entry entry(Widget key);

}  // namespace qv::Texts
