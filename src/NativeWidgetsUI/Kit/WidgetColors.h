#pragma once

#include <string_view>

#include <QColor>

namespace qv {

struct Preferences;

// The ten colours of a widget face, from the snapshot's settings and the appearance.
struct WidgetColors {
    QColor background;     // face gradient top
    QColor backgroundEnd;  // face gradient bottom
    QColor card;           // card gradient top
    QColor cardEnd;        // card gradient bottom
    QColor border;
    QColor foreground;
    QColor secondary;
    QColor accent;
    QColor positive;       // fresh prices
    QColor negative;       // Fridays, alerts

    WidgetColors() = default;
    WidgetColors(const Preferences& preferences, bool dark);

    // A hex text to an opaque colour; black when it does not parse.
    static QColor color(std::string_view hex);

    bool operator==(const WidgetColors&) const = default;
};

}  // namespace qv
