#pragma once

// The engine behind MarketAPI: its state, the request builder, enrollment and the
// authenticated call. Internal to the market client's own sources (pulls in JSON and Qt
// Network types).

#include <memory>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QSslConfiguration>

#include "Taldorix/Async/CancellationToken.h"
#include "Taldorix/Async/SharedTask.h"
#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Market/MarketErrors.h"
#include "WidgetCore/Json.h"

namespace qv::market {

class MarketClient : public std::enable_shared_from_this<MarketClient> {
public:
    static constexpr double renewalMargin = 3600;

    MarketClient(DeviceKey key, std::optional<Enrollment> enrollment, MarketAPI::Options options);
    ~MarketClient();

    // The envelope's "data" of one call; signed when `enrollment` is given.
    QCoro::Task<json::Json> send(std::string path, json::Json body, std::optional<Enrollment> enrollment,
                                 async::CancellationToken token);
    // The authenticated call: a current enrollment, the signed request, one retry after a 401.
    QCoro::Task<json::Json> post(std::string path, json::Json body, async::CancellationToken token);
    // The enrollment to sign with, renewing it when it is within the margin of its expiry.
    QCoro::Task<Enrollment> ensureEnrollment(async::CancellationToken token);

    std::string signature(std::string_view message) const;
    double now() const { return options_.clock(); }
    // Cancels everything in flight; later calls fail with Cancelled.
    void shutdown();

    const std::optional<Enrollment>& enrollment() const { return enrollment_; }
    const std::string& host() const { return options_.host; }
    const MarketAPI::Options& options() const { return options_; }
    const QSslConfiguration& sslConfiguration() const { return ssl_; }
    async::CancellationToken lifetime() const { return lifetime_; }

private:
    struct RegistrationFailure {
        APIError error;
        double until;
    };

    QCoro::Task<Enrollment> registration();
    QCoro::Task<Enrollment> enroll();

    DeviceKey key_;
    std::optional<Enrollment> enrollment_;
    async::SharedTask<Enrollment> registering_;
    std::optional<RegistrationFailure> registrationFailure_;
    MarketAPI::Options options_;
    QSslConfiguration ssl_;
    async::CancellationToken lifetime_;
};

}  // namespace qv::market
