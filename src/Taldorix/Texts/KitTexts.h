#pragma once

// The window kit's own texts (refused links, the note status badge). How to add one: see
// TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Kit : std::uint16_t {
    linkEmpty,
    linkTooLong,
    linkSpacesOrControls,
    linkNotWeb,
    linkMalformed,
    linkOpenFailed,
    mapNoPlace,
    badgeOff,
    badgeActive,
    badgeComplete,
    count
};

Entry entry(Kit key);

}  // namespace qv::Texts
