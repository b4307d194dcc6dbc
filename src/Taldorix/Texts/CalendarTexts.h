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
    count
};

Entry entry(Calendar key);

}  // namespace qv::Texts
