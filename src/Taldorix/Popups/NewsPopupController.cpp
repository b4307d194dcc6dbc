/*
 * Drives the announcement card through repeated tick calls. While nothing shows, it takes the next
 * queued announcement (at most one attempt per attemptSpacing), builds and places the panel and
 * records when it started. While one shows, it sets the fade opacity, renders again on changed
 * preferences and places again on screen changes until opacity reaches zero. nextChange tells the
 * caller when a tick next matters. remember writes the queue once per presented announcement,
 * guarded by unsaved_, and dismiss clears that flag without writing.
 */
#include "Taldorix/Popups/NewsPopupController.h"

#include <algorithm>

#include <QtGlobal>

#include "Platform/Clock.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/NewsTiming.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv {

NewsPopupController::NewsPopupController(std::filesystem::path storageURL, std::function<Instant()> presentationTime,
                                         std::function<void()> onPresent)
    : nextPresentation_(distantPast),
      storageURL_(std::move(storageURL)),
      presentationTime_(std::move(presentationTime)),
      onPresent_(std::move(onPresent)) {}

void NewsPopupController::setDesktop(std::shared_ptr<const PopupDesktop> desktop) {
    // startedAt_ is reset but current_ kept, so the next tick presents the same announcement again
    // on the new desktop without calling onPresent.
    if (panel_) panel_->orderOut();
    panel_.reset();
    startedAt_.reset();
    desktop_ = std::move(desktop);
}

void NewsPopupController::restore() {
    try {
        auto text = PrivateFiles::read(storageURL_, storageLimit);
        if (!text) return;
        // The queue is replaced only after both read and parse succeed; any exception leaves it
        // unchanged.
        queue_ = NewsQueue::fromJson(json::parse(*text));
    } catch (const std::exception& error) {
        // The queue starts empty; the next seen announcement replaces the file.
        qWarning("Quillaven news history could not be read: %s", error.what());
    }
}

void NewsPopupController::ingest(const std::vector<DesktopNews>& items, Instant at) { queue_.ingest(items, at); }

void NewsPopupController::saveQueue() const {
    try {
        PrivateFiles::write(json::dump(queue_.toJson()), storageURL_);
    } catch (const std::exception& error) {
        qWarning("Quillaven news history could not be saved: %s", error.what());
    }
}

void NewsPopupController::tick(Instant now, const Preferences& preferences, bool prayerVisible) {
    if (prayerVisible) {
        // The prayer banner or chime has the floor: hide the card, keep its announcement.
        if (startedAt_) {
            if (panel_) panel_->orderOut();
            // current_ and unsaved_ survive, so afterwards the card is presented again with a
            // fresh start time and without onPresent.
            startedAt_.reset();
            renderedPreferences_.reset();
            alpha_ = 0;
        }
        return;
    }

    if (!startedAt_) {
        if (!current_ && !queue_.hasPending()) return;
        if (now < nextPresentation_) return;
        // Set before the screen check, so a refused attempt (for example under a full-screen
        // window) retries a second later: now 100 gives 101.
        nextPresentation_ = now + attemptSpacing;
        // Without a desktop there is no window to refuse: only the state is kept.
        const std::optional<PopupScreen> screen = desktop_ ? desktop_->usableScreen() : PopupScreen{};
        if (!screen) return;
        const bool taken = !current_;
        if (taken) {
            current_ = queue_.next(now);
            if (!current_) return;
            // Kept out of the queue from now on, but written to the file only once seen.
            unsaved_ = true;
        }
        // An expired announcement is dropped unsaved, since dismiss clears unsaved_.
        if (!current_->valid(now)) {
            dismiss();
            return;
        }
        if (desktop_ && !panel_ && desktop_->makeNewsPanel) panel_ = desktop_->makeNewsPanel();
        updateContent(preferences);
        updateFrame(*screen, preferences);
        alpha_ = 1;
        if (panel_) {
            panel_->setOpacity(1);
            panel_->orderFront();
        }
        const Instant presented = presentationTime_ ? presentationTime_() : now;
        // The card never starts in the past: a presentation time of 99.5 at now 100 gives 100.
        startedAt_ = std::max(presented, now);
        // Only a newly taken announcement triggers onPresent, never one presented again.
        if (taken && onPresent_) onPresent_();
        return;
    }

    // Seen once it has been on screen for its full time.
    if (!(now - *startedAt_ < NewsTiming::duration)) remember();
    const bool animated = preferences.popupAnimation && !(reduceMotion && reduceMotion());
    const double opacity = NewsTiming::opacity(*startedAt_, now, animated);
    if (opacity <= 0) {
        dismiss();
        return;
    }
    // An unset renderedPreferences_ always differs, so the first tick after presenting renders.
    if (renderedPreferences_ != preferences && current_) updateContent(preferences);
    if (desktop_ && desktop_->popupScreen)
        if (auto screen = desktop_->popupScreen()) updateFrame(*screen, preferences);
    alpha_ = opacity;
    if (panel_) panel_->setOpacity(opacity);
}

Instant NewsPopupController::nextChange(Instant now, const Preferences& preferences) const {
    if (!startedAt_) {
        if (!current_ && !queue_.hasPending()) return distantFuture;
        return std::max(now, nextPresentation_);
    }
    const Instant fade = *startedAt_ + NewsTiming::duration;
    // A tick is due at once at or past the end of the full time, where it remembers and may
    // dismiss.
    if (now < *startedAt_ || !(now < fade)) return now;
    if (renderedPreferences_ != preferences && current_) return now;
    // The frame last given is compared with the placement on the current screen; a difference
    // needs a tick now.
    if (panel_ && desktop_ && desktop_->popupScreen)
        if (const auto screen = desktop_->popupScreen(); screen && frame_ != frameOn(*screen, preferences))
            return now;
    return fade;
}

void NewsPopupController::updateContent(const Preferences& preferences) {
    renderedPreferences_ = preferences;
    if (!panel_ || !current_) return;
    auto desktop = desktop_;
    // The callbacks hold their own copies of the announcement and desktop, so they still work
    // after dismiss resets current_ or setDesktop replaces desktop_.
    const DesktopNews news = *current_;
    // Closing the card or opening its article tells that it was seen.
    panel_->setContent(NewsCard{news, preferences,
                                [this] {
                                    // remember must come before dismiss: dismiss clears unsaved_,
                                    // and in the other order nothing would be written.
                                    remember();
                                    dismiss();
                                },
                                [this, desktop, news] {
                                    remember();
                                    if (desktop->openNews) desktop->openNews(news);
                                    dismiss();
                                }});
}

void NewsPopupController::updateFrame(const PopupScreen& screen, const Preferences& preferences) {
    if (!panel_ || !desktop_) return;
    // Kept so nextChange can tell whether the card has to move.
    frame_ = frameOn(screen, preferences);
    panel_->setFrame(*frame_);
}

CardBounds NewsPopupController::frameOn(const PopupScreen& screen, const Preferences& preferences) const {
    // Expects desktop_ to be set; both callers check it first.
    return PricePopup::placement(screen.work, desktop_->occupied(), cardRows, preferences.compact,
                                 preferences.popupPosition == "bottom-right");
}

void NewsPopupController::remember() {
    if (!unsaved_) return;
    unsaved_ = false;
    saveQueue();
}

void NewsPopupController::dismiss() {
    // An announcement dismissed before it was seen is already out of the queue but not in the
    // file, so it shows again only after a restart.
    unsaved_ = false;
    startedAt_.reset();
    current_.reset();
    renderedPreferences_.reset();
    alpha_ = 0;
    frame_.reset();
    if (panel_) panel_->orderOut();
}

}  // namespace qv
