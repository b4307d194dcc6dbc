#pragma once

// Application links that arrive before the first windows are open wait here and are replayed
// once, in arrival order. Each delivery gives at most its first ten; the queue holds at most
// `capacity` links of at most `maxLength` bytes, and a link already waiting is not queued
// again, so a flood before start-up can neither grow memory nor open a window many times.

#include <cstddef>
#include <string>
#include <vector>

namespace qv {

class LinkQueue {
public:
    static constexpr std::size_t perDelivery = 10;
    static constexpr std::size_t capacity = 100;
    static constexpr std::size_t maxLength = 2048;

    // Queues the delivery's first ten fitting links; answers how many were queued.
    std::size_t add(const std::vector<std::string>& delivery);
    // The waiting links, in order; the queue is empty afterwards.
    std::vector<std::string> take();
    const std::vector<std::string>& waiting() const { return links_; }

private:
    std::vector<std::string> links_;
};

}  // namespace qv
