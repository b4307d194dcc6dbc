/*
 * Copies, renames, creates and removes bundle folders through std::filesystem and rename calls.
 * Each failure becomes a posixError that carries the errno and the path. copy and rename refuse
 * any existing entry at the destination instead of replacing it.
 */
#include "Taldorix/Install/BundleFiles.h"

#include <cerrno>
#include <system_error>

#include <cstdio>

#include <fcntl.h>

#include "WidgetCore/Errors.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// std::filesystem reports errno values.
[[noreturn]] void fail(const std::error_code& ec, const fs::path& path) { throw posixError(ec.value(), path.string()); }

}  // namespace

void BundleFiles::createFolders(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) fail(ec, folder);
}

void BundleFiles::copy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symlink at `to` also counts as taken.
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) fail(std::make_error_code(std::errc::file_exists), to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) fail(ec, to);
}

void BundleFiles::rename(const fs::path& from, const fs::path& to) {
    // rename(2) would replace an empty folder at `to`; an occupied place is refused instead.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    // EINVAL or ENOSYS mean the flag is unsupported, which leads to the fallback below. Any other
    // errno is a real failure.
    if (errno != EINVAL && errno != ENOSYS) throw posixError(errno, to.string());
    std::error_code ec;  // a file system without the flag
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) fail(std::make_error_code(std::errc::file_exists), to);
    if (std::rename(from.c_str(), to.c_str()) != 0) throw posixError(errno, to.string());
}

void BundleFiles::remove(const fs::path& path) {
    std::error_code ec;
    // remove_all deletes a whole tree. A path that does not exist is not an error.
    fs::remove_all(path, ec);
    if (ec) fail(ec, path);
}

}  // namespace qv
