/*
 * Tests NativeWidgetStorage::snapshotURL, the shared snapshot path under QuillavenWidgets, across
 * combinations of XDG_DATA_HOME and HOME. The variables are set for each case by a scope guard and
 * restored afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include "WidgetCore/NativeWidgetStorage.h"

using namespace qv;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // Saves the current value before changing it, so the destructor can put it back or unset a
    // variable that was absent.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(NativeWidgetStorage, BothProgramsMeetInTheDataFolder) {
    // The password-database home is expected whenever HOME is unset or not absolute.
    const std::string databaseHome = ::getpwuid(::getuid())->pw_dir;
    struct Case { std::optional<std::string> xdg, home; std::string expected; };
    // Only an absolute XDG_DATA_HOME is used. A relative or empty one falls back to
    // HOME/.local/share, and a relative HOME to the database home.
    const Case cases[] = {
        {"/data/x", "/home/u", "/data/x/QuillavenWidgets/widget-snapshot-v1.json"},
        {"relative/x", "/home/u", "/home/u/.local/share/QuillavenWidgets/widget-snapshot-v1.json"},
        {"", "/home/u", "/home/u/.local/share/QuillavenWidgets/widget-snapshot-v1.json"},
        {std::nullopt, "relative", databaseHome + "/.local/share/QuillavenWidgets/widget-snapshot-v1.json"},
        {std::nullopt, std::nullopt, databaseHome + "/.local/share/QuillavenWidgets/widget-snapshot-v1.json"},
    };
    for (const auto& c : cases) {
        // Both guards live for one iteration and are destroyed in reverse order, restoring HOME
        // before XDG_DATA_HOME.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        auto url = NativeWidgetStorage::snapshotURL();
        ASSERT_TRUE(url);
        EXPECT_EQ(url->lexically_normal().string(), c.expected) << c.xdg.value_or("(unset)");
        // The application's own folder is then two levels up, beside QuillavenWidgets.
        EXPECT_EQ(url->parent_path().parent_path(), *NativeWidgetStorage::dataHome());
    }
    // The manual form joins the given folder directly, with no environment lookup.
    EXPECT_EQ(NativeWidgetStorage::manualSnapshotURL("/d"), "/d/QuillavenWidgets/widget-snapshot-v1.json");
}
