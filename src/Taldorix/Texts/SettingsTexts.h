/*
 * Declares the Settings window's text keys, in the order of the rows in SettingsTexts.cpp, and its
 * entry lookup.
 */
#pragma once

// The Settings window's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

// The groups follow the window's tabs plus the rate chooser. count is last, and its value is 67,
// the number of keys above it.
enum class Settings : std::uint16_t {
    // The window.
    tabGeneral,
    tabWidgets,
    tabLimits,
    tabAlerts,
    tabAppearance,
    tabUpdates,
    personalSpace,
    pageSubtitle,
    livePreview,
    applyAfterSave,
    cancel,
    save,
    // {0} is the name of a rate that left the selection but still has an invalid limit.
    hiddenLimits,
    // General.
    calendarSwitch,
    calendarNote,
    sourceTitle,
    sourceRecommended,
    selectedRates,
    // {0} is supplied by the caller; the 6 is fixed in the text.
    counter,
    dragHandle,
    moveUp,
    moveDown,
    removeRate,
    addRate,
    listHint,
    fontLabel,
    fontYekan,
    fontArad,
    languageLabel,
    dateLabel,
    dateBoth,
    dateJalali,
    dateGregorian,
    // The rate chooser.
    chooserTitle,
    close,
    chooserSearch,
    chooserEmpty,
    chooserEmptyDetail,
    // Notifications.
    pricePopup,
    popupNote,
    popupPosition,
    topRight,
    bottomRight,
    popupDuration,
    durationNormal,
    durationLong,
    durationExtended,
    popupAnimation,
    changeColors,
    off,
    colorsOn,
    changeSound,
    chimeNote,
    prayerSwitch,
    cityButton,
    previewSound,
    fajr,
    dhuhr,
    maghrib,
    prayerNote,
    citySearch,
    noCity,
    // Price limits.
    alertsSwitch,
    alertSound,
    above,
    below,
    limitsNote,
    count
};

Entry entry(Settings key);

}  // namespace qv::Texts
