#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::AssetArtwork {

// The picture shipped for an asset: "flag-" + country code, or "asset-" + a name;
// nothing when no rule matches (callers draw a generic symbol).
std::optional<std::string> artworkName(std::string_view id);

// The bare country code of a currency's flag ("usd-irt" gives "us"), or nothing.
std::optional<std::string> flagName(std::string_view id);

}  // namespace qv::AssetArtwork
