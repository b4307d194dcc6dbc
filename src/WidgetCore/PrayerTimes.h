#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/Instant.h"
#include "WidgetCore/JsonFwd.h"
#include "WidgetCore/Language.h"

namespace qv {

// One entry of the prayer city list.
struct PrayerCity {
    std::string id;
    std::string name;    // Persian
    std::string nameEN;
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive

    // Strict: all five members required; other members are ignored.
    static PrayerCity fromJson(const json::Json& value);
    // One bad entry fails the whole list.
    static std::vector<PrayerCity> listFromJson(const json::Json& value);

    bool operator==(const PrayerCity&) const = default;
};

// A computed prayer time: "fajr", "dhuhr" or "maghrib".
struct PrayerMoment {
    std::string name;
    Instant at;
    bool operator==(const PrayerMoment&) const = default;
};

// Dawn, noon and sunset prayer times of a city, by the low-precision solar coordinates
// (fajr at 17.7° and maghrib at 4.5° below the horizon), in Tehran civil days.
namespace PrayerTimes {

inline constexpr std::string_view defaultCityId = "112931";

// The city list file is a few thousand entries at most; a larger file is not read.
inline constexpr std::size_t cityListLimit = 4 * 1024 * 1024;

// A city list read on first use, exactly once, however many threads ask.
class CityList {
public:
    using Reader = std::function<std::vector<PrayerCity>()>;
    explicit CityList(Reader reader);
    const std::vector<PrayerCity>& get() const;

private:
    Reader reader_;
    mutable std::once_flag once_;
    mutable std::vector<PrayerCity> list_;
};

// The list of "prayer_cities.json", read once per process; empty when it cannot be read
// or decoded, and prayer features then stay off.
const std::vector<PrayerCity>& cities();
// The list in a file; empty on any read or decoding failure, or when the file is larger
// than `cityListLimit`.
std::vector<PrayerCity> load(const std::filesystem::path& path);

// The city with this id, else the default city; nothing when the list has neither.
std::optional<PrayerCity> city(std::string_view id);
std::optional<PrayerCity> city(const std::vector<PrayerCity>& list, std::string_view id);

// Cities whose joined Persian and English names contain every typed piece, in list order.
std::vector<PrayerCity> search(std::string_view text);
std::vector<PrayerCity> search(const std::vector<PrayerCity>& list, std::string_view text);

// The moments of the Tehran day of `on`, in the order fajr, dhuhr, maghrib, leaving out
// any that the sun does not reach that day.
std::vector<PrayerMoment> times(Instant on, const PrayerCity& city);

// "HH:mm" in Tehran time; Persian digits for "fa".
std::string clock(Instant instant, Language language);

// The moment to announce now: from its instant up to (not including) 60 s after it, unless
// `played` maps its name to today's day key.
std::optional<PrayerMoment> due(Instant now, const PrayerCity& city,
                                const std::map<std::string, std::string>& played);

}  // namespace PrayerTimes
}  // namespace qv
