#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "WidgetCore/JsonFwd.h"

namespace qv {

// A design file that is missing or does not have its required shape: an installation
// defect, reported at start-up.
class DesignError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace DesignFiles {

// Loads both design files (each once per process) and returns a clear message for the
// first one that is missing or broken. The programs ask before they show anything and
// stop with the message; later users get built-in values instead of a crash.
std::optional<std::string> problem();

// A design file is a few kilobytes; a larger one is not read.
constexpr std::size_t byteLimit = 1024 * 1024;

// Where a design file is found.
std::filesystem::path location(const std::string& name);

// The parsed JSON of a design file; DesignError naming the file when it cannot be read,
// is larger than `byteLimit` or is not JSON.
json::Json read(const std::filesystem::path& path);

// A number of a design file's "layout": a size in points from 0 to `sizeLimit`. Anything else
// (not a number, not finite, negative, larger) throws a DecodeError naming `key` and the value.
constexpr double sizeLimit = 4096;
double layoutSize(const std::string& key, const json::Json& value);

// The DesignError for a file whose content has the wrong shape.
DesignError broken(const std::filesystem::path& path, const std::string& detail);

}  // namespace DesignFiles
}  // namespace qv
