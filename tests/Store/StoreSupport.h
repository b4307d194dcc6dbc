#pragma once

// A store on fake platform layers in a temporary application folder, with one event log
// that records the order of what the store asks of its neighbours.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Support/Fakes/FakeClock.h"
#include "Support/Fakes/FakeNotifications.h"
#include "Support/Fakes/FakeReachability.h"
#include "Support/Fakes/FakeSounds.h"
#include "Platform/LoginItem.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "Platform/UserDefaults.h"
#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Store/PricePipeline.h"
#include "Taldorix/Store/StoreEnvironment.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/PrayerTimes.h"
#include "WidgetCore/Preferences.h"
#include "Support/TempFolder.h"

namespace qv::testsupport {

using Events = std::vector<std::string>;

class FakeLoginItem final : public LoginItemService {
public:
    explicit FakeLoginItem(Events& events) : events_(events) {}
    LoginItemStatus current = LoginItemStatus::notRegistered;
    bool failRegistration = false;

    LoginItemStatus status() const override { return current; }
    void registerItem() override {
        events_.push_back("register");
        if (failRegistration) throw std::runtime_error("refused");
        current = LoginItemStatus::enabled;
    }
    void unregisterItem() override {
        events_.push_back("unregister");
        current = LoginItemStatus::notRegistered;
    }

private:
    Events& events_;
};

class RecordingUpdater final : public UpdateManager {
public:
    RecordingUpdater(const Clock& clock, Events& events) : UpdateManager(clock), events_(events) {}
    void start(bool automatic) override {
        UpdateManager::start(automatic);
        events_.push_back(automatic ? "updater start automatic" : "updater start manual");
    }
    void stop() override { events_.push_back("updater stop"); }
    void check(bool manual) override { events_.push_back(manual ? "check manual" : "check automatic"); }

private:
    Events& events_;
};

class RecordingPipeline final : public PricePipeline {
public:
    explicit RecordingPipeline(Events& events) : events_(events) {}
    int ratePolls = 0;
    int newsPolls = 0;
    Instant pollDue = distantFuture;  // what nextPoll answers
    void reconnect(AppStore&) override { events_.push_back("reconnect"); }
    void pollRates(AppStore&, Instant) override { ++ratePolls; }
    void pollNews(AppStore&, Instant) override { ++newsPolls; }
    Instant nextPoll(const AppStore&) const override { return pollDue; }
    void cancelPolls() override { events_.push_back("cancel polls"); }
    void cancelStream() override { events_.push_back("cancel stream"); }

private:
    Events& events_;
};

// A quote observed at `at`; tether's price is in dollars and its card value in toman.
Rate quoteAt(const std::string& id, double price, Instant at, std::optional<double> toman = std::nullopt);
Frame frameOf(std::vector<Rate> items, std::string source = "vantiro");
// The prayer times of the default city on the day after `from`.
std::vector<PrayerMoment> prayersOfNextDay(Instant from);

class StoreHarness {
public:
    StoreHarness();
    ~StoreHarness();

    TempFolder folder;
    Events events;
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<FakeSoundPlayer> sounds;
    std::shared_ptr<FakeNotifications> notifications;
    std::shared_ptr<MemoryDefaults> defaults;
    std::shared_ptr<FakeReachability> network;
    std::shared_ptr<FakeLoginItem> loginItem;
    std::shared_ptr<RecordingUpdater> updater;
    std::shared_ptr<RecordingPipeline> pipeline;
    int reloads = 0;
    int fontRegistrations = 0;
    std::vector<std::string> copied;
    bool failMarketClient = false;
    bool reduceMotion = false;

    std::filesystem::path appFolder() const { return folder.path() / "Taldorix"; }
    std::filesystem::path prayerStateFile() const { return appFolder() / "prayer-state-v1.json"; }
    std::filesystem::path snapshotFile() const { return folder.path() / "QuillavenWidgets" / "widget-snapshot-v1.json"; }

    StoreEnvironment environment();
    // A store with the given settings (none: read from the folder's settings file).
    AppStore& make(std::optional<Preferences> preferences = Preferences(), bool connectServices = true);
    AppStore& make(AppStore::Options options);
    AppStore& store() { return *store_; }

    // Moves the clock (and the store's timer, once started) forward.
    void advance(double seconds) { clock->advance(seconds); }
    // A price frame of the store's source, observed now.
    void applyPrices(const std::vector<std::pair<std::string, double>>& prices);

private:
    std::unique_ptr<AppStore> store_;
};

}  // namespace qv::testsupport
