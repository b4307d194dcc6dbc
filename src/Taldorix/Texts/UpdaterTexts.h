#pragma once

// The updater's phase labels and the update strip's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Updater : std::uint16_t {
    count
};

Entry entry(Updater key);

}  // namespace qv::Texts
