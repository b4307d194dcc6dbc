#pragma once

// The currency converter window's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Converter : std::uint16_t {
    count
};

Entry entry(Converter key);

}  // namespace qv::Texts
