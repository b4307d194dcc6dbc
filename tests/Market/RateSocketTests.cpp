/*
 * Exercises the client's market rate socket against a shared simulated market service, reached
 * through MarketAPI. Each test first shapes the service's stream with admin calls (`stream`,
 * `ticketFault`), then opens a socket, which fetches a ticket and connects, and drives its
 * coroutines to completion with `run`, `failure` or `runAll`. The service's session records, read
 * through `sessions`, show what the client actually sent: offered protocols, headers, assets and
 * its close code. The fixture resets the service before every test, so sessions and faults never
 * carry over between tests.
 */
#include <gmock/gmock.h>

#include <QElapsedTimer>

#include "Taldorix/Async/CancellationToken.h"
#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Market/RateSocket.h"
#include "TestSupport.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/MarketState.h"

using namespace qv::market;
using qv::Frame;
using qv::json::Json;
using qv::test::failure;
using qv::test::headerValue;
using qv::test::MarketSim;
using qv::test::run;
using qv::test::runAll;
using qv::test::spinUntil;
using qv::testsupport::TempFolder;

namespace {

using Socket = std::shared_ptr<RateSocket>;

// One service process is shared by all tests, while each test gets a fresh home folder and a new
// MarketAPI built on the service's options.
class RateSocketTest : public ::testing::Test {
protected:
    MarketSim& sim = MarketSim::shared();
    TempFolder home;
    std::unique_ptr<MarketAPI> api;

    void SetUp() override {
        // Clears the stream settings, faults and session records left by earlier tests before a
        // new client is built.
        sim.reset();
        auto options = sim.options(home.path() / "Taldorix");
        // Set below one second so a ping without an answer fails quickly; the ping test's 200 ms
        // pong delay stays well inside it.
        options.pongTimeoutMs = 600;
        api = std::make_unique<MarketAPI>(options);
    }

    // Settings apply to sessions opened after the call.
    void stream(Json settings) { sim.admin("/_sim/stream", settings); }

    Socket open(std::vector<std::string> assets = {"usd-irt", "gold-18k"}) {
        // Opening fetches a ticket and connects before returning, so a refused ticket or a bad
        // ticket answer surfaces here rather than at the first receive.
        return run(api->socket("vantiro", std::move(assets)));
    }

    // Wraps a single rule into the `rules` array the service expects; each call replaces the whole
    // fault set.
    void ticketFault(const Json& rule) {
        Json body;
        body["rules"] = Json::array({rule});
        sim.setFaults(body);
    }

    Json sessions() { return sim.admin("/_sim/stream/stats")["sessions"]; }

    // The close code the service got from the client in its latest session, once known.
    Json clientCloseCode() {
        // Stays null when the service never records a close code within the 5 second wait, because
        // the result of `spinUntil` is ignored.
        Json code;
        spinUntil([&] {
            auto list = sessions();
            if (list.empty()) return false;
            code = list.back()["client_close_code"];
            return !code.is_null();
        }, 5000);
        return code;
    }

    // A message of exactly `size` bytes holding a valid frame.
    static Json sized(int size, bool binary = false, int fragments = 1) {
        Json message;
        message["size"] = size;
        message["binary"] = binary;
        message["fragments"] = fragments;
        return message;
    }
};

// Answers false for a null pointer as well as for an error of another type, so `is<E>(noError)` is
// never true.
template <typename E>
bool is(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace

// The default assets give a two-item snapshot in the order they were requested; with `update_ms`
// at 100, an update follows soon after.
TEST_F(RateSocketTest, OpensWithTicketAndProofThenGivesTheSnapshotAndUpdates) {
    stream({{"update_ms", 100}});
    Socket socket = open();
    Frame snapshot = run(socket->receive());
    EXPECT_EQ(snapshot.type, "snapshot");
    EXPECT_EQ(snapshot.source, "vantiro");
    ASSERT_EQ(snapshot.items.size(), 2u);
    EXPECT_EQ(snapshot.items[0].id, "usd-irt");
    EXPECT_GT(snapshot.items[0].price.value_or(0), 0);
    EXPECT_EQ(run(socket->receive()).type, "update");
    EXPECT_EQ(socket->subprotocol(), "market.v1");

    auto session = sessions().back();
    EXPECT_EQ(session["target"], "/market/ws?source=vantiro");
    ASSERT_EQ(session["offered"].size(), 2u);
    EXPECT_EQ(session["offered"][0], "market.v1");
    // 43 characters is the unpadded base64url length of 32 bytes.
    EXPECT_THAT(session["offered"][1].get<std::string>(), ::testing::MatchesRegex("ticket\\.[A-Za-z0-9_-]{43}"));
    EXPECT_EQ(headerValue(session, "Sec-WebSocket-Protocol"), "market.v1, " + session["offered"][1].get<std::string>());
    // Opening carries a proof header but none of the per-request signing headers.
    EXPECT_FALSE(headerValue(session, "X-Widget-Proof").empty());
    for (const char* signedOnly : {"X-Widget-Device", "X-Widget-Time", "X-Widget-Nonce", "X-Widget-Signature"})
        EXPECT_EQ(headerValue(session, signedOnly), "") << signedOnly;
    EXPECT_EQ(session["assets"], Json({"usd-irt", "gold-18k"}));

    run(socket->close());
    EXPECT_TRUE(socket->isClosed());
    // 1001 is the WebSocket "going away" close code, which the client sends on its own close.
    EXPECT_EQ(clientCloseCode(), 1001);
    run(socket->close());  // already closed: returns at once
}

TEST_F(RateSocketTest, TicketAnswersAreCheckedBeforeAnyConnection) {
    // The ticket answer's URL must be exactly this scheme, host and path.
    const std::string good = "wss://" + sim.host() + "/market/ws";
    const std::string token(43, 'A');
    struct Case {
        std::string url;
        // Each case changes one thing from the accepted answer: a trailing slash, `localhost` in
        // place of the service host with the same port, another path, a query string, the https
        // scheme, a ticket one character short or long, or a final `+`, `/` or `=`, which are
        // outside the base64url alphabet.
        std::string ticket;
    } cases[] = {
        {good + "/", token},
        {"wss://localhost:" + sim.host().substr(sim.host().find(':') + 1) + "/market/ws", token},
        {"wss://" + sim.host() + "/market/stream", token},
        {good + "?source=vantiro", token},
        {"https://" + sim.host() + "/market/ws", token},
        {good, std::string(42, 'A')},
        {good, std::string(44, 'A')},
        {good, std::string(42, 'A') + "+"},
        {good, std::string(42, 'A') + "/"},
        {good, std::string(42, 'A') + "="},
    };
    for (const auto& c : cases) {
        Json data;
        data["ticket"] = c.ticket;
        data["url"] = c.url;
        // The fault rule replaces the ticket endpoint's body with this crafted answer.
        ticketFault({{"path", "/ws-ticket"}, {"body", Json({{"data", data}}).dump()}});
        auto error = failure(api->socket("vantiro", {"usd-irt"}));
        ASSERT_TRUE(is<ClientError>(error)) << c.url << " " << c.ticket;
        try {
            std::rethrow_exception(error);
        } catch (const ClientError& e) {
            // A bad ticket is reported as the same endpoint error as a bad URL.
            EXPECT_EQ(e.kind(), ClientError::Kind::endpoint);
            EXPECT_EQ(e.description(), "Invalid service address");
        }
    }
    // The bodies lack a ticket, lack a URL, or hold a number as the ticket; these are decode
    // errors, not endpoint errors.
    for (const char* body : {R"({"data":{"url":"x"}})", R"({"data":{"ticket":"x"}})", R"({"data":{"ticket":1,"url":"x"}})"}) {
        ticketFault({{"path", "/ws-ticket"}, {"body", body}});
        EXPECT_TRUE(is<qv::DecodeError>(failure(api->socket("vantiro", {"usd-irt"})))) << body;
    }
    // No case ever reached the socket endpoint.
    EXPECT_TRUE(sessions().empty());
}

TEST_F(RateSocketTest, RefusedTicketCarriesItsRetryAfter) {
    // `times` 1 limits the fault to one answer, which lets the later `open` succeed.
    ticketFault({{"path", "/ws-ticket"}, {"status", 429}, {"retry_after", "7"}, {"times", 1}});
    auto error = failure(api->socket("vantiro", {"usd-irt"}));
    ASSERT_TRUE(is<APIError>(error));
    try {
        std::rethrow_exception(error);
    } catch (const APIError& e) {
        EXPECT_EQ(e.status(), 429);
        EXPECT_EQ(e.path(), "/ws-ticket");
        // The header text "7" is read as a number of seconds.
        EXPECT_EQ(e.retryAfter(), 7);
    }
    EXPECT_TRUE(sessions().empty());
    // The next attempt takes a new ticket and connects.
    Socket socket = open();
    EXPECT_EQ(run(socket->receive()).type, "snapshot");
    run(socket->close());
}

TEST_F(RateSocketTest, AnyProtocolButTheDataProtocolEndsTheConnection) {
    struct Case {
        const char* chosen;
        // The service answers with a single chosen protocol; "market.v2" was never offered by the
        // client.
        bool closesWith1002;  // an offered protocol, or none, is answered by a closing frame
    } cases[] = {{"ticket", true}, {"", true}, {"market.v2", false}};
    for (const auto& c : cases) {
        stream({{"protocol", c.chosen}});
        Socket socket = open();
        auto error = failure(socket->receive());
        // Every wrong choice fails the first receive with a transport error.
        EXPECT_TRUE(is<TransportError>(error)) << c.chosen;
        if (c.closesWith1002) {
            EXPECT_EQ(clientCloseCode(), 1002) << c.chosen;
        }
        run(socket->close());
    }
}

TEST_F(RateSocketTest, MessagesUpToTheLimitAreDecodedLongerOnesNever) {
    struct Case {
        int size;
        bool binary;
        int fragments;
        bool accepted;
    } cases[] = {
        {131072, false, 1, true}, {131072, true, 1, true},  {131072, false, 3, true},
        {131073, false, 1, false}, {131073, true, 1, false}, {131073, false, 3, false},
    };
    for (const auto& c : cases) {
        // No snapshot and a ten-minute update interval make the scripted message the only thing
        // the first receive can get.
        stream({{"snapshot", false}, {"update_ms", 600000}, {"script", Json::array({sized(c.size, c.binary, c.fragments)})}});
        Socket socket = open();
        auto error = failure(socket->receive());
        if (c.accepted) {
            EXPECT_FALSE(error) << c.size << " " << c.binary << " " << c.fragments;
        } else {
            // An oversized message may be refused at the transport or by the client's own check;
            // either kind is accepted.
            EXPECT_TRUE(is<TransportError>(error) || is<ClientError>(error)) << c.size << " " << c.binary;
        }
        run(socket->close());
    }
}

TEST_F(RateSocketTest, TextAndDataMessagesGiveTheSameFrame) {
    Json frame = {{"type", "update"}, {"source", "vantiro"}, {"macos_version", "9.1.0"},
                  {"items", Json::array({Json{{"id", "usd-irt"}, {"price", 93000.5}, {"observed_at", "2025-01-02T03:04:05Z"}}})}};
    // The same frame is sent once as a text message and once as a binary message.
    stream({{"snapshot", false}, {"script", Json::array({Json{{"frame", frame}}, Json{{"frame", frame}, {"binary", true}}})}});
    Socket socket = open();
    Frame text = run(socket->receive());
    Frame data = run(socket->receive());
    EXPECT_EQ(text.items, data.items);
    EXPECT_EQ(text.macOSVersion, data.macOSVersion);
    EXPECT_EQ(text.macOSVersion, "9.1.0");
    EXPECT_EQ(text.items.at(0).price, 93000.5);
    run(socket->close());
}

TEST_F(RateSocketTest, MessagesThatAreNotFramesFailWithTheDecoderError) {
    // The cases are text that is not JSON, a JSON array, a frame without `type`, a numeric version
    // field and a string price.
    const Json cases[] = {
        {{"text", "not json"}},
        {{"text", "[]"}},
        {{"frame", {{"source", "vantiro"}, {"items", Json::array()}}}},
        {{"frame", {{"type", "update"}, {"source", "vantiro"}, {"items", Json::array()}, {"macos_version", 5}}}},
        {{"frame", {{"type", "update"}, {"source", "vantiro"}, {"items", Json::array({Json{{"id", "usd-irt"}, {"price", "1"}}})}}}},
    };
    for (const auto& message : cases) {
        stream({{"snapshot", false}, {"script", Json::array({message})}});
        Socket socket = open();
        EXPECT_TRUE(is<qv::DecodeError>(failure(socket->receive()))) << message.dump();
        run(socket->close());
    }
}

TEST_F(RateSocketTest, FramesThatArrivedBeforeTheServerClosedAreStillDelivered) {
    // Snapshot, one update and a normal close, all before the first receive.
    stream({{"update_ms", 600000}, {"script", Json::array({Json::object()})}, {"close_after_ms", 1}, {"close_code", 1000}});
    Socket socket = open();
    // Waits until the client has seen the server close before reading anything.
    ASSERT_TRUE(spinUntil([&] { return socket->isClosed(); }, 10000));
    EXPECT_EQ(run(socket->receive()).type, "snapshot");
    EXPECT_EQ(run(socket->receive()).type, "update");
    // Once the buffered frames are gone, the closed connection shows as a transport error.
    EXPECT_TRUE(is<TransportError>(failure(socket->receive())));
    run(socket->close());
}

TEST_F(RateSocketTest, PingCompletesWithItsPongAndWithoutOneEndsTheConnection) {
    // A pong 200 ms after the ping arrives within the 600 ms pong timeout set in `SetUp`.
    stream({{"pong_delay_ms", 200}});
    Socket socket = open();
    run(socket->ping());
    EXPECT_FALSE(socket->isClosed());
    run(socket->close());

    stream({{"answer_pings", false}, {"snapshot", false}});
    socket = open();
    // The ping and a pending receive run side by side; when no pong arrives within the timeout,
    // both fail and the client closes with 1001.
    auto outcomes = runAll<void>([&] {
        std::vector<QCoro::Task<void>> tasks;
        tasks.push_back(socket->ping());
        tasks.push_back([](Socket s) -> QCoro::Task<void> { co_await s->receive(); }(socket));
        return tasks;
    }());
    EXPECT_TRUE(is<TransportError>(outcomes[0]->error));
    EXPECT_TRUE(is<TransportError>(outcomes[1]->error));
    EXPECT_EQ(clientCloseCode(), 1001);
    run(socket->close());
}

TEST_F(RateSocketTest, CloseEndsAPendingReceiveAndEveryCallerReturns) {
    stream({{"snapshot", false}, {"update_ms", 600000}});
    Socket socket = open();
    auto waiting = std::make_shared<qv::test::Outcome<Frame>>();
    qv::test::collect(socket->receive(), waiting);
    // Waits until the service reports the session open, so the close really interrupts a live
    // receive.
    ASSERT_TRUE(spinUntil([&] { return !sessions().empty() && sessions().back()["open"] == true; }, 5000));
    // Two closes race; both must finish without error.
    auto closes = runAll<void>([&] {
        std::vector<QCoro::Task<void>> tasks;
        tasks.push_back(socket->close());
        tasks.push_back(socket->close());
        return tasks;
    }());
    EXPECT_FALSE(closes[0]->error);
    EXPECT_FALSE(closes[1]->error);
    ASSERT_TRUE(spinUntil([&] { return waiting->done; }, 5000));
    // The pending receive ends with some error; its kind is not checked.
    EXPECT_TRUE(waiting->error);
    EXPECT_TRUE(socket->isClosed());
    EXPECT_EQ(clientCloseCode(), 1001);
}

TEST_F(RateSocketTest, CancellingTheReceiverEndsTheConnectionWithGoingAway) {
    stream({{"snapshot", false}, {"update_ms", 600000}});
    Socket socket = open();
    qv::async::CancellationToken token;
    auto waiting = std::make_shared<qv::test::Outcome<Frame>>();
    qv::test::collect(socket->receive(token), waiting);
    ASSERT_TRUE(spinUntil([&] { return !sessions().empty() && sessions().back()["open"] == true; }, 5000));
    // Cancelling only the receive's token still closes the whole connection.
    token.cancel();
    ASSERT_TRUE(spinUntil([&] { return waiting->done; }, 5000));
    // The receive reports the cancellation itself, not a transport error.
    EXPECT_TRUE(is<qv::async::Cancelled>(waiting->error));
    EXPECT_EQ(clientCloseCode(), 1001);
    run(socket->close());
}

TEST_F(RateSocketTest, TheServerClosingOrRefusingEndsTheReceive) {
    // 1011 is the WebSocket server error close code.
    stream({{"snapshot", false}, {"close_after_ms", 100}, {"close_code", 1011}});
    Socket socket = open();
    auto error = failure(socket->receive());
    ASSERT_TRUE(is<TransportError>(error));
    run(socket->close());

    // A redirect of the opening request is never followed.
    stream({{"handshake_status", 302}, {"handshake_location", "wss://" + sim.host() + "/market/ws?source=bonbast"}});
    socket = open();
    EXPECT_TRUE(is<TransportError>(failure(socket->receive())));
    run(socket->close());
    // Only the original session and the 302 session exist; none was opened at the redirect's
    // location.
    EXPECT_EQ(sessions().size(), 2u);
    EXPECT_EQ(sessions().back()["status"], 302);
}
