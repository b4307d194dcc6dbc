#pragma once

// The calendar window's, note editor's, note details' and desktop calendar's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Calendar : std::uint16_t {
    count
};

Entry entry(Calendar key);

}  // namespace qv::Texts
