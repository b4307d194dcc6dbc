#pragma once

// The capsule that says in one word whether a note's reminders are active, finished or
// switched off.

#include <string>

#include <QString>

#include "Taldorix/Kit/Cards.h"
#include "WidgetCore/Language.h"

namespace qv {

struct CalendarNote;

struct NoteBadge {
    enum class State { off, active, complete };

    State state;
    std::string symbol;
    QString text;

    // Silence wins over the count; a note with reminders left is active; else complete.
    static State stateOf(const CalendarNote& note);
    static NoteBadge of(const CalendarNote& note, Language language);
};

class NoteStatusBadge : public kit::Capsule {
    Q_OBJECT

public:
    // The text follows `language`; the face follows the application's language setting.
    NoteStatusBadge(const CalendarNote& note, Language language, QWidget* parent = nullptr);

    void setNote(const CalendarNote& note, Language language);
    NoteBadge::State state() const { return state_; }

private:
    NoteBadge::State state_ = NoteBadge::State::off;
};

}  // namespace qv
