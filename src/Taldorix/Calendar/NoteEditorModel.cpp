/*
 * Derives everything the note editor displays from two copies of the note: `note`, which the
 * sheet's controls write into, and `original`, fixed at construction. Most checks go through
 * `candidate()`, which trims title and link and lets `preservingProgress` decide what progress
 * carries over from `original`. Saving and the messages therefore judge the note the store would
 * receive, while the counters and the location check measure `note` untrimmed. Numbers shown to
 * the user pass through `number`, which switches to Persian digits by language.
 */
#include "Taldorix/Calendar/NoteEditorModel.h"

#include <algorithm>
#include <cstdio>

#include "Taldorix/Kit/Links.h"
#include "Taldorix/Texts/CalendarTexts.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/Utf8.h"

namespace qv {

NoteEditorModel::NoteEditorModel(CalendarNote edited, Language lang)
    : note(edited), original(std::move(edited)), language(lang) {}

CalendarNote NoteEditorModel::candidate() const {
    CalendarNote c = note;
    c.title = utf8::trim(c.title);
    c.link = utf8::trim(c.link);
    return c.preservingProgress(original);
}

bool NoteEditorModel::canSave(bool notesReadFailed) const { return !notesReadFailed && candidate().valid(); }

std::string NoteEditorModel::titleCounter() const {
    return Texts::format(language, Texts::Calendar::titleCounter,
                         {utf8::graphemeCount(note.title), CalendarNote::titleLimit});
}

std::string NoteEditorModel::bodyCounter() const {
    return Texts::format(language, Texts::Calendar::bodyCounter,
                         {utf8::graphemeCount(note.notes), CalendarNote::notesLimit});
}

bool NoteEditorModel::countersOver() const {
    return !utf8::fitsGraphemes(note.title, CalendarNote::titleLimit) ||
           !utf8::fitsGraphemes(note.notes, CalendarNote::notesLimit);
}

bool NoteEditorModel::missingTitle() const { return candidate().title.empty(); }

std::vector<NoteEditorModel::Message> NoteEditorModel::messages(Instant now, bool storeError) const {
    std::vector<Message> shown;
    const CalendarNote c = candidate();
    const auto first = c.firstDue();
    // A passed-time warning needs a reminder that is not silent, a first due time that exists and
    // lies before `now`, and no sends on the candidate, so a sent count kept from `original`
    // suppresses it.
    if (!note.silent && first && *first < now && c.sent == 0) shown.push_back(Message::passedTime);
    // Emptiness is tested on the link as typed but validity on the trimmed link, so a link of only
    // spaces still reaches `validLink`, as an empty string.
    if (!note.link.empty() && !CalendarNote::validLink(c.link)) shown.push_back(Message::badLink);
    if (!utf8::fitsGraphemes(note.location, CalendarNote::locationLimit)) shown.push_back(Message::longLocation);
    if (storeError) shown.push_back(Message::storeError);
    return shown;
}

bool NoteEditorModel::canOpenLink() const { return !note.link.empty() && CalendarNote::validLink(note.link); }

// A place whose map address would pass the link limit is refused like an empty one.
bool NoteEditorModel::canSearchMap() const { return kit::mapSearch(note.location).ok(); }

Instant NoteEditorModel::day(Instant now) const { return Dates::day(note.date).value_or(now); }

std::string NoteEditorModel::headerDate(Instant now) const {
    return Dates::display(day(now), language, "jalali", false);
}

void NoteEditorModel::pickDay(Instant instant) { note.date = IranianCalendar::key(instant); }

std::vector<std::int64_t> NoteEditorModel::intervalOptions() const {
    std::vector<std::int64_t> options{5, 15, 30, 60};
    // Example: an interval of 45 gives 5, 15, 30, 45, 60; an interval of 30 is already listed and
    // adds nothing.
    if (std::find(options.begin(), options.end(), note.intervalMinutes) == options.end())
        options.push_back(note.intervalMinutes);
    std::sort(options.begin(), options.end());
    return options;
}

std::string NoteEditorModel::number(std::int64_t value, bool twoDigits) const {
    char text[32];
    // The cast matches `%lld`, and 32 bytes hold any 64-bit value with its sign; with `twoDigits`,
    // 7 becomes "07" before any digit conversion.
    std::snprintf(text, sizeof text, twoDigits ? "%02lld" : "%lld", static_cast<long long>(value));
    return language.persianDigits() ? PersianText::digits(text) : std::string(text);
}

std::string NoteEditorModel::intervalText(std::int64_t minutes) const {
    return Texts::format(language, Texts::Calendar::intervalOption, {number(minutes)});
}

}  // namespace qv
