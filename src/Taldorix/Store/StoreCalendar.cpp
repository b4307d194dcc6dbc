// The notes file and the once-a-second calendar step: the prayer chime and note reminders.

#include <QPointer>

#include "Platform/Notifications.h"
#include "Taldorix/Store/StoreState.h"
#include "Taldorix/Texts/StoreTexts.h"
#include "WidgetCore/PriceText.h"
#include "WidgetCore/ReminderId.h"

namespace qv {

namespace {

// The notes live in one fixed file inside the application folder. The same path is used by the
// loader and by the lazy creation in persistNotes.
std::filesystem::path notesURL(const std::filesystem::path& folder) { return folder / "reminders-v1.json"; }

}  // namespace

// Registers the reminder actions before any note can be delivered. If reading throws,
// notesReadFailed stays set for the rest of the run, so persistNotes and reminderStep refuse all
// work and the file on disk is never replaced. The prayer state loads either way.
void AppStore::loadCalendarData() {
    auto& d = *d_;
    registerReminderActions();
    d.notesFile.emplace(notesURL(d.env.folder));
    try {
        setCalendarNotes(d.notesFile->load());
    } catch (const std::exception&) {
        d.notesReadFailed = true;
        setNotesError(Texts::text(d.preferences.language, Texts::Store::notesRead));
    }
    d.prayer.load();
}

// Writes to disk first and adopts the notes in memory only after the write succeeds. A failed
// write therefore leaves calendarNotes as it was and shows only the error. A successful one clears
// the error and publishes the widget snapshot.
bool AppStore::persistNotes(const CalendarNotes& notes) {
    auto& d = *d_;
    if (d.notesReadFailed) return false;
    // Covers calls made before loadCalendarData has created the file object.
    if (!d.notesFile) d.notesFile.emplace(notesURL(d.env.folder));
    try {
        d.notesFile->save(notes);
    } catch (const std::exception&) {
        setNotesError(Texts::text(d.preferences.language, Texts::Store::notesWrite));
        return false;
    }
    setCalendarNotes(notes);
    setNotesError({});
    publishSnapshot(true);
    return true;
}

// Called from tick once per new whole second, so the prayer step and the reminder check run at 1
// Hz.
void AppStore::calendarTick(Instant date) {
    d_->prayer.step(date, d_->preferences);
    reminderStep(date);
}

// At most one reminder is with the notification service at a time; its delivery is counted
// on disk first and rolled back when the service refuses it.
void AppStore::reminderStep(Instant date) {
    auto& d = *d_;
    // Three gates: the notes were never read, one reminder is still awaiting its answer, or the
    // retry time has not come yet.
    if (d.notesReadFailed || d.notesBusy || date < d.nextNote) return;
    const auto index = d.calendarNotes.dueIndex(date);
    if (!index) return;

    // The note is copied before counting, so the answer callback compares against the values that
    // were in force before this delivery.
    const CalendarNote note = d.calendarNotes.items[*index];
    CalendarNotes counted = d.calendarNotes;
    counted.items[*index].sent += 1;
    counted.items[*index].lastSent = date;
    if (!persistNotes(counted)) {
        // A failed count write posts nothing and retries 60 s later. After a success the next
        // check is 30 s later, and notesBusy holds it until the answer arrives.
        d.nextNote = date + 60;
        return;
    }
    d.notesBusy = true;
    d.nextNote = date + 30;

    const Language language = d.preferences.language;
    NotificationRequest request;
    // The id carries the delivery number. For example, a note with sent 2 posts delivery 3, so
    // each delivery gets its own id, which ReminderId::noteOf maps back to the note.
    request.id = ReminderId::of(note.id, note.sent + 1);
    request.title = Texts::format(language, Texts::Store::reminderTitle, {note.title});
    request.category = notification::noteCategory;
    request.userInfo = {{notification::noteIdKey, note.id}};
    std::string body;
    // Joins the non-empty notes, location and link with newlines. Skipping empty ones keeps blank
    // lines out of the body.
    for (const auto* line : {&note.notes, &note.location, &note.link}) {
        if (line->empty()) continue;
        if (!body.empty()) body += "\n";
        body += *line;
    }
    body += "\n" + Texts::format(language, Texts::Store::reminderCounter,
                                 {PriceText::format(static_cast<double>(note.sent + 1), language),
                                  PriceText::format(static_cast<double>(note.repeatCount), language)});
    request.body = std::move(body);

    // The QPointer makes a late answer do nothing once the store is gone.
    QPointer<AppStore> self(this);
    const std::string requestId = request.id;
    auto answered = [self, note, date, requestId](bool delivered) {
        if (self) self->reminderAnswered(note, date, requestId, delivered);
    };
    if (!d.env.notifications) {
        // Without a notification service the answer is an immediate refusal, which undoes the
        // count and clears notesBusy.
        answered(false);
        return;
    }
    d.env.notifications->post(request, std::move(answered));
}

// The service's answer to a reminder: a refused one is uncounted again unless the note changed
// since; a shown one whose note went away or fell silent meanwhile is taken back.
void AppStore::reminderAnswered(const CalendarNote& note, Instant date, const std::string& requestId,
                                bool delivered) {
    auto& d = *d_;
    const auto& items = d.calendarNotes.items;
    const auto stored =
        std::find_if(items.begin(), items.end(), [&](const CalendarNote& n) { return n.id == note.id; });
    if (delivered) {
        // A shown reminder is withdrawn if its note was deleted or silenced while the service held
        // it.
        if ((stored == items.end() || stored->silent) && d.env.notifications)
            d.env.notifications->remove({requestId});
    } else if (stored != items.end() && stored->sent == note.sent + 1 && stored->lastSent == date) {
        CalendarNotes restored = d.calendarNotes;
        auto& item = restored.items[static_cast<std::size_t>(stored - items.begin())];
        item.sent = note.sent;
        item.lastSent = note.lastSent;
        persistNotes(restored);
    }
    // Cleared on every path, so the next reminderStep can post again.
    d.notesBusy = false;
}

}  // namespace qv
