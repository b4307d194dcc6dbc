/*
 * Builds, stores and reloads the widget's JSON snapshot. The live constructor keeps only the
 * watched assets' quotes and recent trail points and turns each calendar note into a reminder.
 * galleryPreview feeds made-up quotes through the same MarketState path. Loading goes in this
 * order: a size-capped read, strict decoding by fromJson, the valid() count and value rules, and
 * then settings normalisation against the catalog. save writes toJson through PrivateFiles.
 * remindersOn picks one day's reminders and sorts them for display.
 */
#include "WidgetCore/WidgetSnapshot.h"

#include <algorithm>
#include <cmath>

#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/PrivateFiles.h"
#include "WidgetCore/Resources.h"
#include "WidgetCore/Utf8.h"

namespace qv {
namespace {

Preferences normalized(Preferences preferences) {
    // Normalises a copy against the resource catalog, leaving the caller's settings untouched.
    preferences.normalize(Resources::catalog());
    return preferences;
}

bool watched(const Preferences& preferences, const std::string& id) {
    return std::find(preferences.assets.begin(), preferences.assets.end(), id) != preferences.assets.end();
}

// Only checks that the member exists; each caller checks its JSON type afterwards.
const json::Json& requireMember(const json::Json& object, const char* key) {
    const json::Json* member = json::find(object, key);
    if (!member) throw DecodeError(std::string("member \"") + key + "\": missing");
    return *member;
}

double samplePrice(const std::string& id) {
    static const std::map<std::string, double> prices = {
        {"usd-irt", 264200},     {"eur-irt", 295650},        {"aed-irt", 71950},
        {"gold-18k", 33612000}, {"coin-emami", 102345670}, {"tether", 0.999815},
    };
    auto it = prices.find(id);
    // Any asset without a listed sample gets the same fallback price.
    return it == prices.end() ? 123456 : it->second;
}

}  // namespace

WidgetSample WidgetSample::fromJson(const json::Json& v) {
    json::requireObject(v, "sample");
    return WidgetSample{Instant::fromReference(json::requireDouble(v, "at")), json::requireDouble(v, "price")};
}

json::OrderedJson WidgetSample::toJson() const {
    json::OrderedJson o;
    o["at"] = at.sinceReference();
    o["price"] = price;
    return o;
}

WidgetReminder::WidgetReminder(const CalendarNote& note)
    : id(note.id),
      date(note.date),
      title(note.title),
      color(note.color),
      hour(note.hour),
      minute(note.minute),
      silent(note.silent),
      completed(!note.silent && note.sent >= note.repeatCount) {}

WidgetReminder WidgetReminder::fromJson(const json::Json& v) {
    json::requireObject(v, "reminder");
    WidgetReminder r;
    r.id = json::requireString(v, "id");
    r.date = json::requireString(v, "date");
    r.title = json::requireString(v, "title");
    r.color = json::requireString(v, "color");
    r.hour = json::requireInt(v, "hour");
    r.minute = json::requireInt(v, "minute");
    r.silent = json::requireBool(v, "silent");
    r.completed = json::requireBool(v, "completed");
    return r;
}

json::OrderedJson WidgetReminder::toJson() const {
    json::OrderedJson o;
    o["id"] = id;
    o["date"] = date;
    o["title"] = title;
    o["color"] = color;
    o["hour"] = hour;
    o["minute"] = minute;
    o["silent"] = silent;
    o["completed"] = completed;
    return o;
}

WidgetSnapshot::WidgetSnapshot(const Preferences& settings, const MarketState& market, const CalendarNotes& notes,
                               bool unavailable, Instant at)
    : updatedAt(at), preferences(normalized(settings)), notesUnavailable(unavailable) {
    for (const auto& [id, rate] : market.rates)
        if (watched(preferences, id)) rates.emplace(id, rate);
    for (const auto& [id, points] : market.trails) {
        if (!watched(preferences, id)) continue;
        auto& samples = trails[id];
        // Keeps the newest sampleLimit points. Example: 120 points skip 30 and keep the last 90;
        // 40 points skip none.
        const std::size_t skip = points.size() > sampleLimit ? points.size() - sampleLimit : 0;
        for (auto it = points.begin() + static_cast<std::ptrdiff_t>(skip); it != points.end(); ++it)
            samples.push_back(WidgetSample{it->at, it->price});
    }
    // Notes are not filtered by watch list or date here; remindersOn selects by day later.
    for (const auto& note : notes.items) reminders.emplace_back(note);
}

std::vector<WidgetReminder> WidgetSnapshot::remindersOn(Instant day) const {
    // The day key of the given instant; reminders match on exact string equality with their stored
    // date.
    const std::string key = IranianCalendar::key(day);
    std::vector<WidgetReminder> result;
    for (const auto& r : reminders)
        if (r.date == key) result.push_back(r);
    std::stable_sort(result.begin(), result.end(), [](const WidgetReminder& a, const WidgetReminder& b) {
        // Open reminders sort before completed ones. The id tiebreak leaves only reminders with
        // equal ids to the stable order.
        if (a.completed != b.completed) return !a.completed;
        if (a.hour != b.hour) return a.hour < b.hour;
        if (a.minute != b.minute) return a.minute < b.minute;
        return a.id < b.id;  // UTF-8 byte order is code-point order
    });
    return result;
}

WidgetSnapshot WidgetSnapshot::galleryPreview(const Preferences& settings, Instant at) {
    const Preferences preferences = normalized(settings);
    std::vector<Rate> quotes;
    for (const auto& id : preferences.assets)
        quotes.emplace_back(id, samplePrice(id), iso8601::format(at), false, std::nullopt, std::nullopt,
                            id == "tether" ? std::optional<double>(268500) : std::nullopt);
    MarketState state;
    try {
        state.apply(Frame("snapshot", preferences.source, quotes, std::nullopt), preferences, at);
    } catch (const MarketError&) {
        // The preview still has its settings and an empty reminder list; only the market data is
        // dropped.
        state = MarketState();  // a refused sample leaves the preview without quotes
    }
    return WidgetSnapshot(preferences, state, CalendarNotes(), false, at);
}

bool WidgetSnapshot::valid() const {
    // Any version other than 1 is refused, as is any count above its limit.
    if (version != 1 || rates.size() > rateLimit || trails.size() > trailLimit || reminders.size() > reminderLimit)
        return false;
    for (const auto& [id, rate] : rates)
        if (id != rate.id || (rate.price && !(std::isfinite(*rate.price) && *rate.price >= 0))) return false;
    for (const auto& [id, samples] : trails) {
        if (samples.size() > sampleLimit) return false;
        for (const auto& s : samples)
            if (!(std::isfinite(s.price) && s.price > 0)) return false;
    }
    for (const auto& r : reminders)
        if (!Dates::day(r.date) || r.hour < 0 || r.hour > 23 || r.minute < 0 || r.minute > 59 ||
            !utf8::fitsGraphemes(r.title, titleLimit))
            return false;
    return true;
}

void WidgetSnapshot::save(const std::filesystem::path& path) const {
    PrivateFiles::write(json::dump(toJson()), path);
}

WidgetSnapshot WidgetSnapshot::load(const std::filesystem::path& path) {
    // Read only: the widget program never changes the file it reads, not even its mode.
    const auto bytes = PrivateFiles::readUnchanged(path, byteLimit);  // over 2 MiB: corrupt-file error
    // A null result means the file is not there; a file that is too large fails inside
    // readUnchanged.
    if (!bytes) throw fileError(fileCode::readNoSuchFile, path.string());
    WidgetSnapshot snapshot = fromJson(json::parse(*bytes));
    // Decoding errors propagate from fromJson before this count and value check runs.
    if (!snapshot.valid()) throw corruptFile(path.string());
    // Normalising after the check means a valid file with stale settings still loads, with those
    // settings fixed up.
    snapshot.preferences = normalized(snapshot.preferences);
    return snapshot;
}

WidgetSnapshot WidgetSnapshot::fromJson(const json::Json& v) {
    json::requireObject(v, "snapshot");
    WidgetSnapshot s;
    s.version = json::requireInt(v, "version");
    s.updatedAt = Instant::fromReference(json::requireDouble(v, "updatedAt"));
    const json::Json& preferences = requireMember(v, "preferences");
    json::requireObject(preferences, "preferences");
    s.preferences = Preferences::fromJson(preferences);

    const json::Json& rates = requireMember(v, "rates");
    json::requireObject(rates, "rates");
    // Rate ids come from the object keys here; valid() later rejects a rate whose own id disagrees
    // with its key.
    for (const auto& [id, quote] : rates.items()) s.rates.emplace(id, Rate::fromJson(quote));

    const json::Json& trails = requireMember(v, "trails");
    json::requireObject(trails, "trails");
    for (const auto& [id, samples] : trails.items()) {
        json::requireArray(samples, "trail");
        auto& list = s.trails[id];
        // Samples are decoded without a count cap; valid() enforces sampleLimit afterwards.
        for (const auto& sample : samples) list.push_back(WidgetSample::fromJson(sample));
    }

    const json::Json& reminders = requireMember(v, "reminders");
    json::requireArray(reminders, "reminders");
    for (const auto& r : reminders) s.reminders.push_back(WidgetReminder::fromJson(r));

    s.notesUnavailable = json::requireBool(v, "notesUnavailable");
    return s;
}

json::OrderedJson WidgetSnapshot::toJson() const {
    json::OrderedJson o;
    o["version"] = version;
    o["updatedAt"] = updatedAt.sinceReference();
    o["preferences"] = preferences.toJson();
    // Starts as an explicit empty object so that no rates still writes {} rather than null.
    json::OrderedJson rateObject = json::OrderedJson::object();
    for (const auto& [id, rate] : rates) rateObject[id] = rate.toJson();
    o["rates"] = std::move(rateObject);
    json::OrderedJson trailObject = json::OrderedJson::object();
    for (const auto& [id, samples] : trails) {
        json::OrderedJson list = json::OrderedJson::array();
        for (const auto& sample : samples) list.push_back(sample.toJson());
        trailObject[id] = std::move(list);
    }
    o["trails"] = std::move(trailObject);
    json::OrderedJson reminderList = json::OrderedJson::array();
    for (const auto& r : reminders) reminderList.push_back(r.toJson());
    o["reminders"] = std::move(reminderList);
    o["notesUnavailable"] = notesUnavailable;
    return o;
}

}  // namespace qv
