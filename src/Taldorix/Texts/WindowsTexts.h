#pragma once

// The window coordinator's texts: window titles and the desktop panels' names. How to add one:
// see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Windows : std::uint16_t {
    settingsTitle,
    calendarTitleAtCreation,
    calendarTitle,  // once the windows are configured
    converterTitle,
    widgetAccessibleName,
    calendarWidgetAccessibleName,
    count
};

Entry entry(Windows key);

}  // namespace qv::Texts
