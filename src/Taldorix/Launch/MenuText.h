#pragma once

// Qt reads "&" in a menu entry's or a button's text as the mark of its shortcut letter; the
// catalogue's "&" ("Calendar & reminders widget") is text, so it is doubled.

#include <QString>

namespace qv {

inline QString menuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace qv
