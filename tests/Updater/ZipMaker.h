#pragma once

// Zip archives for the helper's tests, written with libarchive: bundles and hostile entries.

#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

class ZipMaker {
public:
    enum class Kind { file, folder, link };
    ZipMaker& file(std::string name, std::string content, unsigned mode = 0644);
    ZipMaker& folder(std::string name);
    ZipMaker& link(std::string name, std::string target);
    // A bundle "Taldorix.app" of this application at `version`; `program` is its program text.
    ZipMaker& bundle(const std::string& version, const std::string& program = "B",
                     const std::string& identifier = "ir.taldorix.widget.macos");
    void write(const std::filesystem::path& path) const;

private:
    struct Entry {
        Kind kind;
        std::string name;
        std::string content;  // file content or link target
        unsigned mode;
    };
    std::vector<Entry> entries_;
};

}  // namespace qv::test
