/*
 * Keeps typed settings as variants in a map. The getters return nothing for a missing key or a
 * different type, and each mutation calls changed(). FileDefaults loads the map from a private
 * JSON file once and rewrites the whole file on every change. A file that cannot be read or parsed
 * turns writing off for the session, so it is never overwritten.
 */
#include "Platform/UserDefaults.h"

#include <cmath>
#include <memory>

#include "WidgetCore/XdgPaths.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv {

std::optional<bool> UserDefaults::getBool(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    return std::nullopt;
}

std::optional<double> UserDefaults::getDouble(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* d = std::get_if<double>(&it->second)) return *d;
    // An integer is also readable as a double (a stored 3 gives 3.0), but not the other way round:
    // getInteger on 3.5 is empty.
    if (auto* i = std::get_if<std::int64_t>(&it->second)) return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<std::int64_t> UserDefaults::getInteger(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* i = std::get_if<std::int64_t>(&it->second)) return *i;
    return std::nullopt;
}

std::optional<std::string> UserDefaults::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::nullopt;
}

bool UserDefaults::contains(std::string_view key) const { return values_.find(key) != values_.end(); }

void UserDefaults::put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    changed();
}

void UserDefaults::setBool(std::string_view key, bool value) { put(key, value); }

void UserDefaults::setDouble(std::string_view key, double value) {
    // NaN and infinities are dropped without a word, since JSON has no form for them.
    if (!std::isfinite(value)) return;
    put(key, value);
}

void UserDefaults::setInteger(std::string_view key, std::int64_t value) { put(key, value); }

void UserDefaults::setString(std::string_view key, std::string_view value) { put(key, std::string(value)); }

void UserDefaults::remove(std::string_view key) {
    auto it = values_.find(key);
    // Removing an absent key skips changed(), so no file write happens.
    if (it == values_.end()) return;
    values_.erase(it);
    changed();
}

// --- the file ---

namespace {

// Members of other types (arrays, objects, null, numbers beyond 64 bits) are not ours: skipped.
std::optional<UserDefaults::Value> valueFrom(const json::Json& j) {
    if (j.is_boolean()) return UserDefaults::Value{j.get<bool>()};
    if (j.is_number_integer()) {
        // An integer that asInt cannot return is skipped, like any member of a foreign type.
        if (auto i = json::asInt(j)) return UserDefaults::Value{*i};
        return std::nullopt;
    }
    if (j.is_number_float()) return UserDefaults::Value{j.get<double>()};
    if (j.is_string()) return UserDefaults::Value{j.get<std::string>()};
    return std::nullopt;
}

}  // namespace

FileDefaults::FileDefaults(std::filesystem::path file) : file_(std::move(file)) {
    std::optional<std::string> text;
    try {
        text = PrivateFiles::read(file_, sizeLimit);
    } catch (const Error&) {
        writable_ = false;
        return;
    }
    // A missing file is a first run: the map is empty and writing stays on.
    if (!text) return;  // no file yet
    try {
        const json::Json root = json::parse(*text);
        json::requireObject(root, "defaults");
        for (const auto& [key, member] : root.items()) {
            if (auto v = valueFrom(member)) values_.emplace(key, std::move(*v));
        }
    } catch (const Error&) {
        // A parse error, or a root that is not an object, discards the members read so far and
        // turns writing off.
        values_.clear();
        writable_ = false;
    }
}

std::optional<std::filesystem::path> FileDefaults::standardPath() {
    if (auto config = xdg::configHome()) return *config / "Taldorix" / "defaults.json";
    return std::nullopt;
}

std::shared_ptr<UserDefaults> FileDefaults::standard() {
    auto path = standardPath();
    if (path) return std::make_shared<FileDefaults>(*path);
    // Without a config home, the settings live only in memory for this run.
    return std::make_shared<MemoryDefaults>();
}

void FileDefaults::changed() {
    if (!writable_) return;
    json::Json root = json::Json::object();
    for (const auto& [key, value] : values_) {
        // Each alternative becomes its JSON counterpart, so valueFrom reads back the same type.
        std::visit([&, &k = key](const auto& v) { root[k] = v; }, value);
    }
    try {
        PrivateFiles::write(json::dump(root), file_);
        lastWriteSucceeded_ = true;
    } catch (const Error&) {
        // A failed write is only recorded; the values stay in memory, and the next change tries
        // the whole file again.
        lastWriteSucceeded_ = false;
    }
}

}  // namespace qv
