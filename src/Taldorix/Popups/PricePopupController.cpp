#include "Taldorix/Popups/PricePopupController.h"

#include <algorithm>

#include "Platform/Clock.h"
#include "WidgetCore/PopupTiming.h"
#include "WidgetCore/Preferences.h"

namespace qv {

PricePopupController::PricePopupController(Clock& clock) : clock_(clock) {}

PricePopupController::~PricePopupController() = default;

void PricePopupController::setDesktop(std::shared_ptr<const PopupDesktop> desktop) {
    dismiss();
    panel_.reset();
    desktop_ = std::move(desktop);
}

void PricePopupController::present(const std::vector<PopupQuote>& rows, const Preferences& preferences) {
    if (rows.empty()) return;
    if (!preferences.pricePopup) {
        dismiss();
        return;
    }
    // Without a desktop there is no window to refuse: only the state is kept.
    const std::optional<PopupScreen> screen = desktop_ ? desktop_->usableScreen() : PopupScreen{};
    if (!screen) {
        dismiss();
        return;
    }
    compact_ = preferences.compact;
    bottom_ = preferences.popupPosition == "bottom-right";
    const Instant now = clock_.now();
    // Duration and animation first, so the recording uses them.
    state_.displayDuration = PricePopup::lifetime(preferences.popupTiming);
    state_.animated = preferences.popupAnimation && !motionReduced();
    state_.record(rows, now);
    state_.order(preferences.assets);
    showing_ = true;
    screen_ = screen;

    if (desktop_) {
        if (!panel_ && desktop_->makePricePanel) panel_ = desktop_->makePricePanel();
        if (panel_) {
            const Clock* clock = &clock_;
            auto desktop = desktop_;
            panel_->setContent(PriceCard{
                state_.quotes(), preferences, state_, [clock] { return clock->now(); },
                [this, desktop](const std::string& id) {
                    dismiss();
                    if (desktop->openHistory) desktop->openHistory(id);
                }});
            updateFrame(now);
            panel_->setOpacity(state_.opacity(now));
            panel_->orderFront();
        }
    }
    if (!timer_)
        timer_ = clock_.repeat(
            frameInterval, [this](Instant at) { tick(at); }, [this](Instant at) { return nextFrame(at); });
}

std::optional<CardBounds> PricePopupController::frameAt(Instant at) const {
    if (!panel_ || !screen_ || !desktop_) return std::nullopt;
    // Qt's screen space is y-down like the placement rule's, so its rectangles go straight in.
    CardBounds frame = PricePopup::placement(screen_->work, desktop_->occupied(),
                                             static_cast<int>(state_.quotes().size()), compact_, bottom_);
    if (state_.animated && !motionReduced()) frame.x += (1 - state_.opacity(at)) * slideDistance;
    return frame;
}

void PricePopupController::updateFrame(Instant at) {
    const std::optional<CardBounds> frame = frameAt(at);
    if (!frame) return;
    frame_ = frame;
    panel_->setFrame(*frame);
}

Instant PricePopupController::nextFrame(Instant at) const {
    const std::optional<Instant>& started = state_.startedAt();
    if (!showing_ || !started) return at;
    const auto moved = [&] {
        const std::optional<CardBounds> frame = frameAt(at);
        return frame && frame_ && !(*frame == *frame_);
    };
    if (moved()) return at;
    return PopupTiming::nextChange(*started, at, state_.displayDuration, state_.animated && !motionReduced());
}

void PricePopupController::dismiss() {
    timer_.reset();
    state_.clear();
    showing_ = false;
    frame_.reset();
    if (panel_) panel_->orderOut();
}

void PricePopupController::tick(Instant date) {
    if (!showing_) return;
    state_.expire(date);
    if (state_.quotes().empty()) {
        dismiss();
        return;
    }
    if (panel_) {
        panel_->setOpacity(state_.opacity(date));
        updateFrame(date);
    }
}

}  // namespace qv
