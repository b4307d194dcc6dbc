#pragma once

// A scratch folder for file tests, removed with everything in it, and small file helpers.

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "WidgetCore/Errors.h"

namespace qv::testsupport {

class TempFolder {
public:
    TempFolder();
    // Removes the folder even where a test took away its own permissions.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string slurp(const std::filesystem::path& path);
void spill(const std::filesystem::path& path, const std::string& bytes, mode_t mode = 0600);
mode_t modeOf(const std::filesystem::path& path);

// Runs `f` and expects it to throw the file error `code`.
template <typename F>
void expectFileError(F&& f, int code, const std::string& what = {}) {
    try {
        f();
        ADD_FAILURE() << what << ": no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.is(ErrorDomain::cocoa, code)) << what << ": " << e.what();
    }
}

}  // namespace qv::testsupport
