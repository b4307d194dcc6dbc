#pragma once

#include <string>
#include <string_view>

namespace qv::Build {

// The application's version text (major.minor.patch), from the project version the build
// was configured with; "1.0.0" when the build carries none.
const std::string& version();

// The rule behind `version`: the configured text when there is one, else "1.0.0".
std::string versionFrom(std::string_view configured);

}  // namespace qv::Build
