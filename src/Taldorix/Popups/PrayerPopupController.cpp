/*
 * Shows each prayer banner on a fresh panel and drives its fade with a clock timer. present drops
 * any earlier banner, records the start, places and shows the panel, and starts a repeating timer
 * that sleeps until nextFrame's answer. frameTick sets opacity until the duration has passed, then
 * dismiss drops timer, panel and state together.
 */
#include "Taldorix/Popups/PrayerPopupController.h"

#include "Platform/Clock.h"
#include "WidgetCore/PopupTiming.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/PricePopup.h"

namespace qv {

PrayerPopupController::PrayerPopupController(Clock& clock) : clock_(clock) {}

PrayerPopupController::~PrayerPopupController() = default;

double PrayerPopupController::duration() { return PopupTiming::prayerDuration; }

void PrayerPopupController::setDesktop(std::shared_ptr<const PopupDesktop> desktop) {
    // The old desktop's panel is hidden and released before the new desktop takes over.
    dismiss();
    desktop_ = std::move(desktop);
}

void PrayerPopupController::present(const PrayerMoment& moment, const Preferences& preferences) {
    // Without a desktop there is no window to refuse: only the state is kept.
    const std::optional<PopupScreen> screen = desktop_ ? desktop_->usableScreen() : PopupScreen{};
    if (!screen) return;
    // Dismissing only after the screen check leaves a banner still shown untouched when the new
    // one has nowhere to go.
    dismiss();
    moment_ = moment;
    startedAt_ = clock_.now();
    // shownAt_ starts at the start time, so nextFrame counts from what the panel was first given.
    shownAt_ = *startedAt_;
    animated_ = preferences.popupAnimation && !(reduceMotion && reduceMotion());
    if (desktop_ && desktop_->makePrayerPanel) {
        panel_ = desktop_->makePrayerPanel();
        if (panel_) {
            panel_->setContent(PrayerCard{moment, preferences});
            // Opposite the price and news cards: at the bottom while they are at the top.
            const bool bottom = preferences.popupPosition != "bottom-right";
            // With price cards at "bottom-right" the banner goes to the top; any other setting
            // puts it at the bottom.
            frame_ = PricePopup::placement(screen->work, desktop_->occupied(), 1, preferences.compact, bottom);
            panel_->setFrame(*frame_);
            // An animated banner starts invisible and fades in through frameTick.
            panel_->setOpacity(animated_ ? 0 : 1);
            panel_->orderFront();
        }
    }
    timer_ = clock_.repeat(
        1.0 / 30, [this](Instant at) { frameTick(at); }, [this](Instant at) { return nextFrame(at); });
}

Instant PrayerPopupController::nextFrame(Instant at) const {
    // With no banner it returns `at`.
    return startedAt_ ? PopupTiming::nextChange(*startedAt_, shownAt_, at, duration(), animated_) : at;
}

void PrayerPopupController::frameTick(Instant at) {
    if (!startedAt_) return;
    // At exactly startedAt_ + duration() the banner ends, matching visible()'s strict bound.
    if (at - *startedAt_ >= duration()) {
        dismiss();
        return;
    }
    shownAt_ = at;
    if (panel_) panel_->setOpacity(PopupTiming::opacity(*startedAt_, at, duration(), animated_));
}

void PrayerPopupController::dismiss() {
    timer_.reset();
    if (panel_) panel_->orderOut();
    panel_.reset();
    frame_.reset();
    moment_.reset();
    startedAt_.reset();
}

}  // namespace qv
