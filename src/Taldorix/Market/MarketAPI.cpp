/*
 * Builds the market client's options and its public calls over a shared MarketClient. Construction
 * loads the device identity and hands its key, enrollment and the options to the client; each call
 * builds a JSON body, posts it to a path and decodes the answer with its type's fromJson. Each
 * coroutine copies the shared pointer first, so the client stays alive for the whole call even if
 * the MarketAPI is destroyed while it waits.
 */
#include "Taldorix/Market/MarketAPI.h"

#include "Taldorix/Market/Crypto.h"
#include "Taldorix/Market/MarketClient.h"
#include "Taldorix/Market/MarketConfig.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Preferences.h"

namespace qv::market {

MarketAPI::Options MarketAPI::Options::fromEnvironment() {
    Options options;
    options.directory = applicationFolder();
    options.host = marketHost();
    options.caFile = extraCaFile();
    options.clock = [] { return qv::now().unix(); };
    return options;
}

MarketAPI::MarketAPI(Options options) {
    // A default-built Options has no clock, so the current time is filled in here as well.
    if (!options.clock) options.clock = [] { return qv::now().unix(); };
    auto identity = DeviceIdentityStore(options.directory, options.legacyRead).load();
    d_ = std::make_shared<MarketClient>(std::move(identity.key), std::move(identity.enrollment), std::move(options));
}

// Per the class's contract, calls in flight then end with async::Cancelled; their own copies of d_
// keep the client object alive until they do.
MarketAPI::~MarketAPI() { d_->shutdown(); }

std::string MarketAPI::signature(std::string_view message) const { return d_->signature(message); }

std::string MarketAPI::nonce() {
    auto bytes = crypto::randomBytes(32);
    // No random bytes means no secure randomness, which is reported as an identity error.
    if (!bytes) throw ClientError::identity();
    return crypto::base64Url(*bytes);
}

std::optional<Enrollment> MarketAPI::enrollment() const { return d_->enrollment(); }

QCoro::Task<Prices> MarketAPI::prices(const Preferences& preferences, async::CancellationToken token) {
    return prices(preferences.source, preferences.assets, std::move(token));
}

QCoro::Task<Prices> MarketAPI::prices(std::string source, std::vector<std::string> assets,
                                      async::CancellationToken token) {
    // Copied before the first suspension, because `this` may be gone by the time the answer
    // arrives.
    auto client = d_;
    json::Json body = json::Json::object();
    body["source"] = std::move(source);
    body["assets"] = std::move(assets);
    co_return Prices::fromJson(co_await client->post("/prices", std::move(body), std::move(token)));
}

QCoro::Task<HistoryResponse> MarketAPI::history(std::string source, std::string asset, int days,
                                                async::CancellationToken token) {
    auto client = d_;
    json::Json body = json::Json::object();
    body["source"] = std::move(source);
    body["asset"] = std::move(asset);
    body["days"] = days;
    co_return HistoryResponse::fromJson(co_await client->post("/history", std::move(body), std::move(token)));
}

QCoro::Task<NewsResponse> MarketAPI::announcements(async::CancellationToken token) {
    auto client = d_;
    co_return NewsResponse::fromJson(co_await client->post("/announcements", json::Json::object(), std::move(token)));
}

QCoro::Task<DesktopNewsArticle> MarketAPI::announcement(std::string id, async::CancellationToken token) {
    auto client = d_;
    // Only the id can fail with these fields: the announcements' own id rule.
    if (!DesktopNews(id, "News", "News", false, std::nullopt).valid(Instant::fromUnix(client->now())))
        throw ClientError::response();
    json::Json body = json::Json::object();
    body["id"] = id;
    DesktopNewsArticle article =
        DesktopNewsArticle::fromJson(co_await client->post("/announcement", std::move(body), std::move(token)));
    // The article must also match the requested id, so an answer for a different announcement is
    // refused.
    if (!article.valid(id)) throw ClientError::response();
    co_return article;
}

}  // namespace qv::market
