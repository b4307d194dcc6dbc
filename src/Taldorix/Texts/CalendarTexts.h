#pragma once

// The calendar window's, note editor's, note details' and desktop calendar's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Calendar : std::uint16_t {
    // The note editor.
    editorTitle,
    datePickerLabel,
    titlePlaceholder,
    titleLabel,
    bodyLabel,
    // {0}: the count as typed, {1}: the limit (both already in the language's digits).
    titleCounter,
    bodyCounter,
    missingTitle,
    linkCaption,
    openLink,
    locationCaption,
    locationPlaceholder,
    mapButton,
    colorLabel,
    reminderLabel,
    reminderOff,
    reminderOn,
    hourLabel,
    minuteLabel,
    countLabel,
    intervalLabel,
    // {0}: the minutes, already in the language's digits.
    intervalOption,
    silentNote,
    tehranTime,
    passedTime,
    badLink,
    longLocation,
    cancel,
    saveNote,
    // Colour keys in picker order: "" (the theme's), then teal, blue, gold, rose, violet.
    colorTheme,
    colorTeal,
    colorBlue,
    colorGold,
    colorRose,
    colorViolet,
    // The date picker's month buttons.
    previousMonth,
    nextMonth,
    // The note details window.
    detailsCaption,
    detailsLinkCaption,
    detailsOpenLink,
    detailsPlaceCaption,
    detailsMap,
    // {0}: "HH:mm"; {1}, {2}: delivered and total; {3}: the interval in minutes.
    detailsSchedule,
    detailsProgress,
    // {0}: the date, {1}: the time of day.
    detailsNext,
    detailsEdit,
    detailsDelete,
    detailsStop,
    detailsStopped,
    deleteTitle,
    deleteConfirm,
    deleteCancel,
    missingTitle2,
    missingDetail,
    openCalendar,
    // When the notes file could not be read: the notes are unavailable, not deleted.
    unavailableTitle,
    unavailableDetail,
    count
};

Entry entry(Calendar key);

}  // namespace qv::Texts
