/*
 * Reads and writes the seven keys of a release manifest, and checks that a manifest names a
 * well-formed build of this application. valid stops at the first rule that fails: version syntax,
 * the fixed identifier and minimum system, the exact archive address, a size range, the hash's
 * form and an optional team id.
 */
#include "WidgetCore/ReleaseMetadata.h"

#include "WidgetCore/Json.h"
#include "WidgetCore/Version.h"

namespace qv {
namespace {

bool allBytes(std::string_view text, bool (*allowed)(char)) {
    for (char c : text)
        if (!allowed(c)) return false;
    return true;
}

}  // namespace

std::string ReleaseMetadata::base(std::string_view marketHost) {
    return "https://" + std::string(marketHost) + "/api/v1/desktop/macos/releases";
}

ReleaseMetadata ReleaseMetadata::fromJson(const json::Json& v) {
    json::requireObject(v, "release manifest");
    ReleaseMetadata m;
    m.version = json::requireString(v, "version");
    m.url = json::requireString(v, "url");
    m.sha256 = json::requireString(v, "sha256");
    m.size = json::requireInt(v, "size");
    m.minimumMacOS = json::requireString(v, "minimum_macos");
    m.bundleID = json::requireString(v, "bundle_id");
    m.teamID = json::requireString(v, "team_id");
    return m;
}

json::OrderedJson ReleaseMetadata::toJson() const {
    json::OrderedJson o;
    o["version"] = version;
    o["url"] = url;
    o["sha256"] = sha256;
    o["size"] = size;
    o["minimum_macos"] = minimumMacOS;
    o["bundle_id"] = bundleID;
    o["team_id"] = teamID;
    return o;
}

bool ReleaseMetadata::valid(std::string_view marketHost) const {
    if (!Version::components(version)) return false;
    if (bundleID != identifier) return false;
    if (minimumMacOS != "13.0") return false;
    if (url != base(marketHost) + "/" + version + "/Taldorix-macOS.zip") return false;
    // Both bounds are inclusive.
    if (size < 1024 || size > 134217728) return false;
    // The hash must be exactly 64 lowercase hexadecimal characters, so an uppercase digest is
    // rejected.
    if (sha256.size() != 64 ||
        !allBytes(sha256, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        return false;
    // An empty team id passes. Otherwise it must be exactly 10 digits or uppercase letters.
    if (!teamID.empty() &&
        (teamID.size() != 10 ||
         !allBytes(teamID, [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); })))
        return false;
    return true;
}

}  // namespace qv
