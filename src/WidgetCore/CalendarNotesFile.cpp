/*
 * Loads and saves the notes at one path; a failed load sets a flag that makes every later save
 * throw instead of writing.
 */
#include "WidgetCore/CalendarNotesFile.h"

#include "WidgetCore/Errors.h"

namespace qv {

CalendarNotes CalendarNotesFile::load() {
    try {
        return CalendarNotes::load(path_);
    } catch (...) {
        unreadable_ = true;
        throw;
    }
}

void CalendarNotesFile::save(const CalendarNotes& notes) const {
    if (unreadable_) throw fileError(fileCode::writeNoPermission, "the notes file could not be read and is kept");
    notes.save(path_);
}

}  // namespace qv
