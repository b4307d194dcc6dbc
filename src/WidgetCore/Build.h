#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::Build {

// The application's version text (major.minor.patch): the running bundle's
// "CFBundleShortVersionString" (Contents/Info.json) when the program runs from a bundle;
// otherwise (build trees, tests) the project version the build was configured with; "1.0.0"
// when neither gives one.
const std::string& version();

// The rule behind `version`.
std::string versionFrom(const std::optional<std::string>& bundled, std::string_view configured);

}  // namespace qv::Build
