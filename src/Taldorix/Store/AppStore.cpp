/*
 * Implements the store's facade over a private `State` held in `d_`. The constructor builds that
 * state and `load` wires the owned controllers and reads the preferences, so a new store has
 * settings but no ticks or network. `start`, which runs once, makes the market client and starts
 * the repeating tick, reachability and the first reconnect and snapshot; `shutdown` stops them
 * again. Every published setter goes through `publish` with its field's change signal. The
 * pipeline calls hand the store itself to the environment's pipeline.
 */
#include "Taldorix/Store/AppStore.h"

#include <QPointer>

#include "Platform/LoginStartup.h"
#include "Platform/Notifications.h"
#include "Platform/Reachability.h"
#include "Platform/UserDefaults.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Store/Publish.h"
#include "Taldorix/Store/StoreState.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv {

// `prayer`, `sounds` and `liveEvidence` read the moved-in `env`, not the parameter. A missing
// clock, defaults or pipeline is replaced here with a system clock, in-memory defaults and a
// default pipeline, so later code dereferences them without a check.
AppStore::State::State(StoreEnvironment environment)
    : env(std::move(environment)),
      prayer(env.folder),
      sounds(env.sounds.get(), env.resource),
      liveEvidence(env.folder) {
    if (!env.clock) env.clock = std::make_shared<SystemClock>();
    if (!env.defaults) env.defaults = std::make_shared<MemoryDefaults>();
    if (!env.pipeline) env.pipeline = std::make_shared<PricePipeline>();
}

AppStore::AppStore(StoreEnvironment environment, Options options, QObject* parent)
    : QObject(parent),
      d_(std::make_unique<State>(std::move(environment))) {
    // Loading happens inside the constructor; ticking and networking wait for `start()`.
    load(options);
}

AppStore::~AppStore() = default;

void AppStore::load(const Options& options) {
    auto& d = *d_;
    auto& env = d.env;
    // `now` is set from the clock at load, so `now()` has a value before the first tick.
    d.now = env.clock->now();
    d.catalog = env.catalog;
    // Uses the environment's updater when one is given; otherwise it makes one on the store's
    // clock.
    d.updater = env.updater ? env.updater : std::make_shared<UpdateManager>(*env.clock);
    d.popups = std::make_unique<PricePopupController>(*env.clock);
    d.popups->reduceMotion = env.reduceMotion;
    d.prayerPopups = std::make_unique<PrayerPopupController>(*env.clock);
    d.prayerPopups->reduceMotion = env.reduceMotion;
    // On each chime the sound plays and the popup is shown with the preferences as they are at
    // that moment, not as they were at load.
    connect(&d.prayer, &PrayerChime::chimed, this, [this](const PrayerMoment& moment) {
        playPrayerSound();
        d_->prayerPopups->present(moment, d_->preferences);
    });
    d.widgetPublisher = std::make_unique<NativeWidgetPublisher>(env.snapshotFile, env.reloadWidgets);

    // The login startup comes from the options first. Failing that, it is built over the
    // environment's defaults and login item, and it stays null when neither exists.
    auto loginStartup = options.loginStartup;
    if (!loginStartup && env.loginItem) loginStartup = std::make_shared<LoginStartup>(*env.defaults, *env.loginItem);
    d.settings =
        std::make_unique<SettingsSaver>(options.settingsURL ? *options.settingsURL : env.folder / "settings.json",
                                        env.catalog, std::move(loginStartup));
    connect(d.settings.get(), &SettingsSaver::errorChanged, this, &AppStore::settingsErrorChanged);
    connect(d.settings.get(), &SettingsSaver::startupWarningChanged, this, &AppStore::startupWarningChanged);
    // The preferences given in the options are passed to the saver when present; otherwise null is
    // passed and the settings file is read.
    d.preferences = d.settings->initial(options.preferences.get());

    WidgetFont::setFamily(d.preferences.font);
    WidgetFont::setLanguage(d.preferences.language);
    // With `connectServices` off, the calendar-widget flag keeps `State`'s initial value and no
    // calendar data is loaded.
    if (options.connectServices)
        d.calendarWidgetVisible = env.defaults->getBool(defaultsKey::calendarWidgetVisible).value_or(false);
    if (env.registerFonts) env.registerFonts();
    if (options.connectServices) loadCalendarData();
}

void AppStore::start() {
    auto& d = *d_;
    // A second call returns at once, so the timer, the network hookup and the first reconnect
    // happen only once.
    if (d.started) return;
    d.started = true;

    if (d.env.makeMarketAPI) {
        // A client that fails to build leaves its message as the status. The api stays as it was
        // and start carries on.
        try {
            d.api = d.env.makeMarketAPI();
        } catch (const std::exception& error) {
            setStatus(error.what());
        }
    }

    // The timer handle is the store's: destroying the store ends the ticks.
    d.timer = d.env.clock->repeat(
        tickInterval, [this](Instant date) { tick(date); }, [this](Instant date) { return nextTickWork(date); });

    // The connection is made before `start()`, so a change during startup is not missed. The
    // current value is then applied, and `setReachable` ignores it if nothing changed.
    if (d.env.network) {
        connect(d.env.network.get(), &Reachability::changed, this, [this](bool value) { setReachable(value); });
        d.env.network->start();
        setReachable(d.env.network->reachable());
    }

    // This first call to `newsPopups()` creates the news controller, which then restores its state
    // before the first reconnect. The snapshot is published with `force` set.
    newsPopups().restore();
    reconnect();
    d.updater->start(d.preferences.autoUpdate);
    synchronizeStartup(false);
    publishSnapshot(true);
}

// Only a real change reconnects: false then false is a no-op, while false then true reconnects
// once.
void AppStore::setReachable(bool value) {
    if (value == d_->reachable) return;
    d_->reachable = value;
    reconnect();
}

// A last tick runs at the clock's current time before the store is flagged as suspended. Card
// pulses are then cleared, and the reconnect comes after the flag is set.
void AppStore::suspend() {
    tick(d_->env.clock->now());
    d_->suspended = true;
    d_->cardPulses = CardPulses();
    reconnect();
}

// Catches up with one tick before clearing the flag, then reconnects.
void AppStore::resume() {
    tick(d_->env.clock->now());
    d_->suspended = false;
    reconnect();
}

// Polls are cancelled before the popups are dismissed. Resetting the timer handle ends the ticks
// before the stream, sounds, network and updater are stopped.
void AppStore::shutdown() {
    auto& d = *d_;
    d.env.pipeline->cancelPolls();
    newsPopups().dismiss();
    d.popups->dismiss();
    d.prayerPopups->dismiss();
    d.timer.reset();
    d.env.pipeline->cancelStream();
    d.sounds.stopAll();
    if (d.env.network) d.env.network->stop();
    d.updater->stop();
}

void AppStore::reconnect() { d_->env.pipeline->reconnect(*this); }
void AppStore::pollRates(Instant at) { d_->env.pipeline->pollRates(*this, at); }
void AppStore::pollNews(Instant at) { d_->env.pipeline->pollNews(*this, at); }

// The publisher receives `force` and a writer. The writer builds the snapshot only when it is
// called with the target file.
void AppStore::publishSnapshot(bool force) {
    d_->widgetPublisher->publish(
        d_->now, [this](const std::filesystem::path& file) { widgetSnapshot().save(file); }, force);
}

NewsPopupController& AppStore::newsPopups() {
    auto& d = *d_;
    // The controller is made on first use. The sound callback holds a `QPointer`, so it does
    // nothing once the store is destroyed, and the time source holds its own copy of the clock
    // pointer.
    if (!d.newsPopups) {
        QPointer<AppStore> self(this);
        auto clock = d.env.clock;
        d.newsPopups = std::make_unique<NewsPopupController>(
            d.env.folder / "news-seen.json", [clock] { return clock->now(); },
            [self] {
                if (self) self->playNewsSound();
            });
        d.newsPopups->reduceMotion = d.env.reduceMotion;
        // In a moving market a price card is on screen nearly all the time: it keeps clear of
        // the news card so an announcement is seen whole.
        d.popups->keepClearOf = [&d] { return d.newsPopups ? d.newsPopups->shownFrame() : std::nullopt; };
    }
    return *d.newsPopups;
}

// Published fields.
const Preferences& AppStore::preferences() const { return d_->preferences; }
const MarketState& AppStore::market() const { return d_->market; }
const MovementHighlights& AppStore::movementHighlights() const { return d_->movementHighlights; }
bool AppStore::connected() const { return d_->connected; }
bool AppStore::refreshing() const { return d_->refreshing; }
const std::string& AppStore::status() const { return d_->status; }
// These two values live in the `SettingsSaver`, not in `State`. Its change signals are forwarded
// by the connections made in `load`.
const std::string& AppStore::settingsError() const { return d_->settings->error(); }
const std::string& AppStore::startupWarning() const { return d_->settings->startupWarning(); }
const CalendarNotes& AppStore::calendarNotes() const { return d_->calendarNotes; }
const std::string& AppStore::notesError() const { return d_->notesError; }
bool AppStore::visible() const { return d_->visible; }
bool AppStore::calendarWidgetVisible() const { return d_->calendarWidgetVisible; }
Instant AppStore::now() const { return d_->now; }
const std::vector<Asset>& AppStore::catalog() const { return d_->catalog; }

void AppStore::setConnected(bool value) { publish(*this, d_->connected, value, &AppStore::connectedChanged); }
void AppStore::setRefreshing(bool value) { publish(*this, d_->refreshing, value, &AppStore::refreshingChanged); }
void AppStore::setStatus(std::string value) { publish(*this, d_->status, std::move(value), &AppStore::statusChanged); }
// Goes to the saver, whose `errorChanged` reaches `settingsErrorChanged`, instead of going through
// `publish`.
void AppStore::setSettingsError(std::string value) { d_->settings->setError(std::move(value)); }
void AppStore::setVisible(bool value) { publish(*this, d_->visible, value, &AppStore::visibleChanged); }
void AppStore::setCalendarWidgetVisible(bool value) {
    publish(*this, d_->calendarWidgetVisible, value, &AppStore::calendarWidgetVisibleChanged);
}
void AppStore::setCatalog(std::vector<Asset> value) {
    publish(*this, d_->catalog, std::move(value), &AppStore::catalogChanged);
}
void AppStore::setNotesError(std::string value) {
    publish(*this, d_->notesError, std::move(value), &AppStore::notesErrorChanged);
}
void AppStore::setCalendarNotes(CalendarNotes notes) {
    publish(*this, d_->calendarNotes, std::move(notes), &AppStore::calendarNotesChanged);
}
void AppStore::setNow(Instant value) { publish(*this, d_->now, value, &AppStore::nowChanged); }

// Other state.
const BadgePulses& AppStore::badgePulses() const { return d_->badgePulses; }
const CardPulses& AppStore::cardPulses() const { return d_->cardPulses; }
bool AppStore::suspended() const { return d_->suspended; }
bool AppStore::reachable() const { return d_->reachable; }
bool AppStore::notesReadFailed() const { return d_->notesReadFailed; }

UpdateManager& AppStore::updater() const { return *d_->updater; }
NativeWidgetPublisher& AppStore::widgetPublisher() const { return *d_->widgetPublisher; }
PricePopupController& AppStore::popups() const { return *d_->popups; }
PrayerPopupController& AppStore::prayerPopups() const { return *d_->prayerPopups; }
// Null until `start()` makes a client, or when the environment provides none.
market::MarketAPI* AppStore::api() const { return d_->api.get(); }
void AppStore::setApi(std::unique_ptr<market::MarketAPI> api) { d_->api = std::move(api); }

// Unlike `start()`, this does not catch: an error thrown while making the client reaches the
// caller.
std::unique_ptr<market::MarketAPI> AppStore::makeMarketAPI() const {
    return d_->env.makeMarketAPI ? d_->env.makeMarketAPI() : nullptr;
}

const Clock& AppStore::clock() const { return *d_->env.clock; }

}  // namespace qv
