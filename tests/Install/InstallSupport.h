#pragma once

// Bundles made on the spot, whole-tree snapshots, and a runner that waits
// for a program and for everything it started with its output.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Support/TempFolder.h"

namespace qv::installtest {

using testsupport::slurp;
using testsupport::TempFolder;

// Writes a file, making its folders first.
void place(const std::filesystem::path& path, const std::string& bytes, unsigned mode = 0644);

// A small bundle: Info.json with the keys given (an empty value leaves a key out), an
// executable "Contents/MacOS/<executable>" and one resource file.
void makeBundle(const std::filesystem::path& bundle, const std::string& version,
                const std::string& identifier = "ir.taldorix.widget.macos",
                const std::string& executable = "Taldorix");

// Writes another version into a bundle's Info.json.
void setVersion(const std::filesystem::path& bundle, const std::string& version);

// Every entry under `root` by relative path: its kind, mode and bytes (or link target).
using Tree = std::map<std::string, std::string>;
Tree snapshot(const std::filesystem::path& root);

// The names in a folder, sorted.
std::vector<std::string> names(const std::filesystem::path& folder);

struct Finished {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// Runs `program` with `arguments` in `folder` with exactly `environment` ("KEY=value"),
// and waits until it has ended and every process holding its output has let go of it
// (a copy it started detached inherits the output).
Finished run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
        const std::vector<std::string>& environment, const std::filesystem::path& folder);

}  // namespace qv::installtest
