#pragma once

// The prayer banner: which prayer time it announces and since when. The banner stays
// PopupTiming::prayerDuration seconds on the vertical side opposite to the price and news
// cards, fading in and out. Without a desktop (tests of the store) it keeps only the state;
// with one it shows a new panel for every banner and runs a 1/30 s timer while it shows.

#include <memory>
#include <optional>

#include "Taldorix/Popups/PopupDesktop.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/PrayerTimes.h"

namespace qv {

class Clock;
class RepeatingTimer;
struct Preferences;

class PrayerPopupController {
public:
    explicit PrayerPopupController(Clock& clock);
    ~PrayerPopupController();

    void setDesktop(std::shared_ptr<const PopupDesktop> desktop);

    // Shows a new banner for its full time, replacing one still shown; nothing happens when
    // there is nowhere to show it.
    void present(const PrayerMoment& moment, const Preferences& preferences);
    void dismiss();

    // Whether the banner is on screen at `at`.
    bool visible(Instant at) const {
        return startedAt_ && at >= *startedAt_ && at - *startedAt_ < duration();
    }

    const std::optional<PrayerMoment>& moment() const { return moment_; }
    const std::optional<Instant>& startedAt() const { return startedAt_; }
    PrayerPanel* panel() const { return panel_.get(); }
    bool timerRunning() const { return timer_ != nullptr; }
    const std::optional<CardBounds>& frame() const { return frame_; }

    static double duration();

    // Whether the desktop asks for reduced motion: the banner then does not fade. Never
    // when unset.
    std::function<bool()> reduceMotion;

    // The first moment from `at` on at which a frame changes the banner: every frame while it
    // fades in or out, else its fade-out or its end. The frame timer sleeps until then.
    Instant nextFrame(Instant at) const;

private:
    void frameTick(Instant at);

    Clock& clock_;
    std::shared_ptr<const PopupDesktop> desktop_;
    std::optional<PrayerMoment> moment_;
    std::optional<Instant> startedAt_;
    Instant shownAt_;  // the moment of the opacity last given to the panel
    std::unique_ptr<PrayerPanel> panel_;
    std::unique_ptr<RepeatingTimer> timer_;
    std::optional<CardBounds> frame_;
    bool animated_ = true;
};

}  // namespace qv
