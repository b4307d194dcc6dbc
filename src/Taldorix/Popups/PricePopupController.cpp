#include "Taldorix/Popups/PricePopupController.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    shownAt_ = now;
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

namespace {

bool overlaps(const CardBounds& a, const CardBounds& b) {
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

CardBounds bounding(const CardBounds& a, const CardBounds& b) {
    const double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y};
}

// Beside the widget as usual; when another card lies there, clear of both: past the two
// together, else past the card alone.
CardBounds placeClear(const CardBounds& work, const std::optional<CardBounds>& widget,
                      const std::optional<CardBounds>& other, int count, bool compact, bool bottom) {
    const CardBounds usual = PricePopup::placement(work, widget, count, compact, bottom);
    if (!other || !overlaps(usual, *other)) return usual;
    const CardBounds both = widget ? bounding(*widget, *other) : *other;
    for (const CardBounds& occupied : {both, *other}) {
        const CardBounds frame = PricePopup::placement(work, occupied, count, compact, bottom);
        if (!overlaps(frame, *other) && !(widget && overlaps(frame, *widget))) return frame;
    }
    return PricePopup::placement(work, both, count, compact, bottom);
}

}  // namespace

std::optional<CardBounds> PricePopupController::frameAt(Instant at) const {
    if (!panel_ || !screen_ || !desktop_) return std::nullopt;
    // Qt's screen space is y-down like the placement rule's, so its rectangles go straight in.
    // Raised on every frame, the card would cover the news card: it keeps clear of it.
    CardBounds frame = placeClear(screen_->work, desktop_->occupied(), keepClearOf ? keepClearOf() : std::nullopt,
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
    // Placed again at the moment of the last frame, the card would stand elsewhere.
    const auto moved = [&] {
        const std::optional<CardBounds> frame = frameAt(shownAt_);
        return frame && frame_ && !(*frame == *frame_);
    };
    if (moved()) return at;
    const bool animated = state_.animated && !motionReduced();
    if (animated && panel_ && !panel_->fades()) return nextVisibleChange(at);
    return PopupTiming::nextChange(*started, shownAt_, at, state_.displayDuration, animated);
}

Instant PricePopupController::nextVisibleChange(Instant at) const {
    const Instant start = *state_.startedAt();
    const Instant end = start + state_.displayDuration;
    const std::optional<CardBounds> frame = frameAt(end - PopupTiming::fadeOut);  // at rest
    if (!frame) return std::max(at, end);
    // What is seen at `t`: the window's whole-pixel column as it slides, and whether it shows.
    const auto seen = [&](Instant t) {
        const double opacity = state_.opacity(t);
        return std::pair{std::lround(frame->x + (1 - opacity) * slideDistance), opacity > 0};
    };
    // As the last frame left it; a change not yet shown is due at once.
    const auto now = seen(shownAt_);
    if (seen(at) != now) return at;
    // Within each fade the card slides one way and shows or hides once: the first moment it
    // looks otherwise is found by halving.
    const std::pair<Instant, Instant> fades[] = {{start, start + PopupTiming::fadeIn},
                                                 {end - PopupTiming::fadeOut, end}};
    for (const auto& [from, to] : fades) {
        if (!(at < to)) continue;
        Instant same = std::max(from, at);
        if (seen(same) != now) return same;
        if (seen(to) == now) continue;
        Instant other = to;
        for (int i = 0; i < 32 && other - same > 1e-7; ++i) {
            const Instant middle = same + (other - same) / 2;
            (seen(middle) == now ? same : other) = middle;
        }
        return other;
    }
    return std::max(at, end);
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
    shownAt_ = date;
    if (panel_) {
        panel_->setOpacity(state_.opacity(date));
        updateFrame(date);
    }
}

}  // namespace qv
