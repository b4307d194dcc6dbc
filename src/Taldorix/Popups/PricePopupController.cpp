#include "Taldorix/Popups/PricePopupController.h"

#include "Platform/Clock.h"
#include "WidgetCore/Preferences.h"

namespace qv {

PricePopupController::PricePopupController(const Clock& clock) : clock_(clock) {}

void PricePopupController::present(const std::vector<PopupQuote>& rows, const Preferences& preferences) {
    if (rows.empty()) return;
    if (!preferences.pricePopup || (canShow && !canShow())) {
        dismiss();
        return;
    }
    compact_ = preferences.compact;
    bottom_ = preferences.popupPosition == "bottom-right";
    const Instant now = clock_.now();
    // Duration and animation first, so the recording uses them.
    state_.displayDuration = PricePopup::lifetime(preferences.popupTiming);
    state_.animated = preferences.popupAnimation && !(reduceMotion && reduceMotion());
    state_.record(rows, now);
    state_.order(preferences.assets);
    showing_ = true;
}

void PricePopupController::dismiss() {
    state_.clear();
    showing_ = false;
}

void PricePopupController::tick(Instant date) {
    if (!showing_) return;
    state_.expire(date);
    if (state_.quotes().empty()) dismiss();
}

}  // namespace qv
