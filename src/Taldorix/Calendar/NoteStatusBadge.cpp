/*
 * Turns a note's reminder fields into a badge state, a symbol name and a localized word, and keeps
 * that state on the capsule so state() can report it after each setNote.
 */
#include "Taldorix/Calendar/NoteStatusBadge.h"

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Texts/KitTexts.h"
#include "WidgetCore/CalendarNote.h"

namespace qv {

NoteBadge::State NoteBadge::stateOf(const CalendarNote& note) {
    if (note.silent) return State::off;
    // Reached only when the note is not silent: with repeatCount 3, sent 2 is active and sent 3 is
    // complete, and a repeatCount of 0 is complete at once.
    if (note.sent < note.repeatCount) return State::active;
    return State::complete;
}

NoteBadge NoteBadge::of(const CalendarNote& note, Language language) {
    switch (stateOf(note)) {
    case State::off: return {State::off, "bell.slash", Texts::qtext(language, Texts::Kit::badgeOff)};
    case State::active: return {State::active, "bell", Texts::qtext(language, Texts::Kit::badgeActive)};
    case State::complete: break;
    }
    return {State::complete, "checkmark.circle", Texts::qtext(language, Texts::Kit::badgeComplete)};
}

NoteStatusBadge::NoteStatusBadge(const CalendarNote& note, Language language, QWidget* parent)
    : kit::Capsule(parent) {
    setFont(kit::font(11));
    setNote(note, language);
}

void NoteStatusBadge::setNote(const CalendarNote& note, Language language) {
    const NoteBadge badge = NoteBadge::of(note, language);
    state_ = badge.state;
    setSymbol(badge.symbol);
    setText(badge.text);
}

}  // namespace qv
