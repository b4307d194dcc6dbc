/*
 * Tests quoting an argument list into a desktop entry's Exec value and reading it back, and
 * reading the keys of one group. It also tests AutostartEntry, which writes, inspects and removes
 * an autostart file in a temporary folder, and LoginStartup, which turns a start-at-login wish
 * into status, register and unregister calls and stores the wish in defaults. The AutostartTest
 * fixture owns the folder and reads and writes the entry's file directly. A scripted Service
 * records which calls LoginStartup makes.
 */
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Platform/DesktopEntry.h"
#include "Platform/LoginItem.h"
#include "Platform/LoginStartup.h"
#include "Platform/UserDefaults.h"
#include "WidgetCore/Errors.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Each case goes both ways: execValue must give the value, and execArguments must give the
// arguments back. Plain words stay bare and % doubles. Spaces and shell characters get double
// quotes, and inside them ", $, ` and backslash get a backslash that is then doubled again.
TEST(DesktopEntryExec, QuotesPerTheFormatAndReadsBack) {
    struct Case {
        Args arguments;
        std::string value;  // as it stands in the file after "Exec="
    };
    const Case cases[] = {
        {{"/usr/bin/quillaven"}, "/usr/bin/quillaven"},
        {{"/home/u/Applications/Taldorix/Taldorix.app/Contents/MacOS/Taldorix", "--autostart"},
         "/home/u/Applications/Taldorix/Taldorix.app/Contents/MacOS/Taldorix --autostart"},
        {{"/home/my user/app"}, R"("/home/my user/app")"},
        {{"/opt/a$b", "--x"}, R"("/opt/a\\$b" --x)"},
        {{"/p", "50%"}, "/p 50%%"},
        {{"/p", "50% off"}, R"(/p "50%% off")"},
        {{"/p", ""}, R"(/p "")"},
        {{"/p", "it's"}, R"(/p "it's")"},
        {{"/p", "back\\slash"}, R"(/p "back\\\\slash")"},  // four backslashes for one
        {{"/p", "say \"hi\""}, R"(/p "say \\"hi\\"")"},
        {{"/p", "tick`"}, R"(/p "tick\\`")"},
        {{"/p", "tab\there"}, R"(/p "tab\there")"},
        {{"/p", "line\nbreak"}, R"(/p "line\nbreak")"},
        {{"/p", "~/x", "a|b", "a;b", "a&b", "<in>", "*?", "#x", "(x)"},
         R"q(/p "~/x" "a|b" "a;b" "a&b" "<in>" "*?" "#x" "(x)")q"},
        {{"/p", "a=b", "ناظر"}, "/p a=b ناظر"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktopEntry::execValue(c.arguments), c.value);
        EXPECT_EQ(desktopEntry::execArguments(c.value), c.arguments) << c.value;
    }
}

// Refused: field codes such as %u, a quote left open, quotes joined to a word, unquoted ; or $,
// and an unknown escape such as \x.
TEST(DesktopEntryExec, RefusesValuesThatAreNotPlainCommands) {
    const std::string values[] = {
        "/p %u", "/p \"%f\"", "/p \"unterminated", "/p a\"b\"", "/p \"a\"b", "/p a;b", "/p $HOME", "/p \"\\x\"",
    };
    for (const auto& v : values) EXPECT_EQ(desktopEntry::execArguments(v), std::nullopt) << v;
}

// Only [Desktop Entry] is read. A trailing \r is dropped, spaces around = are trimmed but inner
// spaces kept, and the first Exec wins. Localised keys like Name[fa] and keys of other groups are
// ignored, which leaves three keys.
TEST(DesktopEntryGroup, ReadsOnlyTheNamedGroup) {
    const std::string text =
        "# comment\n[Other]\nExec=/other\n[Desktop Entry]\r\nName=Quillaven\nName[fa]=x\n"
        "Exec = /p  \"a b\"\nHidden=true\nExec=/second\n\n[Desktop Action x]\nExec=/action\n";
    const auto keys = desktopEntry::readGroup(text);
    EXPECT_EQ(keys.at("Name"), "Quillaven");
    EXPECT_EQ(keys.at("Exec"), "/p  \"a b\"");
    EXPECT_EQ(keys.at("Hidden"), "true");
    EXPECT_EQ(keys.count("Name[fa]"), 0u);
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(desktopEntry::execArguments(keys.at("Exec")), (Args{"/p", "a b"}));
}

class AutostartTest : public ::testing::Test {
protected:
    // The folder lies inside the temporary directory and is made only when something is written
    // there.
    fs::path folder() const { return fs::path(dir.path().toStdString()) / "autostart"; }
    AutostartEntry entry(Args command = {"/home/u/Applications/Taldorix/Taldorix.app/Contents/MacOS/Taldorix"}) {
        return AutostartEntry({"ir.taldorix.Taldorix", "Quillaven", std::move(command), folder()});
    }
    // trunc replaces any earlier case's file.
    void writeFile(const std::string& text) {
        fs::create_directories(folder());
        std::ofstream(folder() / "ir.taldorix.Taldorix.desktop", std::ios::trunc) << text;
    }
    std::string readFile() {
        std::ifstream in(folder() / "ir.taldorix.Taldorix.desktop");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    QTemporaryDir dir;
};

// The file must hold exactly these lines, and be readable and writable by the owner alone (0600).
TEST_F(AutostartTest, RegisteringWritesTheEntryOwnerOnly) {
    auto item = entry({"/home/my user/Taldorix.app/Contents/MacOS/Taldorix"});
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    item.registerItem();
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    EXPECT_EQ(readFile(),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=Quillaven\n"
              "Exec=\"/home/my user/Taldorix.app/Contents/MacOS/Taldorix\"\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
    struct stat st {};
    ASSERT_EQ(::stat(item.file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    item.unregisterItem();
    EXPECT_FALSE(fs::exists(item.file()));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    // Unregistering when no file exists returns without throwing.
    item.unregisterItem();  // nothing there: nothing to do
}

TEST_F(AutostartTest, StatusFollowsTheFileOnDisk) {
    const std::string ours = "Exec=/home/u/Applications/Taldorix/Taldorix.app/Contents/MacOS/Taldorix\n";
    struct Case {
        std::string text;
        LoginItemStatus status;
    };
    // The status is enabled only when Exec in [Desktop Entry] reads back as exactly our command.
    // Hidden=true or X-GNOME-Autostart-enabled=false turns it into requiresApproval. Another
    // program, extra arguments, a wrong group or unparsable text gives notRegistered.
    const Case cases[] = {
        {"[Desktop Entry]\n" + ours, LoginItemStatus::enabled},
        {"[Desktop Entry]\n" + ours + "X-GNOME-Autostart-enabled=true\nHidden=false\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\n" + ours + "Hidden=true\n", LoginItemStatus::requiresApproval},
        {"[Desktop Entry]\n" + ours + "X-GNOME-Autostart-enabled=false\n", LoginItemStatus::requiresApproval},
        {"[Desktop Entry]\nExec=/usr/bin/other\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nExec=/home/u/Applications/Taldorix/Taldorix.app/Contents/MacOS/Taldorix --x\n",
         LoginItemStatus::notRegistered},
        {"[Other]\n" + ours, LoginItemStatus::notRegistered},
        {"garbage", LoginItemStatus::notRegistered},
    };
    for (const auto& c : cases) {
        writeFile(c.text);
        EXPECT_EQ(entry().status(), c.status) << c.text;
    }
}

// Each home holds a character that needs quoting or escaping, including a leading space and tab.
// The program must read back unchanged from the written Exec.
TEST_F(AutostartTest, AnInstalledProgramUnderAnOddHomeFolderSurvivesTheEntry) {
    const std::string homes[] = {"/home/my user", "/home/it's \"me\"", "/home/$USER", "/home/100% sure",
                                 "/home/a\\b`c", "/home/ \tlead"};
    for (const auto& home : homes) {
        const std::string program = home + "/Applications/Taldorix/Taldorix.app/Contents/MacOS/Taldorix";
        auto item = entry({program});
        item.registerItem();
        EXPECT_EQ(item.status(), LoginItemStatus::enabled) << home;
        const auto keys = desktopEntry::readGroup(readFile());
        EXPECT_EQ(desktopEntry::execArguments(keys.at("Exec")), Args{program}) << home;
        item.unregisterItem();
        EXPECT_FALSE(fs::exists(item.file())) << home;
    }
}

TEST_F(AutostartTest, SomeoneElsesFileIsReplacedByRegisteringButNeverRemoved) {
    writeFile("[Desktop Entry]\nExec=/usr/bin/other\n");
    auto item = entry();
    // Unregistering leaves a file whose Exec names another program untouched. Registering
    // overwrites it.
    item.unregisterItem();
    EXPECT_EQ(readFile(), "[Desktop Entry]\nExec=/usr/bin/other\n");
    item.registerItem();
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
}

TEST_F(AutostartTest, AnUnreadableEntryIsNotFoundAndLeftAlone) {
    // A folder where the file should be gives notFound. Unregistering then throws Error and leaves
    // the folder in place.
    fs::create_directories(folder() / "ir.taldorix.Taldorix.desktop");  // a folder in its place
    auto item = entry();
    EXPECT_EQ(item.status(), LoginItemStatus::notFound);
    EXPECT_THROW(item.unregisterItem(), Error);
    EXPECT_TRUE(fs::is_directory(item.file()));

    fs::remove(item.file());
    // A symlink in the file's place also gives notFound.
    fs::create_symlink("/etc/hostname", item.file());
    EXPECT_EQ(item.status(), LoginItemStatus::notFound);
}

TEST_F(AutostartTest, RegisteringNeedsAnAbsoluteProgram) {
    // A relative program or an empty command throws before anything is written, so the folder is
    // never made.
    EXPECT_THROW(entry({"Taldorix"}).registerItem(), Error);
    EXPECT_THROW(entry({}).registerItem(), Error);
    EXPECT_FALSE(fs::exists(folder()));
}

// LoginStartup over a scripted login service.
struct Service {
    // status is what the status callback reports. After a successful register or unregister it
    // becomes afterRegister or afterUnregister. fail makes both calls throw after they are
    // recorded.
    LoginItemStatus status = LoginItemStatus::notRegistered;
    LoginItemStatus afterRegister = LoginItemStatus::enabled;
    LoginItemStatus afterUnregister = LoginItemStatus::notRegistered;
    bool fail = false;
    std::vector<std::string> calls;
};

// The lambdas hold a reference to s, so s must outlive the returned LoginStartup.
LoginStartup startup(MemoryDefaults& defaults, Service& s) {
    return LoginStartup(
        defaults, [&s] { return s.status; },
        [&s] {
            s.calls.push_back("register");
            if (s.fail) throw std::runtime_error("refused");
            s.status = s.afterRegister;
        },
        [&s] {
            s.calls.push_back("unregister");
            if (s.fail) throw std::runtime_error("refused");
            s.status = s.afterUnregister;
        });
}

TEST(LoginStartupTest, AppliesTheWishAsTheTableSays) {
    using S = LoginItemStatus;
    // none means no wish was stored before.
    constexpr std::optional<bool> none;
    struct Case {
        const char* name;
        std::optional<bool> attempted;  // stored wish before
        bool wish;
        bool explicitChange;
        S status;
        bool fail;
        S afterRegister;
        std::vector<std::string> calls;
        bool result;
    };
    // From the rows: wishing on registers only from notRegistered, and is true only if the status
    // ends enabled. Wishing off unregisters from enabled or requiresApproval, and is true unless
    // that fails. An unchanged stored wish without an explicit change makes no call and gives
    // false.
    const Case cases[] = {
        {"first run, on", none, true, false, S::notRegistered, false, S::enabled, {"register"}, true},
        {"on, registration fails", none, true, true, S::notRegistered, true, S::enabled, {"register"}, false},
        {"on, registered but needs approval", none, true, true, S::notRegistered, false, S::requiresApproval,
         {"register"}, false},
        {"on, already enabled", none, true, true, S::enabled, false, S::enabled, {}, true},
        {"on, turned off on the desktop", none, true, true, S::requiresApproval, false, S::enabled, {}, false},
        {"on, not found", none, true, true, S::notFound, false, S::enabled, {}, false},
        {"same wish, not explicit: no action", true, true, false, S::notRegistered, false, S::enabled, {}, false},
        {"same wish, explicit: acts", true, true, true, S::notRegistered, false, S::enabled, {"register"}, true},
        {"other wish, not explicit: acts", false, true, false, S::notRegistered, false, S::enabled, {"register"},
         true},
        {"off, enabled", none, false, true, S::enabled, false, S::enabled, {"unregister"}, true},
        {"off, needs approval", none, false, true, S::requiresApproval, false, S::enabled, {"unregister"}, true},
        {"off, unregistration fails", none, false, true, S::enabled, true, S::enabled, {"unregister"}, false},
        {"off, not registered", none, false, true, S::notRegistered, false, S::enabled, {}, true},
        {"off, not found", none, false, true, S::notFound, false, S::enabled, {}, true},
        {"off, same wish, not explicit, still enabled", false, false, false, S::enabled, false, S::enabled, {},
         false},
    };
    for (const auto& c : cases) {
        MemoryDefaults defaults;
        if (c.attempted) defaults.setBool(defaultsKey::loginStartupAttempt, *c.attempted);
        // afterUnregister is always notRegistered, so a successful unregister leaves nothing
        // registered.
        Service s{c.status, c.afterRegister, LoginItemStatus::notRegistered, c.fail, {}};
        auto login = startup(defaults, s);
        EXPECT_EQ(login.apply(c.wish, c.explicitChange), c.result) << c.name;
        EXPECT_EQ(s.calls, c.calls) << c.name;
        // The wish is stored in every row, even when applying it failed or was skipped.
        EXPECT_EQ(defaults.getBool(defaultsKey::loginStartupAttempt), c.wish) << c.name;
    }
}

TEST_F(AutostartTest, LoginStartupDrivesTheAutostartEntry) {
    MemoryDefaults defaults;
    auto item = entry();
    // Here LoginStartup drives the real AutostartEntry instead of scripted callbacks.
    LoginStartup login(defaults, item);
    EXPECT_TRUE(login.apply(true, false));
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);

    // The user turns it off in the desktop's startup settings: an unchanged wish at the next
    // start leaves that choice alone and reports the mismatch.
    writeFile(readFile() + "Hidden=true\n");
    // The wish is unchanged and not explicit, so the entry is left as the user set it, and the
    // result is false because it is not enabled.
    EXPECT_FALSE(login.apply(true, false));
    EXPECT_EQ(item.status(), LoginItemStatus::requiresApproval);

    // An explicit change to off unregisters and removes the file.
    EXPECT_TRUE(login.apply(false, true));
    EXPECT_FALSE(fs::exists(item.file()));
}

}  // namespace
}  // namespace qv
