#pragma once

// The one store of the application: every piece of live state (settings, quotes, motion
// records, notes, the clock), the services that act on it and the 0.04 s tick that drives
// polling, animation, reminders and chimes. Main thread only. Each published field has a
// change signal, emitted after every assignment. The windows see only this facade; behind it
// the store owns its parts: SoundSchedule (which chime plays when), PrayerChime, SettingsSaver
// (the settings file, the save's error, the login item) and LiveEvidence.

#include <QObject>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/Instant.h"

namespace qv {

struct Asset;
struct BadgePulses;
struct CalendarNote;
struct CalendarNotes;
struct CardPulses;
struct Frame;
struct MarketState;
struct Preferences;
struct Rate;
struct StoreEnvironment;
struct WidgetSnapshot;
class Clock;
class LoginStartup;
class MovementHighlights;
class NativeWidgetPublisher;
class NewsPopupController;
class PrayerPopupController;
class PricePopupController;
class UpdateManager;

namespace market {
class MarketAPI;
}

class AppStore : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::shared_ptr<const Preferences> preferences;  // absent: read the settings file
        bool connectServices = true;  // read the calendar-widget default and the calendar data
        std::optional<std::filesystem::path> settingsURL;  // default: "settings.json" in the folder
        std::shared_ptr<LoginStartup> loginStartup;        // default: over the environment's login item
    };

    static constexpr double tickInterval = 0.04;
    static constexpr std::size_t settingsLimit = 1 << 20;  // bytes read of "settings.json"

    AppStore(StoreEnvironment environment, Options options, QObject* parent = nullptr);
    ~AppStore() override;

    // Lifecycle.
    void start();
    void tick(Instant date);
    // The first moment from `date` on at which a tick has anything to do; the clock sleeps
    // through the ticks before it.
    Instant nextTickWork(Instant date) const;
    void suspend();
    void resume();
    void shutdown();

    // The live pipeline (the default one does nothing).
    void reconnect();
    void pollRates(Instant at);
    void pollNews(Instant at);

    // Frames: throws MarketError when the market state refuses the frame.
    void apply(const Frame& frame, const Preferences& p);
    double movementStrength(std::string_view id) const;

    // Services.
    void save(const Preferences& edited);
    std::string menuTitle() const;
    std::string quote(std::optional<double> price, std::string_view id) const;
    void copyPrice(std::string_view id) const;
    std::map<std::string, int> movements() const;
    WidgetSnapshot widgetSnapshot() const;
    void synchronizeStartup(bool explicitChange);
    void playNewsSound();
    void playPrayerSound();
    NewsPopupController& newsPopups();

    // Calendar: notes and the prayer chime.
    void loadCalendarData();
    void calendarTick(Instant date);
    bool persistNotes(const CalendarNotes& notes);
    // A new note, or the stored note of that id edited; refusals leave their message in
    // notesError. Delete writes even when the id is unknown; silence stops the note's
    // reminders and takes its shown notifications away.
    bool saveNote(const CalendarNote& note);
    void deleteNote(const std::string& id);
    bool silenceNote(const std::string& id);
    // Registers the reminders' category: a click opens the note, its action silences it;
    // titled in the interface language (again after the language changes).
    void registerReminderActions();

    // Published fields.
    const Preferences& preferences() const;
    const MarketState& market() const;
    const MovementHighlights& movementHighlights() const;
    bool connected() const;
    bool refreshing() const;
    const std::string& status() const;
    const std::string& settingsError() const;
    const std::string& startupWarning() const;
    const CalendarNotes& calendarNotes() const;
    const std::string& notesError() const;
    bool visible() const;
    bool calendarWidgetVisible() const;
    Instant now() const;
    const std::vector<Asset>& catalog() const;

    // Writers for the shell, the pipeline and the calendar windows.
    void setConnected(bool value);
    void setRefreshing(bool value);
    void setStatus(std::string value);
    void setSettingsError(std::string value);
    void setVisible(bool value);
    void setCalendarWidgetVisible(bool value);
    void setCatalog(std::vector<Asset> value);
    void setNotesError(std::string value);

    // Other state.
    const BadgePulses& badgePulses() const;
    const CardPulses& cardPulses() const;
    bool suspended() const;
    bool reachable() const;
    bool notesReadFailed() const;

    // Owned services.
    UpdateManager& updater() const;
    NativeWidgetPublisher& widgetPublisher() const;
    PricePopupController& popups() const;
    PrayerPopupController& prayerPopups() const;
    market::MarketAPI* api() const;
    void setApi(std::unique_ptr<market::MarketAPI> api);
    // A new market client from the environment (throws its identity error; null when the
    // environment makes none), and the store's clock, for the pipeline.
    std::unique_ptr<market::MarketAPI> makeMarketAPI() const;
    const Clock& clock() const;

signals:
    void preferencesChanged();
    void marketChanged();
    void movementHighlightsChanged();
    void connectedChanged();
    void refreshingChanged();
    void statusChanged();
    void settingsErrorChanged();
    void startupWarningChanged();
    void calendarNotesChanged();
    void notesErrorChanged();
    void visibleChanged();
    void calendarWidgetVisibleChanged();
    void nowChanged();
    void catalogChanged();

public:
    struct State;

private:
    void load(const Options& options);
    void setNow(Instant value);
    void setReachable(bool value);
    void reminderStep(Instant date);
    void reminderAnswered(const CalendarNote& note, Instant date, const std::string& requestId, bool delivered);
    std::vector<std::string> notifyThresholds(const std::map<std::string, int>& changes, const Preferences& p,
                                              const std::map<std::string, Rate>& previous);
    void publishSnapshot(bool force);
    void setCalendarNotes(CalendarNotes notes);

    std::unique_ptr<State> d_;
};

}  // namespace qv
