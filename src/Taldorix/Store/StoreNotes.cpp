// The notes operations the windows and the notification handler call: save, delete, silence.

#include <algorithm>

#include "Platform/Notifications.h"
#include "Taldorix/Store/StoreState.h"
#include "Taldorix/Texts/StoreTexts.h"
#include "WidgetCore/ReminderId.h"

namespace qv {

// Rejects invalid notes with a message. An existing id is replaced by the edited note, which keeps
// the stored note's progress through preservingProgress. A new id is appended only below
// itemLimit, so the limit never blocks edits.
bool AppStore::saveNote(const CalendarNote& note) {
    auto& d = *d_;
    if (!note.valid()) {
        setNotesError(Texts::text(d.preferences.language, Texts::Store::noteInvalid));
        return false;
    }
    CalendarNotes changed = d.calendarNotes;
    auto& items = changed.items;
    const auto stored = std::find_if(items.begin(), items.end(), [&](const CalendarNote& n) { return n.id == note.id; });
    if (stored != items.end()) {
        *stored = note.preservingProgress(*stored);
    } else if (items.size() >= CalendarNotes::itemLimit) {
        setNotesError(Texts::text(d.preferences.language, Texts::Store::notesLimit));
        return false;
    } else {
        items.push_back(note);
    }
    if (!persistNotes(changed)) return false;
    // Authorization is requested only after a successful save, and only for notes that will
    // notify.
    if (!note.silent && d.env.notifications) d.env.notifications->requestAuthorization();
    return true;
}

// An unknown id still persists an unchanged copy, which rewrites the file and republishes the
// snapshot. Failures surface only through the notes error.
void AppStore::deleteNote(const std::string& id) {
    CalendarNotes changed = d_->calendarNotes;
    std::erase_if(changed.items, [&](const CalendarNote& n) { return n.id == id; });
    persistNotes(changed);
}

bool AppStore::silenceNote(const std::string& id) {
    auto& d = *d_;
    // If silencing yields nothing, nothing is written and false is returned.
    auto silenced = d.calendarNotes.silencing(id);
    if (!silenced || !persistNotes(*silenced)) return false;
    if (d.env.notifications) {
        std::vector<std::string> shown;
        // Removes every delivered notification whose request id maps back to this note, so earlier
        // deliveries disappear too.
        for (const auto& requestId : d.env.notifications->delivered())
            if (ReminderId::noteOf(requestId) == id) shown.push_back(requestId);
        if (!shown.empty()) d.env.notifications->remove(shown);
    }
    return true;
}

// Registers one category for note reminders with the default action and the silence action, titled
// in the current language. save calls it again when the language changes.
void AppStore::registerReminderActions() {
    auto& d = *d_;
    if (!d.env.notifications) return;
    const Language language = d.preferences.language;
    d.env.notifications->setCategories(
        {{notification::noteCategory,
          {{notification::defaultAction, Texts::text(language, Texts::Store::showNoteAction)},
           {notification::silenceNoteAction, Texts::text(language, Texts::Store::silenceNoteAction)}}}});
}

}  // namespace qv
