/*
 * Runs the market client against a simulated HTTPS service that the tests share; it is reset
 * before each test and steered by fault rules that change status, body, size, framing, delays and
 * the way connections close. The fixture builds clients on a temporary folder with a clock the
 * test can shift or freeze, so grant lifetimes and rate-limit back-offs can be stepped through
 * without waiting. Tests count the service's requests per path to check enrollment, renewal, retry
 * after a 401, back-off, size and time limits, certificate checks, cancellation, request shape,
 * and that no key material reaches logs or error texts.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtGlobal>

#include <sys/stat.h>

#include "Taldorix/Async/CancellationToken.h"
#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Market/MarketErrors.h"
#include "TestSupport.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/Errors.h"

using namespace qv::market;
using qv::json::Json;
using qv::test::failure;
using qv::test::headerValue;
using qv::test::MarketSim;
using qv::test::run;
using qv::test::runAll;
using qv::testsupport::TempFolder;
namespace fs = std::filesystem;

namespace {

// Wall-clock seconds since the epoch at millisecond resolution, the scale the client's clock
// option uses.
double realNow() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

// Shares one simulator across tests; SetUp resets it, so request counts start from zero in each
// test.
class MarketClientTest : public ::testing::Test {
protected:
    MarketSim& sim = MarketSim::shared();
    TempFolder home;
    fs::path folder = home.path() / "Taldorix";
    double clockOffset = 0;
    std::optional<double> frozenAt;  // the client's clock stands still at this time

    void SetUp() override { sim.reset(); }

    std::unique_ptr<MarketAPI> client() {
        auto options = sim.options(folder);
        // The clock is read at each call: a frozen time wins, otherwise real time plus
        // clockOffset, so changing clockOffset later moves the clock of a client already built.
        options.clock = [this] { return frozenAt ? *frozenAt : realNow() + clockOffset; };
        return std::make_unique<MarketAPI>(options);
    }

    // Every call asks for the same two assets, in this order.
    static QCoro::Task<Prices> prices(MarketAPI& api, qv::async::CancellationToken token = {}) {
        return api.prices("vantiro", {"usd-irt", "gold-18k"}, token);
    }

    // Replaces the simulator's fault rules; enroll_lifetime, when given, sets how many seconds
    // each new grant lasts.
    void faults(const Json& rules, std::optional<int> lifetime = std::nullopt) {
        Json body;
        body["rules"] = rules;
        if (lifetime) body["enroll_lifetime"] = *lifetime;
        sim.setFaults(body);
    }

    // The newest recorded request to the path, searched from the end; a null Json when none was
    // made.
    Json lastRequest(const std::string& path) {
        auto requests = sim.stats()["requests"];
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if ((*it)["path"] == path) return *it;
        return Json();
    }
};

// Turns a captured failure into the expected error type; a missing error, or one of another type,
// becomes a runtime_error whose text fails the test.
template <typename E>
E caught(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const E& e) {
        return e;
    } catch (const std::exception& other) {
        throw std::runtime_error(std::string("another error: ") + other.what());
    }
    throw std::runtime_error("no error");
}

// Header names in the order the request sent them; each header is recorded as a name and value
// pair.
std::vector<std::string> headerNames(const Json& request) {
    std::vector<std::string> names;
    for (const auto& pair : request["headers"]) names.push_back(pair[0].get<std::string>());
    return names;
}

}  // namespace

TEST_F(MarketClientTest, EnrollsOnFirstUseAndLaterClientsReuseTheSavedGrant) {
    auto api = client();
    EXPECT_FALSE(api->enrollment());
    // The first call runs /challenge and /enroll before /prices.
    Prices answer = run(prices(*api));
    ASSERT_EQ(answer.items.size(), 2u);
    EXPECT_EQ(answer.items[0].id, "usd-irt");
    EXPECT_EQ(answer.items[1].id, "gold-18k");
    EXPECT_GT(answer.items[0].price.value_or(0), 10000);
    ASSERT_TRUE(answer.catalog);
    EXPECT_FALSE(answer.catalog->empty());
    EXPECT_EQ(sim.count("/challenge"), 1);
    EXPECT_EQ(sim.count("/enroll"), 1);

    ASSERT_TRUE(api->enrollment());
    struct stat info {};
    ASSERT_EQ(::stat((folder / "enrollment-v2.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second client on the same folder starts from the saved grant, so it calls /prices without
    // a new challenge.
    auto restarted = client();
    EXPECT_EQ(restarted->enrollment(), api->enrollment());
    run(prices(*restarted));
    EXPECT_EQ(sim.count("/challenge"), 1);
    EXPECT_EQ(sim.count("/prices"), 2);
}

TEST_F(MarketClientTest, FiveConcurrentCallsShareOneEnrollment) {
    auto api = client();
    std::vector<QCoro::Task<Prices>> calls;
    // Five calls start together on one client before any of them has enrolled.
    for (int i = 0; i < 5; ++i) calls.push_back(prices(*api));
    for (auto& outcome : runAll(std::move(calls))) {
        EXPECT_FALSE(outcome->error);
        ASSERT_TRUE(outcome->value);
        EXPECT_EQ(outcome->value->items.size(), 2u);
    }
    EXPECT_EQ(sim.count("/challenge"), 1);
    EXPECT_EQ(sim.count("/enroll"), 1);
    EXPECT_EQ(sim.count("/prices"), 5);
}

TEST_F(MarketClientTest, RenewsAGrantWithinAnHourOfItsExpiry) {
    struct Case {
        int lifetime;
        int enrollments;
    } cases[] = {{3600, 2}, {3700, 1}};
    // Lifetime 3600: on the second call the grant has at most an hour left, so it is renewed (2
    // enrollments); with 3700 more than an hour is left and the grant is reused (1).
    for (const auto& c : cases) {
        sim.reset();
        faults(Json::array(), c.lifetime);
        TempFolder otherHome;
        // A fresh folder for each case, so no grant from the previous case is loaded; these
        // clients use the real clock.
        auto options = sim.options(otherHome.path());
        MarketAPI api(options);
        run(prices(api));
        run(prices(api));
        EXPECT_EQ(sim.count("/enroll"), c.enrollments) << "lifetime " << c.lifetime;
    }
}

TEST_F(MarketClientTest, AGrantMustExpireInTheFuture) {
    faults(Json::array(), 0);
    auto api = client();
    // A grant that expires at once is refused as an identity error and is not saved.
    auto error = caught<ClientError>(failure(prices(*api)));
    EXPECT_EQ(error.description(), "Invalid device enrollment");
    EXPECT_FALSE(fs::exists(folder / "enrollment-v2.json"));

    // Ten minutes ahead is accepted and saved, and the next call enrolls again.
    faults(Json::array(), 600);
    run(prices(*api));
    EXPECT_TRUE(fs::exists(folder / "enrollment-v2.json"));
    run(prices(*api));
    // Enrollments: the refused one, the 600-second one, and a renewal on the next call because 600
    // s is within the hour; /prices ran only twice since the first call failed before it.
    EXPECT_EQ(sim.count("/enroll"), 3);
    EXPECT_EQ(sim.count("/prices"), 2);
}

TEST_F(MarketClientTest, ChallengesThatAreNotTokensStopTheEnrollment) {
    // Challenges one character short or long, or holding a character outside the token set.
    for (std::string challenge : {std::string(42, 'a'), std::string(44, 'a'), std::string(42, 'a') + "+",
                                  std::string(42, 'a') + "/", std::string(42, 'a') + "="}) {
        faults(Json::array({{{"path", "/challenge"}, {"body", R"({"data":{"challenge":")" + challenge + R"("}})"}}}));
        auto api = client();
        auto error = caught<ClientError>(failure(prices(*api)));
        EXPECT_EQ(error.kind(), ClientError::Kind::identity) << challenge;
    }
    // A bad challenge stops the call before /enroll every time.
    EXPECT_EQ(sim.count("/enroll"), 0);
}

TEST_F(MarketClientTest, RetriesExactlyOnceAfterA401) {
    auto api = client();
    run(prices(*api));
    const auto first = api->enrollment();

    // One 401: the client re-enrolls and retries once, so /prices counts 3 (the first call, the
    // refusal and the retry) and a new grant replaces the old one.
    faults(Json::array({{{"path", "/prices"}, {"status", 401}, {"times", 1}}}));
    Prices answer = run(prices(*api));
    EXPECT_EQ(answer.items.size(), 2u);
    EXPECT_EQ(sim.count("/prices"), 3);
    EXPECT_EQ(sim.count("/enroll"), 2);
    EXPECT_NE(api->enrollment(), first);

    faults(Json::array({{{"path", "/prices"}, {"status", 401}}}));
    // A lasting 401 gets one re-enrollment and one retry, then reaches the caller: /prices 3 + 2 =
    // 5 and /enroll 3.
    auto error = caught<APIError>(failure(prices(*api)));
    EXPECT_EQ(error.status(), 401);
    EXPECT_EQ(error.path(), "/prices");
    EXPECT_EQ(sim.count("/prices"), 5);
    EXPECT_EQ(sim.count("/enroll"), 3);
}

TEST_F(MarketClientTest, ConcurrentCallsRefusedTogetherReenrollOnce) {
    auto api = client();
    run(prices(*api));
    // Three refusals for three concurrent calls; they share one re-enrollment, so /enroll counts
    // only 2 in all.
    faults(Json::array({{{"path", "/prices"}, {"status", 401}, {"times", 3}}}));
    std::vector<QCoro::Task<Prices>> calls;
    for (int i = 0; i < 3; ++i) calls.push_back(prices(*api));
    for (auto& outcome : runAll(std::move(calls))) EXPECT_FALSE(outcome->error);
    EXPECT_EQ(sim.count("/enroll"), 2);
}

TEST_F(MarketClientTest, ARevokedDeviceEnrollsAgain) {
    auto api = client();
    run(prices(*api));
    sim.revoke();
    run(prices(*api));
    EXPECT_EQ(sim.count("/enroll"), 2);
}

TEST_F(MarketClientTest, ARateLimitedEnrollmentBacksOffForItsRetryAfter) {
    auto api = client();
    // The first challenge alone is refused with a 30 s Retry-After.
    faults(Json::array({{{"path", "/challenge"}, {"status", 429}, {"retry_after", "30"}, {"times", 1}}}));
    auto error = caught<APIError>(failure(prices(*api)));
    EXPECT_EQ(error.status(), 429);
    EXPECT_EQ(error.path(), "/challenge");
    EXPECT_EQ(error.retryAfter(), 30);
    EXPECT_EQ(error.description(), "HTTP 429 \u00B7 /challenge");

    // 20 s later the client refuses by itself with what is left of the 30 s, just under 10 once
    // the calls' own time is counted, and without calling the service.
    clockOffset = 20;
    auto during = caught<APIError>(failure(prices(*api)));
    EXPECT_EQ(during.status(), 429);
    EXPECT_EQ(during.path(), "/challenge");
    EXPECT_GT(during.retryAfter(), 9);
    EXPECT_LE(during.retryAfter(), 10);
    EXPECT_EQ(sim.count("/challenge"), 1);
    EXPECT_EQ(sim.count("/prices"), 0);

    // Past the 30 s the challenge is tried again and succeeds.
    clockOffset = 31;
    run(prices(*api));
    EXPECT_EQ(sim.count("/challenge"), 2);
}

TEST_F(MarketClientTest, ARateLimitWithoutRetryAfterBacksOffOneSecond) {
    auto api = client();
    faults(Json::array({{{"path", "/enroll"}, {"status", 429}, {"times", 1}}}));
    // With no Retry-After the error reports 0, yet the client still holds back one second: at +0.5
    // s about half a second is left, and at +1.2 s it enrolls.
    EXPECT_EQ(caught<APIError>(failure(prices(*api))).retryAfter(), 0);
    clockOffset = 0.5;
    auto during = caught<APIError>(failure(prices(*api)));
    EXPECT_EQ(during.path(), "/enroll");
    EXPECT_GT(during.retryAfter(), 0);
    EXPECT_LE(during.retryAfter(), 0.6);
    clockOffset = 1.2;
    run(prices(*api));
    EXPECT_EQ(sim.count("/enroll"), 2);
}

TEST_F(MarketClientTest, OtherEnrollmentFailuresDoNotBackOff) {
    auto api = client();
    faults(Json::array({{{"path", "/enroll"}, {"status", 500}, {"times", 1}}}));
    EXPECT_EQ(caught<APIError>(failure(prices(*api))).status(), 500);
    // A 500 from /enroll leaves no back-off, so the next call enrolls at once.
    run(prices(*api));
    EXPECT_EQ(sim.count("/enroll"), 2);
}

TEST_F(MarketClientTest, EveryStatusButOkIsAnErrorWithItsRetryAfter) {
    // A date is counted from the client's clock, held still so that how long the calls take
    // does not matter.
    frozenAt = std::floor(realNow());
    auto api = client();
    run(prices(*api));
    // An HTTP date 90 s after the frozen time; flooring frozenAt keeps the date's whole seconds
    // exact, so the case expects exactly 90.
    const QString httpDate = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(*frozenAt) + 90, Qt::UTC)
                                 .toString("ddd, dd MMM yyyy HH:mm:ss 'GMT'");
    struct Case {
        int status;
        std::optional<std::string> retryAfter;
        double expected;
    } cases[] = {
        {503, "120", 120},   {503, "7200", 3600}, {503, std::nullopt, 0}, {429, "1.5", 1.5},
        {503, "soon", 0},    {503, "-5", 0},      {201, std::nullopt, 0}, {204, std::nullopt, 0},
        {404, std::nullopt, 0}, {503, httpDate.toStdString(), 90},
    };
    // Retry-After in seconds is capped at 3600, may carry a fraction, and counts as 0 when
    // missing, not a number or negative; 201, 204 and 404 are errors just like 503.
    for (const auto& c : cases) {
        Json rule = {{"path", "/prices"}, {"status", c.status}, {"times", 1}};
        if (c.retryAfter) rule["retry_after"] = *c.retryAfter;
        faults(Json::array({rule}));
        auto error = caught<APIError>(failure(prices(*api)));
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.path(), "/prices");
        EXPECT_DOUBLE_EQ(error.retryAfter(), c.expected) << c.retryAfter.value_or("none");
    }
}

TEST_F(MarketClientTest, RedirectsAreRefused) {
    auto api = client();
    run(prices(*api));
    // A redirect target on the same host, which the client must not follow.
    const std::string elsewhere = "https://" + sim.host() + "/api/v1/desktop/announcements";
    for (int status : {301, 302, 307, 308}) {
        faults(Json::array({{{"path", "/prices"}, {"status", status}, {"location", elsewhere}, {"times", 1}}}));
        auto error = caught<APIError>(failure(prices(*api)));
        EXPECT_EQ(error.status(), status);
    }
    // The target was never requested.
    EXPECT_EQ(sim.count("/announcements"), 0);
}

TEST_F(MarketClientTest, AnswersAreAcceptedUpTo256KiB) {
    auto api = client();
    run(prices(*api));
    for (bool chunked : {false, true}) {
        // 262144 bytes is exactly 256 KiB and is accepted with either framing; one byte more, or 5
        // MiB, is refused as an invalid response.
        faults(Json::array({{{"path", "/prices"}, {"size", 262144}, {"chunked", chunked}, {"times", 1}}}));
        EXPECT_EQ(run(prices(*api)).items.size(), 2u);
        for (int size : {262145, 5 * 1024 * 1024}) {
            faults(Json::array({{{"path", "/prices"}, {"size", size}, {"chunked", chunked}, {"times", 1}}}));
            EXPECT_EQ(caught<ClientError>(failure(prices(*api))).description(), "Invalid server response");
        }
    }
    // Without a length the download stops as soon as it passes the limit, not at its end.
    faults(Json::array({{{"path", "/prices"}, {"size", 262145}, {"chunked", true}, {"stall_ms", 5000}, {"times", 1}}}));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(caught<ClientError>(failure(prices(*api))).description(), "Invalid server response");
    // Well under the 5 s stall, so the read stopped once the body passed the limit.
    EXPECT_LT(clock.elapsed(), 2500);
}

TEST_F(MarketClientTest, AnswersThatAreNotTheEnvelopeFailToDecode) {
    auto api = client();
    run(prices(*api));
    // Not JSON, no data, data without items, a non-object, and a price given as a string.
    for (const char* body : {"not json", R"({"nodata":1})", R"({"data":{"catalog":[]}})", R"([1,2])",
                             R"({"data":{"items":[{"id":"usd-irt","price":"12"}]}})"}) {
        faults(Json::array({{{"path", "/prices"}, {"body", body}, {"times", 1}}}));
        EXPECT_THROW(run(prices(*api)), qv::DecodeError) << body;
    }
    faults(Json::array({{{"path", "/prices"}, {"malformed", true}, {"times", 1}}}));
    EXPECT_THROW(run(prices(*api)), qv::DecodeError);

    faults(Json::array({{{"path", "/prices"}, {"body", R"({"data":{"items":[],"catalog":null}})"}, {"times", 1}}}));
    // A null catalog decodes as absent.
    EXPECT_FALSE(run(prices(*api)).catalog);
}

TEST_F(MarketClientTest, RequestsCarryTheirHeadersInOrderAndSortedBodies) {
    auto api = client();
    run(api->prices("tgju", {"usd-irt"}));
    // The expected User-Agent carries the build version.
    const std::string agent = "Taldorix-macOS/" + qv::Build::version();

    auto challenge = lastRequest("/challenge");
    auto names = headerNames(challenge);
    EXPECT_THAT(names, ::testing::IsSupersetOf({"Content-Type", "Accept", "User-Agent"}));
    // The unsigned challenge carries none of the signing headers.
    for (const auto& name : names) EXPECT_EQ(name.rfind("X-Widget-", 0), std::string::npos) << name;
    EXPECT_EQ(headerValue(challenge, "User-Agent"), agent);
    EXPECT_EQ(headerValue(challenge, "Accept"), "application/json");

    auto signedCall = lastRequest("/prices");
    // The body's keys are sorted, assets before source.
    EXPECT_EQ(signedCall["body"], R"({"assets":["usd-irt"],"source":"tgju"})");
    names = headerNames(signedCall);
    std::vector<std::string> ours;
    // Keeps only the client's own headers, dropping any others in the request, so their order can
    // be checked.
    for (const auto& name : names)
        if (name == "Content-Type" || name == "Accept" || name == "User-Agent" || name.rfind("X-Widget-", 0) == 0)
            ours.push_back(name);
    EXPECT_THAT(ours, ::testing::ElementsAre("Content-Type", "Accept", "User-Agent", "X-Widget-Device", "X-Widget-Time",
                                             "X-Widget-Nonce", "X-Widget-Signature"));
    EXPECT_EQ(headerValue(signedCall, "X-Widget-Device"), api->enrollment()->deviceID);
    const std::string time = headerValue(signedCall, "X-Widget-Time");
    // X-Widget-Time is whole decimal seconds within 5 s of real time.
    EXPECT_TRUE(!time.empty() && time.find_first_not_of("0123456789") == std::string::npos) << time;
    EXPECT_NEAR(std::stod(time), realNow(), 5);
    EXPECT_TRUE(isToken(headerValue(signedCall, "X-Widget-Nonce")));

    // An empty asset list still sends an empty array.
    run(api->prices("vantiro", {}));
    EXPECT_EQ(lastRequest("/prices")["body"], R"({"assets":[],"source":"vantiro"})");
}

TEST_F(MarketClientTest, CertificatesAreChecked) {
    auto options = sim.options(folder);
    options.caFile.clear();  // the test authority is not trusted then
    MarketAPI untrusting(options);
    EXPECT_THROW(run(prices(untrusting)), TransportError);
    // Refused in the handshake, before any request reached /challenge.
    EXPECT_EQ(sim.count("/challenge"), 0);

    // The extra authority is the file's, read for each client: a client trusting the service
    // comes first, then one naming another authority is refused.
    MarketAPI trusting(sim.options(folder));
    run(prices(trusting));
    const auto system = QSslConfiguration::systemCaCertificates();
    ASSERT_FALSE(system.isEmpty());
    options = sim.options(folder);
    options.caFile = (home.path() / "other-authority.pem").string();
    // The file names the first system authority instead of the simulator's, and the client is
    // expected to be refused.
    std::ofstream(options.caFile) << system.first().toPem().toStdString();
    MarketAPI misled(options);
    EXPECT_THROW(run(prices(misled)), TransportError);

    options = sim.options(folder);
    options.host = "localhost:1";  // nothing listens there
    MarketAPI nowhere(options);
    EXPECT_THROW(run(prices(nowhere)), TransportError);

    // A host that cannot form an address fails as an endpoint error, not a transport error.
    options.host = "bad host name";
    MarketAPI malformed(options);
    EXPECT_EQ(caught<ClientError>(failure(prices(malformed))).kind(), ClientError::Kind::endpoint);
}

// Callers tell failures apart by the network layer's codes.
TEST_F(MarketClientTest, TransportFailuresCarryTheNetworkLayersCode) {
    // A first call enrolls on the shared folder, so the cases below fail on the transport, not
    // during enrollment.
    auto warmup = client();
    run(prices(*warmup));
    auto untrusted = sim.options(folder);
    untrusted.caFile.clear();
    auto nowhere = sim.options(folder);
    nowhere.host = "127.0.0.1:1";
    auto cut = sim.options(folder);
    // Each case pairs client options with fault rules and the QNetworkReply code the
    // TransportError must carry.
    struct Case {
        const char* name;
        MarketAPI::Options options;
        Json faults;
        int code;
    } cases[] = {
        {"untrusted certificate", untrusted, Json::array(), QNetworkReply::SslHandshakeFailedError},
        {"nothing listening", nowhere, Json::array(), QNetworkReply::ConnectionRefusedError},
        {"closed in the head", cut, Json::array({{{"path", "/prices"}, {"raw", "HTTP/1.1 200 OK\r\n"}, {"close", "tls"}}}),
         QNetworkReply::RemoteHostClosedError},
    };
    for (const auto& c : cases) {
        faults(c.faults);
        MarketAPI api(c.options);
        const auto error = caught<TransportError>(failure(prices(api)));
        EXPECT_EQ(error.code(), c.code) << c.name << ": " << error.what();
        // The error text is never empty.
        EXPECT_STRNE(error.what(), "") << c.name;
    }
}

TEST_F(MarketClientTest, CancellingEndsACallWithoutWaitingForTheService) {
    auto api = client();
    run(prices(*api));
    // Every /prices answer is held back 5 s.
    faults(Json::array({{{"path", "/prices"}, {"delay_ms", 5000}}}));
    qv::async::CancellationToken token;
    // Cancels after 50 ms; the call must end far sooner than the 5 s hold.
    QTimer::singleShot(50, [token] { token.cancel(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(run(prices(*api, token)), qv::async::Cancelled);
    EXPECT_LT(clock.elapsed(), 3000);

    // Dropping the client cancels what is in flight too.
    std::vector<QCoro::Task<Prices>> calls;
    calls.push_back(prices(*api));
    // Destroys the client while its call is in flight; the call ends with Cancelled.
    QTimer::singleShot(50, [&api] { api.reset(); });
    clock.restart();
    auto outcomes = runAll(std::move(calls));
    ASSERT_TRUE(outcomes[0]->error);
    EXPECT_THROW(std::rethrow_exception(outcomes[0]->error), qv::async::Cancelled);
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(MarketOptions, ComeFromTheEnvironment) {
    ::setenv("TALDORIX_MARKET_HOST", "127.0.0.1:4443", 1);
    ::setenv("TALDORIX_MARKET_CA_FILE", "/tmp/ca.pem", 1);
    ::setenv("XDG_DATA_HOME", "/tmp/data-home", 1);
    auto options = MarketAPI::Options::fromEnvironment();
    EXPECT_EQ(options.host, "127.0.0.1:4443");
    EXPECT_EQ(options.caFile, "/tmp/ca.pem");
    EXPECT_EQ(options.directory, fs::path("/tmp/data-home/Taldorix"));
    ::unsetenv("TALDORIX_MARKET_HOST");
    ::unsetenv("TALDORIX_MARKET_CA_FILE");
    ::setenv("XDG_DATA_HOME", "relative/path", 1);
    ::setenv("HOME", "/home/someone", 1);
    // A relative XDG_DATA_HOME is not used, so the directory falls back to HOME/.local/share.
    options = MarketAPI::Options::fromEnvironment();
    // Without the variables a host is still set and no authority file is named.
    EXPECT_FALSE(options.host.empty());
    EXPECT_TRUE(options.caFile.empty());
    EXPECT_EQ(options.directory, fs::path("/home/someone/.local/share/Taldorix"));
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(MarketClientTest, HistoryGivesDailyPricesOldestFirst) {
    auto api = client();
    // 1, 30 and 365 days, each answered with that many days in strictly rising date order.
    for (int days : {1, 30, 365}) {
        HistoryResponse answer = run(api->history("bonbast", "gold-18k", days));
        ASSERT_EQ(answer.days.size(), static_cast<std::size_t>(days));
        for (std::size_t i = 1; i < answer.days.size(); ++i) EXPECT_LT(answer.days[i - 1].date, answer.days[i].date);
        EXPECT_TRUE(answer.days.back().timestamp());
        EXPECT_GT(answer.days.back().price.value_or(0), 0);
    }
    // Body keys sorted: asset, days, source.
    EXPECT_EQ(lastRequest("/history")["body"], R"({"asset":"gold-18k","days":365,"source":"bonbast"})");
    // The same past every time.
    EXPECT_EQ(run(api->history("bonbast", "gold-18k", 30)).days.front(),
              run(api->history("bonbast", "gold-18k", 30)).days.front());
    // 366 days comes back as 400, and an unknown asset as 404.
    EXPECT_EQ(caught<APIError>(failure(api->history("bonbast", "gold-18k", 366))).status(), 400);
    EXPECT_EQ(caught<APIError>(failure(api->history("bonbast", "no-such-asset", 7))).status(), 404);
    faults(Json::array({{{"path", "/history"}, {"malformed", true}, {"times", 1}}}));
    EXPECT_THROW(run(api->history("bonbast", "gold-18k", 7)), qv::DecodeError);
}

TEST_F(MarketClientTest, AnnouncementsAreListedAndFetchedByCanonicalId) {
    auto api = client();
    // The listing request's body is an empty object.
    NewsResponse news = run(api->announcements());
    ASSERT_GE(news.items.size(), 3u);
    EXPECT_EQ(lastRequest("/announcements")["body"], "{}");
    const auto now = qv::Instant::fromUnix(realNow());
    int withBody = 0;
    for (const auto& item : news.items) {
        // Articles are fetched only for items that are valid now and have a body.
        if (!item.valid(now) || !item.hasBody) continue;
        ++withBody;
        qv::DesktopNewsArticle article = run(api->announcement(item.id));
        EXPECT_EQ(article.id, item.id);
        EXPECT_FALSE(article.body.empty());
        EXPECT_EQ(lastRequest("/announcement")["body"], R"({"id":")" + item.id + R"("})");
    }
    EXPECT_GE(withBody, 2);

    faults(Json::array({{{"path", "/announcements"}, {"malformed", true}, {"times", 1}}}));
    EXPECT_THROW(run(api->announcements()), qv::DecodeError);
}

TEST_F(MarketClientTest, ArticleIdsAndArticlesAreChecked) {
    auto api = client();
    const int before = sim.count("/announcement");
    // Ids must be canonical decimals: zero, a leading zero, a sign, letters, an empty or space-led
    // id and 2^64, one past the largest 64-bit unsigned value, are refused before any request.
    for (std::string id : {"0", "007", "+7", "-7", "7a", "", " 7", "18446744073709551616"}) {
        auto error = caught<ClientError>(failure(api->announcement(id)));
        EXPECT_EQ(error.description(), "Invalid server response") << id;
    }
    EXPECT_EQ(sim.count("/announcement"), before);
    // Refused before enrolling, so no challenge was made either.
    EXPECT_EQ(sim.count("/challenge"), 0);

    const std::string article = R"({"data":{"id":"102","title":"t","summary":"s","body":")";
    // An article must carry the id asked for, a non-empty title and a body of at most 20000
    // characters: 20000 passes and 20001 fails.
    struct Case {
        std::string body;
        bool ok;
    } cases[] = {
        {article + R"("}})", false},                          // another id than asked
        {R"({"data":{"id":"7","title":"t","summary":"s","body":""}})", true},
        {R"({"data":{"id":"7","title":"","summary":"s","body":""}})", false},
        {R"({"data":{"id":"7","title":"t","summary":"s","body":")" + std::string(20001, 'x') + R"("}})", false},
        {R"({"data":{"id":"7","title":"t","summary":"s","body":")" + std::string(20000, 'x') + R"("}})", true},
    };
    for (const auto& c : cases) {
        faults(Json::array({{{"path", "/announcement"}, {"body", c.body}, {"times", 1}}}));
        auto error = failure(api->announcement("7"));
        EXPECT_EQ(error == nullptr, c.ok) << c.body.substr(0, 80);
        if (error) {
            EXPECT_EQ(caught<ClientError>(error).kind(), ClientError::Kind::response);
        }
        // The request names the asked id, whatever the answer holds.
        EXPECT_EQ(lastRequest("/announcement")["body"], R"({"id":"7"})");
    }
    EXPECT_EQ(caught<APIError>(failure(api->announcement("999"))).status(), 404);
}

namespace {

// Where captureMessage collects Qt log messages while the test runs; null otherwise.
std::vector<std::string>* capturedMessages = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (capturedMessages) capturedMessages->push_back(text.toStdString());
}

}  // namespace

TEST_F(MarketClientTest, NoSecretReachesALogOrAnErrorText) {
    std::vector<std::string> texts;
    capturedMessages = &texts;
    // Routes all Qt log output to the capture; the previous handler is put back afterwards.
    auto previous = qInstallMessageHandler(captureMessage);

    auto api = client();
    run(prices(*api));
    faults(Json::array({{{"path", "/prices"}, {"status", 401}}}));
    // One failure from each kind of call, their texts added to the logged ones.
    for (auto error : {failure(prices(*api)), failure(api->announcement("x")), failure(api->history("x", "y", 1))}) {
        try {
            if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
            texts.push_back(e.what());
        }
    }
    sim.reset();
    // An enrollment refused with 401 adds its text as well.
    faults(Json::array({{{"path", "/enroll"}, {"status", 401}}}));
    auto fresh = client();
    try {
        run(prices(*fresh));
    } catch (const std::exception& e) {
        texts.push_back(e.what());
    }

    qInstallMessageHandler(previous);
    capturedMessages = nullptr;

    std::ifstream in(folder / "device-key-v2", std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    // The key file is 32 raw bytes; it is searched for raw, in hex and in base64, along with a
    // fixed message prefix.
    ASSERT_EQ(raw.str().size(), 32u);
    const std::vector<std::string> secrets = {
        raw.str(),
        QByteArray::fromStdString(raw.str()).toHex().toStdString(),
        QByteArray::fromStdString(raw.str()).toBase64().toStdString(),
        "QLV-DESKTOP",  // the start of every signed message
    };
    // At least one text was collected, so the search has something to check.
    ASSERT_FALSE(texts.empty());
    for (const auto& text : texts)
        for (const auto& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << text;
}

TEST_F(MarketClientTest, ASilentOrSlowServiceTimesOut) {
    // silent holds back the whole answer for 2 s.
    const Json silent = {{"path", "/prices"}, {"delay_ms", 2000}, {"times", 1}};
    // The status and part of the body arrive, then nothing more.
    const Json stalled = {{"path", "/prices"}, {"chunked", true}, {"stall_ms", 2000}, {"times", 1}};
    struct Case {
        int idleMs;
        int resourceMs;
        Json fault;
    } cases[] = {{300, 10000, silent}, {10000, 300, silent}, {300, 10000, stalled}, {10000, 300, stalled}};
    auto warmup = client();
    run(prices(*warmup));
    for (const auto& c : cases) {
        faults(Json::array({c.fault}));
        auto options = sim.options(folder);
        options.idleTimeoutMs = c.idleMs;
        options.resourceTimeoutMs = c.resourceMs;
        MarketAPI api(options);
        QElapsedTimer clock;
        clock.start();
        auto error = caught<TransportError>(failure(prices(api)));
        EXPECT_EQ(error.code(), QNetworkReply::TimeoutError) << error.what() << " " << c.fault.dump();
        EXPECT_LT(clock.elapsed(), 1800);
    }

    // A refusal is complete at its headers: a body that never ends changes nothing.
    faults(Json::array({{{"path", "/prices"}, {"status", 503}, {"retry_after", "60"}, {"chunked", true},
                         {"stall_ms", 5000}, {"times", 1}}}));
    auto options = sim.options(folder);
    options.idleTimeoutMs = 3000;
    MarketAPI api(options);
    QElapsedTimer clock;
    clock.start();
    auto refusal = caught<APIError>(failure(prices(api)));
    EXPECT_EQ(refusal.status(), 503);
    // The 503 and its Retry-After come back at once, though the body stalls for 5 s and the idle
    // limit is 3 s.
    EXPECT_EQ(refusal.retryAfter(), 60);
    EXPECT_LT(clock.elapsed(), 1800);
}

// A connection that closes before the answer is whole is a transport failure at once, not a
// wait for the idle limit, wherever the answer breaks off, whether the close comes with the
// last bytes or after them, and whether it is the call's first on its connection.
TEST_F(MarketClientTest, AnAnswerCutOffByACloseFailsAtOnce) {
    // Where an answer breaks off: before any byte, inside the head, and inside a body declared as
    // 40 bytes.
    const char* cuts[] = {"", "HTTP/1.1 200 OK\r\nContent-Le", "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"data\":"};
    auto warmup = client();
    run(prices(*warmup));
    struct Case {
        const char* cut;
        int closeMs;
        const char* how;
        bool fresh = false;  // no call before it on the same client
    } cases[] = {{cuts[0], 0, "notify"}, {cuts[1], 0, "notify"}, {cuts[1], 200, "notify"}, {cuts[2], 200, "notify"},
                 {cuts[1], 0, "abort"},  {cuts[1], 200, "abort"}, {cuts[1], 0, "half"},    {cuts[1], 200, "half"},
                 {cuts[0], 200, "half"}, {cuts[2], 200, "half"},  {cuts[2], 200, "abort"},
                 // close_notify alone, the TCP connection left open
                 {cuts[1], 0, "tls", true}, {cuts[1], 0, "tls"}, {cuts[1], 200, "tls", true}, {cuts[1], 200, "tls"},
                 {cuts[2], 200, "tls", true}, {cuts[2], 200, "tls"}, {cuts[0], 0, "tls"}, {cuts[0], 200, "tls", true}};
    // how names the simulator's way of closing, and closeMs is how long after the cut bytes the
    // close comes.
    for (const auto& [cut, closeMs, how, fresh] : cases) {
        SCOPED_TRACE(QByteArray(cut).replace("\r\n", "\\r\\n").toStdString() + " then a close (" + how + ") after " +
                     std::to_string(closeMs) + " ms" + (fresh ? " on a fresh client" : ""));
        auto options = sim.options(folder);
        // A 3 s idle limit: ending under 1.8 s shows that the close ended the call, not the timer.
        options.idleTimeoutMs = 3000;
        MarketAPI api(options);
        if (!fresh) {
            faults(Json::array());
            run(prices(api));  // a client that has called before (a pooled connection would be reused)
        }
        faults(Json::array({{{"path", "/prices"}, {"raw", cut}, {"delay_ms", closeMs}, {"close", how}}}));
        QElapsedTimer clock;
        clock.start();
        // Any transport failure except a timeout.
        auto error = caught<TransportError>(failure(prices(api)));
        EXPECT_NE(error.code(), QNetworkReply::TimeoutError) << error.what();
        EXPECT_LT(clock.elapsed(), 1800);
    }
}

// An answer without a length or chunks ends with its connection, however that ends.
TEST_F(MarketClientTest, AnAnswerWithoutALengthEndsWithTheConnection) {
    auto warmup = client();
    run(prices(*warmup));
    // No Content-Length and no chunking, so the body runs until the close.
    const char* answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"data\":{\"items\":[],\"catalog\":null}}";
    for (const char* how : {"notify", "tls", "half", "abort"}) {
        SCOPED_TRACE(how);
        auto options = sim.options(folder);
        options.idleTimeoutMs = 3000;
        MarketAPI api(options);
        faults(Json::array({{{"path", "/prices"}, {"raw", answer}, {"delay_ms", 200}, {"close", how}}}));
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(run(prices(api)).items.empty());
        EXPECT_LT(clock.elapsed(), 1800);
    }
}

// A head that is not HTTP, contradicts itself or passes 64 KiB is refused as it arrives,
// without waiting for the connection to end.
TEST_F(MarketClientTest, AMalformedOrOversizedHeadIsAnInvalidResponse) {
    auto warmup = client();
    run(prices(*warmup));
    // Not a status line, two lengths that disagree, an unsupported coding, and a head padded with
    // 70000 bytes, past 64 KiB (65536).
    const std::string heads[] = {
        "garbage\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n",
        "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(70000, 'x'),
    };
    for (const auto& head : heads) {
        SCOPED_TRACE(head.substr(0, 40));
        auto options = sim.options(folder);
        options.idleTimeoutMs = 3000;
        MarketAPI api(options);
        // The exchange is held 5 s, longer than the 3 s idle limit, so ending under 1.8 s shows
        // the head was refused as it arrived.
        faults(Json::array({{{"path", "/prices"}, {"raw", head}, {"delay_ms", 5000}}}));
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(caught<ClientError>(failure(prices(api))).kind(), ClientError::Kind::response);
        EXPECT_LT(clock.elapsed(), 1800);
    }
}

// The benchmark sets how often the service moves prices: every step moves every asset, and
// no price moves between steps.
TEST_F(MarketClientTest, TheServiceMovesPricesAtTheStepItIsGiven) {
    auto api = client();
    auto quotes = [&] {
        std::vector<std::optional<double>> out;
        for (const qv::Rate& rate : run(prices(*api)).items) out.push_back(rate.price);
        return out;
    };
    // 86400000 ms is one day, so no step falls in the next 300 ms.
    sim.admin("/_sim/stream", {{"step_ms", 86400000}});
    const auto still = quotes();
    // A predicate that never holds makes this a plain 300 ms wait.
    qv::test::spinUntil([] { return false; }, 300);
    EXPECT_EQ(quotes(), still);

    sim.admin("/_sim/stream", {{"step_ms", 100}});
    const auto before = quotes();
    // With 100 ms steps the quotes must change within 5 s.
    EXPECT_TRUE(qv::test::spinUntil([&] { return quotes() != before; }, 5000));
}
