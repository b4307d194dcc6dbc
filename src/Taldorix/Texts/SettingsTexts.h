#pragma once

// The Settings window's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Settings : std::uint16_t {
    count
};

Entry entry(Settings key);

}  // namespace qv::Texts
