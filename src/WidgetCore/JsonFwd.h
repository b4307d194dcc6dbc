#pragma once

// Light forward declarations for headers of types with a JSON form; Json.h has the readers.
#include <nlohmann/json_fwd.hpp>

namespace qv::json {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
}  // namespace qv::json
