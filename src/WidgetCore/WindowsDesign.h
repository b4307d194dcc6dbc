#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "WidgetCore/JsonFwd.h"
#include "WidgetCore/Theme.h"

namespace qv {

// The contents of "windows-parity.json": the selectable named themes in display order.
struct WindowsDesign {
    std::vector<Theme> themes;
    std::map<std::string, double> layout;  // required in the file; nothing reads it

    // Strict: "themes" and "layout" required (DecodeError).
    static WindowsDesign fromJson(const json::Json& value);
    // DesignError naming the file when it is missing or broken.
    static WindowsDesign load(const std::filesystem::path& path);

    // Loaded once per process; no named themes when the file is missing or broken.
    static const WindowsDesign& shared();
    static const std::optional<std::string>& loadProblem();
};

}  // namespace qv
