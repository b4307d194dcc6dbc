#pragma once

// The floating price widget's and the rate menu's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Widget : std::uint16_t {
    // The floating widget: header, tools, cards, their menu and the footer.
    productName,
    updating,
    connected,
    disconnected,
    dragHint,
    dragLocked,
    priceHistory,
    marketWebsite,
    calendarNotes,
    converter,
    hide,
    settings,
    fresh,
    delayed,
    copyPrice,
    historyChart,
    sharePrice,
    // Linux has no share sheet: sharing puts the text on the clipboard and says so.
    shareCopied,
    update,
    checking,
    count
};

Entry entry(Widget key);

}  // namespace qv::Texts
