#pragma once

// The rate stream: one-time tickets ("/ws-ticket"), the WebSocket at "/market/ws" with its
// ticket and proof checks, a snapshot frame on opening and update frames on a timer, and
// the switches tests set through "/_sim/stream..." admin calls:
//   "/_sim/stream"          settings for later connections (each call replaces them all):
//                           update_ms, step_ms (how often prices take a step; 10000),
//                           protocol ("market.v1"; "" for none; "ticket" to pick
//                           the ticket's own token; any other text is sent as it is),
//                           answer_pings, pong_delay_ms, handshake_status (+ handshake_location),
//                           handshake_delay_ms (the opening answer comes this much later),
//                           snapshot, close_after_ms (+ close_code), macos_version,
//                           script (messages sent after the snapshot) and script_times
//   "/_sim/stream/send"     one message to every open connection now
//   "/_sim/stream/close"    close every open connection with "code", or drop it ("abort")
//   "/_sim/stream/announce" sets "version" (null clears) and sends an update frame now
//   "/_sim/stream/stats"    tickets, refusals, the most connections open at once
//                           ("most_open") and every connection with what it saw
// A message is {"frame": object} or {"text": string}, or the current update frame when
// neither is given; "size" pads an object to exactly that many bytes, "binary" sends it as
// data, "fragments" splits it into that many frames.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "WidgetCore/Json.h"

class QSslSocket;

namespace sim {

class MarketData;
class MarketService;
class WebSocketConnection;
struct HttpRequest;
struct HttpResponse;

class StreamService : public QObject {
public:
    static constexpr double ticketLifetime = 60;
    static constexpr const char* path = "/market/ws";

    StreamService(MarketService& service, MarketData& data, std::function<double()> clock);
    ~StreamService() override;

    // Takes a connection that asks for an upgrade, its handshake still unread.
    void take(QSslSocket* socket);

private:
    struct Ticket {
        std::string deviceID;
        std::string source;
        std::vector<std::string> assets;
        double expiresAt = 0;
    };
    struct Settings {
        int updateMs = 3000;
        int stepMs = 10000;
        std::string protocol = "market.v1";
        bool answerPings = true;
        int pongDelayMs = 0;
        int handshakeStatus = 0;
        std::string handshakeLocation;
        int handshakeDelayMs = 0;
        bool snapshot = true;
        int closeAfterMs = 0;
        int closeCode = 1000;
        std::optional<std::string> macosVersion;
        std::vector<qv::json::Json> script;
        int scriptTimes = -1;
    };
    struct Session;

    HttpResponse settings(const qv::json::Json& body);
    HttpResponse sendNow(const qv::json::Json& body);
    HttpResponse closeNow(const qv::json::Json& body);
    HttpResponse announce(const qv::json::Json& body);
    HttpResponse stats() const;
    void reset();

    // The refusal of an upgrade, or empty when it passes; fills the session's ticket.
    int check(const HttpRequest& request, Session& session);
    void refuse(QSslSocket* socket, int status);
    void accept(QSslSocket* socket, const HttpRequest& request, std::shared_ptr<Session> session);
    qv::json::OrderedJson frame(const char* type, const Session& session);
    // The bytes of one scripted message; nullopt when it cannot be built.
    std::optional<QByteArray> message(const qv::json::Json& scripted, const Session& session);
    void deliver(const qv::json::Json& scripted, Session& session);

    MarketService& service_;
    MarketData& data_;
    std::function<double()> clock_;
    Settings settings_;
    std::map<std::string, Ticket> tickets_;
    std::deque<std::shared_ptr<Session>> sessions_;  // the latest, open or closed
    int ticketsIssued_ = 0;
    int refused_ = 0;
    int scriptsGiven_ = 0;
    int mostOpen_ = 0;  // the most connections open at once
};

}  // namespace sim
