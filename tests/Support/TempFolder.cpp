/*
 * Makes a uniquely named folder under the system temporary folder and deletes it, with its
 * contents, on destruction. Before deleting, it gives the owner back access to every subfolder.
 * slurp, spill and modeOf read, write and inspect single files.
 */
#include "Support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv::testsupport {
namespace {

// Gives the owner back every folder below `folder`, so remove_all can reach everything.
void reopen(const std::filesystem::path& folder) {
    std::error_code ignored;
    ::chmod(folder.c_str(), 0700);
    // Errors end the walk quietly. Symlinked folders are not followed, so chmod stays inside the
    // tree.
    for (std::filesystem::directory_iterator it(folder, ignored), end; !ignored && it != end; it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) reopen(it->path());
}

}  // namespace

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then holds the folder's real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    reopen(path_);
    std::filesystem::remove_all(path_, ignored);
}

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void spill(const std::filesystem::path& path, const std::string& bytes, mode_t mode) {
    {
        // The stream closes at the end of this scope, before chmod, so the mode applies to the
        // finished file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    ::chmod(path.c_str(), mode);
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    // lstat reports a symlink itself. Masking drops the file-type bits. If the call fails, st
    // stays zeroed and the result is 0.
    return st.st_mode & 07777;
}

}  // namespace qv::testsupport
