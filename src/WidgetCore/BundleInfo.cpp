/*
 * Reads a bundle's information dictionary and locates bundles and their programs on disk. The file
 * read does not follow a link at the last component, accepts only regular files and caps the size.
 * read then picks the string keys out of the parsed JSON. running combines the process's /proc
 * link with containing.
 */
#include "WidgetCore/BundleInfo.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WidgetCore/Json.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// Bounded read that never follows a link; bundle files need not be ours (a system-wide copy).
std::optional<std::string> readSmallFile(const fs::path& path, std::size_t limit) {
    // O_NONBLOCK keeps the open from waiting on a FIFO; the S_ISREG check below then refuses
    // anything that is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> result;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // One byte past the limit is read so that a longer file can be told apart: more than limit
        // bytes means the file is refused.
        std::string text(limit + 1, '\0');
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n < 0) got = text.size();  // an error reads as too large: refused
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (got <= limit) {
            text.resize(got);
            result = std::move(text);
        }
    }
    ::close(fd);
    return result;
}

std::optional<std::string> stringAt(const json::Json& object, const char* key) {
    const json::Json* value = json::find(object, key);
    // A value present with another type also gives absent.
    return value ? json::asString(*value) : std::nullopt;
}

}  // namespace

std::optional<BundleInfo> BundleInfo::read(const fs::path& bundle) {
    std::error_code ec;
    if (!fs::is_directory(bundle, ec)) return std::nullopt;
    auto text = readSmallFile(bundle / "Contents" / "Info.json", sizeLimit);
    if (!text) return std::nullopt;
    try {
        // A parse error throws and ends in the catch below as absent. A string key that is missing
        // stays absent without failing the whole read.
        const json::Json dictionary = json::parse(*text);
        if (!dictionary.is_object()) return std::nullopt;
        BundleInfo info;
        info.identifier = stringAt(dictionary, "CFBundleIdentifier");
        info.shortVersion = stringAt(dictionary, "CFBundleShortVersionString");
        info.executable = stringAt(dictionary, "CFBundleExecutable");
        if (const json::Json* extension = json::find(dictionary, "NSExtension"); extension && extension->is_object())
            info.extensionPoint = stringAt(*extension, "NSExtensionPointIdentifier");
        return info;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<fs::path> BundleInfo::containing(const fs::path& program) {
    const fs::path macOS = program.parent_path();
    const fs::path contents = macOS.parent_path();
    // "/opt/X.app/Contents/MacOS/x" gives "/opt/X.app". A program whose parent folders are not
    // MacOS inside Contents gives nothing.
    if (macOS.filename() != "MacOS" || contents.filename() != "Contents") return std::nullopt;
    const fs::path bundle = contents.parent_path();
    if (bundle.filename().empty() || bundle == contents) return std::nullopt;
    return bundle;
}

std::optional<fs::path> BundleInfo::runningProgram() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    return exe;
}

std::optional<fs::path> BundleInfo::running() {
    auto exe = runningProgram();
    return exe ? containing(*exe) : std::nullopt;
}

std::optional<fs::path> BundleInfo::program(const fs::path& bundle) const {
    // Rejects names that are empty, that name the folder itself or its parent, or that hold a
    // slash or a NUL, so the path stays directly inside MacOS.
    if (!executable || executable->empty() || *executable == "." || *executable == ".." ||
        executable->find('/') != std::string::npos || executable->find('\0') != std::string::npos)
        return std::nullopt;
    return bundle / "Contents" / "MacOS" / *executable;
}

}  // namespace qv
