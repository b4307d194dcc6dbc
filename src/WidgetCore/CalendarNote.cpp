/*
 * Validates, schedules and converts calendar notes. valid combines the date, text-length, colour,
 * link and number-range rules. validLink splits a link into scheme, authority, path, query and
 * fragment, and checks each part against URL character classes. firstDue turns the day and time
 * into an instant through the Gregorian calendar system. nextDue counts on from there and from the
 * last send, and preservingProgress keeps that progress across edits that leave the schedule
 * alone.
 */
#include "WidgetCore/CalendarNote.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "WidgetCore/Dates.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/Utf8.h"

namespace qv {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Every character is one `allowed` admits or a complete percent escape.
bool wellFormed(std::string_view text, bool (*allowed)(char)) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // A '%' needs two hex digits after it, so "%4" at the end or "%zz" fails.
            if (i + 2 >= text.size()) return false;
            if (!isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
        } else if (!allowed(text[i])) {
            return false;
        }
    }
    return true;
}

bool pathChar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/'; }
bool queryChar(char c) { return pathChar(c) || c == '?'; }
bool hostChar(char c) { return isUnreserved(c) || isSubDelim(c); }

// Only the character set is checked: hex digits, colons and dots, not the shape of the address.
bool validIpLiteral(std::string_view inner) {
    if (inner.empty()) return false;
    for (char c : inner)
        if (!(isHex(c) || c == ':' || c == '.')) return false;
    return true;
}

bool noNul(const std::string& text) { return text.find('\0') == std::string::npos; }

}  // namespace

CalendarNote::CalendarNote(std::string id_, std::string date_, std::string title_)
    : id(std::move(id_)), date(std::move(date_)), title(std::move(title_)) {}

bool CalendarNote::validLink(std::string_view link) {
    if (link.empty()) return true;
    if (link.size() > linkLimit) return false;
    for (char32_t c : utf8::scalars(link)) {
        const auto type = u_charType(static_cast<UChar32>(c));
        // Control and format characters are refused anywhere in the link, before any structural
        // check.
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return false;
    }
    // URL components: scheme ":" "//" authority path-abempty [ "?" query ] [ "#" fragment ].
    const std::size_t colon = link.find(':');
    // The scheme must start with a letter, and only "http" and "https" pass, in any letter case.
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(link[0])) return false;
    const std::string_view scheme = link.substr(0, colon);
    for (char c : scheme)
        if (!(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.')) return false;
    const std::string lower = utf8::lowercased(scheme);
    if (lower != "http" && lower != "https") return false;
    std::string_view rest = link.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return false;  // no authority, no host
    rest.remove_prefix(2);

    // Splitting goes fragment first, then query, then path. For "//h:80/p?q#f", the rest
    // "h:80/p?q#f" gives fragment "f", query "q", path "/p" and authority "h:80". A '?' after the
    // first '#' therefore belongs to the fragment.
    const std::size_t hash = rest.find('#');
    std::string_view fragment = hash == std::string_view::npos ? std::string_view() : rest.substr(hash + 1);
    rest = rest.substr(0, hash);
    const std::size_t question = rest.find('?');
    std::string_view query = question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
    rest = rest.substr(0, question);
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (!wellFormed(path, pathChar) || !wellFormed(query, queryChar) || !wellFormed(fragment, queryChar))
        return false;

    if (authority.find('@') != std::string_view::npos) return false;  // a user (and maybe a password)
    std::string_view host = authority;
    // A bracketed host such as "[::1]:80" keeps its brackets as the host and leaves ":80" for the
    // port check. Anything after ']' other than a colon fails.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos || !validIpLiteral(host.substr(1, close - 1))) return false;
        std::string_view after = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!after.empty() && after.front() != ':') return false;
        authority = after;
    } else {
        const std::size_t portColon = host.find(':');
        // authority now holds only the ":port" part, or nothing: for "h:80", host is "h" and
        // authority is ":80".
        authority = portColon == std::string_view::npos ? std::string_view() : host.substr(portColon);
        host = host.substr(0, portColon);
        if (!wellFormed(host, hostChar)) return false;
    }
    if (host.empty()) return false;
    if (!authority.empty())  // ":" and the port digits
        for (char c : authority.substr(1))
            if (!isDigit(c)) return false;
    return true;
}

// lastSent must be present exactly when sent > 0, and sent may not exceed repeatCount. A stored
// note therefore cannot claim sends that its timestamp does not back, or the other way round.
bool CalendarNote::valid() const {
    // The text checks stop just past their limits, so a huge field costs no more than a short one.
    return Dates::day(date).has_value() && !id.empty() && !utf8::isBlank(title) &&
           utf8::fitsGraphemes(title, titleLimit) && utf8::fitsGraphemes(notes, notesLimit) &&
           utf8::fitsGraphemes(location, locationLimit) &&
           std::find(colors.begin(), colors.end(), color) != colors.end() && validLink(link) &&
           noNul(title) && noNul(notes) && noNul(location) && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59 && repeatCount >= 1 && repeatCount <= 24 && intervalMinutes >= 5 &&
           intervalMinutes <= 1440 && sent >= 0 && sent <= repeatCount && lastSent.has_value() == (sent > 0);
}

std::optional<Instant> CalendarNote::firstDue() const {
    const auto day = Dates::day(date);
    // Repeats the range checks of valid, so a note that was never checked gives nothing instead of
    // an out-of-range time.
    if (!day || hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    const CalendarSystem gregorian = IranianCalendar::gregorian();
    return gregorian.instant(gregorian.date(*day), static_cast<int>(hour), static_cast<int>(minute));
}

std::optional<Instant> CalendarNote::nextDue() const {
    const auto first = firstDue();
    if (!first) return std::nullopt;
    const double interval = static_cast<double>(intervalMinutes) * 60;
    // Example: first at 09:00, interval 15, sent 2 gives slot 09:30. A last send at 09:40 gives
    // candidate 09:55, which wins. A last send at 09:10 gives 09:25, so the slot 09:30 wins.
    const Instant slot = *first + interval * static_cast<double>(sent);
    const Instant candidate = lastSent ? *lastSent + interval : *first;
    return std::max(candidate, slot);
}

// A silent note never counts as complete here, even when all its reminders went out.
bool CalendarNote::remindersComplete() const { return !silent && sent >= repeatCount; }

CalendarNote CalendarNote::preservingProgress(const CalendarNote& stored) const {
    CalendarNote copy = *this;
    // Only the fields that set reminder times count; edits to the title, text, link or colour keep
    // the progress.
    const bool sameSchedule = date == stored.date && silent == stored.silent && hour == stored.hour &&
                              minute == stored.minute && repeatCount == stored.repeatCount &&
                              intervalMinutes == stored.intervalMinutes;
    copy.sent = sameSchedule ? stored.sent : 0;
    copy.lastSent = sameSchedule ? stored.lastSent : std::nullopt;
    return copy;
}

CalendarNote CalendarNote::fromJson(const json::Json& v) {
    json::requireObject(v, "note");
    CalendarNote n(json::requireString(v, "id"), json::requireString(v, "date"), json::requireString(v, "title"));
    n.notes = json::optionalString(v, "notes").value_or("");
    n.link = json::optionalString(v, "link").value_or("");
    n.location = json::optionalString(v, "location").value_or("");
    n.color = json::optionalString(v, "color").value_or("");
    n.silent = json::optionalBool(v, "silent").value_or(false);
    n.hour = json::requireInt(v, "hour");
    n.minute = json::requireInt(v, "minute");
    n.repeatCount = json::requireInt(v, "repeat");
    n.intervalMinutes = json::requireInt(v, "interval_minutes");
    // sent defaults to 0, while hour, minute, repeat and interval_minutes are required.
    n.sent = json::optionalInt(v, "sent").value_or(0);
    // A last_sent that is present but does not parse as a date fails the whole note instead of
    // being dropped.
    if (auto text = json::optionalString(v, "last_sent")) {
        n.lastSent = iso8601::parse(*text, false);
        if (!n.lastSent) throw DecodeError("member \"last_sent\": expected a date");
    }
    return n;
}

json::Json CalendarNote::toJson() const {
    json::Json o = json::Json::object();
    o["id"] = id;
    o["date"] = date;
    o["title"] = title;
    o["notes"] = notes;
    o["link"] = link;
    o["location"] = location;
    o["color"] = color;
    o["silent"] = silent;
    o["hour"] = hour;
    o["minute"] = minute;
    o["sent"] = sent;
    o["repeat"] = repeatCount;
    o["interval_minutes"] = intervalMinutes;
    if (lastSent) o["last_sent"] = iso8601::format(*lastSent, false);
    return o;
}

}  // namespace qv
