/*
 * Drives an AppStore's market stream against the simulator through LiveHarness, mostly on the real
 * clock. Stream settings and fault rules script what the service does, and quietPrices makes the
 * price poll answer something the store ignores, so only the stream changes its state. The tests
 * read back the service's session records (client close codes, message and ping counts, how many
 * connections were open at once) and the back-off waits the harness recorded. They also read the
 * store's connected flag, status text and rates. Timing budgets allow for sanitizer builds.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include <QDateTime>
#include <QElapsedTimer>

#include "Live/LiveSupport.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/MarketState.h"

using qv::AppStore;
using qv::json::Json;
using qv::live::LiveHarness;

namespace {

// True only if every id has a rate whose price is above zero; a missing price counts as 0 and
// fails. An empty id list gives true.
bool priced(const AppStore& store, const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        auto rate = store.market().rates.find(id);
        if (rate == store.market().rates.end() || rate->second.price.value_or(0) <= 0) return false;
    }
    return true;
}

// The price poll answers with something it ignores, so only the stream moves the state.
Json quietPrices() { return {{"path", "/prices"}, {"malformed", true}}; }

// Whether the service saw the client close connection `index` (-1: the latest) with `code`;
// its side of the closing handshake may come a moment after the client's.
bool closedWith(LiveHarness& live, int index, int code) {
    // The check is polled for up to 5000 ms; a negative index selects the latest session the
    // service recorded.
    return live.waitFor([&] {
        Json sessions = live.sessions();
        if (sessions.empty()) return false;
        const Json& session = index < 0 ? sessions.back() : sessions.at(static_cast<std::size_t>(index));
        return session["client_close_code"] == code;
    }, 5000);
}

// The promise is two seconds; a sanitizer build runs everything some three times slower.
#ifdef __SANITIZE_ADDRESS__
constexpr int firstPricesMs = 6000;
#else
// The time budget in milliseconds for the first prices to arrive.
constexpr int firstPricesMs = 2000;
#endif

// rfind with a start position of 0 can only match at the start of text.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(LiveStream, PricesArriveWithinTwoSecondsAndTheEvidenceFileIsWrittenOnce) {
    LiveHarness live;
    // The service sends an update frame every 200 ms.
    live.stream({{"update_ms", 200}});
    std::filesystem::create_directories(live.base.appFolder());
    // A .verify-live-prices file holding one newline is put in the app folder before the store is
    // made; the evidence file is then expected below.
    std::ofstream(live.base.appFolder() / ".verify-live-prices").put('\n');
    AppStore& store = live.make();

    QElapsedTimer timer;
    timer.start();
    store.start();
    // These are the three assets that LiveHarness::settings watches.
    ASSERT_TRUE(live.waitFor([&] { return priced(store, {"usd-irt", "gold-18k", "tether"}); }, firstPricesMs));
    EXPECT_LT(timer.elapsed(), firstPricesMs);
    EXPECT_TRUE(store.connected());
    EXPECT_EQ(store.status(), "");

    // The evidence file's name carries the build version.
    const auto evidence = live.base.appFolder() / ("market-ready-" + qv::Build::version() + ".json");
    ASSERT_TRUE(std::filesystem::exists(evidence));
    const std::string first = readFile(evidence);
    Json written = qv::json::parse(first);
    EXPECT_EQ(written["priced_assets"], Json({"usd-irt", "gold-18k", "tether"}));
    EXPECT_EQ(written["source"], "vantiro");
    EXPECT_EQ(written["version"], qv::Build::version());
    EXPECT_TRUE(written["received_at"].is_number_float());
    // No space in the file: the JSON is written compactly.
    EXPECT_EQ(first.find(' '), std::string::npos);

    // Later frames of the same run leave it alone.
    auto messages = [&] {
        Json sessions = live.sessions();
        return sessions.empty() ? 0 : sessions.back()["messages"].get<int>();
    };
    // At least three messages in the latest session means later frames arrived after the file was
    // written.
    ASSERT_TRUE(live.waitFor([&] { return messages() >= 3; }, 5000));
    // Written once: the later frames' arrival times would differ.
    EXPECT_EQ(readFile(evidence), first);
}

TEST(LiveStream, RecoversAfterTheServiceStopsAndStartsWithTheBackOffWaits) {
    LiveHarness live;
    live.faults(Json::array({quietPrices()}));
    AppStore& store = live.make();
    store.start();
    ASSERT_TRUE(live.waitFor([&] { return store.connected(); }));

    live.sim->stop();
    // With the service stopped, retries fail and the recorded waits double: 1, 2, 4.
    ASSERT_TRUE(live.waitFor([&] { return live.waits->size() >= 3; }));
    EXPECT_FALSE(store.connected());
    EXPECT_TRUE(startsWith(store.status(), "Reconnecting \u00B7 ")) << store.status();
    EXPECT_EQ(std::vector<int>(live.waits->begin(), live.waits->begin() + 3), (std::vector<int>{1, 2, 4}));

    live.sim->start();  // a new process: the device enrolls again
    ASSERT_TRUE(live.waitFor([&] { return store.connected() && store.status().empty(); }, 15000));
    // The restarted service's records start fresh, so exactly one session means the store
    // connected once after the restart.
    EXPECT_EQ(live.sessions().size(), 1u);

    // One applied frame brings the next wait back to a second.
    live.waits->clear();
    // The waits are cleared and the service stopped again, so the first wait recorded shows where
    // the back-off restarted.
    live.sim->stop();
    ASSERT_TRUE(live.waitFor([&] { return !live.waits->empty(); }));
    EXPECT_EQ(live.waits->front(), 1);
}

TEST(LiveStream, AMissingPongEndsTheConnectionAndANewOneFollows) {
    // With keepalive pings every 0.3 s and a 300 ms pong timeout, an unanswered ping ends the
    // connection quickly.
    LiveHarness live({.keepaliveSeconds = 0.3, .pongTimeoutMs = 300});
    live.stream({{"answer_pings", false}});
    AppStore& store = live.make();
    store.start();
    ASSERT_TRUE(live.waitFor([&] { return live.sessions().size() >= 2; }));
    // The client closes the first connection with code 1001 after at least one ping, then a new
    // connection follows after a one-second wait; at most one was ever open at a time.
    EXPECT_TRUE(closedWith(live, 0, 1001));
    EXPECT_GE(live.sessions()[0]["pings"].get<int>(), 1);
    ASSERT_FALSE(live.waits->empty());
    EXPECT_EQ(live.waits->front(), 1);
    EXPECT_EQ(live.streamStats()["most_open"], 1);
}

TEST(LiveStream, AWrongSubprotocolIsClosedWith1002AndRetried) {
    LiveHarness live;
    // The service answers with the "ticket" subprotocol, which the client does not accept.
    live.stream({{"protocol", "ticket"}});
    live.faults(Json::array({quietPrices()}));
    AppStore& store = live.make();
    store.start();
    ASSERT_TRUE(live.waitFor([&] { return live.sessions().size() >= 2; }));
    // The client closes with 1002, gets no rates, and names the protocol it expected in the
    // status.
    EXPECT_TRUE(closedWith(live, 0, 1002));
    EXPECT_FALSE(store.connected());
    EXPECT_TRUE(store.market().rates.empty());
    EXPECT_EQ(store.status(), "Reconnecting \u00B7 The server chose another protocol than market.v1.");
}

TEST(LiveStream, RetryAfterIsWaitedInFullAndKeptUntilAFrameArrives) {
    LiveHarness live;
    // The first ticket request is refused with Retry-After 120 and the second fails with 503; the
    // third rule leaves the price poll quiet.
    live.faults(Json::array({Json{{"path", "/ws-ticket"}, {"status", 429}, {"retry_after", "120"}, {"times", 1}},
                             Json{{"path", "/ws-ticket"}, {"status", 503}, {"times", 1}}, quietPrices()}));
    AppStore& store = live.make();
    store.start();
    ASSERT_TRUE(live.waitFor([&] { return !live.waits->empty(); }));
    EXPECT_EQ(store.status(), "Reconnecting \u00B7 HTTP 429 \u00B7 /ws-ticket");
    ASSERT_TRUE(live.waitFor([&] { return store.connected(); }));
    // Both waits are 120: the 503 that follows keeps the Retry-After value because no frame came
    // in between. At the default 10 ms per second, each lasts 1.2 s of real time.
    EXPECT_EQ(*live.waits, (std::vector<int>{120, 120}));
}

TEST(LiveStream, PersianStatusCarriesTheSameErrorText) {
    // msPerSecond 0 holds the wait, so the status is read before any retry can replace it.
    LiveHarness live({.msPerSecond = 0});
    live.faults(Json::array({Json{{"path", "/ws-ticket"}, {"status", 503}}, quietPrices()}));
    auto settings = LiveHarness::settings();
    settings.language = qv::Language::persian;
    AppStore& store = live.make(settings);
    store.start();
    ASSERT_TRUE(live.waitFor([&] { return !live.waits->empty(); }));
    // Only the prefix is translated; the HTTP code and path stay as in English.
    EXPECT_EQ(store.status(), "در حال اتصال مجدد \u00B7 HTTP 503 \u00B7 /ws-ticket");
}

TEST(LiveStream, AFrameTheMarketRefusesFailsTheConnectionAfterTheGoodOnes) {
    auto quote = [](const std::string& id, Json price, double ahead = 0) {
        // observed_at is the current UTC time plus ahead seconds, in ISO form with milliseconds.
        const auto at = QDateTime::currentDateTimeUtc().addMSecs(static_cast<qint64>(ahead * 1000));
        return Json{{"id", id}, {"price", price}, {"observed_at", at.toString(Qt::ISODateWithMs).toStdString()}};
    };
    auto frame = [](std::string type, std::string source, Json items) {
        return Json{{"frame", {{"type", type}, {"source", source}, {"items", items}}}};
    };
    Json seven = Json::array();
    // Seven quotes in one frame, which the "seven quotes" case expects to be refused.
    for (const char* id : {"usd-irt", "eur-irt", "gbp-irt", "aed-irt", "try-irt", "gold-18k", "coin-emami"})
        seven.push_back(quote(id, 1000));
    struct Case {
        const char* name;
        Json message;
        const char* error;
    } cases[] = {
        {"another source", frame("update", "tgju", Json::array()), "invalid price frame"},
        {"another type", frame("delta", "vantiro", Json::array()), "invalid price frame"},
        {"seven quotes", frame("update", "vantiro", seven), "invalid price frame"},
        {"a repeated id", frame("update", "vantiro", Json::array({quote("eur-irt", 1), quote("eur-irt", 1)})),
         "invalid price frame"},
        {"a negative price", frame("update", "vantiro", Json::array({quote("usd-irt", -5)})), "invalid rate"},
        {"a time too far ahead", frame("update", "vantiro", Json::array({quote("usd-irt", 90000, 120)})),
         "invalid rate"},
    };
    // Waits are held, so each case ends with the first recorded wait and no retry.
    LiveHarness live({.msPerSecond = 0});
    live.faults(Json::array({quietPrices()}));
    AppStore& store = live.make();
    bool started = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case scripts the single message the next connection will receive.
        live.stream({{"script", Json::array({c.message})}});
        live.waits->clear();
        // The first case starts the store, and each later case reconnects the same one.
        started ? store.reconnect() : store.start();
        started = true;
        ASSERT_TRUE(live.waitFor([&] { return !live.waits->empty(); }));
        EXPECT_TRUE(priced(store, {"usd-irt", "gold-18k"}));  // the snapshot before it
        EXPECT_FALSE(store.connected());
        // The error text depends on the case: a frame-level fault gives "invalid price frame",
        // while a bad quote gives "invalid rate".
        EXPECT_EQ(store.status(), std::string("Reconnecting \u00B7 ") + c.error);
        EXPECT_TRUE(closedWith(live, -1, 1001));
        // The first wait after a refused frame is one second.
        EXPECT_EQ(live.waits->front(), 1);
    }
}

TEST(LiveStream, QuickReconnectsNeverLeaveTwoConnectionsOpen) {
    LiveHarness live;
    live.faults(Json::array({quietPrices()}));
    AppStore& store = live.make();
    store.start();
    ASSERT_TRUE(live.waitFor([&] { return store.connected(); }));
    for (int i = 0; i < 3; ++i) {
        // Each reconnect drops the connection at once, before the next one is made.
        store.reconnect();
        EXPECT_FALSE(store.connected());
    }
    ASSERT_TRUE(live.waitFor([&] { return store.connected(); }));
    // Settle, then look at every connection the service saw.
    live.waitFor([] { return false; }, 300);
    Json stats = live.streamStats();
    // No two connections were ever open together, and exactly one is open at the end.
    EXPECT_EQ(stats["most_open"], 1);
    Json sessions = stats["sessions"];
    ASSERT_GE(sessions.size(), 2u);
    int open = 0;
    for (const auto& session : sessions) open += session["open"].get<bool>() ? 1 : 0;
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(closedWith(live, 0, 1001));
}

TEST(LiveStream, LosingTheNetworkStopsTheStreamAndRegainingItStartsIt) {
    LiveHarness live;
    live.faults(Json::array({quietPrices()}));
    AppStore& store = live.make();
    store.start();
    ASSERT_TRUE(live.waitFor([&] { return store.connected(); }));
    const int tickets = live.streamStats()["tickets"];

    // With the network off, the client closes its connection with 1001 and asks for no new ticket
    // during the next 300 ms.
    live.base.network->set(false);
    ASSERT_TRUE(closedWith(live, 0, 1001));
    live.waitFor([] { return false; }, 300);
    EXPECT_EQ(live.streamStats()["tickets"], tickets);
    EXPECT_FALSE(store.connected());
    // The status stays empty while offline, with no reconnecting message.
    EXPECT_EQ(store.status(), "");

    live.base.network->set(true);
    ASSERT_TRUE(live.waitFor([&] { return store.connected(); }));
    // Regaining the network takes exactly one new ticket.
    EXPECT_EQ(live.streamStats()["tickets"], tickets + 1);
}

TEST(LiveStream, AnAnnouncedVersionReachesTheUpdater) {
    LiveHarness live;
    live.faults(Json::array({quietPrices()}));
    AppStore& store = live.make();
    store.start();
    ASSERT_TRUE(live.waitFor([&] { return store.connected(); }));
    // The simulator pushes a version announcement over the open stream.
    live.sim->admin("/_sim/stream/announce", {{"version", "99.0.0"}});
    ASSERT_TRUE(live.waitFor([&] {
        // The recording updater logs "check automatic" into base.events when it is asked to check.
        return std::count(live.base.events.begin(), live.base.events.end(), "check automatic") > 0;
    }));
}
