/*
 * Loads the Windows design file, which holds the named themes and a layout table, and shares one
 * copy per process. loaded() tries the file once. A DesignError leaves empty design data and
 * records the message, which loadProblem then reports. load turns decoding errors into a design
 * error that names the file.
 */
#include "WidgetCore/WindowsDesign.h"

#include "WidgetCore/DesignFiles.h"
#include "WidgetCore/Json.h"

namespace qv {
namespace {

struct Loaded {
    WindowsDesign design;
    std::optional<std::string> problem;
};

const Loaded& loaded() {
    // Function-local static initialisation runs once, even when several threads call it first at
    // the same time.
    static const Loaded once = [] {
        Loaded result;
        try {
            result.design = WindowsDesign::load(DesignFiles::location("windows-parity.json"));
        } catch (const DesignError& e) {
            // Only DesignError is caught; any other exception escapes the first caller of shared
            // or loadProblem.
            result.problem = e.what();
        }
        return result;
    }();
    return once;
}

}  // namespace

WindowsDesign WindowsDesign::fromJson(const json::Json& v) {
    json::requireObject(v, "windows-parity");
    const json::Json* themes = json::find(v, "themes");
    // A missing member gets the same message as a wrong type, so both cases read alike.
    if (!themes) throw DecodeError("member \"themes\": expected an array");
    json::requireArray(*themes, "themes");
    const json::Json* layout = json::find(v, "layout");
    if (!layout) throw DecodeError("member \"layout\": expected an object");
    json::requireObject(*layout, "layout");

    WindowsDesign design;
    for (const auto& theme : *themes) design.themes.push_back(Theme::fromJson(theme));
    // Each layout entry is checked and converted by DesignFiles::layoutSize, which receives the
    // key to report errors with.
    for (auto it = layout->begin(); it != layout->end(); ++it) design.layout[it.key()] = DesignFiles::layoutSize(it.key(), it.value());
    return design;
}

WindowsDesign WindowsDesign::load(const std::filesystem::path& path) {
    const auto value = DesignFiles::read(path);
    try {
        return fromJson(value);
    } catch (const DecodeError& e) {
        // DecodeError from fromJson is rethrown as the design-file error; errors from reading the
        // file pass through unchanged.
        throw DesignFiles::broken(path, e.what());
    }
}

const WindowsDesign& WindowsDesign::shared() { return loaded().design; }
const std::optional<std::string>& WindowsDesign::loadProblem() { return loaded().problem; }

}  // namespace qv
