#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "WidgetCore/JsonFwd.h"

namespace qv {

// The manifest of one published build, as the release service signs it.
struct ReleaseMetadata {
    std::string version;
    std::string url;
    std::string sha256;
    std::int64_t size = 0;
    std::string minimumMacOS;
    std::string bundleID;
    std::string teamID;

    // The bundle identifier every manifest must name.
    static constexpr std::string_view identifier = "ir.taldorix.widget.macos";

    // The release service's address on the market service's host (an authority, host[:port]).
    static std::string base(std::string_view marketHost);

    // All seven keys are required ("size" an integer, the rest strings); others are ignored.
    static ReleaseMetadata fromJson(const json::Json& value);
    json::OrderedJson toJson() const;

    // Whether the manifest names a well-formed build of this application at the one archive
    // address the release service on `marketHost` may give for its version. Pure.
    bool valid(std::string_view marketHost) const;

    bool operator==(const ReleaseMetadata&) const = default;
};

}  // namespace qv
