#pragma once

// What the note editor shows and allows, worked out from the note as edited: the note the
// store would get (`candidate`), whether it may be saved, the counters, the messages and the
// picker choices. Pure: the sheet binds its controls to `note` and redraws from here.

#include <cstdint>
#include <string>
#include <vector>

#include "WidgetCore/CalendarNote.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"

namespace qv {

struct NoteEditorModel {
    enum class Message { passedTime, badLink, longLocation, storeError };

    NoteEditorModel(CalendarNote note, Language language);

    CalendarNote note;            // as edited
    const CalendarNote original;  // as it was when the editor opened
    Language language;

    // Title and link trimmed at both ends, the stored progress kept only for an unchanged schedule.
    CalendarNote candidate() const;
    // Never while the notes file is unreadable; otherwise exactly when the candidate is valid.
    bool canSave(bool notesReadFailed) const;

    // "Title: n / 140" and "Body: n / 2000", counted in user-perceived characters as typed.
    std::string titleCounter() const;
    std::string bodyCounter() const;
    bool countersOver() const;
    bool missingTitle() const;

    // The messages present, in the order shown.
    std::vector<Message> messages(Instant now, bool storeError) const;
    bool canOpenLink() const;
    bool canSearchMap() const;

    // The day shown: the note's day, else `now` when its key does not parse.
    Instant day(Instant now) const;
    std::string headerDate(Instant now) const;
    void pickDay(Instant instant);

    // The interval choices: 5, 15, 30, 60 and the note's own, ascending, each once.
    std::vector<std::int64_t> intervalOptions() const;
    // A number as the editor shows it: Persian digits in Persian; "%02d" for hours and minutes.
    std::string number(std::int64_t value, bool twoDigits = false) const;
    std::string intervalText(std::int64_t minutes) const;
};

}  // namespace qv
