#pragma once

// How every published field of the store and its parts changes: the new value, then its
// change signal.

#include <utility>

namespace qv {

template <typename Owner, typename T, typename U>
void publish(Owner& owner, T& field, U&& value, void (Owner::*changed)()) {
    field = std::forward<U>(value);
    emit(owner.*changed)();
}

}  // namespace qv
