/*
 * Decodes the prayer city list, finds and searches cities, and computes fajr, dhuhr and maghrib
 * from a low-precision solar position. times turns a Tehran calendar date into UTC seconds at
 * midnight (base), evaluates the sun for each prayer and converts hours into instants. due and
 * clock build on times. The shipped list is read lazily through a CityList held in a function
 * static.
 */
#include "WidgetCore/PrayerTimes.h"

#include <cmath>
#include <numbers>

#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/Resources.h"
#include "WidgetCore/Utf8.h"

namespace qv {

PrayerCity PrayerCity::fromJson(const json::Json& v) {
    json::requireObject(v, "prayer city");
    return PrayerCity{json::requireString(v, "id"), json::requireString(v, "name"),
                      json::requireString(v, "name_en"), json::requireDouble(v, "latitude"),
                      json::requireDouble(v, "longitude")};
}

std::vector<PrayerCity> PrayerCity::listFromJson(const json::Json& v) {
    json::requireArray(v, "prayer cities");
    std::vector<PrayerCity> out;
    out.reserve(v.size());
    // fromJson throws on a bad entry, and the exception leaves this loop, so no partial list is
    // returned.
    for (const auto& entry : v) out.push_back(fromJson(entry));
    return out;
}

namespace PrayerTimes {
namespace {

double radians(double d) { return d * std::numbers::pi / 180; }
double degrees(double r) { return r * 180 / std::numbers::pi; }
double sinDeg(double d) { return std::sin(radians(d)); }
double cosDeg(double d) { return std::cos(radians(d)); }
// The double fmod maps negative values into [0, m): fix(−30, 360) is 330.
double fix(double x, double m) { return std::fmod(std::fmod(x, m) + m, m); }

struct Sun {
    double declination;
    double equation;  // hours
};

// Low-precision solar coordinates at hour t of the day that starts at `base` (UTC seconds).
Sun sunAt(double base, double t, double longitude) {
    // Counts days, adding hour t as a fraction of a day. The longitude shifts local time toward
    // UTC: 15° east takes off 1/24 of a day.
    const double d = base / 86400 - 10957.5 + t / 24 - longitude / 360;
    const double g = fix(357.529 + 0.98560028 * d, 360);
    const double q = fix(280.459 + 0.98564736 * d, 360);
    const double L = fix(q + 1.915 * sinDeg(g) + 0.020 * sinDeg(2 * g), 360);
    const double e = 23.439 - 0.00000036 * d;
    // Right ascension is divided by 15 into hours and wrapped into 0–24, so q/15 − ra below is an
    // hour difference.
    const double ra = fix(degrees(std::atan2(cosDeg(e) * sinDeg(L), cosDeg(L))) / 15, 24);
    return Sun{degrees(std::asin(sinDeg(e) * sinDeg(L))), q / 15 - ra};
}

double noon(double base, double t, double longitude) { return fix(12 - sunAt(base, t, longitude).equation, 24); }

// Hours at which the sun is `angle` degrees below the horizon; NaN when it never is.
double angleTime(double base, double angle, double t, int direction, const PrayerCity& city) {
    const double decl = sunAt(base, t, city.longitude).declination;
    // When |ratio| > 1, acos returns NaN, and times then leaves that moment out.
    const double ratio =
        (-sinDeg(angle) - sinDeg(city.latitude) * sinDeg(decl)) / (cosDeg(city.latitude) * cosDeg(decl));
    // direction −1 puts the moment before noon (fajr) and +1 after it (maghrib). The acos angle
    // divided by 15 gives hours.
    return noon(base, t, city.longitude) + direction * degrees(std::acos(ratio)) / 15;
}

std::string fold(std::string_view text) {
    static const std::pair<std::string_view, std::string_view> replacements[] = {
        {"\u064A", "\u06CC"}, {"\u0643", "\u06A9"}, {"\u0622", "\u0627"}, {"\u0623", "\u0627"},
        {"\u0625", "\u0627"}, {"\u200C", ""},       {" ", ""},            {"\u0640", ""},
    };
    // Case and composition are normalised before the table runs. NFC is applied again at the end
    // because removals can bring combinable code points next to each other.
    std::string s = utf8::nfc(utf8::lowercased(text));
    for (const auto& [from, to] : replacements)
        for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
            s.replace(pos, from.size(), to);
    return utf8::nfc(s);
}

std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    // The query is split on whitespace and each piece is folded. Because fold also drops spaces
    // from names, a name with a space still matches a piece typed without one.
    for (char32_t c : utf8::scalars(text)) {
        if (utf8::isWhitespace(c)) {
            if (!current.empty()) out.push_back(fold(current));
            current.clear();
        } else {
            current += utf8::fromScalar(c);
        }
    }
    if (!current.empty()) out.push_back(fold(current));
    return out;
}

}  // namespace

std::vector<PrayerCity> load(const std::filesystem::path& path) {
    try {
        const auto text = Resources::read(path, cityListLimit);
        // A nullopt from Resources::read yields the empty list, the same as a decoding failure.
        if (!text) return {};
        return PrayerCity::listFromJson(json::parse(*text));
    } catch (const std::exception&) {
        return {};
    }
}

CityList::CityList(Reader reader) : reader_(std::move(reader)) {}

const std::vector<PrayerCity>& CityList::get() const {
    // The reader runs once and concurrent callers wait for it. If it throws, the flag stays unset
    // and a later call tries again.
    std::call_once(once_, [this] { list_ = reader_(); });
    return list_;
}

const std::vector<PrayerCity>& cities() {
    static const CityList shipped([] { return load(Resources::url("prayer_cities.json")); });
    return shipped.get();
}

std::optional<PrayerCity> city(const std::vector<PrayerCity>& list, std::string_view id) {
    // An exact id match wins. Only when none exists does a second pass look for the default, so an
    // unknown id returns the default city.
    for (const auto& c : list)
        if (c.id == id) return c;
    for (const auto& c : list)
        if (c.id == defaultCityId) return c;
    return std::nullopt;
}

std::optional<PrayerCity> city(std::string_view id) { return city(cities(), id); }

std::vector<PrayerCity> search(const std::vector<PrayerCity>& list, std::string_view text) {
    const auto wanted = pieces(text);
    std::vector<PrayerCity> out;
    for (const auto& c : list) {
        // The names are joined without a separator before folding, so one piece can span both
        // names. An empty query leaves wanted empty, and every city matches.
        const std::string names = fold(c.name + c.nameEN);
        bool all = true;
        for (const auto& piece : wanted) all = all && names.find(piece) != std::string::npos;
        if (all) out.push_back(c);
    }
    return out;
}

std::vector<PrayerCity> search(std::string_view text) { return search(cities(), text); }

std::vector<PrayerMoment> times(Instant on, const PrayerCity& city) {
    const auto day = IranianCalendar::gregorian().date(on);
    // base is the number of UTC seconds at midnight of the Tehran date.
    const double base = static_cast<double>(iso8601::daysFromCivil(day.year, day.month, day.day)) * 86400;
    const std::pair<const char*, double> hours[] = {
        {"fajr", angleTime(base, 17.7, 5, -1, city)},
        {"dhuhr", noon(base, 12, city.longitude)},
        {"maghrib", angleTime(base, 4.5, 18, 1, city)},
    };
    std::vector<PrayerMoment> out;
    for (const auto& [name, h] : hours) {
        if (!std::isfinite(h)) continue;
        // h is in local solar hours, and subtracting longitude/15 gives UTC. With h = 12.2 and
        // longitude 51.4, that is 8.7733 h, or 526.4 min, rounded to 526.
        const double minutes = std::round((h - city.longitude / 15) * 60);  // halves away from zero
        out.push_back(PrayerMoment{name, Instant::fromUnix(base + minutes * 60)});
    }
    return out;
}

std::string clock(Instant instant, Language language) {
    // Formatting uses Latin digits with a POSIX locale, and the digits are converted only for
    // Persian.
    const std::string text = formatTehran(instant, "HH:mm", "en_US_POSIX", CalendarSystem::Kind::gregorian);
    return language.isPersian() ? PersianText::digits(text) : text;
}

std::optional<PrayerMoment> due(Instant now, const PrayerCity& city, const std::map<std::string, std::string>& played) {
    const std::string today = IranianCalendar::key(now);
    for (const auto& moment : times(now, city)) {
        auto it = played.find(moment.name);
        if (it != played.end() && it->second == today) continue;
        // The window is [at, at+60). A moment at 12:00:00 is due at 12:00:59.9 but not at
        // 12:01:00. The first unplayed moment in fajr, dhuhr, maghrib order wins.
        if (now < moment.at) continue;
        if (now - moment.at < 60) return moment;
    }
    return std::nullopt;
}

}  // namespace PrayerTimes
}  // namespace qv
