#pragma once

// The store's fields, shared by its source files only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Clock.h"
#include "Platform/LoginStartup.h"
#include "Platform/NativeWidgetPublisher.h"
#include "Platform/Sounds.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Popups/NewsPopupController.h"
#include "Taldorix/Popups/PrayerPopupController.h"
#include "Taldorix/Popups/PricePopupController.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Store/PricePipeline.h"
#include "Taldorix/Store/StoreEnvironment.h"
#include "WidgetCore/BadgePulses.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/CalendarNotesFile.h"
#include "WidgetCore/CardPulses.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/MovementHighlights.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/RateSoundBatch.h"

namespace qv {

struct AppStore::State {
    explicit State(StoreEnvironment environment);

    StoreEnvironment env;

    Preferences preferences;
    MarketState market;
    MovementHighlights movementHighlights;
    BadgePulses badgePulses;
    CardPulses cardPulses;
    bool connected = false;
    bool refreshing = false;
    std::string status;
    std::string settingsError;
    std::string startupWarning;
    std::shared_ptr<LoginStartup> loginStartup;

    CalendarNotes calendarNotes;
    std::string notesError;
    bool notesReadFailed = false;
    bool prayerReadFailed = false;
    bool notesBusy = false;
    std::map<std::string, std::string> prayerPlayed;
    Instant nextNote = distantPast;
    Instant prayerAudioUntil = distantPast;
    std::optional<CalendarNotesFile> notesFile;

    bool visible = false;
    bool calendarWidgetVisible = false;
    Instant now;

    std::shared_ptr<UpdateManager> updater;
    std::unique_ptr<PricePopupController> popups;
    std::unique_ptr<NewsPopupController> newsPopups;
    std::unique_ptr<PrayerPopupController> prayerPopups;
    Instant newsAudioUntil = distantPast;
    std::unique_ptr<market::MarketAPI> api;
    std::unique_ptr<RepeatingTimer> timer;
    bool reachable = true;
    bool suspended = false;

    std::shared_ptr<Sound> chime;
    std::shared_ptr<Sound> batchChime;
    std::shared_ptr<Sound> newsChime;
    std::shared_ptr<Sound> prayerChime;
    RateSoundBatch rateSound;

    bool started = false;
    bool liveEvidenceWritten = false;
    std::filesystem::path settingsURL;
    std::unique_ptr<NativeWidgetPublisher> widgetPublisher;
    std::vector<Asset> catalog;
};

}  // namespace qv
