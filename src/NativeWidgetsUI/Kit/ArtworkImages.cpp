/*
 * Loads named PNG artwork from the resource bundle as ARGB32 premultiplied images and keeps them
 * in a process-wide map guarded by a mutex. cached only reports whether a name is already stored.
 */
#include "NativeWidgetsUI/Kit/ArtworkImages.h"

#include <map>
#include <mutex>
#include <string>

#include <QString>

#include "WidgetCore/Resources.h"

namespace qv::ArtworkImages {
namespace {

struct Cache {
    std::mutex mutex;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, QImage, std::less<>> images;
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

QImage image(std::string_view name) {
    Cache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (auto found = c.images.find(name); found != c.images.end()) return found->second;
    }
    // Loaded outside the lock: two first callers may both load, the first one stored wins.
    const auto file = Resources::url("artwork/" + std::string(name) + ".png");
    QImage loaded(QString::fromStdString(file.string()));
    if (loaded.isNull()) return {};
    loaded = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::lock_guard lock(c.mutex);
    return c.images.emplace(std::string(name), loaded).first->second;
}

bool cached(std::string_view name) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.images.find(name) != c.images.end();
}

}  // namespace qv::ArtworkImages
