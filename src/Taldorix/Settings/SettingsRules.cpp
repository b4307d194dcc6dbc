/*
 * Implements the Settings rules on plain data, without widgets. The rate-list functions keep the
 * selection between 1 and maxRates ids. WatchlistDrop records the id of a drag begun in the list,
 * tracks the row under it, and on drop reorders the ids by index. parseLimit and limitText convert
 * between typed or displayed text and a double. acceptableLimit decides which limit pairs are
 * refused, and hiddenInvalidLimits finds refused pairs for ids that are not selected.
 */
#include "Taldorix/Settings/SettingsRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Taldorix/Texts/SettingsTexts.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/WatchlistOrder.h"

namespace qv::settings {

std::vector<const Asset*> chooserResults(const std::vector<Asset>& catalog, std::string_view search) {
    // The pointers point into `catalog` and stay valid only while that vector is not changed.
    std::vector<const Asset*> found;
    for (const Asset& asset : catalog)
        if (PersianText::matches(search, {asset.name, asset.nameEN, asset.id})) found.push_back(&asset);
    return found;
}

namespace {

bool contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

bool chooserRowEnabled(const std::vector<std::string>& selected, std::string_view id) {
    // A selected id may be removed only when at least two remain; an unselected id may be added
    // only below maxRates. So with one selected rate its row is disabled, and with six every other
    // row is.
    return contains(selected, id) ? selected.size() >= 2 : selected.size() < maxRates;
}

bool toggleAsset(std::vector<std::string>& selected, std::string_view id) {
    if (contains(selected, id)) {
        // Removing the last rate is refused, so the list never becomes empty.
        if (selected.size() <= 1) return false;
        std::erase(selected, std::string(id));
        return true;
    }
    if (selected.size() >= maxRates) return false;
    selected.emplace_back(id);
    return true;
}

std::string counterText(std::size_t count, Language language) {
    return Texts::format(language, Texts::Settings::counter, {count});
}

std::string assetTitle(const std::vector<Asset>& catalog, std::string_view id, Language language) {
    for (const Asset& asset : catalog)
        if (asset.id == id) return asset.title(language);
    return std::string(id);
}

RowButtons rowButtons(std::size_t index, std::size_t count) {
    // For example, index 0 of 3 gives no up, down and remove; index 2 of 3 gives up and remove but
    // no down.
    return {index > 0 && index < count, index + 1 < count, count >= 2};
}

bool canAddRate(const Preferences& draft) { return draft.assets.size() < maxRates; }

void moveRate(Preferences& draft, std::size_t index, int delta) {
    auto& list = draft.assets;
    if (index >= list.size()) return;
    // Any delta that is not negative moves the rate down.
    if (delta < 0 && index == 0) return;
    const std::size_t other = delta < 0 ? index - 1 : index + 1;
    if (other >= list.size()) return;
    std::swap(list[index], list[other]);
}

void removeRate(Preferences& draft, std::string_view id) {
    if (draft.assets.size() < 2 || !contains(draft.assets, id)) return;
    std::erase(draft.assets, std::string(id));
    // Unlike toggleAsset, removing here also drops the rate's limits.
    draft.thresholds.erase(std::string(id));
}

void WatchlistDrop::start(std::string id) { dragging = std::move(id); }

bool WatchlistDrop::validate(bool hasType) const { return dragging.has_value() && hasType; }

void WatchlistDrop::enter(const std::string& target, bool hasType) {
    if (validate(hasType)) dropTarget = target;
}

void WatchlistDrop::exit(const std::string& target) {
    if (dropTarget == target) dropTarget.reset();
}

bool WatchlistDrop::perform(const std::string& target, bool hasType, std::vector<std::string>& assets) {
    const std::optional<std::string> dragged = validate(hasType) ? dragging : std::nullopt;
    // The drag state is cleared before any check, so a refused drop still ends the drag.
    dragging.reset();
    dropTarget.reset();
    if (!dragged) return false;
    const auto from = std::find(assets.begin(), assets.end(), *dragged);
    const auto to = std::find(assets.begin(), assets.end(), target);
    if (from == assets.end() || to == assets.end()) return false;
    assets = WatchlistOrder::moving(assets, from - assets.begin(), to - assets.begin());
    return true;
}

int changeColors(const Preferences& draft) {
    // When the colours are off the picker shows 0, whatever seconds are kept.
    return draft.movementColors ? static_cast<int>(draft.movementSeconds) : 0;
}

void setChangeColors(Preferences& draft, int seconds) {
    // Zero or a negative number turns the colours off and leaves the stored seconds alone.
    draft.movementColors = seconds > 0;
    if (seconds > 0) draft.movementSeconds = seconds;
}

std::string prayerName(std::string_view name, Language language) {
    using K = Texts::Settings;
    const std::pair<std::string_view, K> known[] = {{"fajr", K::fajr}, {"dhuhr", K::dhuhr}, {"maghrib", K::maghrib}};
    for (const auto& [key, text] : known)
        if (key == name) return Texts::text(language, text);
    // An unknown name such as "asr" becomes "Asr" in English and an empty string in Persian.
    if (language.isPersian() || name.empty()) return {};
    std::string english(name);
    if (english[0] >= 'a' && english[0] <= 'z') english[0] = char(english[0] - 'a' + 'A');
    return english;
}

double limit(const Preferences& draft, const std::string& id, bool above) {
    const auto found = draft.thresholds.find(id);
    // A missing entry reads as 0 on both sides.
    if (found == draft.thresholds.end()) return 0;
    return above ? found->second.above : found->second.below;
}

void setLimit(Preferences& draft, const std::string& id, bool above, double value) {
    // operator[] creates a default entry when the id has none.
    Threshold& entry = draft.thresholds[id];
    (above ? entry.above : entry.below) = value;
}

namespace {

// The next UTF-8 character of `text` at `i` as ASCII ('0'..'9', '.', ',', '-'), 0 for
// anything else; `i` moves past it.
char asciiOf(std::string_view text, std::size_t& i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
        ++i;
        return static_cast<char>(byte);
    }
    // A lead byte at the end of the text has no second byte; it is consumed and refused.
    if (i + 1 >= text.size()) {
        ++i;
        return 0;
    }
    const auto next = static_cast<unsigned char>(text[i + 1]);
    // Two bytes are consumed whatever the character's length; any result of 0 makes parseLimit
    // refuse the whole text.
    i += 2;
    // Persian digits U+06F0..U+06F9 (DB B0..DB B9), Arabic-Indic U+0660..U+0669 (D9 A0..D9 A9),
    // Arabic decimal and thousands separators U+066B (D9 AB), U+066C (D9 AC), and the minus sign
    // U+2212 is three bytes and not accepted.
    if (byte == 0xDB && next >= 0xB0 && next <= 0xB9) return static_cast<char>('0' + (next - 0xB0));
    if (byte == 0xD9 && next >= 0xA0 && next <= 0xA9) return static_cast<char>('0' + (next - 0xA0));
    if (byte == 0xD9 && next == 0xAB) return '.';
    if (byte == 0xD9 && next == 0xAC) return ',';
    return 0;
}

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::optional<double> parseLimit(std::string_view text) {
    // A field never holds more; anything longer is not a limit.
    if (text.size() > 200) return std::nullopt;
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        const char c = asciiOf(text, i);
        // Any character outside the accepted set ends the parse with nothing.
        if (c == 0) return std::nullopt;
        plain.push_back(c);
    }
    while (!plain.empty() && space(plain.back())) plain.pop_back();
    std::size_t start = 0;
    while (start < plain.size() && space(plain[start])) ++start;
    plain = plain.substr(start);
    std::string number;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        if (c == ',') {
            // A thousands separator only between digits.
            if (i == 0 || i + 1 >= plain.size() || !std::isdigit(static_cast<unsigned char>(plain[i - 1])) ||
                !std::isdigit(static_cast<unsigned char>(plain[i + 1])))
                return std::nullopt;
            continue;
        }
        // Inner spaces, letters and exponents are refused, and so is a minus anywhere but first.
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || (c == '-' && i == 0))) return std::nullopt;
        number.push_back(c);
    }
    // A lone "-" or "." has no digit and is refused.
    if (number.empty() || number == "-" || number.find_first_of("0123456789") == std::string::npos) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A trailing part, such as the second point in "1.2.3", and a value outside the range of a
    // double are refused.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value == 0 ? 0.0 : value;  // no "-0"
}

std::string limitText(double value, Language language) {
    if (!std::isfinite(value)) return {};
    char buffer[400];
    // Six decimals are printed and trailing zeros cut, e.g. 1234567.5 gives "1234567.500000" and
    // then "1234567.5".
    std::snprintf(buffer, sizeof buffer, "%.6f", std::fabs(value));
    std::string digits(buffer);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (!digits.empty() && digits.back() == '.') digits.pop_back();
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : digits.substr(point);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it, giving
        // "1,234,567".
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(whole[i]);
    }
    // A tiny negative value that rounds to "0" is shown without a minus.
    std::string result = (value < 0 && digits != "0" ? "-" : "") + grouped + fraction;
    if (!language.persianDigits()) return result;
    std::string out;
    for (char c : result) {
        // In Persian digits the separators become the Arabic thousands and decimal signs that
        // parseLimit accepts.
        if (c == ',') out += "\u066C";
        else if (c == '.') out += "\u066B";
        else out += PersianText::digits(std::string(1, c));
    }
    return out;
}

bool acceptableLimit(double above, double below) {
    if (!std::isfinite(above) || !std::isfinite(below) || above < 0 || below < 0) return false;
    // A side of 0 counts as off; for example (100, 0) passes, while (100, 100) and (50, 80) are
    // refused.
    return above == 0 || below == 0 || above > below;
}

std::vector<std::string> hiddenInvalidLimits(const Preferences& draft) {
    std::vector<std::string> hidden;
    for (const auto& [id, entry] : draft.thresholds)
        if (!acceptableLimit(entry.above, entry.below) && !contains(draft.assets, id)) hidden.push_back(id);
    return hidden;
}

}  // namespace qv::settings
