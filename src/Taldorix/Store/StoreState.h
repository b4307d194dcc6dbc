/*
 * Holds every field of AppStore behind its d_ pointer and is shared by the store's source files.
 * It owns the environment of platform services and hooks, the preferences and market state, the
 * notes and the reminder gate, the popup controllers, the market client and the timer. The
 * calendar code reads and writes the notes fields in turn: reminderStep sets notesBusy and
 * nextNote, and reminderAnswered clears notesBusy.
 */
#pragma once

// The store's fields, shared by its source files only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Clock.h"
#include "Platform/NativeWidgetPublisher.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Popups/NewsPopupController.h"
#include "Taldorix/Popups/PrayerPopupController.h"
#include "Taldorix/Popups/PricePopupController.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Store/LiveEvidence.h"
#include "Taldorix/Store/PrayerChime.h"
#include "Taldorix/Store/PricePipeline.h"
#include "Taldorix/Store/SettingsSaver.h"
#include "Taldorix/Store/SoundSchedule.h"
#include "Taldorix/Store/StoreEnvironment.h"
#include "WidgetCore/BadgePulses.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/CalendarNotesFile.h"
#include "WidgetCore/CardPulses.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/MovementHighlights.h"
#include "WidgetCore/Preferences.h"

namespace qv {

struct AppStore::State {
    explicit State(StoreEnvironment environment);

    // Its service pointers can be empty, for example notifications, so callers check them before
    // use.
    StoreEnvironment env;

    Preferences preferences;
    MarketState market;
    MovementHighlights movementHighlights;
    BadgePulses badgePulses;
    CardPulses cardPulses;
    bool connected = false;
    bool refreshing = false;
    std::string status;
    std::unique_ptr<SettingsSaver> settings;

    CalendarNotes calendarNotes;
    std::string notesError;
    // Set once when the notes file fails to load. While it is set, every write and every reminder
    // is refused.
    bool notesReadFailed = false;
    // True while one posted reminder is still waiting for the service's answer.
    bool notesBusy = false;
    // The earliest time reminderStep looks again. Starting in the distant past makes the first
    // check run at once.
    Instant nextNote = distantPast;
    PrayerChime prayer;
    // Empty until loadCalendarData or persistNotes creates it.
    std::optional<CalendarNotesFile> notesFile;

    bool visible = false;
    bool calendarWidgetVisible = false;
    // The store's clock, moved by tick once a second, or on every tick while something animates.
    Instant now;

    std::shared_ptr<UpdateManager> updater;
    std::unique_ptr<PricePopupController> popups;
    std::unique_ptr<NewsPopupController> newsPopups;
    std::unique_ptr<PrayerPopupController> prayerPopups;
    std::unique_ptr<market::MarketAPI> api;
    std::unique_ptr<RepeatingTimer> timer;
    bool reachable = true;
    bool suspended = false;

    SoundSchedule sounds;
    LiveEvidence liveEvidence;

    bool started = false;
    std::unique_ptr<NativeWidgetPublisher> widgetPublisher;
    std::vector<Asset> catalog;
};

}  // namespace qv
