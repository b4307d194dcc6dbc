/*
 * Reads and writes the placements file as JSON with version 1 and a "widgets" array. fromJson
 * checks every widget and throws on the first fault. toJson writes the fields back in a fixed
 * order. load and save go through the private file helpers and keep the byte and widget limits.
 */
#include "QuillavenWidgets/Placements.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "WidgetCore/Errors.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrivateFiles.h"
#include "WidgetCore/XdgPaths.h"

namespace qv::widgets {
namespace {

const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    // A missing key is a decode error, while a present but out-of-range value is reported as a
    // corrupt file.
    if (it == object.end()) throw DecodeError(std::string("placements: \"") + key + "\" missing");
    return *it;
}

std::string text(const nlohmann::json& object, const char* key) {
    const auto& v = member(object, key);
    if (!v.is_string()) throw DecodeError(std::string("placements: \"") + key + "\" is not a text");
    return v.get<std::string>();
}

int coordinate(const nlohmann::json& object, const char* key) {
    const auto& v = member(object, key);
    if (!v.is_number_integer()) throw DecodeError(std::string("placements: \"") + key + "\" is not an integer");
    const auto n = v.get<long long>();
    // The range is -100000 to 100000 inclusive; e.g. 150000 is refused, so the value always fits
    // an int.
    if (n < -Placements::coordinateLimit || n > Placements::coordinateLimit) throw corruptFile("placements position");
    return int(n);
}

}  // namespace

Placements Placements::fromJson(const std::string& data) {
    const auto root = json::parse(data);  // refuses nesting past the shared limit
    if (!root.is_object()) throw DecodeError("placements: not a JSON object");
    const auto& version = member(root, "version");
    // Only the integer 1 is accepted; 1.0 or "1" fail as well.
    if (!version.is_number_integer() || version.get<long long>() != 1) throw corruptFile("placements version");
    const auto& list = member(root, "widgets");
    if (!list.is_array() || list.size() > widgetLimit) throw corruptFile("placements list");
    Placements result;
    std::set<std::string> ids;
    for (const auto& item : list) {
        if (!item.is_object()) throw DecodeError("placements: a widget is not an object");
        Placement p;
        p.id = text(item, "id");
        const auto kind = kindNamed(text(item, "kind"));
        const auto family = familyNamed(text(item, "family"));
        // Ids must be 1 to 64 bytes long and unique, and the kind must come in the family. A
        // missing kind or family key throws from text() before this check.
        if (p.id.empty() || p.id.size() > 64 || !kind || !family || !supports(*kind, *family) ||
            !ids.insert(p.id).second)
            throw corruptFile("placements widget");
        p.kind = *kind;
        p.family = *family;
        p.x = coordinate(item, "x");
        p.y = coordinate(item, "y");
        result.widgets.push_back(p);
    }
    return result;
}

std::string Placements::toJson() const {
    // ordered_json keeps keys in insertion order, so each widget is written as id, kind, family,
    // x, y.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& p : widgets) {
        nlohmann::ordered_json item;
        item["id"] = p.id;
        item["kind"] = std::string(kindInfo(p.kind).id);
        item["family"] = familyName(p.family);
        item["x"] = p.x;
        item["y"] = p.y;
        list.push_back(item);
    }
    nlohmann::ordered_json root;
    root["version"] = 1;
    root["widgets"] = list;
    return root.dump(2) + "\n";
}

std::optional<Placements> Placements::load(const std::filesystem::path& file) {
    const auto data = PrivateFiles::read(file, byteLimit);
    // An empty result from the reader becomes nothing here; errors thrown by fromJson reach the
    // caller.
    if (!data) return std::nullopt;
    return fromJson(*data);
}

void Placements::save(const std::filesystem::path& file) const {
    // The same limit fromJson enforces, so a list this large is never written.
    if (widgets.size() > widgetLimit) throw corruptFile("too many widgets");
    PrivateFiles::write(toJson(), file);
}

std::string Placements::newId() const {
    // Starts at count + 1: with "widget-1" and "widget-2" it tries "widget-3". A taken id moves on
    // to the next number, and the loop ends because there are only finitely many widgets.
    for (std::size_t n = widgets.size() + 1;; ++n) {
        std::string id = "widget-" + std::to_string(n);
        if (std::none_of(widgets.begin(), widgets.end(), [&](const Placement& p) { return p.id == id; })) return id;
    }
}

std::optional<std::filesystem::path> placementsURL() {
    // Nothing when configHome() gives no folder.
    if (auto config = xdg::configHome()) return *config / "QuillavenWidgets" / "placements-v1.json";
    return std::nullopt;
}

}  // namespace qv::widgets
