#pragma once

// The price, news and prayer popups' texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Popups : std::uint16_t {
    priceTitle,
    priceTooltip,
    productName,
    newsTitle,
    closeNotification,
    continueReading,
    continueAccessible,
    prayerTitle,  // {0}: the prayer's name
    fajr,
    dhuhr,
    maghrib,
    loading,
    articleFailed,
    tryAgain,
    count
};

Entry entry(Popups key);

// The accessibility labels of the three panels (the same in both languages).
inline constexpr const char* pricePanelLabel = "Quillaven price update";
inline constexpr const char* newsPanelLabel = "Quillaven news";
inline constexpr const char* prayerPanelLabel = "Quillaven prayer reminder";

}  // namespace qv::Texts
