/*
 * Holds the notes with their format version, checks them as a whole, picks the reminder due now,
 * and loads and saves them as a JSON file through the private-file helpers. Loading parses first
 * and then validates. Saving validates first, then serialises strictly and writes.
 */
#include "WidgetCore/CalendarNotes.h"

#include <unordered_set>

#include "WidgetCore/Errors.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv {

std::optional<CalendarNotes> CalendarNotes::silencing(std::string_view id) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id) {
            CalendarNotes copy = *this;
            copy.items[i].silent = true;
            return copy;
        }
    return std::nullopt;
}

bool CalendarNotes::valid() const {
    if (version != 1 || items.size() > itemLimit) return false;
    // The views point into items, which is not changed while the set lives; a repeated id makes
    // insert report false.
    std::unordered_set<std::string_view> ids;
    for (const auto& note : items)
        if (!note.valid() || !ids.insert(note.id).second) return false;
    return true;
}

std::optional<std::size_t> CalendarNotes::dueIndex(Instant now) const {
    std::optional<std::size_t> best;
    Instant bestDue;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& note = items[i];
        // Silent notes, and notes whose every reminder has gone out, are skipped.
        if (note.silent || note.sent >= note.repeatCount) continue;
        const auto due = note.nextDue();
        if (!due || *due > now) continue;
        // The strict comparison keeps the earlier index when due times are equal.
        if (!best || *due < bestDue) {
            best = i;
            bestDue = *due;
        }
    }
    return best;
}

CalendarNotes CalendarNotes::load(const std::filesystem::path& path) {
    const auto bytes = PrivateFiles::read(path, byteLimit);  // over the limit: corrupt-file error
    // A missing file gives an empty list at version 1.
    if (!bytes) return CalendarNotes();
    CalendarNotes notes = fromJson(json::parse(*bytes));
    if (!notes.valid()) throw corruptFile(path.string());
    return notes;
}

void CalendarNotes::save(const std::filesystem::path& path) const {
    if (!valid()) throw fileError(fileCode::writeInapplicableStringEncoding, path.string());
    std::string text;
    try {
        // The strict error handler throws on strings that are not valid UTF-8. That is reported as
        // a decode error instead of being written.
        text = toJson().dump(2, ' ', false, json::Json::error_handler_t::strict);
    } catch (const json::Json::exception& e) {
        throw DecodeError(std::string("notes cannot be written as JSON: ") + e.what());
    }
    text += '\n';
    PrivateFiles::write(text, path);
}

CalendarNotes CalendarNotes::fromJson(const json::Json& v) {
    json::requireObject(v, "notes file");
    CalendarNotes notes;
    notes.version = json::requireInt(v, "version");
    const json::Json* items = json::find(v, "items");
    if (!items) throw DecodeError("member \"items\": expected an array");
    json::requireArray(*items, "items");
    notes.items.reserve(items->size());
    for (const auto& item : *items) notes.items.push_back(CalendarNote::fromJson(item));
    return notes;
}

json::Json CalendarNotes::toJson() const {
    json::Json items = json::Json::array();
    for (const auto& note : this->items) items.push_back(note.toJson());
    // json::Json objects keep their keys sorted, so "items" comes before "version" whatever the
    // order here.
    return json::Json{{"items", std::move(items)}, {"version", version}};
}

}  // namespace qv
