/*
 * Builds the XDG data search list and reads files from it. folders lists the user's data home
 * first, then each absolute XDG_DATA_DIRS entry once. locate returns the first regular file found
 * along that order. readSmallText reads a regular file only while it stays within a byte limit.
 * commandWithoutFieldCodes strips the file and URL field codes from an Exec value before splitting
 * it into arguments.
 */
#include "Platform/XdgDataFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/DesktopEntry.h"
#include "WidgetCore/XdgPaths.h"

namespace qv::xdgData {

std::vector<std::filesystem::path> folders() {
    std::vector<std::filesystem::path> result;
    if (auto data = xdg::dataHome()) result.push_back(*data);
    const char* env = std::getenv("XDG_DATA_DIRS");
    // An unset or empty variable falls back to the XDG default list.
    std::string dirs = env && *env ? env : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // The "<=" makes the piece after the last colon count too; empty pieces such as in "a::b" are
    // relative and dropped below.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        std::filesystem::path p = dirs.substr(start, end - start);
        if (p.is_absolute() && std::find(result.begin(), result.end(), p) == result.end()) result.push_back(p);
        start = end + 1;
    }
    return result;
}

std::optional<std::filesystem::path> locate(const std::filesystem::path& relative) {
    for (const auto& folder : folders()) {
        std::error_code ec;
        const auto file = folder / relative;
        // The error_code overload makes an unreadable folder count as "not there" instead of
        // throwing.
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> readSmallText(const std::filesystem::path& file, std::size_t limit) {
    // O_NOFOLLOW refuses a symlink as the last component; O_NONBLOCK keeps a FIFO from blocking
    // open, and S_ISREG then rejects it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::string data;
    struct stat st;
    // The size is checked here and again while reading, since the file may grow after fstat.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) <= limit;
    while (ok) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero is end of file and keeps the read; a negative result other than EINTR fails the
            // whole read.
            ok = n == 0;
            break;
        }
        data.append(buffer, std::size_t(n));
        if (data.size() > limit) ok = false;
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return data;
}

std::optional<std::vector<std::string>> commandWithoutFieldCodes(std::string_view execValue) {
    std::string value(execValue);
    // Each code must be preceded by a space and end the value or be followed by one. "/opt/x %U
    // --a" becomes "/opt/x --a", while "%Ux" is kept.
    for (const char* code : {" %u", " %U", " %f", " %F"}) {
        for (std::size_t at = value.find(code); at != std::string::npos; at = value.find(code, at)) {
            const std::size_t after = at + 3;
            if (after == value.size() || value[after] == ' ')
                value.erase(at, 3);
            else
                at = after;
        }
    }
    auto arguments = desktopEntry::execArguments(value);
    // Only a command whose program is an absolute path is accepted; bare names that would need a
    // PATH search are refused.
    if (!arguments || arguments->empty() || !std::filesystem::path(arguments->front()).is_absolute())
        return std::nullopt;
    return arguments;
}

}  // namespace qv::xdgData
