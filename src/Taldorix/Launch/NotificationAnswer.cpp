/*
 * Maps a notification response to the note it names and whether to silence it, trying the
 * response's user info first and then the reminder id.
 */
#include "Taldorix/Launch/NotificationAnswer.h"

#include "Platform/Notifications.h"
#include "WidgetCore/CalendarNote.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/ReminderId.h"

namespace qv {

NotificationAnswer NotificationAnswer::of(const NotificationResponse& response, const CalendarNotes& notes) {
    NotificationAnswer answer;
    // The silence action and the default click both go on to find a note; any other action returns
    // an empty answer.
    answer.silence = response.actionId == notification::silenceNoteAction;
    if (!answer.silence && response.actionId != notification::defaultAction) return answer;
    // A note id from the user info is taken as given, without checking it among the notes.
    if (const auto id = response.userInfo.find(notification::noteIdKey); id != response.userInfo.end()) {
        answer.noteId = id->second;
        return answer;
    }
    // Without user info, only a note whose id is exactly the reminder's own counts.
    if (const auto id = ReminderId::noteOf(response.requestId))
        for (const CalendarNote& note : notes.items)
            if (note.id == *id) {
                // The first matching note ends the search.
                answer.noteId = note.id;
                break;
            }
    return answer;
}

}  // namespace qv
