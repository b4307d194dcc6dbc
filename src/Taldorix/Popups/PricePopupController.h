#pragma once

// The price popup: the moved quotes of recent frames in a card beside the floating widget
// that fades away after its display time. Without a desktop (tests of the store) it keeps
// only the state; with one it shows, places, slides and fades the card's panel and runs a
// 1/30 s frame timer while the card is on screen.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Taldorix/Popups/PopupDesktop.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/PricePopup.h"

namespace qv {

class Clock;
class RepeatingTimer;
struct Preferences;

class PricePopupController {
public:
    static constexpr double frameInterval = 1.0 / 30;
    static constexpr double slideDistance = 8;

    explicit PricePopupController(Clock& clock);
    ~PricePopupController();

    // From then on cards show on this desktop; none keeps only the state.
    void setDesktop(std::shared_ptr<const PopupDesktop> desktop);

    // Records the rows of one applied frame: an empty list changes nothing; with the popup
    // switched off, or nowhere to show it, the card closes instead.
    void present(const std::vector<PopupQuote>& rows, const Preferences& preferences);
    // Closes the card: no rows, no start, no timer; the panel stays for the next card.
    void dismiss();
    // One frame of a shown card at `date` (the card's own frame timer): expired rows go, and
    // the card closes when none is left.
    void tick(Instant date);
    // The first moment from `at` on at which a frame changes anything: every frame while the
    // card fades in or out (on a panel that does not fade, only when the card moves by a
    // whole pixel or shows or hides); otherwise when its time is up, or at once when the
    // widget it keeps clear of has moved. The frame timer sleeps until then.
    Instant nextFrame(Instant at) const;

    const PricePopup& state() const { return state_; }
    bool showing() const { return showing_; }
    bool compact() const { return compact_; }
    bool bottom() const { return bottom_; }
    bool timerRunning() const { return timer_ != nullptr; }
    PricePanel* panel() const { return panel_.get(); }
    // The frame last given to the panel.
    const std::optional<CardBounds>& frame() const { return frame_; }

    // Another card on screen (the news card) that this one is placed clear of; none when
    // unset.
    std::function<std::optional<CardBounds>()> keepClearOf;

    // Whether the desktop asks for reduced motion: the card then neither slides nor fades.
    // Never when unset.
    std::function<bool()> reduceMotion;

private:
    bool motionReduced() const { return reduceMotion && reduceMotion(); }
    void updateFrame(Instant at);
    std::optional<CardBounds> frameAt(Instant at) const;
    Instant nextVisibleChange(Instant at) const;

    Clock& clock_;
    std::shared_ptr<const PopupDesktop> desktop_;
    PricePopup state_;
    std::unique_ptr<PricePanel> panel_;
    std::unique_ptr<RepeatingTimer> timer_;
    std::optional<PopupScreen> screen_;
    std::optional<CardBounds> frame_;
    Instant shownAt_;  // the moment of the last frame (opacity, place) given to the panel
    bool showing_ = false;
    bool compact_ = false;
    bool bottom_ = false;
};

}  // namespace qv
