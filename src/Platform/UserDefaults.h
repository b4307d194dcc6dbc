#pragma once

// Small typed settings outside "settings.json": window positions and flags. The values live
// in memory; FileDefaults also keeps them in one owner-only JSON file, rewritten atomically
// on every change.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qv {

namespace defaultsKey {
inline constexpr const char* loginStartupAttempt = "login-startup-attempt-v2";
inline constexpr const char* calendarWidgetVisible = "calendar-widget-visible";
inline constexpr const char* systemWidgetOnboarding = "system-widget-onboarding-v1";
inline constexpr const char* widgetX = "widget-x";
inline constexpr const char* widgetY = "widget-y";
inline constexpr const char* widgetDesktopX = "widget-desktop-x";
inline constexpr const char* widgetDesktopY = "widget-desktop-y";
inline constexpr const char* calendarWidgetX = "calendar-widget-x";
inline constexpr const char* calendarWidgetY = "calendar-widget-y";
}  // namespace defaultsKey

// The defaults in memory only: the fake for tests, and the base of FileDefaults.
class UserDefaults {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string>;

    UserDefaults() = default;
    virtual ~UserDefaults() = default;
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Each getter is absent when the key is missing or holds another type; a number reads
    // as a double whether stored whole or not, but only a whole one reads as an integer.
    std::optional<bool> getBool(std::string_view key) const;
    std::optional<double> getDouble(std::string_view key) const;
    std::optional<std::int64_t> getInteger(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    bool contains(std::string_view key) const;

    void setBool(std::string_view key, bool value);
    // A non-finite number is not stored (the key keeps its old value).
    void setDouble(std::string_view key, double value);
    void setInteger(std::string_view key, std::int64_t value);
    void setString(std::string_view key, std::string_view value);
    void remove(std::string_view key);

    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

protected:
    // Called after every change.
    virtual void changed() {}
    std::map<std::string, Value, std::less<>> values_;

private:
    void put(std::string_view key, Value value);
};

using MemoryDefaults = UserDefaults;

// The defaults file, "$XDG_CONFIG_HOME/Taldorix/defaults.json" by default: a JSON object of
// booleans, numbers and strings, folder 0700, file 0600, replaced atomically. A file that
// exists but cannot be read or is not such an object is never overwritten: the values then
// live in memory for the run.
class FileDefaults final : public UserDefaults {
public:
    explicit FileDefaults(std::filesystem::path file);

    // Absent when the user has no home folder.
    static std::optional<std::filesystem::path> standardPath();
    // The defaults of this user: the file at the standard path (in memory only when there is
    // no such path). The program makes one and hands it to whoever needs it.
    static std::shared_ptr<UserDefaults> standard();

    const std::filesystem::path& file() const { return file_; }
    // False when the file is left alone for the run (see above).
    bool writable() const { return writable_; }
    // Whether the last write succeeded.
    bool lastWriteSucceeded() const { return lastWriteSucceeded_; }

    static constexpr std::size_t sizeLimit = 1 << 20;

protected:
    void changed() override;

private:
    std::filesystem::path file_;
    bool writable_ = true;
    bool lastWriteSucceeded_ = true;
};

}  // namespace qv
