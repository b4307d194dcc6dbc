#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoroTask>

#include "Taldorix/Async/CancellationToken.h"
#include "Taldorix/Market/DeviceIdentityStore.h"
#include "Taldorix/Market/Enrollment.h"
#include "Taldorix/Market/MarketAnswers.h"

namespace qv::market {

class MarketClient;
class RateSocket;
}  // namespace qv::market

namespace qv {
struct Preferences;
}

namespace qv::market {

// The client of the market service: signed HTTPS calls with this device's key, enrollment
// shared by all concurrent callers, one retry after an authentication failure.
// Lives on one thread (the one with the event loop it is used from); calls interleave at
// their network waits. Destroying the client cancels every call in flight (they end with
// async::Cancelled). Calls throw APIError, ClientError, TransportError, DecodeError,
// CryptoError, the identity files' errors, or async::Cancelled when their token is cancelled.
class MarketAPI {
public:
    // The client's ties to the outside, from the environment by default; tests replace them.
    struct Options {
        std::filesystem::path directory;  // the identity's folder
        std::string host;                 // authority of the service, host[:port]
        std::string caFile;               // extra trusted certificates (PEM), or empty
        std::function<double()> clock;    // Unix seconds
        DeviceIdentityStore::LegacyRead legacyRead;
        int idleTimeoutMs = 18000;      // longest wait for the next bytes of an answer
        int resourceTimeoutMs = 30000;  // longest a whole call may take
        int socketOpenTimeoutMs = 20000;  // longest wait for the stream's opening handshake
        int pongTimeoutMs = 10000;        // a stream ping without its pong by then ends it

        static Options fromEnvironment();
    };

    static constexpr int answerLimit = 262144;

    // Loads (or creates) the device identity; throws the identity store's error.
    explicit MarketAPI(Options options = Options::fromEnvironment());
    ~MarketAPI();
    MarketAPI(const MarketAPI&) = delete;
    MarketAPI& operator=(const MarketAPI&) = delete;

    // Standard base64 of the DER ECDSA P-256 SHA-256 signature of `message` with the key.
    std::string signature(std::string_view message) const;
    // 32 secure random bytes as 43 characters of base64url; ClientError identity on failure.
    static std::string nonce();

    // Current prices of the preferences' source and assets ("/prices").
    QCoro::Task<Prices> prices(const Preferences& preferences, async::CancellationToken token = {});
    QCoro::Task<Prices> prices(std::string source, std::vector<std::string> assets,
                               async::CancellationToken token = {});

    // The daily prices of one asset ("/history").
    QCoro::Task<HistoryResponse> history(std::string source, std::string asset, int days,
                                         async::CancellationToken token = {});
    // The current announcements ("/announcements").
    QCoro::Task<NewsResponse> announcements(async::CancellationToken token = {});
    // One announcement's article ("/announcement"). An id that is not the canonical text of
    // a positive 64-bit number, or an article that fails its checks, is ClientError response;
    // a bad id is refused before anything is sent.
    QCoro::Task<DesktopNewsArticle> announcement(std::string id, async::CancellationToken token = {});

    // A connection to the rate stream: a ticket for the source and assets ("/ws-ticket"),
    // checked (the exact stream address, the ticket's form: ClientError endpoint otherwise),
    // then a socket that is already connecting with it.
    QCoro::Task<std::shared_ptr<RateSocket>> socket(const Preferences& preferences,
                                                    async::CancellationToken token = {});
    QCoro::Task<std::shared_ptr<RateSocket>> socket(std::string source, std::vector<std::string> assets,
                                                    async::CancellationToken token = {});

    // The enrollment the client holds now (none before the first, or after a 401).
    std::optional<Enrollment> enrollment() const;

    // The shared engine, for calls that live in other files.
    MarketClient& client() const { return *d_; }

private:
    std::shared_ptr<MarketClient> d_;
};

}  // namespace qv::market
