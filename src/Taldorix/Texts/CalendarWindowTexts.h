#pragma once

// The calendar window's own texts (month grid, notes panel, day tiles and note rows). The
// texts it shares with the note windows (month buttons, the delete alert, the unavailable
// state) are in CalendarTexts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class CalendarWindow : std::uint16_t {
    headerTitle,
    widgetButton,
    notesHeading,
    emptyTitle,
    emptyDetail,
    newNote,
    goToToday,
    archCaption,
    editNote,
    openDetails,
    deleteNote,
    // A day tile's spoken label: {0} the date in both calendars, {1} the number of notes
    // (ASCII digits in both languages).
    dayLabel,
    // The weekday row, Saturday first.
    saturday,
    sunday,
    monday,
    tuesday,
    wednesday,
    thursday,
    friday,
    // What a day tile's spoken label leaves out, told to screen readers as its description.
    dayToday,
    dayHoliday,
    dayOtherMonth,
    count
};

Entry entry(CalendarWindow key);

}  // namespace qv::Texts
