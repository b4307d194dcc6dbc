/*
 * Tests Installation::relocateIfNeeded, which copies the running bundle into
 * home/Applications/Taldorix, starts the installed copy with the same arguments and writes a menu
 * entry for it. FaultyFiles wraps the real BundleFiles operations, records each step by name and
 * throws a POSIX error at the one step a test picks. The fixture builds an Environment whose start
 * and programOf callbacks record every launch and report which program the started process id
 * runs. Each test lays out the install folder, calls relocateIfNeeded, then compares byte
 * snapshots of the folder, the recorded steps and the recorded starts. Replacing an older copy
 * runs copy, backup, intoPlace and, once the new copy runs, removeBackup.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include <unistd.h>

#include "InstallSupport.h"
#include "Platform/DesktopEntry.h"
#include "Taldorix/Install/Installation.h"
#include "Taldorix/Install/MenuEntry.h"
#include "Taldorix/Market/MarketErrors.h"
#include "WidgetCore/Errors.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace installtest;

// The real operations, one of which fails on request; each step is named.
class FaultyFiles : public BundleFiles {
public:
    // The operation that throws; none lets every step run through to BundleFiles.
    enum class Step { none, copy, backup, intoPlace, removeBackup };
    Step failAt = Step::none;
    // The errno thrown at backup and intoPlace; copy always throws ENOSPC and removeBackup always
    // throws EBUSY.
    int error = EACCES;
    // Tests compare this order directly, e.g. copy, backup, intoPlace, removeBackup for a replaced
    // copy.
    std::vector<std::string> done;  // the steps that ran

    void copy(const fs::path& from, const fs::path& to) override {
        done.push_back("copy");
        // A partly written staging bundle lets the tests check that the installer itself clears
        // what a failed copy left.
        if (failAt == Step::copy) {
            // A full disk: half the bundle is there when the copy fails.
            BundleFiles::createFolders(to / "Contents" / "MacOS");
            place(to / "Contents" / "Info.json", "{");
            throw posixError(ENOSPC, to.string());
        }
        BundleFiles::copy(from, to);
    }
    void rename(const fs::path& from, const fs::path& to) override {
        // A rename is told apart by names: a target starting "Previous-" moves the old copy aside,
        // a source starting "Install-" moves the staging copy into place, and anything else is
        // logged as restore.
        const bool aside = to.filename().string().rfind("Previous-", 0) == 0;
        const bool intoPlace = from.filename().string().rfind("Install-", 0) == 0;
        done.push_back(aside ? "backup" : intoPlace ? "intoPlace" : "restore");
        // Restore is never made to fail, so an old copy that was moved aside can always be put
        // back.
        if ((aside && failAt == Step::backup) || (intoPlace && failAt == Step::intoPlace))
            throw posixError(error, to.string());
        BundleFiles::rename(from, to);
    }
    void remove(const fs::path& path) override {
        // Only removals of a backup are logged; other removals pass through without an entry.
        if (path.filename().string().rfind("Previous-", 0) == 0) {
            done.push_back("removeBackup");
            if (failAt == Step::removeBackup) throw posixError(EBUSY, path.string());
        }
        BundleFiles::remove(path);
    }
};

class InstallationTest : public ::testing::Test {
protected:
    InstallationTest() {
        // Quotes, "$", "%" and spaces must survive every path and the menu entry.
        home = tmp.path() / "my \"home\" $HOME 100%";
        fs::create_directories(home);
        current = tmp.path() / "Down loads" / "Taldorix.app";
        makeBundle(current, "1.3.1");
        // A new FaultyFiles per test, so failAt and done start empty.
        files = std::make_shared<FaultyFiles>();
    }

    // The lambdas capture this, so they read startFails, startedPid and startedProgram when
    // called, not when the Environment is built.
    Installation::Environment environment() {
        Installation::Environment env;
        env.home = home;
        env.current = current;
        env.version = "1.3.1";
        // An argument with a space and a query checks that arguments reach the installed copy
        // unchanged.
        env.arguments = {"--flag", "quillaven://open?x=1 2"};
        env.files = files;
        env.start = [this](const QString& program, const QStringList& arguments) -> qint64 {
            started.push_back({program.toStdString(), arguments});
            // Every start is recorded first, so a failing start still counts in started.
            if (startFails) throw posixError(ENOEXEC, program.toStdString());
            return startedPid;
        };
        env.programOf = [this](qint64 pid) -> std::optional<fs::path> {
            // Answers only for startedPid, and only when a test has set startedProgram; otherwise
            // no program is known for the process.
            if (pid != startedPid || !startedProgram) return std::nullopt;
            return *startedProgram;
        };
        // The case "the started process is this one" sets startedPid to this same 100.
        env.ownProcess = 100;
        env.menuFolder = home / ".local" / "share" / "applications";
        env.confirmWait = std::chrono::milliseconds(50);
        return env;
    }

    fs::path destination() const { return home / "Applications" / "Taldorix" / "Taldorix.app"; }
    fs::path installFolder() const { return destination().parent_path(); }
    fs::path installedProgram() const { return destination() / "Contents" / "MacOS" / "Taldorix"; }

    TempFolder tmp;
    fs::path home, current;
    std::shared_ptr<FaultyFiles> files;
    struct Start {
        std::string program;
        QStringList arguments;
    };
    std::vector<Start> started;
    bool startFails = false;
    qint64 startedPid = 4242;
    // Left empty, programOf reports nothing, as for a process that has already ended.
    std::optional<fs::path> startedProgram = std::nullopt;  // set per test: what /proc shows
};

TEST_F(InstallationTest, AFreshInstallCopiesStartsTheInstalledCopyWithTheSameArgumentsAndAddsAMenuEntry) {
    startedProgram = installedProgram();
    EXPECT_TRUE(Installation::relocateIfNeeded(environment()));

    EXPECT_EQ(snapshot(destination()), snapshot(current));
    EXPECT_EQ(names(installFolder()), std::vector<std::string>{"Taldorix.app"});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, installedProgram().string());
    EXPECT_EQ(started[0].arguments, (QStringList{"--flag", "quillaven://open?x=1 2"}));

    const fs::path entry = MenuEntry::file(home / ".local" / "share" / "applications");
    const auto keys = desktopEntry::readGroup(slurp(entry));
    ASSERT_TRUE(keys.count("Exec"));
    // The menu entry starts the installed program with no arguments, even though the quoted home
    // path needs escaping.
    EXPECT_EQ(desktopEntry::execArguments(keys.at("Exec")), std::vector<std::string>{installedProgram().string()});
    EXPECT_EQ(desktopEntry::unescapeValue(keys.at("Icon")),
              (destination() / "Contents" / "Resources" / "icons" / "chart.line.uptrend.xyaxis.svg").string());
    // Masking with perms::all drops bits other than permissions; the entry must be mode 0600.
    EXPECT_EQ(fs::status(entry).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(InstallationTest, AnOlderCopyIsReplacedAndItsBackupRemovedOnceTheNewOneRuns) {
    makeBundle(destination(), "1.3.0");
    startedProgram = installedProgram();
    EXPECT_TRUE(Installation::relocateIfNeeded(environment()));
    EXPECT_EQ(snapshot(destination()), snapshot(current));
    EXPECT_EQ(names(installFolder()), std::vector<std::string>{"Taldorix.app"});
    EXPECT_EQ(files->done, (std::vector<std::string>{"copy", "backup", "intoPlace", "removeBackup"}));
}

TEST_F(InstallationTest, AnEqualOrNewerCopyIsStartedUntouched) {
    // Each version is equal to or newer than 1.3.1, including a two-digit major version.
    for (const char* version : {"1.3.1", "1.4.0", "10.0.0"}) {
        fs::remove_all(installFolder());
        makeBundle(destination(), version);
        const auto before = snapshot(destination());
        started.clear();
        files->done.clear();
        startedProgram = installedProgram();
        EXPECT_TRUE(Installation::relocateIfNeeded(environment())) << version;
        EXPECT_EQ(snapshot(destination()), before) << version;
        // An empty log means no file operation ran at all, not even a copy.
        EXPECT_TRUE(files->done.empty()) << version;
        EXPECT_EQ(started.size(), 1u) << version;
    }
}

// Each case puts something at the destination that is not a readable bundle with this id and a
// text version; all must end in the install ClientError with its fixed message, the folder
// unchanged and nothing started.
TEST_F(InstallationTest, SomethingNotOursAtTheInstallLocationIsLeftAloneWithTheInstallError) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a folder that is no bundle", [](const fs::path& d) { place(d / "readme.txt", "x"); }},
        {"a plain file", [](const fs::path& d) { place(d, "not a bundle"); }},
        {"another bundle id", [](const fs::path& d) { makeBundle(d, "1.0.0", "org.example.other"); }},
        {"no bundle id", [](const fs::path& d) { makeBundle(d, "1.0.0", ""); }},
        {"no version", [](const fs::path& d) { makeBundle(d, ""); }},
        {"a version that is no text",
         [](const fs::path& d) {
             makeBundle(d, "1.0.0");
             // The version here is the number 1, not a string.
             place(d / "Contents" / "Info.json",
                   R"({"CFBundleIdentifier":"ir.taldorix.widget.macos","CFBundleShortVersionString":1})");
         }},
        {"unreadable Info.json",
         [](const fs::path& d) {
             makeBundle(d, "1.0.0");
             ::chmod((d / "Contents" / "Info.json").c_str(), 0);
         }},
        {"Info.json that is a folder",
         [](const fs::path& d) {
             makeBundle(d, "1.0.0");
             fs::remove(d / "Contents" / "Info.json");
             fs::create_directories(d / "Contents" / "Info.json");
         }},
        {"Info.json that is a link",
         [](const fs::path& d) {
             makeBundle(d, "1.0.0");
             fs::rename(d / "Contents" / "Info.json", d.parent_path() / "info.json");
             // Info.json becomes a link to a file outside the bundle.
             fs::create_symlink(d.parent_path() / "info.json", d / "Contents" / "Info.json");
         }},
        {"broken Info.json",
         [](const fs::path& d) {
             makeBundle(d, "1.0.0");
             place(d / "Contents" / "Info.json", "{\"CFBundleIdentifier\":");
         }},
        {"a dangling link", [](const fs::path& d) { fs::create_symlink(d.parent_path() / "gone.app", d); }},
    };
    // For root a mode-0 file is still readable, so that case would not fail and is skipped.
    const bool root = ::geteuid() == 0;  // root reads files of mode 0
    for (const auto& c : cases) {
        if (root && std::string(c.name) == "unreadable Info.json") continue;
        fs::remove_all(installFolder());
        fs::create_directories(installFolder());
        c.make(destination());
        const auto before = snapshot(installFolder());
        started.clear();
        try {
            Installation::relocateIfNeeded(environment());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const market::ClientError& e) {
            EXPECT_EQ(e.kind(), market::ClientError::Kind::install) << c.name;
            EXPECT_STREQ(e.what(), "Application installation failed");
        }
        EXPECT_EQ(snapshot(installFolder()), before) << c.name;
        EXPECT_TRUE(started.empty()) << c.name;
    }
}

TEST_F(InstallationTest, AnInstallFolderThatIsAFileOrALinkIsRefusedUntouched) {
    fs::create_directories(home / "Applications");
    place(installFolder(), "a file");
    // A plain file where the install folder belongs ends in an Error and stays as it was.
    EXPECT_THROW(Installation::relocateIfNeeded(environment()), Error);
    EXPECT_EQ(slurp(installFolder()), "a file");

    fs::remove(installFolder());
    const fs::path elsewhere = tmp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    // A link as the install folder is refused with the install error, and nothing is written into
    // its target.
    fs::create_directory_symlink(elsewhere, installFolder());
    EXPECT_THROW(Installation::relocateIfNeeded(environment()), market::ClientError);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_TRUE(started.empty());
}

// Each failing step leaves the old copy byte for byte and no staging copy behind.
TEST_F(InstallationTest, AFailureAtAnyStepLeavesThePreviousInstallation) {
    using Step = FaultyFiles::Step;
    // How the start ends: it runs, the start throws, the process runs a program outside the
    // install location, or its id is this process's own.
    enum class Launch { runs, startFails, runsElsewhere, isThisProcess };
    struct Case {
        const char* name;
        Step step;
        Launch launch;
        int posix;  // the error passed on; 0: the install error
    };
    const Case cases[] = {
        {"disk full while copying", Step::copy, Launch::runs, ENOSPC},
        {"moving the old copy aside", Step::backup, Launch::runs, EACCES},
        {"moving the new copy into place", Step::intoPlace, Launch::runs, EACCES},
        {"the start", Step::none, Launch::startFails, ENOEXEC},
        {"the started copy runs elsewhere", Step::none, Launch::runsElsewhere, 0},
        {"the started process is this one", Step::none, Launch::isThisProcess, 0},
    };
    for (const auto& c : cases) {
        fs::remove_all(installFolder());
        makeBundle(destination(), "1.3.0");
        const auto before = snapshot(destination());
        files->failAt = c.step;
        started.clear();
        startFails = c.launch == Launch::startFails;
        // 100 equals env.ownProcess, so the started process looks like this one.
        startedPid = c.launch == Launch::isThisProcess ? 100 : 4242;
        // runsElsewhere reports the program inside the bundle being run, not the installed one.
        startedProgram = c.launch == Launch::runsElsewhere ? current / "Contents" / "MacOS" / "Taldorix"
                                                           : installedProgram();
        try {
            Installation::relocateIfNeeded(environment());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            // A POSIX case must pass its errno on; an Error in a case with posix 0 fails here.
            EXPECT_TRUE(c.posix && e.is(ErrorDomain::posix, c.posix)) << c.name << ": " << e.what();
        } catch (const market::ClientError& e) {
            EXPECT_TRUE(!c.posix && e.kind() == market::ClientError::Kind::install) << c.name;
        }
        // In the launch cases the new copy was already in place when it started, so an equal
        // snapshot means the old copy was put back.
        EXPECT_EQ(snapshot(destination()), before) << c.name;
        EXPECT_EQ(names(installFolder()), std::vector<std::string>{"Taldorix.app"}) << c.name;
        // A start happens only when no file step failed.
        EXPECT_EQ(started.size(), c.step == Step::none ? 1u : 0u) << c.name;
    }
}

// A copy that ended before it could be looked at ran the program it was started with.
TEST_F(InstallationTest, ACopyThatEndedAtOnceCountsByTheProgramItWasStartedWith) {
    makeBundle(destination(), "1.3.0");
    const auto old = snapshot(destination());
    startedProgram = std::nullopt;
    EXPECT_TRUE(Installation::relocateIfNeeded(environment()));
    EXPECT_EQ(snapshot(destination()), snapshot(current));

    // The same, when the installed program is a link that leads out of the install location.
    fs::remove_all(installFolder());
    makeBundle(destination(), "1.3.0");
    // The current bundle's program becomes a link to a file outside; the installed copy then
    // starts a program outside the install location, which is refused and the old copy restored.
    fs::remove(current / "Contents" / "MacOS" / "Taldorix");
    place(tmp.path() / "elsewhere", "another program", 0755);
    fs::create_symlink(tmp.path() / "elsewhere", current / "Contents" / "MacOS" / "Taldorix");
    EXPECT_THROW(Installation::relocateIfNeeded(environment()), market::ClientError);
    EXPECT_EQ(snapshot(destination()), old);
    EXPECT_EQ(names(installFolder()), std::vector<std::string>{"Taldorix.app"});
}

// With the backup removal failing, the call still succeeds and the backup stays next to the new
// copy.
TEST_F(InstallationTest, ABackupThatCannotBeRemovedStaysBesideTheRunningNewCopy) {
    makeBundle(destination(), "1.3.0");
    const auto old = snapshot(destination());
    files->failAt = FaultyFiles::Step::removeBackup;
    startedProgram = installedProgram();
    EXPECT_TRUE(Installation::relocateIfNeeded(environment()));
    EXPECT_EQ(snapshot(destination()), snapshot(current));
    const auto left = names(installFolder());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind("Previous-", 0), 0u);
    // The backup name is "Previous-" followed by 36 and then 4 more characters.
    EXPECT_EQ(left[0].size(), std::string("Previous-").size() + 36 + 4);
    EXPECT_EQ(snapshot(installFolder() / left[0]), old);
}

// With no older copy to go back to, a failed start keeps the new copy and still throws.
TEST_F(InstallationTest, AFirstInstallationThatCannotStartStaysInstalled) {
    startFails = true;
    EXPECT_THROW(Installation::relocateIfNeeded(environment()), Error);
    EXPECT_EQ(snapshot(destination()), snapshot(current));
    EXPECT_EQ(names(installFolder()), std::vector<std::string>{"Taldorix.app"});
}

// Returns false without starting anything when there is no bundle, when the program is not in a
// bundle, or when the bundle already is the installed one.
TEST_F(InstallationTest, NothingHappensOutsideABundleOrAtTheInstallLocation) {
    auto env = environment();
    env.current = std::nullopt;
    EXPECT_FALSE(Installation::relocateIfNeeded(env));
    env.current = tmp.path() / "build" / "src" / "Taldorix";
    EXPECT_FALSE(Installation::relocateIfNeeded(env));

    makeBundle(destination(), "1.0.0");
    env.current = destination();
    EXPECT_FALSE(Installation::relocateIfNeeded(env));
    // Started through a link to the installed bundle: still the installed copy.
    fs::create_directory_symlink(destination(), tmp.path() / "Link.app");
    env.current = tmp.path() / "Link.app";
    EXPECT_FALSE(Installation::relocateIfNeeded(env));
    EXPECT_TRUE(started.empty());
    // No menu folder is created when nothing is installed.
    EXPECT_FALSE(fs::exists(home / ".local"));
}

// A real start: the installed program (here a copy of sleep) must show up in /proc as
// running from the install location.
TEST_F(InstallationTest, TheStartedCopyRunsFromTheInstallLocation) {
    const fs::path sleepProgram = fs::exists("/bin/sleep") ? "/bin/sleep" : "/usr/bin/sleep";
    // A copy of sleep takes the program's place, and the argument "30" keeps it running long
    // enough to be looked at.
    fs::copy_file(sleepProgram, current / "Contents" / "MacOS" / "Taldorix", fs::copy_options::overwrite_existing);
    auto env = Installation::Environment::system();
    env.home = home;
    env.current = current;
    env.version = "1.3.1";
    env.arguments = {"30"};
    // No menu folder, so the real environment writes no menu entry.
    env.menuFolder = std::nullopt;
    qint64 pid = 0;
    const auto start = env.start;
    // Wraps the system start only to keep the process id it returns.
    env.start = [&](const QString& program, const QStringList& arguments) { return pid = start(program, arguments); };

    EXPECT_TRUE(Installation::relocateIfNeeded(env));
    ASSERT_GT(pid, 0);
    const auto program = env.programOf(pid);
    ASSERT_TRUE(program);
    // The program is compared with symlinks resolved in the installed path.
    EXPECT_EQ(*program, fs::canonical(installedProgram()));
    ::kill(static_cast<pid_t>(pid), SIGTERM);
}

}  // namespace
}  // namespace qv
