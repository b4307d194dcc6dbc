#pragma once

// Values computed from keys and kept for the next ask: faces measure and shape the same few
// texts many times a second. Bounded by emptying it whole at its limit, which suits a working
// set far below the limit. Not shared between threads: owners keep one per thread.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

namespace qv {

template <typename Key, typename Value, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class KeptValues {
public:
    explicit KeptValues(std::size_t limit) : limit_(limit) {}

    // The value kept for `key`, or `make()` kept now. Valid until the next call.
    template <typename Lookup, typename Make>
    const Value& get(const Lookup& key, Make&& make) {
        if (auto found = values_.find(key); found != values_.end()) return found->second;
        Value value = make();
        if (values_.size() >= limit_) values_.clear();
        return values_.emplace(Key(key), std::move(value)).first->second;
    }

private:
    std::size_t limit_;
    std::unordered_map<Key, Value, Hash, Equal> values_;
};

}  // namespace qv
