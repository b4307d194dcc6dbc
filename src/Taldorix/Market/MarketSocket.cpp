/*
 * Opens the live rate stream. A signed post asks the service for a one-time ticket, and the
 * ticket's URL must equal the one stream address. The device key then signs a proof over the
 * ticket and source, and RateSocket::open gets the request, which sends the ticket as a second
 * subprotocol beside the data protocol.
 */
#include <QNetworkRequest>
#include <QUrl>

#include "Taldorix/Market/DomainTags.h"
#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Market/MarketClient.h"
#include "Taldorix/Market/RateSocket.h"
#include "WidgetCore/Preferences.h"

namespace qv::market {

QCoro::Task<std::shared_ptr<RateSocket>> MarketAPI::socket(const Preferences& preferences,
                                                           async::CancellationToken token) {
    return socket(preferences.source, preferences.assets, std::move(token));
}

QCoro::Task<std::shared_ptr<RateSocket>> MarketAPI::socket(std::string source, std::vector<std::string> assets,
                                                           async::CancellationToken token) {
    // The local copy of d_ keeps the client alive while this coroutine is suspended.
    auto client = d_;
    json::Json body = json::Json::object();
    body["source"] = source;
    body["assets"] = std::move(assets);
    // post supplies the enrollment, the signature and the single retry after a 401.
    const Ticket ticket = Ticket::fromJson(co_await client->post("/ws-ticket", std::move(body), token));

    // Only the one stream address is ever opened, whatever the answer names.
    const std::string address = "wss://" + client->host() + "/market/ws";
    // The comparison is exact, so any other scheme, host, port or path fails, including a trailing
    // slash or a query.
    if (ticket.url != address) throw ClientError::endpoint();
    // The ticket travels inside a subprotocol name, so it must pass isToken.
    if (!isToken(ticket.ticket)) throw ClientError::endpoint();
    // The source is percent-encoded into the query, e.g. "a b" becomes "a%20b".
    const QUrl url(QString::fromStdString(address + "?source=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(source))),
                   QUrl::StrictMode);
    if (client->host().empty() || !url.isValid() || url.host().isEmpty()) throw ClientError::endpoint();
    // The post may have been the last chance to observe cancellation, so it is checked again
    // before the socket opens.
    token.throwIfCancelled();

    QNetworkRequest request(url);
    // The proof joins the domain tag, the ticket, a newline and the source, and is signed with the
    // device key.
    const std::string proof = std::string(tags::webSocketProof) + ticket.ticket + "\n" + source;
    request.setRawHeader("X-Widget-Proof", QByteArray::fromStdString(client->signature(proof)));

    RateSocket::Options options;
    options.openTimeoutMs = client->options().socketOpenTimeoutMs;
    options.pongTimeoutMs = client->options().pongTimeoutMs;
    const QStringList protocols{QString::fromLatin1(RateSocket::dataProtocol),
                                QString::fromStdString("ticket." + ticket.ticket)};
    co_return RateSocket::open(request, protocols, client->sslConfiguration(), options);
}

}  // namespace qv::market
