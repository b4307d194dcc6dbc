#include "Taldorix/Market/MarketAPI.h"

#include "Taldorix/Market/Crypto.h"
#include "Taldorix/Market/MarketClient.h"
#include "Taldorix/Market/MarketConfig.h"
#include "WidgetCore/Instant.h"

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
    if (!options.clock) options.clock = [] { return qv::now().unix(); };
    auto identity = DeviceIdentityStore(options.directory, options.legacyRead).load();
    d_ = std::make_shared<MarketClient>(std::move(identity.key), std::move(identity.enrollment), std::move(options));
}

MarketAPI::~MarketAPI() { d_->shutdown(); }

std::string MarketAPI::signature(std::string_view message) const { return d_->signature(message); }

std::string MarketAPI::nonce() {
    auto bytes = crypto::randomBytes(32);
    if (!bytes) throw ClientError::identity();
    return crypto::base64Url(*bytes);
}

std::optional<Enrollment> MarketAPI::enrollment() const { return d_->enrollment(); }

QCoro::Task<Prices> MarketAPI::prices(std::string source, std::vector<std::string> assets,
                                      async::CancellationToken token) {
    auto client = d_;
    json::Json body = json::Json::object();
    body["source"] = std::move(source);
    body["assets"] = std::move(assets);
    co_return Prices::fromJson(co_await client->post("/prices", std::move(body), std::move(token)));
}

}  // namespace qv::market
