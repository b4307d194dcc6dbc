#include "WidgetCore/Resources.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "WidgetCore/Json.h"

namespace qv::Resources {
namespace {

namespace fs = std::filesystem;

// The catalog is a few dozen entries; anything far larger is not a catalog.
constexpr std::uintmax_t kCatalogLimit = 4 * 1024 * 1024;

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

std::vector<Asset> readCatalog(const fs::path& file) {
    try {
        if (!isFile(file)) return {};
        std::ifstream in(file, std::ios::binary);
        if (!in) return {};
        std::string text;
        text.resize(kCatalogLimit + 1);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) > kCatalogLimit) return {};
        text.resize(static_cast<size_t>(in.gcount()));
        return Asset::listFromJson(json::parse(text));
    } catch (const std::exception&) {
        return {};
    }
}

const std::vector<Asset>& catalog() {
    static const std::vector<Asset> loaded = readCatalog(url("catalog.json"));
    return loaded;
}

}  // namespace qv::Resources
