#pragma once

// The popups' and the article window's texts in both languages, looked up by key.

#include <QString>

#include "WidgetCore/Language.h"

namespace qv {

enum class PopupWord {
    priceTitle,
    priceTooltip,
    productName,
    newsTitle,
    closeNotification,
    continueReading,
    continueAccessible,
    prayerTitle,   // the Persian title before the prayer's name
    prayerSuffix,  // the English title after the prayer's name
    fajr,
    dhuhr,
    maghrib,
    loading,
    articleFailed,
    tryAgain,
    count
};

QString popupText(Language language, PopupWord key);

// The accessibility labels of the three panels (the same in both languages).
inline constexpr const char* pricePanelLabel = "Quillaven price update";
inline constexpr const char* newsPanelLabel = "Quillaven news";
inline constexpr const char* prayerPanelLabel = "Quillaven prayer reminder";

}  // namespace qv
