#pragma once

// The prayer banner's state: which prayer time it announces and since when. The banner
// stays PopupTiming::prayerDuration seconds; its window comes with the desktop widget.

#include <functional>
#include <optional>

#include "WidgetCore/Instant.h"
#include "WidgetCore/PrayerTimes.h"

namespace qv {

class Clock;
struct Preferences;

class PrayerPopupController {
public:
    explicit PrayerPopupController(const Clock& clock);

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

    static double duration();

    // Whether a banner may open now (a screen for popups, no full-screen window in front);
    // always when unset.
    std::function<bool()> canShow;

private:
    const Clock& clock_;
    std::optional<PrayerMoment> moment_;
    std::optional<Instant> startedAt_;
};

}  // namespace qv
