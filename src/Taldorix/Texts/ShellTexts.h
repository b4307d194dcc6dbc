#pragma once

// The shell's texts: launch, tray menu, single instance, installation. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Shell : std::uint16_t {
    count
};

Entry entry(Shell key);

}  // namespace qv::Texts
