#pragma once

// What a user's answer to a reminder asks for: the note it names (its "note_id", else the
// note whose id is exactly the notification's id less its "-" and number) and whether to
// silence it. Only
// a click on the notification and the silence action count; dismissing does nothing.

#include <optional>
#include <string>

namespace qv {

struct CalendarNotes;
struct NotificationResponse;

struct NotificationAnswer {
    std::optional<std::string> noteId;  // none: nothing to do
    bool silence = false;

    static NotificationAnswer of(const NotificationResponse& response, const CalendarNotes& notes);
};

}  // namespace qv
