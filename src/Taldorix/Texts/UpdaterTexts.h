#pragma once

// The updater's phase labels and the update strip's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Updater : std::uint16_t {
    checking,
    downloading,  // followed by the percentage, ASCII digits in both languages
    verifying,
    installing,
    unpublished,
    rolledBack,
    error,
    current,
    count
};

Entry entry(Updater key);

}  // namespace qv::Texts
