/*
 * Runs the built widget program as a child process in a temporary home and checks its command-line
 * switches. For each supported kind and family, --render must write a PNG of exactly the expected
 * pixel size. It must refuse bad requests with exit code 2 and an error message. The registry
 * tests write desktop entries into the user and system data folders, then check that both
 * --list-extensions and the in-process registry list only entries whose Exec runs the program
 * inside its .appex bundle. The last test starts a shell through a link-handler entry and polls
 * for the file it writes.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "Platform/ApplicationBus.h"
#include "Platform/WidgetHostRegistry.h"
#include "QuillavenWidgets/AppStarter.h"
#include "WidgetsSupport.h"

using namespace qv;

namespace {

// Folder for rendered images, fixed at build time; its files are left in place after the test.
const std::filesystem::path kOutput = QUILLAVEN_WIDGETS_OUTPUT;

// Writes a minimal desktop entry with the given group header and Exec line, creating its folder
// first so the write does not depend on that folder already existing.
void writeEntry(const std::filesystem::path& file, const std::string& group, const std::string& exec) {
    std::filesystem::create_directories(file.parent_path());
    testsupport::spill(file, "[" + group + "]\nName=x\nExec=" + exec + "\n");
}

}  // namespace

TEST(RenderSwitch, WritesOneWidgetAsAPng) {
    test::TempHome home;
    // The program renders from the snapshot in the home it is given, so one is saved before any
    // run.
    test::sampleSnapshot("fa").save(home.snapshot());
    std::filesystem::create_directories(kOutput);
    const struct {
        const char* kind;
        const char* family;
        QSize size;
    } cases[] = {
        {"QuillavenRates", "small", {316, 316}},
        {"QuillavenRates", "medium", {676, 316}},
        {"QuillavenRates", "large", {676, 708}},
        {"QuillavenCalendar", "medium", {676, 316}},
        {"QuillavenCalendar", "large", {676, 708}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.family);
        const auto out = kOutput / (std::string("render-") + c.kind + "-" + c.family + ".png");
        // Removing first means a leftover image from an earlier run cannot pass the size check
        // when this run writes nothing.
        std::filesystem::remove(out);
        const auto run = test::runProgram({"--render", c.kind, c.family, QString::fromStdString(out.string())},
                                          home.environment());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A missing file loads as a null image, whose size matches none of the cases, so this also
        // fails when nothing was written.
        EXPECT_EQ(QImage(QString::fromStdString(out.string())).size(), c.size);
    }
}

TEST(RenderSwitch, RefusesWhatDoesNotExist) {
    test::TempHome home;
    // Each line breaks one rule: a family the calendar lacks, an unknown kind, an unknown family,
    // too few arguments, and an output folder that does not exist.
    const QStringList bad[] = {
        {"--render", "QuillavenCalendar", "small", "/tmp/never.png"},
        {"--render", "QuillavenClock", "small", "/tmp/never.png"},
        {"--render", "QuillavenRates", "tiny", "/tmp/never.png"},
        {"--render", "QuillavenRates"},
        {"--render", "QuillavenRates", "small", QString::fromStdString((home.home() / "no/such/folder/x.png").string())},
    };
    for (const auto& arguments : bad) {
        const auto run = test::runProgram(arguments, home.environment());
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(run.err.empty());
    }
    // Checked after all runs, so none of the refused commands may have written the output.
    EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
}

TEST(RegistryListing, ListsEveryRegisteredHostByItsWholePath) {
    test::TempHome home;
    const auto system = home.home() / "system";
    QProcessEnvironment env = home.environment();
    // Pointing XDG_DATA_DIRS into the home makes the system-wide entry part of the test instead of
    // whatever the machine has installed.
    env.insert("XDG_DATA_DIRS", QString::fromStdString(system.string()));
    const std::string mine = (home.home() / "Apps/Taldorix.app/Contents/PlugIns/QuillavenWidgets.appex").string();
    const std::string other = (system / "Taldorix.app/Contents/PlugIns/QuillavenWidgets.appex").string();

    // Before any entry is written the listing succeeds and is empty.
    auto run = test::runProgram({"--list-extensions"}, env);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");

    // The user entry quotes its Exec path and the system entry does not; both must reduce to the
    // bundle path, with the executable's path inside the bundle dropped.
    writeEntry(home.data() / "applications" / widgetHostRegistry::entryFileName, "Desktop Entry",
               "\"" + mine + "/Contents/MacOS/QuillavenWidgets\"");
    writeEntry(system / "applications" / widgetHostRegistry::entryFileName, "Desktop Entry",
               other + "/Contents/MacOS/QuillavenWidgets");
    run = test::runProgram({"--list-extensions"}, env);
    EXPECT_EQ(run.exitCode, 0);
    // Each line is the extension identifier, a tab and the bundle path, user entry first;
    // parseListing must read back exactly those two paths.
    EXPECT_EQ(run.out, std::string(widgetHostRegistry::extensionIdentifier) + "\t" + mine + "\n" +
                           widgetHostRegistry::extensionIdentifier + "\t" + other + "\n");
    EXPECT_EQ(widgetHostRegistry::parseListing(run.out),
              (std::vector<std::filesystem::path>{mine, other}));
}

TEST(RegistryListing, EntriesThatRunSomethingElseAreNotListed) {
    // Only an absolute path to the program inside the .appex bundle is listed, with or without a
    // trailing %u; the app's own executable, another executable in the bundle, a relative path and
    // a different bundle folder are not.
    const struct {
        const char* exec;
        bool listed;
    } cases[] = {
        {"/a/Taldorix.app/Contents/PlugIns/QuillavenWidgets.appex/Contents/MacOS/QuillavenWidgets", true},
        {"/a/Taldorix.app/Contents/PlugIns/QuillavenWidgets.appex/Contents/MacOS/QuillavenWidgets %u", true},
        {"/a/Taldorix.app/Contents/MacOS/Taldorix", false},
        {"/a/QuillavenWidgets.appex/Contents/MacOS/Other", false},
        {"QuillavenWidgets.appex/Contents/MacOS/QuillavenWidgets", false},
        {"/a/x/Contents/MacOS/QuillavenWidgets", false},
    };
    // Each case gets a fresh home so one entry cannot leak into the next, and the in-process
    // registry sees it through ScopedHome.
    for (const auto& c : cases) {
        test::TempHome home;
        test::ScopedHome scoped(home);
        qputenv("XDG_DATA_DIRS", "/nonexistent");
        writeEntry(home.data() / "applications" / widgetHostRegistry::entryFileName, "Desktop Entry", c.exec);
        EXPECT_EQ(widgetHostRegistry::registeredExtensions().size(), c.listed ? 1u : 0u) << c.exec;
        // ScopedHome does not restore XDG_DATA_DIRS, so it is unset by hand before the next case
        // and later tests.
        qunsetenv("XDG_DATA_DIRS");
    }
}

TEST(AppStarter, StartsTheApplicationFromItsLinkHandlerEntry) {
    test::TempHome home;
    test::ScopedHome scoped(home);
    qputenv("XDG_DATA_DIRS", "/nonexistent");
    // With no link-handler entry in the home or system folders there is nothing to start, so the
    // call reports failure.
    EXPECT_FALSE(widgets::AppStarter::startApplication()) << "not installed";

    const auto marker = home.home() / "started";
    // The Exec line runs a shell that writes a marker file; %u is the slot for a link.
    writeEntry(home.data() / "applications" / applicationBus::linkHandlerEntry, "Desktop Entry",
               "/bin/sh -c \"echo started > '" + marker.string() + "'\" %u");
    // What the forked helper runs on each request (forking this threaded test would not be safe).
    EXPECT_TRUE(widgets::AppStarter::startApplication());
    // The shell makes the file before it writes into it.
    for (int i = 0; i < 300 && testsupport::slurp(marker) != "started\n"; ++i) ::usleep(10000);
    // The loop above polls up to 300 times at 10 ms, about three seconds, because the start call
    // returns before the shell has finished writing.
    EXPECT_EQ(testsupport::slurp(marker), "started\n");
    // Restores the process environment for later tests.
    qunsetenv("XDG_DATA_DIRS");
}
