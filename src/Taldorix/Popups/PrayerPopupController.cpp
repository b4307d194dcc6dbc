#include "Taldorix/Popups/PrayerPopupController.h"

#include "Platform/Clock.h"
#include "WidgetCore/PopupTiming.h"

namespace qv {

PrayerPopupController::PrayerPopupController(const Clock& clock) : clock_(clock) {}

double PrayerPopupController::duration() { return PopupTiming::prayerDuration; }

void PrayerPopupController::present(const PrayerMoment& moment, const Preferences&) {
    if (canShow && !canShow()) return;
    dismiss();
    moment_ = moment;
    startedAt_ = clock_.now();
}

void PrayerPopupController::dismiss() {
    moment_.reset();
    startedAt_.reset();
}

}  // namespace qv
