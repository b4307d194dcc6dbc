/*
 * Serves the simulated rate stream: "/ws-ticket" issues one-time tickets bound to a device, source
 * and asset list, and take() turns a raw TLS socket into a WebSocket once the handshake, ticket
 * and signed proof pass check(). Each attempt is logged as a Session in a capped deque, whether
 * refused or accepted; an accepted one gets a WebSocketConnection that sends a snapshot, any
 * scripted messages and timed update frames built by frame(). Admin calls replace Settings, push
 * or close messages on open connections, and read stats; reset() drops tickets, sessions and
 * counters.
 */
#include "StreamService.h"

#include <algorithm>

#include <QSslSocket>
#include <QTimer>

#include "HttpServer.h"
#include "MarketData.h"
#include "MarketService.h"
#include "SimCrypto.h"
#include "Taldorix/Market/DomainTags.h"
#include "WebSocketConnection.h"

namespace sim {
namespace {

using qv::json::Json;
using qv::json::OrderedJson;

// At most this many sessions are kept for stats; older ones are dropped first.
constexpr std::size_t sessionLog = 100;
// Cap on live tickets; reaching it makes "/ws-ticket" answer 429.
constexpr std::size_t ticketLimit = 10000;

HttpResponse ok(const OrderedJson& body) { return HttpResponse::json(200, QByteArray::fromStdString(body.dump())); }

HttpResponse bad(const char* text) {
    OrderedJson body;
    body["error"] = text;
    return HttpResponse::json(400, QByteArray::fromStdString(body.dump()));
}

// Collects every comma-separated token from all Sec-WebSocket-Protocol headers, matched
// case-insensitively, in the order sent; empty tokens are skipped.
std::vector<std::string> offeredProtocols(const HttpRequest& request) {
    std::vector<std::string> list;
    for (const auto& [name, value] : request.headers) {
        if (name.compare("Sec-WebSocket-Protocol", Qt::CaseInsensitive) != 0) continue;
        for (const QByteArray& item : value.split(',')) {
            QByteArray token = item.trimmed();
            if (!token.isEmpty()) list.push_back(token.toStdString());
        }
    }
    return list;
}

bool isSource(const std::string& source) {
    const auto& sources = MarketData::sources();
    return std::find(sources.begin(), sources.end(), source) != sources.end();
}

}  // namespace

// One upgrade attempt as seen by stats; status stays 101 unless the attempt is refused, and pings
// and clientCloseCode are copied here when the connection closes.
struct StreamService::Session {
    std::string target;
    HeaderList headers;
    std::vector<std::string> offered;
    std::string ticket;
    std::string source;
    std::vector<std::string> assets;
    int status = 101;
    std::string chosen;
    int messages = 0;
    int pings = 0;
    std::optional<int> clientCloseCode;
    QPointer<WebSocketConnection> connection;
};

StreamService::StreamService(MarketService& service, MarketData& data, std::function<double()> clock)
    : service_(service), data_(data), clock_(std::move(clock)) {
    service_.addEndpoint("/ws-ticket", true, [this](const MarketService::Call& call) -> MarketService::Result {
        const Json* source = qv::json::find(call.body, "source");
        const Json* assets = qv::json::find(call.body, "assets");
        if (!source || !source->is_string() || !isSource(source->get<std::string>())) return {400, {}};
        // The asset list must be an array of at most 200 entries, each a string, or the ticket is
        // refused with 400.
        if (!assets || !assets->is_array() || assets->size() > 200) return {400, {}};
        // The ticket expires ticketLifetime (60) seconds after the call's time, in the same units
        // as the clock check() compares against.
        Ticket ticket{call.deviceID, source->get<std::string>(), {}, call.now + ticketLifetime};
        for (const auto& id : *assets) {
            if (!id.is_string()) return {400, {}};
            ticket.assets.push_back(id.get<std::string>());
        }
        const QByteArray host = call.request.header("Host");
        if (host.isEmpty()) return {400, {}};
        // Expired tickets are pruned before the limit is checked, so only live ones count towards
        // ticketLimit.
        for (auto it = tickets_.begin(); it != tickets_.end();)
            it = it->second.expiresAt <= call.now ? tickets_.erase(it) : std::next(it);
        if (tickets_.size() >= ticketLimit) return {429, {}};

        const std::string token = crypto::randomToken();
        tickets_[token] = std::move(ticket);
        ++ticketsIssued_;
        OrderedJson data;
        data["ticket"] = token;
        data["url"] = "wss://" + host.toStdString() + path;
        return {200, data};
    });
    service_.addAdmin("/_sim/stream", [this](const Json& body) { return settings(body); });
    service_.addAdmin("/_sim/stream/send", [this](const Json& body) { return sendNow(body); });
    service_.addAdmin("/_sim/stream/close", [this](const Json& body) { return closeNow(body); });
    service_.addAdmin("/_sim/stream/announce", [this](const Json& body) { return announce(body); });
    service_.addAdmin("/_sim/stream/stats", [this](const Json&) { return stats(); });
    service_.onReset([this] { reset(); });
}

StreamService::~StreamService() = default;

// Aborting each live connection runs its onClosed, which schedules its deletion; the data step
// goes back to the default 10000 ms.
void StreamService::reset() {
    settings_ = Settings();
    data_.setStep(settings_.stepMs / 1000.0);
    tickets_.clear();
    for (auto& session : sessions_)
        if (session->connection) session->connection->abort();
    sessions_.clear();
    ticketsIssued_ = 0;
    refused_ = 0;
    scriptsGiven_ = 0;
    mostOpen_ = 0;
}

// Each call starts from default Settings, so any field left out returns to its default; a parse
// error leaves the current settings untouched and answers 400.
HttpResponse StreamService::settings(const Json& body) {
    Settings next;
    try {
        using namespace qv::json;
        // update_ms is held to 10..600000 ms and step_ms to 100..86400000 ms; the other numbers
        // pass through as given.
        if (auto v = optionalInt(body, "update_ms")) next.updateMs = static_cast<int>(std::clamp<std::int64_t>(*v, 10, 600000));
        if (auto v = optionalInt(body, "step_ms")) next.stepMs = static_cast<int>(std::clamp<std::int64_t>(*v, 100, 86400000));
        if (auto v = optionalString(body, "protocol")) next.protocol = *v;
        if (auto v = optionalBool(body, "answer_pings")) next.answerPings = *v;
        if (auto v = optionalInt(body, "pong_delay_ms")) next.pongDelayMs = static_cast<int>(*v);
        if (auto v = optionalInt(body, "handshake_status")) next.handshakeStatus = static_cast<int>(*v);
        if (auto v = optionalString(body, "handshake_location")) next.handshakeLocation = *v;
        if (auto v = optionalInt(body, "handshake_delay_ms")) next.handshakeDelayMs = static_cast<int>(*v);
        if (auto v = optionalBool(body, "snapshot")) next.snapshot = *v;
        if (auto v = optionalInt(body, "close_after_ms")) next.closeAfterMs = static_cast<int>(*v);
        if (auto v = optionalInt(body, "close_code")) next.closeCode = static_cast<int>(*v);
        // Assigned even when absent, so a call without macos_version clears any announced version.
        next.macosVersion = optionalString(body, "macos_version");
        if (const Json* script = find(body, "script")) {
            requireArray(*script, "script");
            for (const auto& item : *script) {
                requireObject(item, "message");
                next.script.push_back(item);
            }
        }
        if (auto v = optionalInt(body, "script_times")) next.scriptTimes = static_cast<int>(*v);
    } catch (const std::exception&) {
        return bad("bad stream settings");
    }
    // The script counter restarts so a new script is given again to up to script_times
    // connections.
    settings_ = std::move(next);
    scriptsGiven_ = 0;
    data_.setStep(settings_.stepMs / 1000.0);
    return ok(OrderedJson::object());
}

void StreamService::take(QSslSocket* socket) {
    // Only the handshake head is read from the socket; any bytes after the blank line stay for the
    // WebSocketConnection to read as frames. No blank line within headerLimit bytes means 400.
    const QByteArray peeked = socket->peek(HttpServer::headerLimit);
    const qsizetype end = peeked.indexOf("\r\n\r\n");
    HttpRequest request;
    if (end < 0 || !parseHead(socket->read(end + 4), request)) {
        refuse(socket, 400);
        return;
    }
    auto session = std::make_shared<Session>();
    session->target = request.target.toStdString();
    session->headers = request.headers;
    session->offered = offeredProtocols(request);
    // The session is logged before any check so refused attempts also appear in stats.
    sessions_.push_back(session);
    while (sessions_.size() > sessionLog) sessions_.pop_front();

    if (int status = check(request, *session); status != 0) {
        session->status = status;
        ++refused_;
        refuse(socket, status);
        return;
    }
    // A forced handshake status applies only after the checks pass, so the ticket is already used
    // up, and it is not added to refused_.
    if (settings_.handshakeStatus != 0) {
        session->status = settings_.handshakeStatus;
        refuse(socket, settings_.handshakeStatus);
        return;
    }
    if (settings_.handshakeDelayMs > 0) {
        // The socket is the timer's context, so the delayed accept is dropped if the socket is
        // destroyed first, and skipped if it has since disconnected.
        QTimer::singleShot(settings_.handshakeDelayMs, socket, [this, socket, request, session] {
            if (socket->state() == QAbstractSocket::ConnectedState) accept(socket, request, session);
        });
        return;
    }
    accept(socket, request, session);
}

// Returns the refusal status, or 0 when the upgrade may proceed.
int StreamService::check(const HttpRequest& request, Session& session) {
    if (request.method != "GET") return 405;
    const std::string target = request.target.toStdString();
    const auto question = target.find('?');
    // Example: "/market/ws?source=x" passes with source "x"; any other path, a query not starting
    // "source=", or a second parameter joined by '&' is refused.
    if (target.substr(0, question) != path) return 404;
    const std::string query = question == std::string::npos ? "" : target.substr(question + 1);
    if (query.rfind("source=", 0) != 0 || query.find('&') != std::string::npos) return 400;
    const std::string source = query.substr(7);

    // The Sec-WebSocket-Key must decode from base64 to exactly 16 bytes.
    if (request.header("Upgrade").toLower() != "websocket" ||
        !request.header("Connection").toLower().contains("upgrade") ||
        request.header("Sec-WebSocket-Version") != "13" ||
        QByteArray::fromBase64(request.header("Sec-WebSocket-Key")).size() != 16)
        return 400;

    // The data protocol and exactly one ticket token must be offered.
    std::vector<std::string> tickets;
    // The offered tokens must include "market.v1" and exactly one "ticket.<token>"; two ticket
    // tokens are refused even if one is valid.
    bool data = false;
    for (const auto& offered : session.offered) {
        if (offered == "market.v1") data = true;
        if (offered.rfind("ticket.", 0) == 0) tickets.push_back(offered.substr(7));
    }
    if (!data || tickets.size() != 1) return 401;

    // A ticket serves one attempt, whatever its outcome.
    auto found = tickets_.find(tickets.front());
    if (found == tickets_.end()) return 401;
    Ticket ticket = found->second;
    // The ticket is erased before the expiry and source checks, so a failed attempt still spends
    // it.
    tickets_.erase(found);
    if (ticket.expiresAt <= clock_() || ticket.source != source) return 401;

    // Exactly one proof header is accepted; a repeated header is refused rather than choosing one.
    if (request.headerCount("X-Widget-Proof") != 1) return 401;
    const auto key = service_.devicePublicKey(ticket.deviceID);
    const auto der = crypto::base64Decode(request.header("X-Widget-Proof").toStdString());
    // The signed message is the proof tag, then the ticket token, a newline and the requested
    // source, checked against the key registered for the ticket's device.
    const std::string message = std::string(qv::market::tags::webSocketProof) + tickets.front() + "\n" + source;
    if (!key || !der || !crypto::verify(*key, message, *der)) return 401;

    session.ticket = tickets.front();
    session.source = ticket.source;
    session.assets = ticket.assets;
    return 0;
}

// Location is added only to 3xx statuses and only when handshake_location is set; the socket
// deletes itself once the peer disconnects.
void StreamService::refuse(QSslSocket* socket, int status) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " " + reasonPhrase(status) + "\r\n";
    if (status >= 300 && status < 400 && !settings_.handshakeLocation.empty())
        out += "Location: " + QByteArray::fromStdString(settings_.handshakeLocation) + "\r\n";
    out += "Content-Length: 0\r\nConnection: close\r\n\r\n";
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(out);
    socket->disconnectFromHost();
}

void StreamService::accept(QSslSocket* socket, const HttpRequest& request, std::shared_ptr<Session> session) {
    // "ticket" echoes the client's own ticket token as the chosen protocol; an empty setting sends
    // no Sec-WebSocket-Protocol header.
    session->chosen = settings_.protocol == "ticket" ? "ticket." + session->ticket : settings_.protocol;
    QByteArray out = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
    out += "Sec-WebSocket-Accept: " + acceptKey(request.header("Sec-WebSocket-Key")) + "\r\n";
    if (!session->chosen.empty()) out += "Sec-WebSocket-Protocol: " + QByteArray::fromStdString(session->chosen) + "\r\n";
    out += "\r\n";
    socket->write(out);

    auto* connection = new WebSocketConnection(socket, this);
    connection->answerPings = settings_.answerPings;
    connection->pongDelayMs = settings_.pongDelayMs;
    session->connection = connection;
    // The count covers every logged session whose connection is open, this one included, and only
    // the high mark is kept.
    const auto open = std::count_if(sessions_.begin(), sessions_.end(), [](const auto& s) {
        return s->connection && s->connection->isOpen();
    });
    mostOpen_ = std::max(mostOpen_, static_cast<int>(open));
    std::weak_ptr<Session> weak = session;
    // The weak pointer lets the session leave the log first; counters are copied into the session
    // because the QPointer goes null once the connection is deleted.
    connection->onClosed = [weak, connection] {
        if (auto s = weak.lock()) {
            s->pings = connection->pingsReceived;
            s->clientCloseCode = connection->clientCloseCode;
        }
        connection->deleteLater();
    };

    if (settings_.snapshot) {
        connection->send(QByteArray::fromStdString(frame("snapshot", *session).dump()), false);
        ++session->messages;
    }
    // A negative script_times gives the script to every connection; otherwise only the first
    // script_times connections since the last settings call get it.
    if (settings_.scriptTimes < 0 || scriptsGiven_ < settings_.scriptTimes) {
        ++scriptsGiven_;
        for (const auto& scripted : settings_.script) deliver(scripted, *session);
    }
    // The timer is a child of the connection and is deleted with it; the callback also checks the
    // session still exists and is open.
    auto* updates = new QTimer(connection);
    QObject::connect(updates, &QTimer::timeout, connection, [this, weak] {
        auto s = weak.lock();
        if (!s || !s->connection || !s->connection->isOpen()) return;
        s->connection->send(QByteArray::fromStdString(frame("update", *s).dump()), false);
        ++s->messages;
    });
    updates->start(settings_.updateMs);
    if (settings_.closeAfterMs > 0) {
        const int code = settings_.closeCode;
        // The connection is the timer's context, so a connection already gone is not closed twice.
        QTimer::singleShot(settings_.closeAfterMs, connection, [connection, code] { connection->close(code); });
    }
}

// Items follow the ticket's asset order, skipping unknown and repeated ids, up to 6: assets [A, B,
// A, X] with X unknown give items for A and B.
OrderedJson StreamService::frame(const char* type, const Session& session) {
    OrderedJson items = OrderedJson::array();
    const double now = clock_();
    std::vector<std::string> seen;
    for (const auto& id : session.assets) {
        if (items.size() >= 6) break;
        if (!data_.asset(id) || std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        items.push_back(data_.quote(session.source, id, now));
    }
    OrderedJson frame;
    frame["type"] = type;
    frame["source"] = session.source;
    frame["items"] = std::move(items);
    if (settings_.macosVersion) frame["macos_version"] = *settings_.macosVersion;
    return frame;
}

std::optional<QByteArray> StreamService::message(const Json& scripted, const Session& session) {
    QByteArray bytes;
    if (const Json* text = qv::json::find(scripted, "text"); text && text->is_string())
        bytes = QByteArray::fromStdString(text->get<std::string>());
    else if (const Json* object = qv::json::find(scripted, "frame"))
        bytes = QByteArray::fromStdString(object->dump());
    else
        bytes = QByteArray::fromStdString(frame("update", session).dump());

    // Without "size" the bytes go out as built; with it, only a JSON object text can be padded.
    auto size = qv::json::asInt(scripted.value("size", Json()));
    if (!size) return bytes;
    // Pad an object with an ignored member to exactly the size asked for.
    if (!bytes.startsWith('{')) return std::nullopt;
    // Example: {"a":1} becomes {"padding":"","a":1} (20 bytes); an empty object {} gets no comma.
    // Index 12 is the padding string's closing quote, so size 30 inserts 10 'a' characters inside
    // it.
    QByteArray base = "{\"padding\":\"\"" + QByteArray(bytes.size() > 2 ? "," : "") + bytes.mid(1);
    if (*size < base.size()) return std::nullopt;
    base.insert(12, QByteArray(static_cast<qsizetype>(*size - base.size()), 'a'));
    return base;
}

// A message that cannot be built, or a session with no connection left, is skipped without
// counting; "binary" defaults to false and "fragments" to 1.
void StreamService::deliver(const Json& scripted, Session& session) {
    auto bytes = message(scripted, session);
    if (!bytes || !session.connection) return;
    const bool binary = scripted.value("binary", false);
    const int fragments = static_cast<int>(qv::json::asInt(scripted.value("fragments", Json(1))).value_or(1));
    session.connection->send(*bytes, binary, fragments);
    ++session.messages;
}

HttpResponse StreamService::sendNow(const Json& body) {
    int sent = 0;
    for (auto& session : sessions_) {
        if (!session->connection || !session->connection->isOpen()) continue;
        // The check runs per session, so a message that fails on one session stops the loop with
        // 400 after earlier sessions were already sent theirs.
        if (!message(body, *session)) return bad("cannot build that message");
        deliver(body, *session);
        ++sent;
    }
    OrderedJson answer;
    answer["sent"] = sent;
    return ok(answer);
}

HttpResponse StreamService::closeNow(const Json& body) {
    // Code defaults to 1000; with "abort" set the socket is dropped without any closing frame.
    const int code = static_cast<int>(qv::json::asInt(body.value("code", Json(1000))).value_or(1000));
    const bool drop = body.value("abort", false);
    int closed = 0;
    for (auto& session : sessions_) {
        if (!session->connection || !session->connection->isOpen()) continue;
        if (drop)
            session->connection->abort();
        else
            session->connection->close(code);
        ++closed;
    }
    OrderedJson answer;
    answer["closed"] = closed;
    return ok(answer);
}

HttpResponse StreamService::announce(const Json& body) {
    const Json* version = qv::json::find(body, "version");
    if (version && !version->is_string()) return bad("version must be text or null");
    // Absent "version" clears the announced version; the update frame then goes to every open
    // connection, as built by an empty scripted message.
    settings_.macosVersion = version ? std::optional<std::string>(version->get<std::string>()) : std::nullopt;
    return sendNow(Json::object());
}

HttpResponse StreamService::stats() const {
    OrderedJson answer;
    answer["tickets"] = ticketsIssued_;
    answer["refused"] = refused_;
    answer["most_open"] = mostOpen_;
    answer["sessions"] = OrderedJson::array();
    for (const auto& session : sessions_) {
        OrderedJson item;
        item["target"] = session->target;
        item["status"] = session->status;
        item["offered"] = session->offered;
        item["chosen"] = session->chosen;
        item["source"] = session->source;
        item["assets"] = session->assets;
        const bool live = session->connection && session->connection->isOpen();
        item["open"] = live;
        item["messages"] = session->messages;
        const WebSocketConnection* c = session->connection;
        // A live connection's counters are read directly; a closed one's come from the copies
        // onClosed made.
        item["pings"] = c ? c->pingsReceived : session->pings;
        const auto code = c ? c->clientCloseCode : session->clientCloseCode;
        item["client_close_code"] = code ? OrderedJson(*code) : OrderedJson();
        item["headers"] = OrderedJson::array();
        for (const auto& [key, value] : session->headers)
            item["headers"].push_back(OrderedJson::array({key.toStdString(), value.toStdString()}));
        answer["sessions"].push_back(item);
    }
    return ok(answer);
}

}  // namespace sim
