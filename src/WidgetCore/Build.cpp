/*
 * Works out the version text once per process from the running bundle's information dictionary,
 * falling back to the configured build version and then to "1.0.0".
 */
#include "WidgetCore/Build.h"

#include "WidgetCore/BundleInfo.h"

#ifndef QUILLAVEN_VERSION
#define QUILLAVEN_VERSION ""
#endif

namespace qv::Build {

std::string versionFrom(const std::optional<std::string>& bundled, std::string_view configured) {
    // An empty bundled string counts as absent and falls through to the configured value.
    if (bundled && !bundled->empty()) return *bundled;
    return configured.empty() ? std::string("1.0.0") : std::string(configured);
}

const std::string& version() {
    static const std::string value = [] {
        std::optional<std::string> bundled;
        if (auto bundle = BundleInfo::running())
            if (auto info = BundleInfo::read(*bundle)) bundled = info->shortVersion;
        return versionFrom(bundled, QUILLAVEN_VERSION);
    }();
    return value;
}

}  // namespace qv::Build
