#pragma once

// The updater helper's tests' world: a home with the installed copy A, a private folder and
// one update folder, with hooks that record what the helper does to processes.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Market/TestSupport.h"
#include "TaldorixUpdater/UpdateInstaller.h"
#include "Updater/ZipMaker.h"

namespace qv::test {

using testsupport::slurp;
// Bytes that do not compress, so every archive passes the size rule's 1 KiB.
std::string noise(std::size_t length);
// A valid bundle of this application, padded past 1 KiB.
ZipMaker goodBundle(const std::string& version = "2.0.0", const std::string& program = "B");

class HelperWorld {
public:
    static constexpr const char* host = "127.0.0.1:4443";
    static constexpr const char* folderName = "0F8B2C1E-3D4A-4B5C-9E6F-7A8B9C0D1E2F";

    HelperWorld();

    // The installed copy A (program "A", version 1.0.0).
    void installCopyA() const;
    std::filesystem::path privateFolder() const { return home_.path() / "data" / "Taldorix"; }
    std::filesystem::path install() const { return home_.path() / "Applications" / "Taldorix" / "Taldorix.app"; }
    std::filesystem::path folder() const { return privateFolder() / "Updates" / folderName; }
    const std::filesystem::path& home() const { return home_.path(); }

    // The archive and its signed manifest, as the application leaves them.
    void stage(const ZipMaker& zip, const std::string& version = "2.0.0");
    int run(std::filesystem::path updateFolder = {});
    // Everything under the install folder, names and bytes.
    std::string installSnapshot() const;
    // A file the helper shares with the application, when it is there.
    std::optional<std::string> shared(const char* name) const;

    helper::Paths paths;
    helper::Hooks hooks;
    // "wait" and "launch <program text>", in order. A new copy whose program is "B" writes
    // its ready marker when launched, as the application does at start.
    std::vector<std::string> events;
    bool applicationQuits = true;
    int exchanges = 0;
    int failExchange = 0;  // this exchange fails with ENOSPC

private:
    TempFolder home_;
};

}  // namespace qv::test
