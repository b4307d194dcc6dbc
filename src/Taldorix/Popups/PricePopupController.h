#pragma once

// The price popup's state: the moved quotes of recent frames and how long they stay. The
// panel that draws them comes with the desktop widget; until then this holds what it shows.

#include <functional>
#include <vector>

#include "WidgetCore/Instant.h"
#include "WidgetCore/PricePopup.h"

namespace qv {

class Clock;
struct Preferences;

class PricePopupController {
public:
    explicit PricePopupController(const Clock& clock);

    // Records the rows of one applied frame: an empty list changes nothing; with the popup
    // switched off, or nowhere to show it, the card closes instead.
    void present(const std::vector<PopupQuote>& rows, const Preferences& preferences);
    // Closes the card: no rows, no start.
    void dismiss();
    // One frame of a shown card at `date` (the store's tick): expired rows go, and the card
    // closes when none is left.
    void tick(Instant date);

    const PricePopup& state() const { return state_; }
    bool showing() const { return showing_; }
    bool compact() const { return compact_; }
    bool bottom() const { return bottom_; }

    // Whether a card may open now (a screen for popups, no full-screen window in front);
    // always when unset.
    std::function<bool()> canShow;
    // Whether the desktop asks for reduced motion: the card then neither slides nor fades.
    // Never when unset.
    std::function<bool()> reduceMotion;

private:
    const Clock& clock_;
    PricePopup state_;
    bool showing_ = false;
    bool compact_ = false;
    bool bottom_ = false;
};

}  // namespace qv
