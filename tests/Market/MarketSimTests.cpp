// The local market service is a server the client is tested against: it must itself refuse
// what the real service refuses. These tests speak to it directly, request by request.

#include <gmock/gmock.h>

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

#include "Taldorix/Market/Crypto.h"
#include "Taldorix/Market/DeviceKey.h"
#include "Taldorix/Market/DomainTags.h"
#include "Taldorix/Market/Enrollment.h"
#include "Taldorix/Market/Signing.h"
#include "TestSupport.h"
#include "WidgetCore/Json.h"

using namespace qv::market;
using qv::json::Json;
using qv::test::MarketSim;

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Result of one call: `status` is 0 when no HTTP status came back at all (an invalid attribute
// converts to 0), and `data` is filled only for a 200 answer.
struct Answer {
    int status = 0;
    Json data;
};

// Posts `body` to `path` under `/api/v1/desktop` on the service, then waits for the reply; the
// JSON content type is set before the caller's headers, so a caller passing `Content-Type`
// replaces it.
Answer post(MarketSim& sim, const std::string& path, const std::string& body, const Headers& headers = {}) {
    // Created on first use and reused by every later call; it is never deleted.
    static QNetworkAccessManager* network = new QNetworkAccessManager;
    QNetworkRequest request(QUrl(QString::fromStdString("https://" + sim.host() + "/api/v1/desktop" + path)));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // `setCaCertificates` replaces the default CA list, so only the service's own certificate
    // authority is trusted for this request.
    ssl.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(sim.caFile())));
    request.setSslConfiguration(ssl);
    request.setRawHeader("Content-Type", "application/json");
    for (const auto& [name, value] : headers)
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    QNetworkReply* reply = network->post(request, QByteArray::fromStdString(body));
    qv::test::spinUntil([reply] { return reply->isFinished(); }, 10000);
    Answer answer;
    // An invalid status attribute (for example, a connection that failed before any HTTP answer)
    // converts to 0 here.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only the `data` member of a 200 answer is kept; refusals leave `data` empty, so tests check
    // just `status` for them.
    if (answer.status == 200) answer.data = qv::json::parse(reply->readAll().toStdString())["data"];
    // `deleteLater` hands the reply back to the event loop for deletion instead of deleting it
    // while its signals may still be pending.
    reply->deleteLater();
    return answer;
}

// Asks for a challenge bound to the PEM of `key`; it throws on any refusal so that a test that
// needs a challenge stops at the real cause.
std::string challengeFor(MarketSim& sim, const DeviceKey& key) {
    Json body = {{"public_key", key.publicKeyPem()}};
    Answer answer = post(sim, "/challenge", body.dump());
    if (answer.status != 200) throw std::runtime_error("no challenge");
    return answer.data["challenge"].get<std::string>();
}

// Returns the raw `Answer` so tests can check refused enrollments as well as granted ones.
Answer enroll(MarketSim& sim, const std::string& challenge, const std::string& signature) {
    Json body = {{"challenge", challenge}, {"signature", signature}};
    return post(sim, "/enroll", body.dump());
}

// The enrollment signature is the key's signature over `enrollmentMessage(challenge)`, in base64.
std::string enrollmentSignature(const DeviceKey& key, const std::string& challenge) {
    return crypto::base64(key.sign(enrollmentMessage(challenge)));
}

// A device id granted to `key`.
std::string enrolled(MarketSim& sim, const DeviceKey& key) {
    // Runs the full challenge-then-enroll exchange and throws if either step is refused.
    const std::string challenge = challengeFor(sim, key);
    Answer answer = enroll(sim, challenge, enrollmentSignature(key, challenge));
    if (answer.status != 200) throw std::runtime_error("no enrollment");
    return answer.data["device_id"].get<std::string>();
}

// Whole seconds since the epoch plus `offset`; for example, 1000 s with an offset of -240 gives
// "760", four minutes earlier.
std::string nowText(double offset = 0) {
    return std::to_string(static_cast<long long>(QDateTime::currentMSecsSinceEpoch() / 1000 + offset));
}

}  // namespace

TEST(MarketSimService, ChallengesAreBoundToOneKeyAndGoodForOneAttempt) {
    auto& sim = MarketSim::shared();
    sim.reset();
    const DeviceKey key = DeviceKey::generate();
    const DeviceKey other = DeviceKey::generate();

    // Signed by another key, then by the right one: the first attempt used the challenge up.
    std::string challenge = challengeFor(sim, key);
    // A signature by the wrong key is refused, and that failed attempt spends the challenge, which
    // is why the correct signature on the next line is refused too.
    EXPECT_EQ(enroll(sim, challenge, enrollmentSignature(other, challenge)).status, 401);
    EXPECT_EQ(enroll(sim, challenge, enrollmentSignature(key, challenge)).status, 401);

    // Signed under another purpose's tag.
    challenge = challengeFor(sim, key);
    // The request domain tag is prepended instead of the enrollment tag, so a signature made for
    // another purpose is refused.
    const std::string asRequest(std::string(tags::request) + challenge);
    EXPECT_EQ(enroll(sim, challenge, crypto::base64(key.sign(asRequest))).status, 401);

    challenge = challengeFor(sim, key);
    Answer granted = enroll(sim, challenge, enrollmentSignature(key, challenge));
    ASSERT_EQ(granted.status, 200);
    EXPECT_TRUE(isToken(granted.data["device_id"].get<std::string>()));
    // The grant must expire later than the current time.
    EXPECT_GT(granted.data["expires_at"].get<long long>(), std::stoll(nowText()));
    // A challenge that has already granted a device cannot be used again.
    EXPECT_EQ(enroll(sim, challenge, enrollmentSignature(key, challenge)).status, 401);

    // A challenge the service never issued is refused even when it is signed correctly.
    EXPECT_EQ(enroll(sim, std::string(43, 'A'), enrollmentSignature(key, std::string(43, 'A'))).status, 401);
    // A public key that cannot be parsed is a bad request (400), not an authentication failure
    // (401).
    EXPECT_EQ(post(sim, "/challenge", R"({"public_key":"not a key"})").status, 400);
}

TEST(MarketSimService, SignedCallsAreCheckedForDeviceTimeNonceBodyAndPath) {
    auto& sim = MarketSim::shared();
    sim.reset();
    const DeviceKey key = DeviceKey::generate();
    const DeviceKey other = DeviceKey::generate();
    const std::string device = enrolled(sim, key);
    const std::string otherDevice = enrolled(sim, other);
    const std::string body = R"({"assets":["usd-irt"],"source":"vantiro"})";

    // The request always goes to `/prices`, and the signature is always made by `key` over `body`;
    // `signedPath`, `sentBody` and `deviceHeader` change what the server sees against what was
    // signed.
    struct Case {
        const char* name;
        std::string deviceHeader;
        double timeOffset;
        std::string signedPath;
        std::string sentBody;
        bool withSignature;
        int status;
    } cases[] = {
        {"valid", device, 0, "/prices", body, true, 200},
        {"time 4 minutes behind", device, -240, "/prices", body, true, 200},
        {"time 6 minutes behind", device, -360, "/prices", body, true, 401},
        {"time 6 minutes ahead", device, 360, "/prices", body, true, 401},
        {"body changed after signing", device, 0, "/prices", R"({"assets":["eur-irt"],"source":"vantiro"})", true, 401},
        {"signed for another path", device, 0, "/history", body, true, 401},
        {"another device's id", otherDevice, 0, "/prices", body, true, 401},
        {"an unknown device", std::string(43, 'd'), 0, "/prices", body, true, 401},
        {"no signature", device, 0, "/prices", body, false, 401},
    };
    // The rows expect four minutes of clock skew to be accepted and six minutes to be refused in
    // both directions, so the allowed window lies between those two.
    for (const auto& c : cases) {
        const std::string time = nowText(c.timeOffset);
        // Each row gets a fresh nonce, so a replay refusal cannot hide the fault that the row is
        // checking.
        const std::string nonce = crypto::base64Url(*crypto::randomBytes(32));
        Headers headers = {{"X-Widget-Device", c.deviceHeader}, {"X-Widget-Time", time}, {"X-Widget-Nonce", nonce}};
        if (c.withSignature)
            headers.emplace_back("X-Widget-Signature",
                                 crypto::base64(key.sign(requestMessage("/api/v1/desktop" + c.signedPath, time, nonce, body))));
        // The row name is printed with a failure to identify which case broke.
        EXPECT_EQ(post(sim, "/prices", c.sentBody, headers).status, c.status) << c.name;
    }
}

// One signed request is replayed with the same time, nonce and signature, first on the same device
// id and then on the key's second id.
TEST(MarketSimService, ANonceIsSpentForEveryGrantOfTheKey) {
    auto& sim = MarketSim::shared();
    sim.reset();
    const DeviceKey key = DeviceKey::generate();
    const std::string first = enrolled(sim, key);
    const std::string second = enrolled(sim, key);  // a renewal: the same key, a new id
    ASSERT_NE(first, second);

    const std::string body = "{}";
    const std::string time = nowText();
    const std::string nonce = crypto::base64Url(*crypto::randomBytes(32));
    const std::string signature =
        crypto::base64(key.sign(requestMessage("/api/v1/desktop/announcements", time, nonce, body)));
    auto replay = [&](const std::string& device) {
        return post(sim, "/announcements", body,
                    {{"X-Widget-Device", device}, {"X-Widget-Time", time}, {"X-Widget-Nonce", nonce},
                     {"X-Widget-Signature", signature}})
            .status;
    };
    // The first use is accepted, and a repeat on the same id is refused; the second id is also
    // refused, because the test expects spent nonces to be tracked per key rather than per device
    // id.
    EXPECT_EQ(replay(first), 200);
    EXPECT_EQ(replay(first), 401);
    EXPECT_EQ(replay(second), 401);
}

namespace {

// The same trust setup as `post`, for the raw TLS and WebSocket connections below.
QSslConfiguration trusting(MarketSim& sim) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(sim.caFile())));
    return ssl;
}

// Takes the digits after the last colon of `host()`, so it relies on the host being given in
// "name:port" form.
quint16 portOf(MarketSim& sim) {
    const std::string host = sim.host();
    return static_cast<quint16>(std::stoi(host.substr(host.rfind(':') + 1)));
}

}  // namespace

TEST(MarketSimServer, AHeadOverTheLimitIsRefusedEvenWhenComplete) {
    auto& sim = MarketSim::shared();
    sim.reset();
    // Unsigned, so a head that is read at all is refused with 401.
    EXPECT_EQ(post(sim, "/prices", "{}", {{"X-Padding", std::string(15000, 'a')}}).status, 401);
    EXPECT_EQ(post(sim, "/prices", "{}", {{"X-Padding", std::string(20000, 'a')}}).status, 431);
}

TEST(MarketSimServer, ARequestThatDoesNotArriveInTimeLosesTheConnection) {
    // `read_deadline_ms` is set to 300 only on this private instance.
    auto sim = MarketSim::launch();  // its own service: the short deadline touches nobody else
    sim->admin("/_sim/limits", {{"read_deadline_ms", 300}});
    // Each pass opens its own socket: first one that never sends anything, then one that sends an
    // incomplete head.
    for (bool trickle : {false, true}) {
        SCOPED_TRACE(trickle ? "a head sent a byte at a time" : "nothing sent");
        QSslSocket socket;
        socket.setSslConfiguration(trusting(*sim));
        socket.connectToHostEncrypted("127.0.0.1", portOf(*sim));
        ASSERT_TRUE(socket.waitForEncrypted(10000)) << socket.errorString().toStdString();
        QByteArray answer;
        QObject::connect(&socket, &QIODevice::readyRead, [&] { answer += socket.readAll(); });
        QTimer drip;
        // One byte every 50 ms keeps data arriving without ever finishing the header line, so the
        // close must come from an overall deadline rather than an idle timeout.
        QObject::connect(&drip, &QTimer::timeout, [&] {
            if (socket.state() == QAbstractSocket::ConnectedState) socket.write("a");
        });
        if (trickle) {
            socket.write("POST /api/v1/desktop/prices HTTP/1.1\r\nX-Slow: ");
            drip.start(50);
        }
        EXPECT_TRUE(qv::test::spinUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000));
        // "HTTP/1.1 408" is 12 bytes: the trickled head gets a timeout answer, while the silent
        // connection is closed without any answer.
        EXPECT_EQ(answer.left(12), trickle ? QByteArray("HTTP/1.1 408") : QByteArray());
    }
}

TEST(MarketSimService, AFullChallengeTableDropsItsOldestChallenge) {
    auto& sim = MarketSim::shared();
    sim.reset();
    // With room for only 3 challenges, the fourth request evicts the first.
    sim.admin("/_sim/limits", {{"challenge_limit", 3}});
    const DeviceKey key = DeviceKey::generate();
    std::vector<std::string> challenges;
    for (int i = 0; i < 4; ++i) challenges.push_back(challengeFor(sim, key));
    EXPECT_EQ(enroll(sim, challenges[0], enrollmentSignature(key, challenges[0])).status, 401);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(enroll(sim, challenges[i], enrollmentSignature(key, challenges[i])).status, 200) << i;
    // The shared service is reset again before other tests use it.
    sim.reset();
}

TEST(MarketSimStream, AProtocolErrorIsAnsweredWithItsClosingFrame) {
    auto& sim = MarketSim::shared();
    sim.reset();
    const DeviceKey key = DeviceKey::generate();
    const std::string device = enrolled(sim, key);
    const std::string body = R"({"assets":["usd-irt"],"source":"vantiro"})";
    const std::string time = nowText();
    const std::string nonce = crypto::base64Url(*crypto::randomBytes(32));
    // The WebSocket ticket is obtained through a signed POST, in the same way as any other signed
    // call.
    const Answer ticket = post(sim, "/ws-ticket", body,
                               {{"X-Widget-Device", device}, {"X-Widget-Time", time}, {"X-Widget-Nonce", nonce},
                                {"X-Widget-Signature", crypto::base64(key.sign(requestMessage(
                                                           "/api/v1/desktop/ws-ticket", time, nonce, body)))}});
    ASSERT_EQ(ticket.status, 200);
    const std::string token = ticket.data["ticket"].get<std::string>();

    QNetworkRequest request(QUrl(QString::fromStdString("wss://" + sim.host() + "/market/ws?source=vantiro")));
    // The proof signs the WebSocket proof tag, the ticket and "\nvantiro", which matches the
    // `source` query parameter of the URL.
    request.setRawHeader("X-Widget-Proof", QByteArray::fromStdString(crypto::base64(
                                               key.sign(std::string(tags::webSocketProof) + token + "\nvantiro"))));
    QWebSocketHandshakeOptions handshake;
    // The ticket is carried in a subprotocol named "ticket." followed by the token, offered
    // alongside "market.v1".
    handshake.setSubprotocols({"market.v1", QString::fromStdString("ticket." + token)});
    QWebSocket socket;
    socket.setSslConfiguration(trusting(sim));
    socket.open(request, handshake);
    ASSERT_TRUE(qv::test::spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 10000));

    // One frame over the service's 64 KiB limit.
    socket.sendTextMessage(QString(70000, 'a'));
    ASSERT_TRUE(qv::test::spinUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000));
    // The server must send a protocol-error close frame before dropping the connection, not just
    // cut it.
    EXPECT_EQ(socket.closeCode(), QWebSocketProtocol::CloseCodeProtocolError);
}
