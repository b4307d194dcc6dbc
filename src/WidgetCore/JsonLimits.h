#pragma once

namespace qv::json {

// How deeply arrays and objects may nest in what json::parse reads. Our own files and the
// service's answers need a handful of levels; the reader builds one node per bracket, so a
// file of nothing but brackets would otherwise cost many times its size before it is refused.
inline constexpr int maxDepth = 64;

}  // namespace qv::json
