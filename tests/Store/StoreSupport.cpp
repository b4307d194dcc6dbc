/*
 * Builds the fixtures the store tests share: helpers that turn an id and price into a rate and a
 * list of rates into an update frame, and a harness that wires fake platform services into an
 * AppStore. environment() hands the store the shared fakes plus callbacks that write back into
 * harness fields (event log, counters, copied texts), so tests read what the store did from the
 * harness. make() rebuilds the store on each call, and applyPrices feeds it a frame stamped with
 * the fake clock's current time.
 */
#include "Store/StoreSupport.h"

#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Resources.h"

namespace qv::testsupport {

Rate quoteAt(const std::string& id, double price, Instant at, std::optional<double> toman) {
    // The observation time is the ISO 8601 text of `at`; the remaining fields are fixed, with
    // toman passed last.
    return Rate(id, price, iso8601::format(at, true), false, std::nullopt, std::nullopt, toman);
}

Frame frameOf(std::vector<Rate> items, std::string source) {
    // Every frame built here is of kind "update" with no fourth value.
    return Frame("update", std::move(source), std::move(items), std::nullopt);
}

std::vector<PrayerMoment> prayersOfNextDay(Instant from) {
    const auto city = PrayerTimes::city(PrayerTimes::defaultCityId);
    // One day ahead is from + 86400 seconds; when the default city cannot be found the result is
    // empty rather than an error.
    return city ? PrayerTimes::times(from + 86400, *city) : std::vector<PrayerMoment>{};
}

// The clock starts 0.25 s into a whole second, which TicksWithinOneSecondLeaveTheClock depends on.
// The login item, updater and pipeline take the same events log, and the updater reads clock; both
// events and clock are declared before them, so they exist when passed.
StoreHarness::StoreHarness()
    : clock(std::make_shared<FakeClock>(Instant::fromUnix(1'700'000'000.25))),
      sounds(std::make_shared<FakeSoundPlayer>()),
      notifications(std::make_shared<FakeNotifications>()),
      defaults(std::make_shared<MemoryDefaults>()),
      network(std::make_shared<FakeReachability>()),
      loginItem(std::make_shared<FakeLoginItem>(events)),
      updater(std::make_shared<RecordingUpdater>(*clock, events)),
      pipeline(std::make_shared<RecordingPipeline>(events)) {}

// Drops the store before the fakes and the temporary folder it was given are released.
StoreHarness::~StoreHarness() { store_.reset(); }

StoreEnvironment StoreHarness::environment() {
    StoreEnvironment env;
    env.clock = clock;
    env.sounds = sounds;
    env.notifications = notifications;
    env.defaults = defaults;
    env.network = network;
    env.loginItem = loginItem;
    env.updater = updater;
    env.pipeline = pipeline;
    env.folder = appFolder();
    env.snapshotFile = snapshotFile();
    // These callbacks capture this, so the environment must not outlive the harness.
    env.reloadWidgets = [this] {
        ++reloads;
        events.push_back("reload widgets");
    };
    env.catalog = Resources::catalog();
    env.resource = [](std::string_view name) { return std::filesystem::path("/sounds") / name; };
    // When failMarketClient is set the factory throws an identity ClientError; otherwise it
    // returns null and the store gets no market client.
    env.makeMarketAPI = [this]() -> std::unique_ptr<market::MarketAPI> {
        if (failMarketClient) throw market::ClientError::identity();
        return nullptr;
    };
    env.configureWindows = [this] { events.push_back("configure windows"); };
    env.registerFonts = [this] { ++fontRegistrations; };
    env.copyText = [this](const std::string& text) { copied.push_back(text); };
    env.reduceMotion = [this] { return reduceMotion; };
    return env;
}

AppStore& StoreHarness::make(std::optional<Preferences> preferences, bool connectServices) {
    AppStore::Options options;
    // Without preferences the option stays unset, which the header says makes the store read the
    // folder's settings file.
    if (preferences) options.preferences = std::make_shared<const Preferences>(*preferences);
    options.connectServices = connectServices;
    return make(std::move(options));
}

AppStore& StoreHarness::make(AppStore::Options options) {
    // The old store is destroyed before the new one is built over the same folder and fakes.
    store_.reset();
    store_ = std::make_unique<AppStore>(environment(), std::move(options));
    return *store_;
}

void StoreHarness::applyPrices(const std::vector<std::pair<std::string, double>>& prices) {
    std::vector<Rate> items;
    for (const auto& [id, price] : prices) {
        // For tether the given number becomes the toman value and the dollar price is fixed at
        // 1.0.
        if (id == "tether")
            items.push_back(quoteAt(id, 1.0, clock->now(), price));
        else
            items.push_back(quoteAt(id, price, clock->now()));
    }
    // Uses the store's current source and preferences, so make() must have been called first.
    store_->apply(frameOf(std::move(items), store_->preferences().source), store_->preferences());
}

}  // namespace qv::testsupport
