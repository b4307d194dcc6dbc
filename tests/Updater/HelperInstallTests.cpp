#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Market/TestSupport.h"
#include "ReleaseCheck/ReleaseVerify.h"
#include "TaldorixUpdater/UpdateInstaller.h"
#include "Updater/ReleaseFixtures.h"
#include "Updater/ZipMaker.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ZipMaker;

constexpr const char* host = "127.0.0.1:4443";
constexpr const char* folderName = "0F8B2C1E-3D4A-4B5C-9E6F-7A8B9C0D1E2F";

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A home with the installed copy A, a private folder and one prepared update folder.
class HelperWorld {
public:
    HelperWorld() {
        fs::create_directories(install() / "Contents" / "MacOS");
        std::ofstream(install() / "Contents" / "MacOS" / "Taldorix") << "A";
        std::ofstream(install() / "Contents" / "Info.json") << "{\"CFBundleShortVersionString\":\"1.0.0\"}";
        fs::create_directories(folder());
        fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::replace);
        paths.privateFolder = privateFolder();
        paths.installLocation = install();
        paths.keyFile = test::releaseFixture("release-test-public-key.txt");
        paths.host = host;
        hooks.waitForExit = [this](pid_t, std::chrono::milliseconds) {
            events.push_back("wait");
            return applicationQuits;
        };
        hooks.launch = [this](const fs::path& bundle) -> pid_t {
            const std::string program = slurp(bundle / "Contents" / "MacOS" / "Taldorix");
            events.push_back("launch " + program);
            // A good new copy writes its ready marker, as the application does at start.
            if (program == "B") PrivateFiles::write("ready", privateFolder() / "ready-2.0.0");
            return 4242;
        };
        hooks.running = [](pid_t) { return false; };
        hooks.exchange = [this](const fs::path& a, const fs::path& b) {
            ++exchanges;
            if (exchanges == failExchange) {
                errno = ENOSPC;
                return -1;
            }
            return static_cast<int>(
                ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
        };
        hooks.readyWait = std::chrono::milliseconds(300);
        hooks.readyPoll = std::chrono::milliseconds(10);
    }

    fs::path privateFolder() const { return home_.path() / "data" / "Taldorix"; }
    fs::path install() const { return home_.path() / "Applications" / "Taldorix" / "Taldorix.app"; }
    fs::path folder() const { return privateFolder() / "Updates" / folderName; }
    const fs::path& home() const { return home_.path(); }

    // The archive and its signed manifest, as the application leaves them.
    void stage(const ZipMaker& zip, const std::string& version = "2.0.0") {
        zip.write(folder() / "download.zip");
        const int fd = ::open((folder() / "download.zip").c_str(), O_RDONLY);
        const auto digest = release::digest(fd);
        ::close(fd);
        ReleaseMetadata m = test::goodManifest(host, version);
        m.size = std::max<std::int64_t>(digest.size, 1024);
        m.sha256 = digest.sha256;
        if (digest.size < 1024) throw std::runtime_error("test archive below 1 KiB");
        std::ofstream(folder() / "manifest.json") << test::envelope(m.toJson().dump());
    }

    int run(fs::path updateFolder = {}) {
        return helper::run(4242, updateFolder.empty() ? folder() : updateFolder, "1.0.0", paths, hooks);
    }

    // Everything under the install folder, names and bytes.
    std::string installSnapshot() const {
        std::ostringstream out;
        for (const auto& e : fs::recursive_directory_iterator(install().parent_path())) {
            out << e.path().string() << "\n";
            if (e.is_regular_file()) out << slurp(e.path()) << "\n";
        }
        return out.str();
    }
    std::optional<std::string> shared(const char* name) const {
        if (!fs::exists(privateFolder() / name)) return std::nullopt;
        return slurp(privateFolder() / name);
    }

    helper::Paths paths;
    helper::Hooks hooks;
    std::vector<std::string> events;
    bool applicationQuits = true;
    int exchanges = 0;
    int failExchange = 0;

private:
    test::TempFolder home_;
};

// Bytes that do not compress, so every archive passes the size rule's 1 KiB.
std::string noise(std::size_t length) {
    std::string text(length, '\0');
    std::uint32_t state = 2463534242u;
    for (auto& c : text) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>('a' + state % 26);
    }
    return text;
}

// A valid bundle, padded past 1 KiB.
ZipMaker goodBundle(const std::string& version = "2.0.0", const std::string& program = "B") {
    ZipMaker zip;
    zip.bundle(version, program).file("Taldorix.app/Contents/Resources/padding.txt", noise(2048));
    return zip;
}

TEST(UpdaterHelper, InstallsTheVerifiedBundleAndStartsIt) {
    HelperWorld w;
    w.stage(goodBundle().link("Taldorix.app/Contents/Resources/current", "padding.txt"));
    EXPECT_EQ(w.run(), 0);
    EXPECT_EQ(slurp(w.install() / "Contents" / "MacOS" / "Taldorix"), "B");
    EXPECT_EQ(fs::read_symlink(w.install() / "Contents" / "Resources" / "current"), "padding.txt");
    struct stat st {};
    ASSERT_EQ(::stat((w.install() / "Contents" / "MacOS" / "Taldorix").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(w.events, (std::vector<std::string>{"wait", "launch B"}));
    EXPECT_FALSE(fs::exists(w.folder()));
    EXPECT_FALSE(w.shared("update-error.txt"));
    EXPECT_FALSE(w.shared("failed-version.txt"));
    // Only the installed bundle is left in the install folder: no staging copy, no backup.
    EXPECT_EQ(std::distance(fs::directory_iterator(w.install().parent_path()), fs::directory_iterator()), 1);
}

// Archives and manifests that must never be installed: refused before anything is swapped,
// the installed copy byte-for-byte as it was, nothing outside the staging folder written.
TEST(UpdaterHelper, EveryHostileOrBrokenReleaseIsRefusedWithNothingChanged) {
    struct Case {
        const char* name;
        std::function<void(HelperWorld&)> stage;
        const char* error;
        bool failedVersion;
    };
    const auto withZip = [](ZipMaker zip) { return [zip](HelperWorld& w) { w.stage(zip); }; };
    const char* archive = "Invalid update archive";
    const char* integrity = "Update signature or integrity check failed";
    const Case cases[] = {
        {"absolute entry", withZip(goodBundle().file("/tmp/quillaven-escape", "x")), archive, true},
        {"parent entry", withZip(goodBundle().file("../escape", "x")), archive, true},
        {"parent inside a name", withZip(goodBundle().file("Taldorix.app/../../escape", "x")), archive, true},
        {"link out of the bundle", withZip(goodBundle().link("Taldorix.app/Contents/out", "../../../escape")), archive,
         true},
        {"absolute link", withZip(goodBundle().link("Taldorix.app/Contents/passwd", "/etc/passwd")), archive, true},
        {"write through a link", withZip(goodBundle().link("Taldorix.app/up", "..").file("Taldorix.app/up/escape", "x")),
         archive, true},
        {"no bundle", withZip(ZipMaker().file("readme.txt", noise(2048))), archive, true},
        {"another bundle id",
         withZip(ZipMaker().bundle("2.0.0", "B", "ir.taldorix.other").file("Taldorix.app/p", noise(2048))),
         archive, true},
        {"bundle of another version", withZip(goodBundle("2.0.1")), archive, true},
        {"not a zip",
         [](HelperWorld& w) {
             std::ofstream(w.folder() / "not.zip") << std::string(4096, 'z');
             ZipMaker zip = goodBundle();
             w.stage(zip);
             fs::copy_file(w.folder() / "not.zip", w.folder() / "download.zip", fs::copy_options::overwrite_existing);
             // Re-sign for the junk so only the unpacking can refuse it.
             const int fd = ::open((w.folder() / "download.zip").c_str(), O_RDONLY);
             const auto d = release::digest(fd);
             ::close(fd);
             ReleaseMetadata m = test::goodManifest(host, "2.0.0");
             m.size = d.size;
             m.sha256 = d.sha256;
             std::ofstream(w.folder() / "manifest.json", std::ios::trunc) << test::envelope(m.toJson().dump());
         },
         archive, true},
        {"archive changed after the check",
         [](HelperWorld& w) {
             w.stage(goodBundle());
             std::ofstream(w.folder() / "download.zip", std::ios::app) << "x";
         },
         integrity, true},
        {"manifest not signed by the key",
         [](HelperWorld& w) {
             w.stage(goodBundle());
             auto envelope = json::parse(slurp(w.folder() / "manifest.json"));
             envelope["signature"] = test::toBase64(std::string(64, 's'));
             std::ofstream(w.folder() / "manifest.json", std::ios::trunc) << envelope.dump();
         },
         integrity, false},
        {"older release", [](HelperWorld& w) { w.stage(goodBundle("0.9.0"), "0.9.0"); }, integrity, false},
        {"archive missing",
         [](HelperWorld& w) {
             w.stage(goodBundle());
             fs::remove(w.folder() / "download.zip");
         },
         integrity, true},
    };
    for (const auto& c : cases) {
        HelperWorld w;
        c.stage(w);
        const std::string before = w.installSnapshot();
        EXPECT_EQ(w.run(), 1) << c.name;
        EXPECT_EQ(w.installSnapshot(), before) << c.name;
        EXPECT_EQ(w.shared("update-error.txt").value_or(""), c.error) << c.name;
        EXPECT_EQ(w.shared("failed-version.txt").has_value(), c.failedVersion) << c.name;
        if (c.failedVersion) {
            EXPECT_EQ(w.shared("failed-version.txt").value_or(""), "2.0.0") << c.name;
        }
        EXPECT_FALSE(fs::exists(w.folder())) << c.name;
        EXPECT_TRUE(w.events.empty()) << c.name;  // never waited, never started anything
        EXPECT_FALSE(fs::exists(w.home() / "escape")) << c.name;
        EXPECT_FALSE(fs::exists(w.home() / "Applications" / "escape")) << c.name;
        EXPECT_FALSE(fs::exists("/tmp/quillaven-escape")) << c.name;
    }
}

TEST(UpdaterHelper, RefusesAnyFolderButAFreshUpdateFolderTouchingNothing) {
    struct Case {
        const char* name;
        std::function<fs::path(HelperWorld&)> folder;
    };
    const Case cases[] = {
        {"relative", [](HelperWorld&) { return fs::path("Updates") / folderName; }},
        {"outside Updates",
         [](HelperWorld& w) {
             fs::create_directories(w.privateFolder() / folderName);
             return w.privateFolder() / folderName;
         }},
        {"lower-case name",
         [](HelperWorld& w) {
             const fs::path lower = w.privateFolder() / "Updates" / "0f8b2c1e-3d4a-4b5c-9e6f-7a8b9c0d1e2f";
             fs::create_directories(lower);
             fs::permissions(lower, fs::perms::owner_all, fs::perm_options::replace);
             return lower;
         }},
        {"open to others",
         [](HelperWorld& w) {
             fs::permissions(w.folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                             fs::perm_options::replace);
             return w.folder();
         }},
        {"a link",
         [](HelperWorld& w) {
             const fs::path link = w.privateFolder() / "Updates" / "1F8B2C1E-3D4A-4B5C-9E6F-7A8B9C0D1E2F";
             fs::create_directory_symlink(w.folder(), link);
             return link;
         }},
        {"dot-dot on the way", [](HelperWorld& w) { return w.privateFolder() / "Updates" / ".." / "Updates" / folderName; }},
    };
    for (const auto& c : cases) {
        HelperWorld w;
        w.stage(goodBundle());
        const fs::path folder = c.folder(w);
        const std::string before = w.installSnapshot();
        EXPECT_EQ(w.run(folder), 2) << c.name;
        EXPECT_EQ(w.installSnapshot(), before) << c.name;
        EXPECT_TRUE(fs::exists(w.folder() / "download.zip")) << c.name;
        EXPECT_FALSE(w.shared("update-error.txt")) << c.name;
        EXPECT_TRUE(w.events.empty()) << c.name;
    }
}

TEST(UpdaterHelper, FailedSwapKeepsTheOldCopyAndStartsItAgain) {
    HelperWorld w;
    w.stage(goodBundle());
    const std::string before = w.installSnapshot();
    w.failExchange = 1;  // a full disk or an unwritable install folder
    EXPECT_EQ(w.run(), 1);
    EXPECT_EQ(w.installSnapshot(), before);
    EXPECT_EQ(w.shared("update-error.txt").value_or(""), "Application installation failed: No space left on device");
    EXPECT_EQ(w.shared("failed-version.txt").value_or(""), "2.0.0");
    EXPECT_EQ(w.events, (std::vector<std::string>{"wait", "launch A"}));
    EXPECT_FALSE(fs::exists(w.folder()));
}

TEST(UpdaterHelper, NewCopyThatDoesNotStartIsRolledBack) {
    HelperWorld w;
    w.stage(goodBundle("2.0.0", "broken B"));
    const std::string before = w.installSnapshot();
    EXPECT_EQ(w.run(), 1);
    EXPECT_EQ(w.installSnapshot(), before);
    EXPECT_EQ(w.events, (std::vector<std::string>{"wait", "launch broken B", "launch A"}));
    EXPECT_EQ(w.shared("failed-version.txt").value_or(""), "2.0.0");
    EXPECT_EQ(w.shared("update-error.txt").value_or(""), "Application installation failed: the new version did not start");
}

TEST(UpdaterHelper, ApplicationThatDoesNotQuitIsLeftAlone) {
    HelperWorld w;
    w.stage(goodBundle());
    w.applicationQuits = false;
    const std::string before = w.installSnapshot();
    EXPECT_EQ(w.run(), 1);
    EXPECT_EQ(w.installSnapshot(), before);
    // It still runs: nothing is started beside it.
    EXPECT_EQ(w.events, (std::vector<std::string>{"wait"}));
}

TEST(UpdaterHelper, FailedRestoreSaysWhereThePreviousVersionIsKept) {
    HelperWorld w;
    w.stage(goodBundle("2.0.0", "broken B"));
    w.failExchange = 2;
    EXPECT_EQ(w.run(), 1);
    const std::string error = w.shared("update-error.txt").value_or("");
    EXPECT_NE(error.find("the previous version is kept in"), std::string::npos) << error;
    // The kept copy is A, intact.
    bool found = false;
    for (const auto& e : fs::directory_iterator(w.install().parent_path()))
        if (e.path().filename().string().rfind(".Install-", 0) == 0)
            found = slurp(e.path() / "Taldorix.app" / "Contents" / "MacOS" / "Taldorix") == "A";
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace qv
