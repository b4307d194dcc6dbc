/*
 * Builds the fake world the updater helper tests run in: a temporary home with copy A installed
 * and an owner-only update folder, plus hooks that stand in for waiting on, launching and swapping
 * processes and folders. stage writes an archive and a manifest that passes the checks. run calls
 * the helper with the world's paths and hooks, and the hooks record what it did in events.
 * installSnapshot and shared read back the results.
 */
#include "Updater/HelperWorld.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ReleaseCheck/ReleaseVerify.h"
#include "Updater/ReleaseFixtures.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::test {
namespace fs = std::filesystem;

// An xorshift32 sequence with a fixed seed, so every run builds the same archives. Each byte is a
// letter from 'a' to 'z'.
std::string noise(std::size_t length) {
    std::string text(length, '\0');
    // A non-zero seed: a zero state would stay zero forever.
    std::uint32_t state = 2463534242u;
    for (auto& c : text) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>('a' + state % 26);
    }
    return text;
}

// The padding file pushes the archive past the 1 KiB that stage requires.
ZipMaker goodBundle(const std::string& version, const std::string& program) {
    ZipMaker zip;
    zip.bundle(version, program).file("Taldorix.app/Contents/Resources/padding.txt", noise(2048));
    return zip;
}

HelperWorld::HelperWorld() {
    installCopyA();
    fs::create_directories(folder());
    // Owner-only access is what the helper demands of the update folder. See the "open to others"
    // case.
    fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::replace);
    paths.privateFolder = privateFolder();
    paths.installLocation = install();
    paths.keyFile = releaseFixture("release-test-public-key.txt");
    paths.host = host;
    // Reports the old application as quit or not, as the test chooses.
    hooks.waitForExit = [this](pid_t, std::chrono::milliseconds) {
        events.push_back("wait");
        return applicationQuits;
    };
    // The program's text stands for the program. Only "B" writes the ready marker for 2.0.0 that
    // the helper waits for.
    hooks.launch = [this](const fs::path& bundle) -> pid_t {
        const std::string program = slurp(bundle / "Contents" / "MacOS" / "Taldorix");
        events.push_back("launch " + program);
        if (program == "B") PrivateFiles::write("ready", privateFolder() / "ready-2.0.0");
        return 4242;
    };
    // The launched copy is always reported as not running.
    hooks.running = [](pid_t) { return false; };
    // exchanges counts from 1, so a failExchange of 0 never fails. The chosen call fails with
    // ENOSPC. Any other call does a real atomic swap of the two paths.
    hooks.exchange = [this](const fs::path& a, const fs::path& b) {
        ++exchanges;
        if (exchanges == failExchange) {
            errno = ENOSPC;
            return -1;
        }
        return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
    };
    // The helper waits up to 300 ms for the ready marker, checking every 10 ms.
    hooks.readyWait = std::chrono::milliseconds(300);
    hooks.readyPoll = std::chrono::milliseconds(10);
}

void HelperWorld::installCopyA() const {
    fs::create_directories(install() / "Contents" / "MacOS");
    std::ofstream(install() / "Contents" / "MacOS" / "Taldorix") << "A";
    std::ofstream(install() / "Contents" / "Info.json") << "{\"CFBundleShortVersionString\":\"1.0.0\"}";
}

// The manifest takes the archive's real size and SHA-256, so it passes the integrity check unless
// a test changes the files afterwards.
void HelperWorld::stage(const ZipMaker& zip, const std::string& version) {
    zip.write(folder() / "download.zip");
    const int fd = ::open((folder() / "download.zip").c_str(), O_RDONLY);
    const auto digest = release::digest(fd);
    ::close(fd);
    ReleaseMetadata m = goodManifest(host, version);
    m.size = std::max<std::int64_t>(digest.size, 1024);
    m.sha256 = digest.sha256;
    // An archive below 1 KiB throws, so a test cannot quietly stage one the size rule would
    // refuse.
    if (digest.size < 1024) throw std::runtime_error("test archive below 1 KiB");
    std::ofstream(folder() / "manifest.json") << envelope(m.toJson().dump());
}

int HelperWorld::run(fs::path updateFolder) {
    // 4242 is the same pid the launch hook returns. An empty path means the world's own update
    // folder. "1.0.0" is the version of copy A.
    return helper::run(4242, updateFolder.empty() ? folder() : updateFolder, "1.0.0", paths, hooks);
}

// Covers the whole folder that holds the install, so staging and backup folders beside the bundle
// show up too.
std::string HelperWorld::installSnapshot() const {
    std::ostringstream out;
    for (const auto& e : fs::recursive_directory_iterator(install().parent_path())) {
        out << e.path().string() << "\n";
        if (e.is_regular_file()) out << slurp(e.path()) << "\n";
    }
    return out.str();
}

// nullopt when the file is missing. Otherwise the file's full contents.
std::optional<std::string> HelperWorld::shared(const char* name) const {
    if (!fs::exists(privateFolder() / name)) return std::nullopt;
    return slurp(privateFolder() / name);
}

}  // namespace qv::test
