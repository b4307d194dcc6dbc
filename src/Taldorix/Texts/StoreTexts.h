#pragma once

// The store's own messages and status texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Store : std::uint16_t {
    invalidColor,
    invalidThreshold,
    // Points to the desktop's own startup-applications settings, where the autostart entry
    // is switched on or off.
    loginItem,
    // {0}: the new price.
    thresholdCrossed,
    notesRead,
    notesWrite,
    noteInvalid,
    notesLimit,
    // The reminder notification's actions: a click on it, and the one that stops its note.
    showNoteAction,
    silenceNoteAction,
    // {0}: the note's title.
    reminderTitle,
    // {0}: this reminder's number, {1}: how many the note has (both already formatted).
    reminderCounter,
    // The stream's status after a failed attempt; {0}: the failure's own text.
    reconnecting,
    // A price poll refused by the service while nothing else is connected.
    connectionUnavailable,
    // The failure text of an attempt that failed without one.
    unknownError,
    // The menu bar title when there is no price to show.
    productName,
    count
};

Entry entry(Store key);

}  // namespace qv::Texts
