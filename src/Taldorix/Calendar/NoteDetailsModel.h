#pragma once

// What the note details window shows for one note id, worked out from the store's notes at
// every redraw: whether the note is there, gone, or unknowable (the notes file could not be
// read: never reported as deleted), its texts and which buttons act.

#include <optional>
#include <string>
#include <string_view>

#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"

namespace qv {

struct NoteDetailsModel {
    enum class State { present, missing, unavailable };

    static State stateOf(const CalendarNotes& notes, std::string_view id, bool notesReadFailed);
    static const CalendarNote* find(const CalendarNotes& notes, std::string_view id);

    // "Time HH:mm · Tehran time" and "Delivered: s / n · Interval: m min", Persian digits in Persian.
    static std::string schedule(const CalendarNote& note, Language language);
    // The next reminder's date (in the chosen calendar) and time; none for a silent or finished
    // note, or one whose day does not parse.
    static std::optional<std::string> nextReminder(const CalendarNote& note, Language language,
                                                   std::string_view calendar);
    // The note's day in both calendars; `now` when its key does not parse.
    static std::string date(const CalendarNote& note, Language language, Instant now);

    struct Buttons {
        bool edit;
        bool remove;
        bool stop;
        bool openLink;
        bool progress;  // the progress bar is shown
    };
    static Buttons buttons(const CalendarNote& note, bool notesReadFailed);
};

}  // namespace qv
