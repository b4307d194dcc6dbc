#pragma once

// The market service's rules: enrollment with one-time challenges bound to a public key,
// signature checks of every signed call, the calls themselves, and the fault switches that
// tests set through the admin calls under "/_sim/".

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "HttpServer.h"
#include "MarketData.h"
#include "WidgetCore/Json.h"

namespace sim {

class MarketService {
public:
    static constexpr const char* apiPrefix = "/api/v1/desktop";
    static constexpr double timeWindow = 300;          // seconds a signed time may differ from ours
    static constexpr double challengeLifetime = 300;
    static constexpr std::size_t defaultChallengeLimit = 10000;  // open challenges at once
    static constexpr std::int64_t defaultEnrollLifetime = 30 * 86400;

    // What an endpoint sees of a call that passed its checks.
    struct Call {
        std::string path;
        qv::json::Json body;
        std::string deviceID;  // empty for unsigned calls
        const HttpRequest& request;
        double now;
    };
    struct Result {
        int status = 200;
        qv::json::OrderedJson data;  // the envelope's "data" when status is 200
    };
    using Endpoint = std::function<Result(const Call&)>;
    // An admin call under "/_sim/": its JSON body in, the answer out.
    using AdminCall = std::function<HttpResponse(const qv::json::Json& body)>;

    MarketService(MarketData& data, std::string adminToken, std::function<double()> clock);

    HttpResponse handle(const HttpRequest& request);
    // Adds a call under the API prefix; `signedCall` requires an enrolled device's signature.
    void addEndpoint(const std::string& path, bool signedCall, Endpoint endpoint);

    // A handler tried before the API's own routing (the release service's GETs); nullopt
    // passes the request on.
    void addRoute(std::function<std::optional<HttpResponse>(const HttpRequest&)> route);

    // Adds an admin call at `target` (e.g. "/_sim/stream"), and work to do on "/_sim/reset".
    void addAdmin(const std::string& target, AdminCall call);
    void onReset(std::function<void()> hook);

    // How many unanswered challenges are kept; until the next reset.
    void setChallengeLimit(std::size_t limit) { challengeLimit_ = std::max<std::size_t>(limit, 1); }

    // The public key of an enrolled device whose grant is still valid.
    std::optional<std::string> devicePublicKey(const std::string& deviceID) const;

private:
    struct Fault {
        std::string path;
        int times = -1;  // answers left; -1: always
        int status = 0;
        std::optional<std::string> retryAfter;
        std::optional<std::string> location;
        std::optional<std::string> body;  // a raw 200 answer
        int size = 0;                     // pad the real answer to exactly this many bytes
        bool malformed = false;           // break the first list element
        int delayMs = 0;
        bool chunked = false;  // send the answer in chunks, without a length
        int stallMs = 0;       // and its closing chunk this much later
        std::optional<std::string> raw;  // only these bytes, then a close (a broken answer)
        std::string rawClose = "notify";  // how that close is made (see HttpResponse::rawClose)
    };
    struct Device {
        std::string publicKey;
        std::int64_t expiresAt = 0;
    };
    struct Challenge {
        std::string publicKey;
        double expiresAt = 0;
    };
    struct Logged {
        std::string path;
        HeaderList headers;
        std::string body;
        int status = 0;
    };

    HttpResponse admin(const HttpRequest& request);
    HttpResponse api(const std::string& path, const HttpRequest& request, double now);
    bool verifySigned(const std::string& path, const HttpRequest& request, double now, std::string& deviceID);
    std::optional<Fault> takeFault(const std::string& path);
    void addStandardEndpoints();
    void reset();

    MarketData& data_;
    std::string adminToken_;
    std::function<double()> clock_;
    std::map<std::string, std::pair<bool, Endpoint>> endpoints_;
    std::map<std::string, AdminCall> adminCalls_;
    std::vector<std::function<std::optional<HttpResponse>(const HttpRequest&)>> routes_;
    std::vector<std::function<void()>> resetHooks_;

    std::vector<Fault> faults_;
    std::int64_t enrollLifetime_ = defaultEnrollLifetime;
    std::map<std::string, Challenge> challenges_;
    std::size_t challengeLimit_ = defaultChallengeLimit;
    std::map<std::string, Device> devices_;
    std::map<std::string, double> nonces_;  // nonce -> when it was used, whichever device sent it
    std::map<std::string, int> counts_;
    std::deque<Logged> log_;
};

}  // namespace sim
