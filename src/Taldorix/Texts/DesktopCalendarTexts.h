#pragma once

// The desktop calendar's texts: its header title and the tooltips of its two buttons. How to
// add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class DesktopCalendar : std::uint16_t {
    title,
    hideHelp,
    addHelp,
    count
};

Entry entry(DesktopCalendar key);

}  // namespace qv::Texts
