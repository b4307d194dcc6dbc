#pragma once

// The one adapter between Qt's screen space (y down from the top-left of the virtual desktop)
// and the y-up space of the saved panel positions and the widget placement rules (origin at
// the bottom-left of the primary screen).

#include <QRect>

#include <vector>

#include "WidgetCore/WidgetSize.h"

class QScreen;

namespace qv {

class ScreenSpace {
public:
    // `primaryBottom`: Qt's y of the bottom edge of the primary screen.
    explicit ScreenSpace(int primaryBottom) : primaryBottom_(primaryBottom) {}
    // The space of the screens attached now (a primary bottom of 0 without screens).
    static ScreenSpace current();

    CardBounds up(const QRect& frame) const;
    QRect down(const CardBounds& frame) const;

    // Each screen's available area (without panels and docks), y up, the primary first.
    std::vector<CardBounds> visibleFrames() const;
    CardBounds visibleFrame(const QScreen& screen) const;

private:
    int primaryBottom_;
};

}  // namespace qv
