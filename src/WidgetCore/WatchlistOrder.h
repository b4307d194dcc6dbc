#pragma once

#include <cstddef>
#include <vector>

namespace qv::WatchlistOrder {

// The list with the element at `from` moved so that it ends up at `to`; unchanged
// when either index is out of range or they are equal.
template <typename T>
std::vector<T> moving(std::vector<T> list, std::ptrdiff_t from, std::ptrdiff_t to) {
    const auto count = static_cast<std::ptrdiff_t>(list.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) return list;
    T element = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(element));
    return list;
}

}  // namespace qv::WatchlistOrder
