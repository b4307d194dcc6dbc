#include "WidgetCore/Build.h"

#ifndef QUILLAVEN_VERSION
#define QUILLAVEN_VERSION ""
#endif

namespace qv::Build {

std::string versionFrom(std::string_view configured) {
    return configured.empty() ? std::string("1.0.0") : std::string(configured);
}

const std::string& version() {
    static const std::string value = versionFrom(QUILLAVEN_VERSION);
    return value;
}

}  // namespace qv::Build
