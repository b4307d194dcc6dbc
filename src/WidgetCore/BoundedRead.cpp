#include "WidgetCore/BoundedRead.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <unistd.h>

namespace qv {

int readAtMost(int fd, std::size_t limit, std::size_t expected, std::string& data) {
    // One byte past the limit catches a file that is larger than it said, or grew meanwhile.
    const std::size_t cap = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
    data.assign(std::min(cap, expected < cap ? expected + 1 : cap), '\0');
    std::size_t total = 0;
    while (total < cap) {
        if (total == data.size()) data.resize(std::min(cap, data.size() * 2 + 4096));
        const ssize_t n = ::read(fd, data.data() + total, data.size() - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno > 0 ? errno : EIO;
            data.clear();
            return error;
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    data.resize(total);
    return 0;
}

}  // namespace qv
