#pragma once

// The one loop that reads a whole file without trusting its size: shared by the reads of
// the system's own files and of the files it ships.

#include <cstddef>
#include <string>

namespace qv {

// Reads `fd` to its end but never more than limit + 1 bytes into `data`, so a result longer
// than `limit` means the file is too large. `expected` (the size the file claimed) sizes the
// first buffer. Returns 0, or the errno of a failed read.
int readAtMost(int fd, std::size_t limit, std::size_t expected, std::string& data);

}  // namespace qv
