#pragma once

// The widget registration box: a line for each registration state, the refresh button and the
// failure for a missing xdg-mime. How to add one: see TextCatalogue.h. The box shows these
// texts exactly as written (without PersianText::clean): use `Texts::entry` and pick a side.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Registration : std::uint16_t {
    unavailable,
    idle,
    registering,
    ready,
    failed,
    refresh,
    xdgMimeMissing,
    count
};

Entry entry(Registration key);

}  // namespace qv::Texts
