#pragma once

#include <QColor>

namespace qv {

struct Preferences;

// The eight colours every window draws with, worked out per render from the settings and the
// light or dark appearance.
struct Palette {
    QColor background;
    QColor foreground;
    QColor accent;
    QColor secondary;
    QColor card;
    QColor border;
    QColor positive;
    QColor negative;

    // `systemAccent` is the desktop's accent colour, used by the theme "system" without a
    // custom accent.
    Palette(const Preferences& preferences, bool dark, const QColor& systemAccent);
    // With the accent of the current appearance.
    Palette(const Preferences& preferences, bool dark);

    bool operator==(const Palette&) const = default;
};

}  // namespace qv
