/*
 * Works out, from the store's notes, what the details window shows for one note id. find looks the
 * note up by id, and stateOf uses that lookup to choose between present, unavailable and missing.
 * The text helpers and buttons then turn a found note into display strings and enabled flags.
 * Every function is static and keeps no state, so the view can call them again on each redraw.
 */
#include "Taldorix/Calendar/NoteDetailsModel.h"

#include <algorithm>
#include <cstdio>

#include "Taldorix/Texts/CalendarTexts.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/PersianText.h"

namespace qv {

// This is a linear search that returns the first note with a matching id, or null. The pointer
// points into notes.items, so it stays valid only while that vector is unchanged.
const CalendarNote* NoteDetailsModel::find(const CalendarNotes& notes, std::string_view id) {
    const auto it = std::find_if(notes.items.begin(), notes.items.end(), [&](const CalendarNote& n) { return n.id == id; });
    return it == notes.items.end() ? nullptr : &*it;
}

// A note that is found is always present, even if the last read failed. The failure flag only
// matters when the note is not found, where it turns "missing" into "unavailable".
NoteDetailsModel::State NoteDetailsModel::stateOf(const CalendarNotes& notes, std::string_view id, bool notesReadFailed) {
    if (find(notes, id)) return State::present;
    return notesReadFailed ? State::unavailable : State::missing;
}

std::string NoteDetailsModel::schedule(const CalendarNote& note, Language language) {
    char time[16];
    // Both numbers are zero-padded to two digits: hour 7 and minute 5 give "07:05". snprintf
    // truncates at 16 bytes rather than writing past the buffer.
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(note.hour), static_cast<int>(note.minute));
    const std::string text = Texts::format(language, Texts::Calendar::detailsSchedule,
                                           {std::string(time), note.sent, note.repeatCount, note.intervalMinutes});
    // The digit conversion runs over the whole formatted text, so the counts and the interval also
    // come out in Persian digits.
    return language.persianDigits() ? PersianText::digits(text) : text;
}

std::optional<std::string> NoteDetailsModel::nextReminder(const CalendarNote& note, Language language,
                                                          std::string_view calendar) {
    // For example, a note with sent 3 and repeatCount 3 is finished and gets no line. An
    // unfinished note can still get none when nextDue finds no time.
    if (note.silent || note.sent >= note.repeatCount) return std::nullopt;
    const auto next = note.nextDue();
    if (!next) return std::nullopt;
    return Texts::format(language, Texts::Calendar::detailsNext,
                         {Dates::widget(*next, language, calendar), Dates::display(*next, language, "gregorian", true)});
}

std::string NoteDetailsModel::date(const CalendarNote& note, Language language, Instant now) {
    // The day is always shown in both calendars, whatever calendar the user chose.
    return Dates::widget(Dates::day(note.date).value_or(now), language, "both");
}

// The values are in the order of the Buttons fields: edit, remove, stop, openLink, progress. Edit
// and delete turn off only when the read failed. Stop also needs a reminder that is on and not
// finished. The progress bar shows for every non-silent note, including a finished one.
NoteDetailsModel::Buttons NoteDetailsModel::buttons(const CalendarNote& note, bool notesReadFailed) {
    return {!notesReadFailed, !notesReadFailed, !notesReadFailed && !note.silent && note.sent < note.repeatCount,
            !note.link.empty() && CalendarNote::validLink(note.link), !note.silent};
}

}  // namespace qv
