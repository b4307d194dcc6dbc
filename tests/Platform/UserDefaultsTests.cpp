/*
 * Covers the typed key-value defaults: MemoryDefaults for type rules, FileDefaults for the JSON
 * file it writes, reads and refuses to overwrite, and FileDefaults::standardPath for where that
 * file lives. Each FileDefaults test works in its own QTemporaryDir with a nested path that does
 * not exist yet, so the directories must be created on the first change. ScopedEnvironment swaps
 * XDG_CONFIG_HOME and HOME for each path case and restores them afterwards.
 */
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/UserDefaults.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(MemoryDefaultsTest, ValuesReadBackOnlyAsTheirOwnType) {
    MemoryDefaults d;
    d.setBool(defaultsKey::loginStartupAttempt, true);
    d.setDouble(defaultsKey::widgetDesktopX, 120.5);
    d.setInteger("count", 3);
    d.setString("name", "پیام");

    EXPECT_EQ(d.getBool(defaultsKey::loginStartupAttempt), true);
    EXPECT_EQ(d.getDouble(defaultsKey::loginStartupAttempt), std::nullopt);  // never a number for a Boolean
    EXPECT_EQ(d.getDouble(defaultsKey::widgetDesktopX), 120.5);
    EXPECT_EQ(d.getInteger(defaultsKey::widgetDesktopX), std::nullopt);
    // An integer is readable as a double, but a double is not readable as an integer and neither
    // is readable as a Boolean.
    EXPECT_EQ(d.getDouble("count"), 3.0);  // a whole number reads as a double too
    EXPECT_EQ(d.getInteger("count"), 3);
    EXPECT_EQ(d.getBool("count"), std::nullopt);
    EXPECT_EQ(d.getString("name"), "پیام");
    EXPECT_EQ(d.getBool("missing"), std::nullopt);

    // Both NaN and infinity are dropped, so the earlier 120.5 is still the stored value.
    d.setDouble(defaultsKey::widgetDesktopX, std::nan(""));
    d.setDouble(defaultsKey::widgetDesktopX, INFINITY);
    EXPECT_EQ(d.getDouble(defaultsKey::widgetDesktopX), 120.5);  // non-finite numbers are not kept

    d.setString(defaultsKey::loginStartupAttempt, "yes");  // a key may change its type
    EXPECT_EQ(d.getBool(defaultsKey::loginStartupAttempt), std::nullopt);
    d.remove(defaultsKey::loginStartupAttempt);
    EXPECT_FALSE(d.contains(defaultsKey::loginStartupAttempt));
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// lstat reports on a link itself rather than its target; masking with 07777 keeps the permission,
// setuid, setgid and sticky bits and drops the file-type bits.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

class FileDefaultsTest : public ::testing::Test {
protected:
    fs::path root() const { return dir.path().toStdString(); }
    fs::path file() const { return root() / "config" / "Taldorix" / "defaults.json"; }
    QTemporaryDir dir;
};

TEST_F(FileDefaultsTest, ChangesAreWrittenOwnerOnlyAndReadBack) {
    {
        // The inner scope destroys d before the file is inspected, so nothing written during its
        // lifetime can be pending.
        FileDefaults d(file());
        EXPECT_TRUE(d.writable());
        EXPECT_FALSE(fs::exists(file()));  // nothing written before the first change
        d.setBool(defaultsKey::calendarWidgetVisible, true);
        d.setDouble(defaultsKey::widgetDesktopX, 12.0);
        d.setDouble(defaultsKey::widgetDesktopY, -7.25);
        d.setInteger("count", 42);
        d.setString("s", "a\"b");
        EXPECT_TRUE(d.lastWriteSucceeded());
    }
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(modeOf(file().parent_path()), 0700u);
    // Keys come out in sorted order with no spaces, the quote inside s is escaped, and 12.0 keeps
    // its fraction so that it reads back as a double and not as an integer.
    EXPECT_EQ(readAll(file()),
              R"({"calendar-widget-visible":true,"count":42,"s":"a\"b","widget-desktop-x":12.0,"widget-desktop-y":-7.25})");

    FileDefaults again(file());
    EXPECT_EQ(again.getBool(defaultsKey::calendarWidgetVisible), true);
    EXPECT_EQ(again.getDouble(defaultsKey::widgetDesktopX), 12.0);
    EXPECT_EQ(again.getInteger(defaultsKey::widgetDesktopX), std::nullopt);  // stays a double
    EXPECT_EQ(again.getInteger("count"), 42);
    again.remove(defaultsKey::widgetDesktopX);
    again.remove(defaultsKey::widgetDesktopY);
    // A fresh reader sees 3 values, so each remove reached the file at once, without waiting for
    // again to be destroyed.
    EXPECT_EQ(FileDefaults(file()).values().size(), 3u);
}

TEST_F(FileDefaultsTest, AFileThatCannotBeUsedIsNeverOverwritten) {
    // Not JSON, a JSON array, a JSON string and a truncated object: none of them is an object, so
    // none can be used.
    const std::string contents[] = {"not json", "[1,2]", "\"text\"", "{\"a\":"};
    for (const auto& text : contents) {
        fs::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << text;
        FileDefaults d(file());
        EXPECT_FALSE(d.writable()) << text;
        d.setBool("k", true);
        EXPECT_EQ(d.getBool("k"), true);  // kept in memory for the run
        // The unusable text is still byte for byte on disk after the change.
        EXPECT_EQ(readAll(file()), text);
    }
    // A link in place of the file is not followed, and not replaced either.
    fs::remove(file());
    std::ofstream(root() / "elsewhere.json") << "{}";
    fs::create_symlink(root() / "elsewhere.json", file());
    FileDefaults linked(file());
    EXPECT_FALSE(linked.writable());
    linked.setBool("k", true);
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(readAll(root() / "elsewhere.json"), "{}");
}

TEST_F(FileDefaultsTest, MembersOfOtherTypesAreSkipped) {
    fs::create_directories(file().parent_path());
    // Only a, e and f have a usable type: the array, null and object are skipped, and g, beyond
    // the signed 64-bit range, is skipped too, leaving 3.
    std::ofstream(file()) << R"({"a":true,"b":[1],"c":null,"d":{"x":1},"e":1.5,"f":"x","g":18446744073709551615})";
    FileDefaults d(file());
    // Skipped members do not make the file unusable, unlike the unparseable contents above.
    EXPECT_TRUE(d.writable());
    EXPECT_EQ(d.values().size(), 3u);
    EXPECT_EQ(d.getDouble("e"), 1.5);
}

// Sets environment variables for its lifetime (nullptr: unset).
class ScopedEnvironment {
public:
    // name_ keeps the caller's pointer, so the name must outlive this object; the string literals
    // used here do.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Restores the saved value, or removes the variable when it was unset at construction.
    ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StandardDefaultsPath, FollowsTheBaseDirectoryRules) {
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    // The home directory from the password database is the last fallback, used when HOME is unset
    // or not absolute.
    const fs::path database = pw->pw_dir;
    struct Case {
        const char* config;
        const char* home;
        fs::path expected;
    };
    // XDG_CONFIG_HOME counts only when absolute; otherwise HOME/.config is used if HOME is
    // absolute, and the password database otherwise.
    const Case cases[] = {
        {"/x/cfg", "/h", "/x/cfg/Taldorix/defaults.json"},
        {"relative/cfg", "/h", "/h/.config/Taldorix/defaults.json"},  // not absolute: ignored
        {"", "/h", "/h/.config/Taldorix/defaults.json"},
        {nullptr, "/h", "/h/.config/Taldorix/defaults.json"},
        {nullptr, "relative", database / ".config/Taldorix/defaults.json"},
        {nullptr, nullptr, database / ".config/Taldorix/defaults.json"},
    };
    for (const auto& c : cases) {
        // Both variables are set anew for each case and restored in reverse order at the end of
        // the iteration, so no case sees another's values.
        ScopedEnvironment config("XDG_CONFIG_HOME", c.config);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(FileDefaults::standardPath(), c.expected) << (c.config ? c.config : "-") << " " << (c.home ? c.home : "-");
    }
}

}  // namespace
}  // namespace qv
