#include "WidgetCore/Resources.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WidgetCore/BoundedRead.h"
#include "WidgetCore/Json.h"

namespace qv::Resources {
namespace {

namespace fs = std::filesystem;

// The catalog is a few dozen entries; anything far larger is not a catalog.
constexpr std::size_t kCatalogLimit = 4 * 1024 * 1024;

bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

void addFolder(std::vector<fs::path>& folders, const fs::path& folder) {
    if (!isDirectory(folder)) return;
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(folder, ec);
    if (ec) canonical = folder.lexically_normal();
    for (const auto& known : folders)
        if (known == canonical) return;
    folders.push_back(canonical);
}

// The application bundle around a program: the nearest "<name>.app" folder above it that
// has "Contents" (the widget program sits inside the application's bundle).
std::optional<fs::path> applicationBundle(const fs::path& program) {
    for (fs::path p = program.parent_path(); p.has_relative_path(); p = p.parent_path())
        if (p.extension() == ".app" && isDirectory(p / "Contents")) return p;
    return std::nullopt;
}

}  // namespace

Places places(const std::optional<fs::path>& program) {
    Places p;
    if (program) {
        addFolder(p.bundles, program->parent_path().parent_path() / "Resources");
        for (fs::path f = program->parent_path(); f.has_relative_path(); f = f.parent_path())
            if (f.extension() == ".app") addFolder(p.bundles, f / "Contents" / "Resources");
    }
    if (const char* env = std::getenv("QUILLAVEN_RESOURCES"); env && *env) {
        p.core = env;
    } else if (auto app = program ? applicationBundle(*program) : std::nullopt) {
        // A bundled program uses its own bundle's files only, never the build machine's.
        p.core = *app / "Contents" / "Resources";
    } else {
        p.core = QUILLAVEN_SOURCE_RESOURCES;
    }
    return p;
}

Places places() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return places(std::nullopt);
    return places(exe);
}

fs::path url(std::string_view name, const Places& places) {
    const fs::path relative{std::string(name)};
    for (const auto& bundle : places.bundles) {
        fs::path candidate = bundle / "WidgetAssets" / relative;
        if (isFile(candidate)) return candidate;
    }
    return places.core / relative;
}

fs::path url(std::string_view name) {
    static const Places running = places();  // the program and its environment do not move
    return url(name, running);
}

std::optional<std::string> read(const fs::path& file, std::size_t limit) {
    // Delivered files may be links (an installation can share them); never a device or pipe.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::string data;
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    static_cast<std::uintmax_t>(st.st_size) <= limit &&
                    readAtMost(fd, limit, static_cast<std::size_t>(st.st_size), data) == 0 && data.size() <= limit;
    ::close(fd);
    if (!ok) return std::nullopt;
    return data;
}

std::vector<Asset> readCatalog(const fs::path& file) {
    try {
        const auto text = read(file, kCatalogLimit);
        if (!text) return {};
        return Asset::listFromJson(json::parse(*text));
    } catch (const std::exception&) {
        return {};
    }
}

const std::vector<Asset>& catalog() {
    static const std::vector<Asset> loaded = readCatalog(url("catalog.json"));
    return loaded;
}

}  // namespace qv::Resources
