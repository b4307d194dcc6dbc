/*
 * Simulates quotes, daily histories and announcements for a catalog of assets. The catalog comes
 * from a JSON file or a built-in list. Each asset gets a lazily created random walk, seeded from
 * the instance seed and its id, which walk advances in fixed steps drawn from the shared generator
 * whenever a quote or history asks about a given time. quote scales the walk's value by a
 * per-source factor and rounds it like a board; history rebuilds past days backward from the
 * current value along a path fixed per asset. Announcements are a fixed table whose expiry times
 * are set relative to the caller's now.
 */
#include "MarketData.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "WidgetCore/Instant.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"

namespace sim {
namespace {

using qv::json::OrderedJson;

// Tehran's UTC offset of 3 h 30 min, so history days turn over at Tehran midnight.
constexpr double tehranOffset = 3.5 * 3600;

// Fallback catalog, used when the file is absent, unparseable or lists nothing.
std::vector<qv::Asset> builtInCatalog() {
    auto entry = [](const char* id, const char* name, const char* nameEN, const char* unit, const char* unitEN,
                    const char* category) { return qv::Asset{id, name, nameEN, unit, unitEN, category}; };
    return {
        entry("usd-irt", "دلار آمریکا", "US Dollar", "تومان", "toman", "currency"),
        entry("eur-irt", "یورو", "Euro", "تومان", "toman", "currency"),
        entry("gbp-irt", "پوند انگلیس", "British Pound", "تومان", "toman", "currency"),
        entry("aed-irt", "درهم امارات", "UAE Dirham", "تومان", "toman", "currency"),
        entry("try-irt", "لیر ترکیه", "Turkish Lira", "تومان", "toman", "currency"),
        entry("gold-18k", "طلای ۱۸ عیار", "18K Gold", "تومان برای هر گرم", "toman per gram", "gold"),
        entry("coin-emami", "سکه امامی", "Emami Coin", "تومان", "toman", "coin"),
        entry("coin-bahar", "سکه بهار آزادی", "Bahar Azadi Coin", "تومان", "toman", "coin"),
        entry("coin-nim", "نیم سکه", "Half Coin", "تومان", "toman", "coin"),
        entry("tether", "تتر", "Tether", "تومان", "toman", "crypto"),
        entry("btc", "بیت‌کوین", "Bitcoin", "دلار", "US dollar", "crypto"),
        entry("eth", "اتریوم", "Ethereum", "دلار", "US dollar", "crypto"),
    };
}

// Both a parse or conversion exception and an empty list fall back to the built-in catalog, so the
// simulator always has assets.
std::vector<qv::Asset> loadCatalog(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        try {
            auto list = qv::Asset::listFromJson(qv::json::parse(text.str()));
            if (!list.empty()) return list;
        } catch (const std::exception&) {
        }
    }
    return builtInCatalog();
}

// Realistic starting points: toman for most, US dollars for crypto assets and the ounce.
double startValue(const qv::Asset& asset) {
    static const std::map<std::string, double> known = {
        {"usd-irt", 93450},      {"usd", 93450},          {"eur-irt", 108300},     {"eur", 108300},
        {"gbp-irt", 125900},     {"gbp", 125900},         {"aed-irt", 25440},      {"aed", 25440},
        {"try-irt", 2260},       {"try", 2260},           {"cny-irt", 13100},      {"cad-irt", 67500},
        {"aud-irt", 61300},      {"chf-irt", 116000},     {"jpy-irt", 617},        {"iqd-irt", 71},
        {"afn-irt", 1330},       {"rub-irt", 1150},       {"sek-irt", 9800},       {"nok-irt", 9200},
        {"dkk-irt", 14500},      {"inr-irt", 1090},       {"kwd-irt", 305000},     {"sar-irt", 24900},
        {"qar-irt", 25600},      {"omr-irt", 242700},     {"bhd-irt", 247800},     {"amd-irt", 240},
        {"azn-irt", 54900},      {"gel-irt", 34400},      {"myr-irt", 21900},      {"thb-irt", 2870},
        {"hkd-irt", 11950},      {"sgd-irt", 72400},      {"gold-18k", 7450000},   {"gold-24k", 9930000},
        {"gold-mesghal", 32270000}, {"mesghal", 32270000}, {"gold-ounce", 3320},   {"ounce", 3320},
        {"coin-emami", 78500000}, {"coin-bahar", 74000000}, {"coin-nim", 41000000}, {"coin-rob", 23500000},
        {"coin-gerami", 12800000}, {"silver", 114000},     {"silver-ounce", 38},    {"tether", 1.0},
        {"usdt", 1.0},           {"usdc", 1.0},           {"btc", 109000},         {"eth", 3900},
        {"bnb", 690},            {"sol", 180},            {"xrp", 2.9},            {"ton", 3.2},
        {"doge", 0.22},          {"trx", 0.34},           {"ada", 0.8},            {"ltc", 105},
        {"brent", 68},           {"oil", 68},
    };
    // Known ids come first, then category, then substrings of the id, in that order, so a crypto
    // id "gold-token" starts at 12.5, not 7,450,000.
    if (auto it = known.find(asset.id); it != known.end()) return it->second;
    const std::string& id = asset.id;
    if (asset.category == "crypto") return 12.5;
    if (id.find("coin") != std::string::npos) return 50000000;
    if (id.find("gold") != std::string::npos) return 7450000;
    if (id.find("silver") != std::string::npos) return 114000;
    return 50000;
}

// Step spread of the log value: stable coins 0.0002, other crypto 0.0015, coins and gold 0.0006,
// the rest 0.0004. A value of 0.0002 or less also marks a walk as stable in walk.
double volatility(const qv::Asset& asset) {
    if (asset.id == "tether" || asset.id == "usdt" || asset.id == "usdc") return 0.0002;
    if (asset.category == "crypto") return 0.0015;
    if (asset.id.find("coin") != std::string::npos || asset.id.find("gold") != std::string::npos) return 0.0006;
    return 0.0004;
}

// Folds each byte of text into a 64-bit hash started from a, so an id yields the same seed for the
// same instance seed while different ids differ.
std::uint64_t mix(std::uint64_t a, const std::string& text) {
    std::uint64_t h = a ^ 0x9e3779b97f4a7c15ULL;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

// Rounded like a quote board: whole toman, or cents (six digits below one dollar).
double rounded(double value, bool dollars) {
    if (!dollars) return std::round(value);
    // Six decimals under one dollar and cents above: 0.2234567 becomes 0.223457 and 109000.126
    // becomes 109000.13.
    double scale = value < 1 ? 1e6 : 100;
    return std::round(value * scale) / scale;
}

// Formats a day number as zero-padded year-month-day text.
std::string dayKey(long long days) {
    int y = 0, m = 0, d = 0;
    qv::iso8601::civilFromDays(days, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

}  // namespace

const std::vector<std::string>& MarketData::sources() {
    static const std::vector<std::string> list = {"vantiro", "bonbast", "talair", "tgju"};
    return list;
}

// random_ drives the steps of every walk, while seed_ feeds the per-asset seeds, so starting
// points and histories don't depend on call order but current values do.
MarketData::MarketData(const std::string& catalogFile, std::uint64_t seed)
    : catalog_(loadCatalog(catalogFile)), random_(seed), seed_(seed) {}

// Linear search returning null for unknown ids; quote and history dereference the result, so they
// need ids from the catalog.
const qv::Asset* MarketData::asset(const std::string& id) const {
    for (const auto& entry : catalog_)
        if (entry.id == id) return &entry;
    return nullptr;
}

// Also decides rounding: dollar-priced assets keep cents, the rest whole toman.
bool MarketData::dollarPriced(const qv::Asset& asset) const {
    return asset.category == "crypto" || asset.id.find("ounce") != std::string::npos || asset.id == "brent" ||
           asset.id == "oil";
}

// Small offsets make the sources disagree: 93,450 from bonbast becomes 93,683.6 and rounds to
// 93,684. Other names get 1.0.
double MarketData::sourceFactor(const std::string& source) const {
    if (source == "bonbast") return 1.0025;
    if (source == "talair") return 0.9975;
    if (source == "tgju") return 1.0015;
    return 1.0;
}

// A new walk starts about 0.3% from startValue, with an open price (the base of change_percent)
// about 1% away, drawn from a private generator so they don't depend on call order; lastStep is
// aligned down to a step boundary.
MarketData::Walk& MarketData::walk(const std::string& id, double now) {
    auto it = walks_.find(id);
    if (it == walks_.end()) {
        const qv::Asset* entry = asset(id);
        Walk fresh;
        fresh.seed = mix(seed_, id);
        std::mt19937_64 local(fresh.seed);
        std::normal_distribution<double> normal;
        fresh.value = startValue(*entry) * std::exp(0.003 * normal(local));
        fresh.open = fresh.value * std::exp(0.01 * normal(local));
        fresh.volatility = volatility(*entry);
        fresh.lastStep = std::floor(now / step_) * step_;
        it = walks_.emplace(id, fresh).first;
    }
    Walk& w = it->second;
    // Only whole elapsed steps count; a now before lastStep gives a negative count and no change.
    const double steps = std::floor((now - w.lastStep) / step_);
    if (steps >= 1) {
        std::normal_distribution<double> normal;
        const bool stable = w.volatility <= 0.0002;
        // Up to 360 steps are drawn one by one; beyond that, one draw scaled by the square root of
        // the count gives the spread of that many independent steps, e.g. 10,000 steps give
        // volatility times 100.
        if (steps <= 360) {
            for (int i = 0; i < static_cast<int>(steps); ++i) {
                w.value *= std::exp(w.volatility * normal(random_));
                // Each step pulls a stable walk 10% back toward 1.0; the single large jump below
                // pulls it 90% back.
                if (stable) w.value = 1.0 + (w.value - 1.0) * 0.9;  // a stable coin stays near its peg
            }
        } else {
            w.value *= std::exp(w.volatility * std::sqrt(steps) * normal(random_));
            if (stable) w.value = 1.0 + (w.value - 1.0) * 0.1;
        }
        // Advances by whole steps only, so the remainder counts toward the next step.
        w.lastStep += steps * step_;
    }
    return w;
}

// change_percent is in percent with two decimals: value 101.234 over open 100 gives 1.23.
OrderedJson MarketData::quote(const std::string& source, const std::string& id, double now) {
    const qv::Asset* entry = asset(id);
    Walk& w = walk(id, now);
    const double factor = sourceFactor(source);
    const bool dollars = dollarPriced(*entry);
    const double price = rounded(w.value * factor, dollars);

    OrderedJson rate;
    rate["id"] = id;
    rate["price"] = price;
    if (entry->category == "crypto") {
        // The toman value of a dollar-priced asset: through the source's tether rate.
        double usd = asset("usd-irt") ? walk("usd-irt", now).value * sourceFactor(source) * 1.007 : 94100;
        // Uses the unrounded price and rounds to whole toman.
        rate["toman_price"] = std::round(w.value * factor * usd);
    }
    rate["change_percent"] = std::round((w.value / w.open - 1) * 10000) / 100;
    // Stamped with the last step's time, not with now.
    rate["observed_at"] = qv::iso8601::format(qv::Instant::fromUnix(w.lastStep), true);
    rate["is_stale"] = false;
    rate["stale_after_seconds"] = 600;
    return rate;
}

OrderedJson MarketData::history(const std::string& source, const std::string& id, int days, double now) {
    const qv::Asset* entry = asset(id);
    Walk& w = walk(id, now);
    const double factor = sourceFactor(source);
    const bool dollars = dollarPriced(*entry);
    // Days are counted in Tehran time so the last entry's date is Tehran's today.
    const long long today = static_cast<long long>(std::floor((now + tehranOffset) / 86400));

    // Past days come from a path fixed per asset, so every call shows the same history.
    std::mt19937_64 local(mix(seed_ ^ 0x5bd1e995, id));
    std::normal_distribution<double> normal;
    // The square root of 8640 is about 92.95, so a volatility of 0.0004 gives a daily spread of
    // about 0.013.
    const double daily = w.volatility * std::sqrt(8640.0) * 0.35;
    std::vector<double> values(static_cast<std::size_t>(days));
    double value = w.value;
    for (int back = 0; back < days; ++back) {
        // Filled backward: with 3 days, the last entry is the current value, the middle one that
        // divided by one draw, the first divided by another.
        values[static_cast<std::size_t>(days - 1 - back)] = value;
        value /= std::exp(daily * normal(local));
    }
    OrderedJson list = OrderedJson::array();
    for (int i = 0; i < days; ++i) {
        OrderedJson day;
        // Entry i is dated days-1-i days before today, so the list runs oldest first and ends
        // today.
        day["date"] = dayKey(today - (days - 1 - i));
        day["price"] = rounded(values[static_cast<std::size_t>(i)] * factor, dollars);
        list.push_back(day);
    }
    return list;
}

namespace {

// One row of the fixed announcement table; all strings are static literals.
struct Announcement {
    const char* id;
    const char* title;
    const char* summary;
    const char* body;  // empty: no article
    double expiresIn;  // seconds from now; 0: no end; negative: already over
};

const std::vector<Announcement>& announcementList() {
    static const std::vector<Announcement> list = {
        {"101", "به‌روزرسانی منابع قیمت",
         "قیمت‌های طلا و سکه اکنون هر سی ثانیه تازه می‌شوند.",
         "از این هفته قیمت طلا، سکه و ارزها از چهار منبع جداگانه دریافت و هر سی ثانیه به‌روز می‌شوند. "
         "اگر قیمتی بیش از چند دقیقه تغییر نکند، با علامت «قدیمی» نمایش داده می‌شود.\n\n"
         "Gold, coin and currency prices now come from four separate sources and refresh every thirty seconds. "
         "A price that has not changed for several minutes is marked as stale.",
         0},
        {"102", "Weekend market hours",
         "Exchange offices close early on Thursdays; prices may update less often.",
         "Most exchange offices in Tehran close at noon on Thursdays and stay closed on Fridays, so prices "
         "move less often over the weekend.\n\n"
         "بیشتر صرافی‌های تهران پنجشنبه‌ها از ظهر و جمعه‌ها تعطیل‌اند؛ به همین دلیل قیمت‌ها در آخر هفته "
         "کمتر تغییر می‌کنند.",
         14 * 86400.0},
        {"103", "تعطیلات نوروز",
         "در روزهای تعطیل نوروز برخی منابع قیمت را دیرتر به‌روز می‌کنند.", "", 30 * 86400.0},
        {"104", "Scheduled maintenance", "The price service was briefly unavailable last night.",
         "Maintenance finished without data loss.", -3600},
    };
    return list;
}

}  // namespace

// expires_at is now plus expiresIn, floored to whole seconds, e.g. now 1000.7 plus 14 days gives
// 1210600; an entry with 0 has no expires_at, and one already over is still listed.
OrderedJson MarketData::announcements(double now) const {
    OrderedJson items = OrderedJson::array();
    for (const auto& a : announcementList()) {
        OrderedJson item;
        item["id"] = a.id;
        item["title"] = a.title;
        item["summary"] = a.summary;
        // Tells the client whether article will find this id.
        item["has_body"] = a.body[0] != '\0';
        if (a.expiresIn != 0) item["expires_at"] = static_cast<std::int64_t>(std::floor(now + a.expiresIn));
        items.push_back(item);
    }
    return items;
}

// Only entries with a non-empty body are articles, so "103" gives nullopt just like an unknown id.
std::optional<OrderedJson> MarketData::article(const std::string& id) const {
    for (const auto& a : announcementList()) {
        if (id != a.id || a.body[0] == '\0') continue;
        OrderedJson item;
        item["id"] = a.id;
        item["title"] = a.title;
        item["summary"] = a.summary;
        item["body"] = a.body;
        return item;
    }
    return std::nullopt;
}

}  // namespace sim
