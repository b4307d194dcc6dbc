/*
 * Finds, reads and checks the design files. read resolves a file through Resources with a size
 * cap, parses it as JSON and turns each failure into a DesignError naming the file and its path.
 * layoutSize checks single numbers from a layout, and broken builds the error for a file with the
 * wrong shape. problem asks the Mac loader first, then the Windows one.
 */
#include "WidgetCore/DesignFiles.h"

#include <cmath>
#include <sstream>

#include "WidgetCore/Json.h"
#include "WidgetCore/MacDesign.h"
#include "WidgetCore/Resources.h"
#include "WidgetCore/WindowsDesign.h"

namespace qv::DesignFiles {

std::optional<std::string> problem() {
    // The Windows file is checked only when the Mac file reports no problem.
    if (const auto& mac = MacDesign::loadProblem()) return mac;
    return WindowsDesign::loadProblem();
}

std::filesystem::path location(const std::string& name) {
    return Resources::url(name);
}

json::Json read(const std::filesystem::path& path) {
    const std::string file = "\"" + path.filename().string() + "\"";
    const auto text = Resources::read(path, byteLimit);
    if (!text)
        throw DesignError("The design file " + file + " is missing, cannot be read or is larger than " +
                          std::to_string(byteLimit / 1024) + " KiB (" + path.string() + ").");
    try {
        // A parser DecodeError is rethrown as a DesignError carrying the path and the parser's
        // message.
        return json::parse(*text);
    } catch (const DecodeError& e) {
        throw DesignError("The design file " + file + " is not valid JSON (" + path.string() + "): " + e.what());
    }
}

double layoutSize(const std::string& key, const json::Json& value) {
    const auto number = json::asDouble(value);
    if (!number) throw DecodeError("layout member \"" + key + "\": expected a number");
    // NaN fails the isfinite test. For example, -1 and 5000 are rejected, while 0 and 4096 pass.
    if (!std::isfinite(*number) || *number < 0 || *number > sizeLimit) {
        std::ostringstream shown;
        shown << *number;
        throw DecodeError("layout member \"" + key + "\": " + shown.str() + " is not a size from 0 to " +
                          std::to_string(int(sizeLimit)) + " points");
    }
    return *number;
}

DesignError broken(const std::filesystem::path& path, const std::string& detail) {
    return DesignError("The design file \"" + path.filename().string() + "\" is broken (" + path.string() +
                       "): " + detail);
}

}  // namespace qv::DesignFiles
