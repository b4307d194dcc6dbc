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

void NewsPopupController::restore() {
    try {
        auto text = PrivateFiles::read(storageURL_, storageLimit);
        if (!text) return;
        queue_ = NewsQueue::fromJson(json::parse(*text));
    } catch (const std::exception&) {
        // An unreadable or foreign file only means the queue starts empty; it is rewritten
        // with the next shown announcement.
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
            startedAt_.reset();
            alpha_ = 0;
        }
        return;
    }

    if (!startedAt_) {
        if (!current_ && !queue_.hasPending()) return;
        if (now < nextPresentation_) return;
        nextPresentation_ = now + attemptSpacing;
        if (canShow && !canShow()) return;
        const bool taken = !current_;
        if (taken) {
            current_ = queue_.next(now);
            if (!current_) return;
            saveQueue();
        }
        if (!current_->valid(now)) {
            dismiss();
            return;
        }
        renderedPreferences_ = preferences;
        alpha_ = 1;
        const Instant presented = presentationTime_ ? presentationTime_() : now;
        startedAt_ = std::max(presented, now);
        if (taken && onPresent_) onPresent_();
        return;
    }

    const bool animated = preferences.popupAnimation && !(reduceMotion && reduceMotion());
    const double opacity = NewsTiming::opacity(*startedAt_, now, animated);
    if (opacity <= 0) {
        dismiss();
        return;
    }
    if (renderedPreferences_ != preferences && current_) renderedPreferences_ = preferences;
    alpha_ = opacity;
}

void NewsPopupController::dismiss() {
    startedAt_.reset();
    current_.reset();
    renderedPreferences_.reset();
    alpha_ = 0;
}

}  // namespace qv
