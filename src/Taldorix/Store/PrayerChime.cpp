/*
 * Keeps a prayer-name-to-day-key record of what has chimed and hands it to PrayerTimes::due, which
 * picks the prayer to chime now. load fills the record from the state file, and step, called each
 * second, writes the updated record to the file before it changes memory and emits chimed. Any
 * read, decode or write failure sets off_, which silences step for the rest of the run.
 */
#include "Taldorix/Store/PrayerChime.h"

#include <algorithm>
#include <array>

#include "WidgetCore/Dates.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv {

namespace {

constexpr std::array<std::string_view, 3> prayerNames = {"fajr", "dhuhr", "maghrib"};

// Each allowed prayer name to a day key; anything else fails whole.
std::map<std::string, std::string> decodeState(const std::string& text) {
    const auto value = json::parse(text);
    json::requireObject(value, "prayer state");
    std::map<std::string, std::string> played;
    for (const auto& [name, day] : value.items()) {
        // A name outside fajr, dhuhr and maghrib, or a value that is not a day key, rejects the
        // whole file, and load then turns the chime off.
        if (std::find(prayerNames.begin(), prayerNames.end(), name) == prayerNames.end())
            throw DecodeError("unknown prayer name");
        const auto key = json::asString(day);
        if (!key || !Dates::day(*key)) throw DecodeError("not a day key");
        played[name] = *key;
    }
    return played;
}

}  // namespace

PrayerChime::PrayerChime(const std::filesystem::path& folder, QObject* parent)
    : QObject(parent),
      url_(folder / "prayer-state-v1.json") {}

PrayerChime::~PrayerChime() = default;

void PrayerChime::load() {
    try {
        auto text = PrivateFiles::read(url_, stateLimit);
        // A read that returns no text leaves played_ empty and the chime on.
        if (text) played_ = decodeState(*text);
    } catch (const std::exception&) {
        off_ = true;
    }
}

void PrayerChime::step(Instant date, const Preferences& p) {
    if (!p.prayerSound || off_) return;
    const auto city = PrayerTimes::city(p.prayerCity);
    if (!city) return;
    const auto moment = PrayerTimes::due(date, *city, played_);
    if (!moment) return;

    // A copy is updated and written first. played_ changes only once the write has succeeded, so a
    // failed write leaves memory unchanged and emits nothing.
    auto played = played_;
    played[moment->name] = IranianCalendar::key(date);
    try {
        json::Json state = json::Json::object();
        for (const auto& [name, day] : played) state[name] = day;
        PrivateFiles::write(json::dump(state), url_);
    } catch (const std::exception&) {
        off_ = true;
        return;
    }
    played_ = std::move(played);
    emit chimed(*moment);
}

}  // namespace qv
