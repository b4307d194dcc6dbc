/*
 * Scratch-folder and file helpers for the file tests. TempFolder makes a fresh uniquely named
 * folder under the system temp directory and deletes its whole tree on destruction. slurp and
 * spill read and write whole files as raw bytes, modeOf reports permission bits, and
 * expectFileError asserts that a call throws an Error in the cocoa domain with a given code.
 */
#pragma once

// A scratch folder for file tests, removed with everything in it, and small file helpers.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "WidgetCore/Errors.h"

namespace qv::testsupport {

class TempFolder {
public:
    TempFolder() {
        // mkdtemp rewrites the trailing XXXXXX in place, so it is given the string's own writable
        // buffer. If it fails, the constructor throws and no folder is left to remove.
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // Removal errors go into this code and are dropped, so the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted so that only one object owns the folder and deletes it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Truncates any old content. The inner scope closes the stream, so the bytes are written before
// chmod sets the mode, which defaults to owner read and write.
inline void spill(const std::filesystem::path& path, const std::string& bytes, mode_t mode = 0600) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    ::chmod(path.c_str(), mode);
}

// lstat describes a link itself, not its target. The mask keeps the permission, setuid, setgid and
// sticky bits and drops the file-type bits.
inline mode_t modeOf(const std::filesystem::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Runs `f` and expects it to throw the file error `code`.
template <typename F>
void expectFileError(F&& f, int code, const std::string& what = {}) {
    // If f returns normally the test fails. An exception that is not an Error passes straight
    // through to the test.
    try {
        f();
        ADD_FAILURE() << what << ": no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.is(ErrorDomain::cocoa, code)) << what << ": " << e.what();
    }
}

}  // namespace qv::testsupport
