/*
 * Routes HTTP requests for the simulated market service: admin calls under "/_sim/", then extra
 * routes, then POST calls under the API prefix. Each API call passes through `api`, which first
 * applies any matching test fault, then parses the JSON body, checks the signature for signed
 * endpoints and wraps the endpoint's result in a {"data": ...} envelope. Enrollment hands out
 * one-time challenges bound to a public key and turns a signed challenge into a device grant.
 * `verifySigned` later checks requests against those grants. Counts, a bounded request log,
 * faults, challenges, devices and nonces are all cleared by `reset`, which also runs hooks
 * registered by other services.
 */
#include "MarketService.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "SimCrypto.h"
#include "Taldorix/Market/DomainTags.h"

namespace sim {
namespace {

using qv::json::Json;
using qv::json::OrderedJson;

// The request log keeps at most this many entries; `handle` drops the oldest beyond it.
constexpr std::size_t logLimit = 200;

QByteArray errorBody(const char* text) {
    OrderedJson body;
    body["error"] = text;
    return QByteArray::fromStdString(body.dump());
}

HttpResponse failure(int status, const char* text) { return HttpResponse::json(status, errorBody(text)); }

// A nonce must be exactly 43 characters of letters, digits, '-' or '_'.
bool isToken(const std::string& text) {
    return text.size() == 43 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

// At most 18 digits and no sign or point, so `std::stod` in `verifySigned` always gets a plain
// non-negative integer.
bool isDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Returns null both when the key is absent and when its value is not a string, so callers treat
// both as a bad request.
const Json* stringMember(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? &*it : nullptr;
}

}  // namespace

MarketService::MarketService(MarketData& data, std::string adminToken, std::function<double()> clock)
    : data_(data), adminToken_(std::move(adminToken)), clock_(std::move(clock)) {
    addStandardEndpoints();
}

void MarketService::addEndpoint(const std::string& path, bool signedCall, Endpoint endpoint) {
    endpoints_[path] = {signedCall, std::move(endpoint)};
}

void MarketService::addAdmin(const std::string& target, AdminCall call) { adminCalls_[target] = std::move(call); }

void MarketService::addRoute(std::function<std::optional<HttpResponse>(const HttpRequest&)> route) {
    routes_.push_back(std::move(route));
}

void MarketService::onReset(std::function<void()> hook) { resetHooks_.push_back(std::move(hook)); }

std::optional<std::string> MarketService::devicePublicKey(const std::string& deviceID) const {
    auto it = devices_.find(deviceID);
    // A grant expires at its `expiresAt` second itself: a device enrolled with expiresAt 1000 is
    // refused when the clock reads exactly 1000.
    if (it == devices_.end() || static_cast<double>(it->second.expiresAt) <= clock_()) return std::nullopt;
    return it->second.publicKey;
}

// Restores the defaults that admin calls can change (enrollment lifetime, challenge limit) along
// with all per-test state. Endpoints, routes and hooks stay registered.
void MarketService::reset() {
    faults_.clear();
    enrollLifetime_ = defaultEnrollLifetime;
    challenges_.clear();
    challengeLimit_ = defaultChallengeLimit;
    devices_.clear();
    nonces_.clear();
    counts_.clear();
    log_.clear();
    for (auto& hook : resetHooks_) hook();
}

HttpResponse MarketService::handle(const HttpRequest& request) {
    const std::string target = request.target.toStdString();
    // Admin calls are checked first, so no route or fault rule can shadow them. Only requests
    // under the API prefix are counted and logged below.
    if (target.rfind("/_sim/", 0) == 0) return admin(request);
    for (const auto& route : routes_)
        if (auto response = route(request)) return *response;
    const std::string prefix = apiPrefix;
    // Matching on prefix + "/" keeps a target such as "/api/v1/desktopX" from passing as an API
    // call.
    if (target.rfind(prefix + "/", 0) != 0) return failure(404, "not found");

    const std::string path = target.substr(prefix.size());
    const double now = clock_();
    // Counted before `api` runs, so refused and faulted calls are counted too, keyed by the path
    // without the prefix.
    ++counts_[path];
    HttpResponse response = api(path, request, now);
    log_.push_back({path, request.headers, request.body.toStdString(), response.status});
    while (log_.size() > logLimit) log_.pop_front();
    return response;
}

// Returns the first rule in list order for this path that still has answers left. A count of -1 is
// never decremented, so that rule applies to every call, and a rule at 0 is skipped so a later
// rule for the same path can take over.
std::optional<MarketService::Fault> MarketService::takeFault(const std::string& path) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->path != path || it->times == 0) continue;
        Fault fault = *it;
        if (it->times > 0) --it->times;
        return fault;
    }
    return std::nullopt;
}

HttpResponse MarketService::api(const std::string& path, const HttpRequest& request, double now) {
    // Checked before any fault is taken, so a GET never uses up a counted fault.
    if (request.method != "POST") return failure(405, "method not allowed");

    std::optional<Fault> fault = takeFault(path);
    // Copies the fault's timing and chunking onto whatever answer is sent, including error answers
    // produced after the fault check.
    auto delayed = [&](HttpResponse response) {
        if (fault) {
            response.delayMs = fault->delayMs;
            response.chunked = fault->chunked;
            response.stallMs = fault->stallMs;
        }
        return response;
    };
    // A status of 0 or 200 does not replace the answer. Such a rule only changes timing, padding
    // or the body through the options below.
    if (fault && fault->status != 0 && fault->status != 200) {
        HttpResponse response = failure(fault->status, "fault");
        if (fault->retryAfter) response.headers.append(std::make_pair(QByteArray("Retry-After"), QByteArray::fromStdString(*fault->retryAfter)));
        if (fault->location) response.headers.append(std::make_pair(QByteArray("Location"), QByteArray::fromStdString(*fault->location)));
        return delayed(response);
    }
    // The raw answer bypasses `delayed`: only the delay and the close style apply, not chunking or
    // the stall.
    if (fault && fault->raw) {
        HttpResponse response;
        response.raw = QByteArray::fromStdString(*fault->raw);
        response.delayMs = fault->delayMs;
        response.rawClose = QByteArray::fromStdString(fault->rawClose);
        return response;
    }
    // A fault body is sent as is, without the envelope and without checking the endpoint, the body
    // or the signature.
    if (fault && fault->body) return delayed(HttpResponse::json(200, QByteArray::fromStdString(*fault->body)));

    auto endpoint = endpoints_.find(path);
    if (endpoint == endpoints_.end()) return delayed(failure(404, "not found"));

    Json body;
    try {
        body = qv::json::parse(request.body.toStdString());
    } catch (const std::exception&) {
        return delayed(failure(400, "body is not JSON"));
    }
    if (!body.is_object()) return delayed(failure(400, "body is not an object"));

    std::string deviceID;
    // Only endpoints registered with `signedCall` require the signature headers. For the rest
    // `deviceID` stays empty.
    if (endpoint->second.first && !verifySigned(path, request, now, deviceID))
        return delayed(failure(401, "unauthorized"));

    Result result = endpoint->second.second(Call{path, body, deviceID, request, now});
    // Whatever the endpoint's status, the client sees only the generic "refused" text. Any data
    // returned with the failure is dropped.
    if (result.status != 200) return delayed(failure(result.status, "refused"));

    // Breaks the first element of "items" or "days" when there is one, so the rest of the answer
    // still parses. Otherwise the whole "data" becomes a string.
    if (fault && fault->malformed) {
        if (result.data.is_object() && result.data.contains("items") && result.data["items"].is_array() &&
            !result.data["items"].empty())
            result.data["items"][0] = "malformed";
        else if (result.data.is_object() && result.data.contains("days") && !result.data["days"].empty())
            result.data["days"][0] = "malformed";
        else
            result.data = "malformed";
    }
    OrderedJson envelope;
    envelope["data"] = std::move(result.data);
    std::string text = envelope.dump();
    // Pads to exactly `size` bytes. The envelope is dumped with an empty "padding" to measure it,
    // then that many 'a's are added, which serialize one byte each. For example, a base of 120
    // bytes and a size of 200 gives 80 'a's and a 200-byte answer. If size is below the base,
    // `text` keeps the earlier dump, which has no "padding" member at all.
    if (fault && fault->size > 0) {
        envelope["padding"] = "";
        std::string base = envelope.dump();
        if (static_cast<std::size_t>(fault->size) >= base.size()) {
            envelope["padding"] = std::string(static_cast<std::size_t>(fault->size) - base.size(), 'a');
            text = envelope.dump();
        }
    }
    return delayed(HttpResponse::json(200, QByteArray::fromStdString(text)));
}

// Sets `deviceID` from the header before any check, so the caller can see it even when
// verification fails.
bool MarketService::verifySigned(const std::string& path, const HttpRequest& request, double now,
                                 std::string& deviceID) {
    // Each of the four headers must appear exactly once. A missing or repeated header fails
    // verification.
    for (const char* name : {"X-Widget-Device", "X-Widget-Time", "X-Widget-Nonce", "X-Widget-Signature"})
        if (request.headerCount(name) != 1) return false;
    deviceID = request.header("X-Widget-Device").toStdString();
    const std::string time = request.header("X-Widget-Time").toStdString();
    const std::string nonce = request.header("X-Widget-Nonce").toStdString();
    const std::string signature = request.header("X-Widget-Signature").toStdString();

    auto device = devicePublicKey(deviceID);
    if (!device) return false;
    // The client's time may differ from the server's clock by up to `timeWindow` (300 s) either
    // way.
    if (!isDecimal(time) || std::fabs(std::stod(time) - now) > timeWindow) return false;
    if (!isToken(nonce)) return false;
    // Nonces older than 3 × 300 = 900 s are forgotten. A replay that late cannot pass anyway: its
    // signed time is at most 300 s past first use, so it is at least 600 s behind the clock and
    // fails the time check.
    for (auto it = nonces_.begin(); it != nonces_.end();)
        it = now - it->second > 3 * timeWindow ? nonces_.erase(it) : std::next(it);
    // The signed message does not name the device, and one key may hold several grants: a
    // nonce is spent for every device at once, or a request could be replayed under another.
    if (nonces_.count(nonce)) return false;

    const std::string target = request.target.toStdString();
    // The signed target is the full request target, API prefix included.
    if (target != std::string(apiPrefix) + path) return false;
    // The message joins tag, method, target, time, nonce and the hex SHA-256 of the raw body, in
    // that order. Any change to the body or headers therefore breaks the signature.
    const std::string message = std::string(qv::market::tags::request) + "POST\n" + target + "\n" + time + "\n" +
                                nonce + "\n" + crypto::sha256Hex(request.body.toStdString());
    auto der = crypto::base64Decode(signature);
    if (!der || !crypto::verify(*device, message, *der)) return false;
    // A nonce is recorded only after the signature verifies, so failed attempts do not use it up.
    nonces_[nonce] = now;
    return true;
}

void MarketService::addStandardEndpoints() {
    addEndpoint("/challenge", false, [this](const Call& call) -> Result {
        const Json* key = stringMember(call.body, "public_key");
        // The key must parse as a P-256 public key before a challenge is issued.
        if (!key || !crypto::isP256PublicKey(key->get<std::string>())) return {400, {}};
        // Expired challenges are dropped first, so the limit below counts only live ones.
        for (auto it = challenges_.begin(); it != challenges_.end();)
            it = it->second.expiresAt <= call.now ? challenges_.erase(it) : std::next(it);
        // A full table gives up its oldest unanswered challenge: a flood of requests then
        // costs the flooder its own challenges, never everyone's enrollment.
        while (challenges_.size() >= challengeLimit_)
            challenges_.erase(std::min_element(challenges_.begin(), challenges_.end(), [](const auto& a, const auto& b) {
                // All challenges share the same lifetime, so the earliest expiry is the oldest
                // challenge. `setChallengeLimit` keeps the limit at least 1, so this loop always
                // ends with room for the new entry.
                return a.second.expiresAt < b.second.expiresAt;
            }));
        std::string challenge = crypto::randomToken();
        challenges_[challenge] = {key->get<std::string>(), call.now + challengeLifetime};
        OrderedJson data;
        data["challenge"] = challenge;
        return {200, data};
    });

    addEndpoint("/enroll", false, [this](const Call& call) -> Result {
        const Json* challenge = stringMember(call.body, "challenge");
        const Json* signature = stringMember(call.body, "signature");
        if (!challenge || !signature) return {400, {}};
        // A challenge is good for one attempt, whatever its outcome.
        auto it = challenges_.find(challenge->get<std::string>());
        // An unknown or already used challenge gets 401, the same as a bad signature.
        if (it == challenges_.end()) return {401, {}};
        Challenge bound = it->second;
        challenges_.erase(it);
        // The challenge was erased just above, so an expired challenge is also gone after one
        // attempt.
        if (bound.expiresAt <= call.now) return {401, {}};
        auto der = crypto::base64Decode(signature->get<std::string>());
        // The device signs the enrollment tag followed by the challenge text. The key it must
        // verify against is the one the challenge was bound to.
        const std::string message = std::string(qv::market::tags::enrollment) + challenge->get<std::string>();
        if (!der || !crypto::verify(bound.publicKey, message, *der)) return {401, {}};

        std::string deviceID = crypto::randomToken();
        // The lifetime is whole seconds from the current second: now 1000.7 with the 30-day
        // default gives 1000 + 2592000.
        const auto expiresAt = static_cast<std::int64_t>(std::floor(call.now)) + enrollLifetime_;
        devices_[deviceID] = {bound.publicKey, expiresAt};
        OrderedJson data;
        data["device_id"] = deviceID;
        data["expires_at"] = expiresAt;
        return {200, data};
    });

    addEndpoint("/prices", true, [this](const Call& call) -> Result {
        const Json* source = stringMember(call.body, "source");
        auto assets = call.body.find("assets");
        // "assets" must be an array of at most 200 entries. Any non-string entry rejects the whole
        // call.
        if (!source || assets == call.body.end() || !assets->is_array() || assets->size() > 200) return {400, {}};
        const auto& sources = MarketData::sources();
        if (std::find(sources.begin(), sources.end(), source->get<std::string>()) == sources.end()) return {400, {}};
        OrderedJson items = OrderedJson::array();
        for (const auto& id : *assets) {
            if (!id.is_string()) return {400, {}};
            // Unknown asset ids are skipped without error, so "items" can be shorter than the
            // request. The full catalog is returned either way.
            if (data_.asset(id.get<std::string>()))
                items.push_back(data_.quote(source->get<std::string>(), id.get<std::string>(), call.now));
        }
        OrderedJson catalog = OrderedJson::array();
        for (const auto& asset : data_.catalog()) catalog.push_back(asset.toJson());
        OrderedJson data;
        data["items"] = items;
        data["catalog"] = catalog;
        return {200, data};
    });

    addEndpoint("/history", true, [this](const Call& call) -> Result {
        const Json* source = stringMember(call.body, "source");
        const Json* asset = stringMember(call.body, "asset");
        auto days = call.body.find("days");
        if (!source || !asset || days == call.body.end() || !days->is_number_integer()) return {400, {}};
        const auto& sources = MarketData::sources();
        if (std::find(sources.begin(), sources.end(), source->get<std::string>()) == sources.end()) return {400, {}};
        const auto count = days->get<std::int64_t>();
        // The range 1 to 365 matches what `MarketData::history` accepts. The source and the day
        // count are checked before the asset, so only a well-formed call gets 404.
        if (count < 1 || count > 365) return {400, {}};
        if (!data_.asset(asset->get<std::string>())) return {404, {}};
        OrderedJson data;
        data["days"] = data_.history(source->get<std::string>(), asset->get<std::string>(), static_cast<int>(count),
                                     call.now);
        return {200, data};
    });

    addEndpoint("/announcements", true, [this](const Call& call) -> Result {
        OrderedJson data;
        data["items"] = data_.announcements(call.now);
        return {200, data};
    });

    addEndpoint("/announcement", true, [this](const Call& call) -> Result {
        const Json* id = stringMember(call.body, "id");
        if (!id) return {400, {}};
        auto article = data_.article(id->get<std::string>());
        if (!article) return {404, {}};
        return {200, *article};
    });
}

HttpResponse MarketService::admin(const HttpRequest& request) {
    // With an empty configured token every admin call is forbidden, even one sending an empty
    // header.
    if (adminToken_.empty() || request.header("X-Sim-Admin").toStdString() != adminToken_)
        return failure(403, "forbidden");
    const std::string target = request.target.toStdString();
    Json body = Json::object();
    // An empty body is read as an empty object, so calls like reset need no body.
    if (!request.body.isEmpty()) {
        try {
            body = qv::json::parse(request.body.toStdString());
        } catch (const std::exception&) {
            return failure(400, "body is not JSON");
        }
    }

    if (target == "/_sim/reset") {
        reset();
        return HttpResponse::json(200, "{}");
    }
    if (target == "/_sim/revoke") {
        // Clears only the device grants. Challenges and nonces stay.
        devices_.clear();
        return HttpResponse::json(200, "{}");
    }
    if (target == "/_sim/faults") {
        std::vector<Fault> rules;
        try {
            // The lifetime is applied before the rules are parsed, so it stays changed even when a
            // bad rule list returns 400. A body without "rules" clears all faults.
            if (auto lifetime = qv::json::optionalInt(body, "enroll_lifetime")) enrollLifetime_ = *lifetime;
            if (const Json* list = qv::json::find(body, "rules")) {
                qv::json::requireArray(*list, "rules");
                for (const auto& item : *list) {
                    Fault fault;
                    fault.path = qv::json::requireString(item, "path");
                    // Every optional member has a default: times -1 (every call), status 0 (no
                    // status fault), close "notify".
                    fault.times = static_cast<int>(qv::json::optionalInt(item, "times").value_or(-1));
                    fault.status = static_cast<int>(qv::json::optionalInt(item, "status").value_or(0));
                    fault.retryAfter = qv::json::optionalString(item, "retry_after");
                    fault.location = qv::json::optionalString(item, "location");
                    fault.body = qv::json::optionalString(item, "body");
                    fault.size = static_cast<int>(qv::json::optionalInt(item, "size").value_or(0));
                    fault.malformed = qv::json::optionalBool(item, "malformed").value_or(false);
                    fault.delayMs = static_cast<int>(qv::json::optionalInt(item, "delay_ms").value_or(0));
                    fault.chunked = qv::json::optionalBool(item, "chunked").value_or(false);
                    fault.stallMs = static_cast<int>(qv::json::optionalInt(item, "stall_ms").value_or(0));
                    fault.raw = qv::json::optionalString(item, "raw");
                    fault.rawClose = qv::json::optionalString(item, "close").value_or("notify");
                    rules.push_back(std::move(fault));
                }
            }
        } catch (const std::exception&) {
            // On any parse error the old fault list stays in place, because `faults_` is replaced
            // only after every rule has been read.
            return failure(400, "bad fault list");
        }
        faults_ = std::move(rules);
        return HttpResponse::json(200, "{}");
    }
    if (target == "/_sim/stats") {
        OrderedJson stats;
        stats["counts"] = OrderedJson::object();
        for (const auto& [path, count] : counts_) stats["counts"][path] = count;
        // This counts every stored grant, including expired ones not yet removed.
        stats["devices"] = devices_.size();
        stats["requests"] = OrderedJson::array();
        for (const auto& entry : log_) {
            OrderedJson item;
            item["path"] = entry.path;
            item["status"] = entry.status;
            item["body"] = entry.body;
            item["headers"] = OrderedJson::array();
            for (const auto& [key, value] : entry.headers)
                item["headers"].push_back(OrderedJson::array({key.toStdString(), value.toStdString()}));
            stats["requests"].push_back(item);
        }
        return HttpResponse::json(200, QByteArray::fromStdString(stats.dump()));
    }
    // Handlers added with `addAdmin` run only for targets not matched above. Their exceptions
    // become 400.
    if (auto call = adminCalls_.find(target); call != adminCalls_.end()) {
        try {
            return call->second(body);
        } catch (const std::exception&) {
            return failure(400, "bad admin call");
        }
    }
    return failure(404, "not found");
}

}  // namespace sim
