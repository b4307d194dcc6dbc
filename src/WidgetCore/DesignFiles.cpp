#include "WidgetCore/DesignFiles.h"

#include "WidgetCore/Json.h"
#include "WidgetCore/MacDesign.h"
#include "WidgetCore/Resources.h"
#include "WidgetCore/WindowsDesign.h"

namespace qv::DesignFiles {

std::optional<std::string> problem() {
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
        return json::parse(*text);
    } catch (const DecodeError& e) {
        throw DesignError("The design file " + file + " is not valid JSON (" + path.string() + "): " + e.what());
    }
}

DesignError broken(const std::filesystem::path& path, const std::string& detail) {
    return DesignError("The design file \"" + path.filename().string() + "\" is broken (" + path.string() +
                       "): " + detail);
}

}  // namespace qv::DesignFiles
