#pragma once

#include <string>
#include <string_view>

namespace qv {

// The label shown for a rate-source key.
namespace SourceBrand {

std::string display(std::string_view source);

}  // namespace SourceBrand
}  // namespace qv
