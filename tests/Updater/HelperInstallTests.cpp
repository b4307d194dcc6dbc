/*
 * Tests the updater helper end to end inside a HelperWorld, which holds a home folder, an
 * installed copy A and a staged release. Each test stages an archive and its manifest, may change
 * them or the world's hooks, runs the helper and checks its exit code. It then compares the
 * install folder with a snapshot taken before, reads the error and failed-version files the helper
 * leaves for the application, and checks the recorded wait and launch events. Exit 0 means
 * installed and started. Exit 1 means refused or rolled back, with the reason written. Exit 2
 * means the update folder itself was refused and nothing was touched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ReleaseCheck/ReleaseVerify.h"
#include "Updater/HelperWorld.h"
#include "Updater/ReleaseFixtures.h"
#include "WidgetCore/Json.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::goodBundle;
using test::HelperWorld;
using test::noise;
using test::slurp;
using test::ZipMaker;
// Aliases of the world's fixed manifest host and update folder name, used by cases that build
// their own manifest or folder path.
constexpr const char* host = HelperWorld::host;
constexpr const char* folderName = HelperWorld::folderName;

// The successful path: the helper waits for the old copy to quit, swaps in B, starts it, and
// removes the update folder and any staging copy.
TEST(UpdaterHelper, InstallsTheVerifiedBundleAndStartsIt) {
    HelperWorld w;
    // A relative link inside Resources must come out as a link with the same text, not as a copy
    // of its target.
    w.stage(goodBundle().link("Taldorix.app/Contents/Resources/current", "padding.txt"));
    EXPECT_EQ(w.run(), 0);
    EXPECT_EQ(slurp(w.install() / "Contents" / "MacOS" / "Taldorix"), "B");
    EXPECT_EQ(fs::read_symlink(w.install() / "Contents" / "Resources" / "current"), "padding.txt");
    struct stat st {};
    ASSERT_EQ(::stat((w.install() / "Contents" / "MacOS" / "Taldorix").c_str(), &st), 0);
    // The unpacked program must keep an owner execute bit, or launching it would fail.
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    // Exactly one wait and one launch: B writes its ready marker, so no rollback follows.
    EXPECT_EQ(w.events, (std::vector<std::string>{"wait", "launch B"}));
    EXPECT_FALSE(fs::exists(w.folder()));
    EXPECT_FALSE(w.shared("update-error.txt"));
    EXPECT_FALSE(w.shared("failed-version.txt"));
    // Only the installed bundle is left in the install folder: no staging copy, no backup.
    EXPECT_EQ(std::distance(fs::directory_iterator(w.install().parent_path()), fs::directory_iterator()), 1);
}

// Links that are harmless one by one but lead out of the bundle once the kernel follows the
// links they pass through. "deep" is 20 folders below Contents: a link there to the bundle
// root gains 21 levels over what its text says, enough to reach "/" from any home.
std::string deep() {
    // Builds "Taldorix.app/Contents/d1/…/d20", which lies 22 levels below the archive root.
    std::string path = "Taldorix.app/Contents";
    for (int i = 1; i <= 20; ++i) path += "/d" + std::to_string(i);
    return path;
}
// ups(3) is "../../../".
std::string ups(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "../";
    return text;
}
// From d20, 21 steps up reach Taldorix.app, so B points at the bundle root. Read as text, A's "B/"
// and one "../" cancel, and the 21 steps left give Taldorix.app/etc/passwd. Followed through B,
// however, all 22 steps start at the installed bundle and climb to "/", reaching /etc/passwd.
ZipMaker twoStepToPasswd() {
    return goodBundle()
        .link(deep() + "/B", ups(21) + ".")  // the bundle root
        .link(deep() + "/A", "B/" + ups(22) + "etc/passwd");  // by its text: Taldorix.app/etc/passwd
}

// Archives and manifests that must never be installed: refused before anything is swapped,
// the installed copy byte-for-byte as it was, nothing outside the staging folder written.
TEST(UpdaterHelper, EveryHostileOrBrokenReleaseIsRefusedWithNothingChanged) {
    // error is the exact text expected in update-error.txt. failedVersion says whether
    // failed-version.txt must be written.
    struct Case {
        const char* name;
        std::function<void(HelperWorld&)> stage;
        const char* error;
        bool failedVersion;
    };
    // The zip is captured by value, so each case keeps its own archive.
    const auto withZip = [](ZipMaker zip) { return [zip](HelperWorld& w) { w.stage(zip); }; };
    // The message expected when the archive's content is refused.
    const char* archive = "Invalid update archive";
    // The message expected when the manifest, its signature, or the archive's size and hash check
    // fails.
    const char* integrity = "Update signature or integrity check failed";
    // The case with links in the opposite order checks that the refusal does not depend on which
    // link is unpacked first.
    const Case cases[] = {
        {"absolute entry", withZip(goodBundle().file("/tmp/quillaven-escape", "x")), archive, true},
        {"parent entry", withZip(goodBundle().file("../escape", "x")), archive, true},
        {"parent inside a name", withZip(goodBundle().file("Taldorix.app/../../escape", "x")), archive, true},
        {"link out of the bundle", withZip(goodBundle().link("Taldorix.app/Contents/out", "../../../escape")), archive,
         true},
        {"absolute link", withZip(goodBundle().link("Taldorix.app/Contents/passwd", "/etc/passwd")), archive, true},
        {"write through a link", withZip(goodBundle().link("Taldorix.app/up", "..").file("Taldorix.app/up/escape", "x")),
         archive, true},
        {"two-step link to /etc/passwd", withZip(twoStepToPasswd()), archive, true},
        {"two-step link, the step unpacked after it",
         withZip(goodBundle()
                     .link(deep() + "/A", "B/" + ups(22) + "etc/passwd")
                     .link(deep() + "/B", ups(21) + ".")),
         archive, true},
        {"three-step link out of the install folder",
         withZip(goodBundle()
                     .link("Taldorix.app/Contents/root", "..")
                     .link("Taldorix.app/Contents/MacOS/up", "../root/..")
                     .link("Taldorix.app/Contents/MacOS/A", "up/../../escape")),
         archive, true},
        {"link to a file beside the bundle",
         withZip(goodBundle().file("readme.txt", "x").link("Taldorix.app/Contents/readme", "../../readme.txt")), archive,
         true},
        {"links in a loop",
         withZip(goodBundle().link("Taldorix.app/Contents/A", "B").link("Taldorix.app/Contents/B", "A")), archive, true},
        {"no bundle", withZip(ZipMaker().file("readme.txt", noise(2048))), archive, true},
        {"another bundle id",
         withZip(ZipMaker().bundle("2.0.0", "B", "ir.taldorix.other").file("Taldorix.app/p", noise(2048))),
         archive, true},
        {"bundle of another version", withZip(goodBundle("2.0.1")), archive, true},
        {"not a zip",
         [](HelperWorld& w) {
             // A good bundle is staged first so the folder holds a manifest. The 4096 junk bytes
             // then replace the archive.
             std::ofstream(w.folder() / "not.zip") << std::string(4096, 'z');
             ZipMaker zip = goodBundle();
             w.stage(zip);
             fs::copy_file(w.folder() / "not.zip", w.folder() / "download.zip", fs::copy_options::overwrite_existing);
             // Re-sign for the junk so only the unpacking can refuse it.
             const int fd = ::open((w.folder() / "download.zip").c_str(), O_RDONLY);
             // The manifest is rebuilt with the junk's own size and hash so that the integrity
             // check passes.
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
             // One extra byte makes the archive's size and hash disagree with the signed manifest.
             std::ofstream(w.folder() / "download.zip", std::ios::app) << "x";
         },
         integrity, true},
        {"manifest not signed by the key",
         [](HelperWorld& w) {
             w.stage(goodBundle());
             auto envelope = json::parse(slurp(w.folder() / "manifest.json"));
             // A well-formed base64 signature of 64 bytes that the release key did not make.
             envelope["signature"] = test::toBase64(std::string(64, 's'));
             std::ofstream(w.folder() / "manifest.json", std::ios::trunc) << envelope.dump();
         },
         integrity, false},
        {"older release", [](HelperWorld& w) { w.stage(goodBundle("0.9.0"), "0.9.0"); }, integrity, false},
        {"archive missing",
         [](HelperWorld& w) {
             w.stage(goodBundle());
             // The manifest is still in place, but the archive it describes is gone.
             fs::remove(w.folder() / "download.zip");
         },
         integrity, true},
    };
    // A fresh world for each case, so no case sees another's leftovers.
    for (const auto& c : cases) {
        HelperWorld w;
        c.stage(w);
        // The snapshot includes every path and every file's bytes, so any write, rename or
        // leftover staging folder makes the two differ.
        const std::string before = w.installSnapshot();
        EXPECT_EQ(w.run(), 1) << c.name;
        EXPECT_EQ(w.installSnapshot(), before) << c.name;
        EXPECT_EQ(w.shared("update-error.txt").value_or(""), c.error) << c.name;
        EXPECT_EQ(w.shared("failed-version.txt").has_value(), c.failedVersion) << c.name;
        // Every flagged case stages a manifest for 2.0.0, whatever version the bundle inside
        // claims.
        if (c.failedVersion) {
            EXPECT_EQ(w.shared("failed-version.txt").value_or(""), "2.0.0") << c.name;
        }
        // Even a refused release leaves no update folder behind.
        EXPECT_FALSE(fs::exists(w.folder())) << c.name;
        EXPECT_TRUE(w.events.empty()) << c.name;  // never waited, never started anything
        // The places the hostile entries and links aim at must not exist after the run.
        EXPECT_FALSE(fs::exists(w.home() / "escape")) << c.name;
        EXPECT_FALSE(fs::exists(w.home() / "Applications" / "escape")) << c.name;
        EXPECT_FALSE(fs::exists("/tmp/quillaven-escape")) << c.name;
    }
}

// Links through links are fine while every step stays inside the bundle.
TEST(UpdaterHelper, LinksThroughLinksInsideTheBundleAreInstalled) {
    HelperWorld w;
    w.stage(goodBundle()
                .link("Taldorix.app/Contents/Resources/root", "../..")
                .link("Taldorix.app/Contents/Resources/info", "root/Contents/Info.json")
                .link("Taldorix.app/Contents/program", "Resources/root/Contents/MacOS/Taldorix"));
    // On failure, prints the helper's own reason.
    ASSERT_EQ(w.run(), 0) << w.shared("update-error.txt").value_or("");
    EXPECT_EQ(fs::canonical(w.install() / "Contents" / "Resources" / "info"),
              fs::canonical(w.install() / "Contents" / "Info.json"));
    EXPECT_EQ(slurp(w.install() / "Contents" / "program"), "B");
}

// The update folder must be absolute, directly under the private Updates folder, named in this
// upper-case form, open to its owner only, and not reached through a link or "..". Any other
// folder gets exit 2 and no change at all, not even an error file.
TEST(UpdaterHelper, RefusesAnyFolderButAFreshUpdateFolderTouchingNothing) {
    struct Case {
        const char* name;
        std::function<fs::path(HelperWorld&)> folder;
    };
    const Case cases[] = {
        {"relative", [](HelperWorld&) { return fs::path("Updates") / folderName; }},
        {"outside Updates",
         [](HelperWorld& w) {
             // The right name and owner-only access, but outside Updates.
             fs::create_directories(w.privateFolder() / folderName);
             return w.privateFolder() / folderName;
         }},
        {"lower-case name",
         [](HelperWorld& w) {
             // The same name in lower case, with owner-only access, so only the letter case is
             // wrong.
             const fs::path lower = w.privateFolder() / "Updates" / "0f8b2c1e-3d4a-4b5c-9e6f-7a8b9c0d1e2f";
             fs::create_directories(lower);
             fs::permissions(lower, fs::perms::owner_all, fs::perm_options::replace);
             return lower;
         }},
        {"open to others",
         [](HelperWorld& w) {
             // Group read and execute added to the real folder.
             fs::permissions(w.folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                             fs::perm_options::replace);
             return w.folder();
         }},
        {"a link",
         [](HelperWorld& w) {
             // A link under Updates that points to the real, valid folder.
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
        // The download is left where it was for the application to deal with.
        EXPECT_TRUE(fs::exists(w.folder() / "download.zip")) << c.name;
        EXPECT_FALSE(w.shared("update-error.txt")) << c.name;
        EXPECT_TRUE(w.events.empty()) << c.name;
    }
}

// A tmpfs of `bytes` mounted over `at` for the object's life (where this user may mount).
class SmallDisk {
public:
    // Mounting usually needs privileges. A failure is kept with its errno text so the test can
    // skip and say why.
    SmallDisk(fs::path at, std::size_t bytes) : at_(std::move(at)) {
        fs::create_directories(at_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        // Files on the small disk cannot gain privileges or act as devices.
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        // A lazy unmount, so the disk goes away even while something under it is still open.
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string why_;
};

// The disk under the install folder fills while the release is unpacked: the disk writer
// reports each failed write as a mere warning and pads the file to its length with zeros.
TEST(UpdaterHelper, DiskFillingUpWhileUnpackingKeepsTheOldCopyAndBlamesTheDisk) {
    // 40 parts of 16384 bytes each come to 655360 bytes, the 640 KiB below.
    HelperWorld w;
    ZipMaker zip = goodBundle();
    // noise makes each part real bytes on the disk, not an empty file.
    for (int i = 0; i < 40; ++i) zip.file("Taldorix.app/Contents/Resources/part" + std::to_string(i), noise(16384));
    w.stage(zip);
    // 640 KiB to unpack onto 256 KiB.
    SmallDisk disk(w.home() / "Applications", 256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small disk here: " << disk.why();
    // The copy A is rewritten onto the small disk and takes up part of its space.
    w.installCopyA();
    const std::string before = w.installSnapshot();
    // The helper must notice the padded, failed writes itself, not trust the unpacked files.
    EXPECT_EQ(w.run(), 1);
    EXPECT_EQ(w.installSnapshot(), before);  // no staging folder left either
    EXPECT_EQ(w.shared("update-error.txt").value_or(""), "Application installation failed: No space left on device");
    // A full disk is no fault of the release: it is not skipped later.
    EXPECT_FALSE(w.shared("failed-version.txt"));
    EXPECT_FALSE(fs::exists(w.folder()));
    EXPECT_TRUE(w.events.empty());  // never waited for the application, never started anything
}

// The first exchange is the swap of the new copy into place.
TEST(UpdaterHelper, FailedSwapKeepsTheOldCopyAndStartsItAgain) {
    HelperWorld w;
    w.stage(goodBundle());
    const std::string before = w.installSnapshot();
    // Exchange number 1 fails, so the old copy never moves.
    w.failExchange = 1;  // a full disk or an unwritable install folder
    EXPECT_EQ(w.run(), 1);
    EXPECT_EQ(w.installSnapshot(), before);
    EXPECT_EQ(w.shared("update-error.txt").value_or(""), "Application installation failed: No space left on device");
    EXPECT_EQ(w.shared("failed-version.txt").value_or(""), "2.0.0");
    // The helper waited for the application to quit, so it starts A again.
    EXPECT_EQ(w.events, (std::vector<std::string>{"wait", "launch A"}));
    EXPECT_FALSE(fs::exists(w.folder()));
}

// "broken B" never writes the ready marker. After the 300 ms wait the helper swaps A back and
// starts it.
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

// The wait hook reports that the application is still running, so the helper must give up before
// the swap.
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

// The second exchange is the roll-back swap. When it fails, broken B stays installed and A is left
// in the staging folder.
TEST(UpdaterHelper, FailedRestoreSaysWhereThePreviousVersionIsKept) {
    HelperWorld w;
    w.stage(goodBundle("2.0.0", "broken B"));
    w.failExchange = 2;
    EXPECT_EQ(w.run(), 1);
    const std::string error = w.shared("update-error.txt").value_or("");
    EXPECT_NE(error.find("the previous version is kept in"), std::string::npos) << error;
    // The kept copy is A, intact.
    bool found = false;
    // Looks for folders whose name begins with ".Install-" in the folder that holds the install.
    for (const auto& e : fs::directory_iterator(w.install().parent_path()))
        if (e.path().filename().string().rfind(".Install-", 0) == 0)
            found = slurp(e.path() / "Taldorix.app" / "Contents" / "MacOS" / "Taldorix") == "A";
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace qv
