/*
 * Checks the built app bundle, then runs copies of it. The first test compares the Info dictionary
 * with the build's version and checks that the bundled programs are executable. It also requires
 * the Resources folder to match the source resources entry for entry, mode and bytes included. The
 * fixture copies the bundle into a download folder under a temporary home with an awkward name,
 * and every run starts a copy with --startup-only in a minimal environment. The runs cover
 * self-installation, the desktop entry, replacement decided by version, keeping a foreign copy,
 * and turning relocation off.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <sys/stat.h>

#include "InstallSupport.h"
#include "Platform/DesktopEntry.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/BundleInfo.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace installtest;

// The bundle under test, at a path the build supplies.
const fs::path bundle = QUILLAVEN_BUNDLE;

bool bundled(const std::string& program) {
    // The build lists the programs it bundled as one comma-separated string; only an exact name
    // matches.
    std::stringstream list(QUILLAVEN_BUNDLED_PROGRAMS);
    for (std::string name; std::getline(list, name, ',');)
        if (name == program) return true;
    return false;
}

bool executable(const fs::path& file) {
    struct stat st {};
    // stat follows links; the file must be a regular one and carry the owner's execute bit.
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

TEST(Bundle, HoldsTheProgramsTheInformationDictionaryAndEveryResource) {
    const auto info = BundleInfo::read(bundle);
    ASSERT_TRUE(info) << bundle;
    EXPECT_EQ(info->identifier, "ir.taldorix.widget.macos");
    EXPECT_EQ(info->shortVersion, Build::version());
    EXPECT_EQ(info->executable, "Taldorix");
    ASSERT_TRUE(bundled("Taldorix"));
    EXPECT_TRUE(executable(bundle / "Contents" / "MacOS" / "Taldorix"));
    // The updater and the widget extension are checked only when the build bundled them; without
    // the extension, its folder must not exist.
    if (bundled("TaldorixUpdater")) {
        EXPECT_TRUE(executable(bundle / "Contents" / "MacOS" / "TaldorixUpdater"));
    }

    const fs::path appex = bundle / "Contents" / "PlugIns" / "QuillavenWidgets.appex";
    if (bundled("QuillavenWidgets")) {
        const auto extension = BundleInfo::read(appex);
        ASSERT_TRUE(extension);
        EXPECT_EQ(extension->identifier, "ir.taldorix.widget.macos.widgets");
        EXPECT_EQ(extension->shortVersion, Build::version());
        EXPECT_EQ(extension->extensionPoint, "com.apple.widgetkit-extension");
        ASSERT_TRUE(extension->program(appex));
        EXPECT_TRUE(executable(*extension->program(appex)));
    } else {
        EXPECT_FALSE(fs::exists(appex));
    }
    // Snapshots hold each entry's mode and bytes, so the resources must match the source folder
    // exactly.
    EXPECT_EQ(snapshot(bundle / "Contents" / "Resources"), snapshot(QUILLAVEN_SOURCE_RESOURCES));
}

class BundledProgram : public ::testing::Test {
protected:
    BundledProgram() {
        // A home path with spaces, a dollar sign, a percent sign and quotes breaks any unquoted
        // use of it, such as the desktop entry's Exec line checked below.
        home = tmp.path() / "home of $USER 100% \"q\"";
        fs::create_directories(home);
        fs::create_directories(workFolder);
        fs::create_directories(runtime);
        // The runtime folder is limited to its owner. Qt warns about looser modes, and any warning
        // would break the tests that expect no output.
        fs::permissions(runtime, fs::perms::owner_all);
        download = tmp.path() / "Down loads" / "Taldorix.app";
        fs::create_directories(download.parent_path());
        fs::copy(bundle, download, fs::copy_options::recursive);
    }

    // A clean environment: nothing points back at the build or source tree.
    std::vector<std::string> environment(std::vector<std::string> extra = {}) const {
        // Only HOME, PATH, the platform, the locale and the runtime folder are set; extra entries
        // such as TALDORIX_NO_RELOCATE are appended.
        std::vector<std::string> env{"HOME=" + home.string(), "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen",
                                     "LANG=C.UTF-8", "XDG_RUNTIME_DIR=" + runtime.string()};
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }

    // "--startup-only" also reaches the copy it installs and starts, so both end after their checks.
    Finished start(const fs::path& app, std::vector<std::string> arguments = {}, std::vector<std::string> extra = {}) {
        arguments.insert(arguments.begin(), "--startup-only");
        return run(app / "Contents" / "MacOS" / "Taldorix", arguments, environment(std::move(extra)), workFolder);
    }

    fs::path destination() const { return home / "Applications" / "Taldorix" / "Taldorix.app"; }

    TempFolder tmp;
    fs::path home, download;
    fs::path workFolder = tmp.path() / "work";
    fs::path runtime = tmp.path() / "runtime";
};

TEST_F(BundledProgram, StartedFromADownloadFolderItInstallsItselfAndTheInstalledCopyFindsItsResources) {
    // Empty output means the run printed no warning or error at all.
    const auto result = start(download, {"quillaven://show"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(snapshot(destination()), snapshot(download));
    EXPECT_EQ(names(destination().parent_path()), std::vector<std::string>{"Taldorix.app"});

    const fs::path program = destination() / "Contents" / "MacOS" / "Taldorix";
    // The installer writes a desktop entry. Its Exec line must parse back to exactly the installed
    // program, despite the odd characters in the home path.
    const auto keys = desktopEntry::readGroup(slurp(home / ".local/share/applications/ir.taldorix.Taldorix.desktop"));
    ASSERT_TRUE(keys.count("Exec"));
    EXPECT_EQ(desktopEntry::execArguments(keys.at("Exec")), std::vector<std::string>{program.string()});

    // The installed copy runs where it is, with its own design files.
    const auto installed = start(destination());
    EXPECT_EQ(installed.exitCode, 0) << installed.output;
    // Its resources are its own: without its design file it stops, naming the file in the bundle.
    fs::remove(destination() / "Contents" / "Resources" / "mac-design.json");
    const auto broken = start(destination());
    // Exit code 1, and the message names the missing file inside the installed bundle rather than
    // the download.
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.output.find((destination() / "Contents" / "Resources" / "mac-design.json").string()),
              std::string::npos)
        << broken.output;
}

TEST_F(BundledProgram, VersionsDecideWhetherTheInstalledCopyIsReplaced) {
    struct Case {
        std::string installed;
        bool replaced;
    };
    // An older installed version is replaced; the same version or a newer one is left untouched.
    const Case cases[] = {{"0.0.1", true}, {Build::version(), false}, {"99.0.0", false}};
    for (const auto& c : cases) {
        // Each case starts from a fresh installed copy with its version rewritten.
        fs::remove_all(home / "Applications");
        fs::create_directories(destination().parent_path());
        fs::copy(bundle, destination(), fs::copy_options::recursive);
        setVersion(destination(), c.installed);
        const auto before = snapshot(destination());

        const auto result = start(download);
        EXPECT_EQ(result.exitCode, 0) << c.installed << result.output;
        EXPECT_EQ(result.output, "") << c.installed;
        EXPECT_EQ(snapshot(destination()), c.replaced ? snapshot(download) : before) << c.installed;
        EXPECT_EQ(names(destination().parent_path()), std::vector<std::string>{"Taldorix.app"}) << c.installed;
    }
}

TEST_F(BundledProgram, AnInstalledCopyThatIsNotOursIsKeptAndTheCopyRunsWhereItIs) {
    fs::create_directories(destination());
    // An installed copy with a different identifier is not overwritten. The download runs where it
    // is, exits with 0 and prints only the failure line.
    place(destination() / "Contents" / "Info.json", R"({"CFBundleIdentifier":"org.example.other"})");
    const auto before = snapshot(destination());
    const auto result = start(download);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "Application installation failed\n");
    EXPECT_EQ(snapshot(destination()), before);
}

TEST_F(BundledProgram, RelocationCanBeTurnedOff) {
    // Relocation is turned off either by the argument or by the environment variable; either way
    // nothing is created under Applications.
    for (const auto& [arguments, extra] :
         {std::pair<std::vector<std::string>, std::vector<std::string>>{{"--no-relocate"}, {}},
          {{}, {"TALDORIX_NO_RELOCATE=1"}}}) {
        const auto result = start(download, arguments, extra);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_FALSE(fs::exists(home / "Applications"));
    }
}

}  // namespace
}  // namespace qv
