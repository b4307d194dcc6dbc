/*
 * Exercises PrivateFiles against real files in a fresh temporary folder per test or case: read and
 * readUnchanged refuse links, folders, pipes and files of other users and keep an inclusive size
 * limit, while write creates 0700 folders and 0600 files through a temporary file renamed into
 * place. Failures are injected by copying the table from PrivateFiles::testing::systemCalls,
 * replacing single entries and installing it with a ScopedSysCalls for one block, so setup and
 * checks outside that block run on the real calls. After writes, privateLeftovers confirms that no
 * temporary file survived.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WidgetCore/Errors.h"
#include "WidgetCore/PrivateFiles.h"
#include "Support/TempFolder.h"

using namespace qv;
namespace fs = std::filesystem;
using qv::testsupport::TempFolder;
using qv::testsupport::expectFileError;
using qv::testsupport::modeOf;
using qv::testsupport::slurp;
using qv::testsupport::spill;

namespace {

// Lists the names in folder that start with PrivateFiles::temporaryPrefix; rfind from position 0
// only matches at the start, so a name containing the prefix later is not counted.
std::vector<std::string> privateLeftovers(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(PrivateFiles::temporaryPrefix, 0) == 0) found.push_back(name);
    }
    return found;
}

// The expected result of one read case: no value, the file's bytes, or a readNoPermission error.
enum class Outcome { absent, contents, noPermission };

}  // namespace

TEST(PrivateFilesRead, RefusesAnythingButOwnRegularFiles) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> make;
        Outcome outcome;
    };
    // A path that resolves to nothing (missing, a dangling link, a name below a regular file)
    // reads as absent, while anything that exists but is not a regular file reached directly,
    // including a link to one, raises readNoPermission.
    const Case cases[] = {
        {"nothing", [](const fs::path& d) { return d / "missing"; }, Outcome::absent},
        {"dangling link",
         [](const fs::path& d) {
             fs::create_symlink(d / "nowhere", d / "link");
             return d / "link";
         },
         Outcome::absent},
        {"below a regular file",
         [](const fs::path& d) {
             spill(d / "plain", "x");
             return d / "plain" / "inner";
         },
         Outcome::absent},
        {"link to a regular file",
         [](const fs::path& d) {
             spill(d / "real", "secret");
             fs::create_symlink(d / "real", d / "link");
             return d / "link";
         },
         Outcome::noPermission},
        {"folder",
         [](const fs::path& d) {
             fs::create_directory(d / "sub");
             return d / "sub";
         },
         Outcome::noPermission},
        {"named pipe",
         [](const fs::path& d) {
             EXPECT_EQ(::mkfifo((d / "pipe").c_str(), 0600), 0);
             return d / "pipe";
         },
         Outcome::noPermission},
        {"regular file 0644",
         [](const fs::path& d) {
             spill(d / "file", "contents", 0644);
             return d / "file";
         },
         Outcome::contents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own TempFolder, so fixed names such as link and file never collide
        // between cases.
        TempFolder folder;
        fs::path path = c.make(folder.path());
        switch (c.outcome) {
        case Outcome::absent:
            EXPECT_EQ(PrivateFiles::read(path, 1024), std::nullopt);
            break;
        case Outcome::contents:
            EXPECT_EQ(PrivateFiles::read(path, 1024), "contents");
            EXPECT_EQ(modeOf(path), 0600);  // tightened by the read
            break;
        case Outcome::noPermission:
            expectFileError([&] { PrivateFiles::read(path, 1024); }, fileCode::readNoPermission);
            break;
        }
    }
}

TEST(PrivateFilesRead, AnUnchangedReadMakesTheSameChecksButKeepsTheMode) {
    TempFolder folder;
    const fs::path path = folder.path() / "snapshot";
    spill(path, "contents", 0644);
    // Unlike read, readUnchanged leaves the 0644 mode alone but makes the same checks: contents is
    // 8 bytes, so a limit of 7 gives readCorruptFile, and a link gives readNoPermission.
    EXPECT_EQ(PrivateFiles::readUnchanged(path, 1024), "contents");
    EXPECT_EQ(modeOf(path), 0644);
    expectFileError([&] { PrivateFiles::readUnchanged(path, 7); }, fileCode::readCorruptFile);
    EXPECT_EQ(PrivateFiles::readUnchanged(folder.path() / "missing", 1024), std::nullopt);
    fs::create_symlink(path, folder.path() / "link");
    expectFileError([&] { PrivateFiles::readUnchanged(folder.path() / "link", 1024); }, fileCode::readNoPermission);
    EXPECT_EQ(modeOf(path), 0644);
}

TEST(PrivateFilesRead, RefusesAFileOfAnotherUser) {
    // Giving a file to another owner needs root, so the test is skipped otherwise instead of
    // failing at chown.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
    TempFolder folder;
    fs::path path = folder.path() / "theirs";
    spill(path, "x");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    expectFileError([&] { PrivateFiles::read(path, 16); }, fileCode::readNoPermission);
}

TEST(PrivateFilesRead, LimitIsInclusive) {
    struct Case { std::size_t size; std::size_t limit; bool accepted; };
    // A size equal to the limit is accepted and one byte more is refused as corrupt; 0 bytes with
    // a limit of 0 is an accepted empty file.
    const Case cases[] = {
        {0, 0, true}, {1, 0, false}, {100, 100, true}, {101, 100, false}, {70000, 65536, false},
        {65536, 65536, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, limit " << c.limit);
        TempFolder folder;
        fs::path path = folder.path() / "file";
        std::string bytes(c.size, 'a');
        spill(path, bytes, 0644);
        if (c.accepted) {
            EXPECT_EQ(PrivateFiles::read(path, c.limit), bytes);
        } else {
            expectFileError([&] { PrivateFiles::read(path, c.limit); }, fileCode::readCorruptFile);
            EXPECT_EQ(slurp(path), bytes);  // left as it was
        }
    }
}

TEST(PrivateFilesWrite, CreatesPrivateFoldersAndFiles) {
    TempFolder folder;
    // Two missing folder levels have to be created on the way to the file.
    fs::path target = folder.path() / "a" / "b" / "settings.json";
    PrivateFiles::write("{}", target);
    EXPECT_EQ(slurp(target), "{}");
    EXPECT_EQ(modeOf(target), 0600);
    EXPECT_EQ(modeOf(folder.path() / "a"), 0700);
    EXPECT_EQ(modeOf(folder.path() / "a" / "b"), 0700);
    EXPECT_TRUE(privateLeftovers(target.parent_path()).empty());

    // Replacing: exactly the new bytes, even when shorter; zero bytes give an empty file.
    PrivateFiles::write("", target);
    EXPECT_EQ(slurp(target), "");
    EXPECT_EQ(modeOf(target), 0600);
}

TEST(PrivateFilesWrite, TightensAnExistingFolderAndIgnoresTheUmask) {
    TempFolder folder;
    fs::path shared = folder.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);
    // A umask of 0277 would turn a new 0700 folder into 0500 and a 0600 file into 0400, so the
    // 0700 and 0600 checks show the modes are set regardless of it; the old mask is put back
    // before any expectation so the rest of the process runs with it.
    mode_t old = ::umask(0277);
    PrivateFiles::write("x", shared / "f");
    PrivateFiles::write("y", folder.path() / "fresh" / "f");
    ::umask(old);
    EXPECT_EQ(modeOf(shared), 0700);
    EXPECT_EQ(modeOf(shared / "f"), 0600);
    EXPECT_EQ(modeOf(folder.path() / "fresh"), 0700);
    EXPECT_EQ(modeOf(folder.path() / "fresh" / "f"), 0600);
}

TEST(PrivateFilesWrite, RefusesAFolderThatIsALink) {
    TempFolder folder;
    fs::create_directory(folder.path() / "real");
    fs::create_symlink(folder.path() / "real", folder.path() / "alias");
    expectFileError([&] { PrivateFiles::write("x", folder.path() / "alias" / "file"); }, fileCode::writeNoPermission);
    // Nothing may have been written through the link into the real folder.
    EXPECT_TRUE(fs::is_empty(folder.path() / "real"));
}

TEST(PrivateFilesWrite, ReplacesALinkAtTheTargetNotItsTarget) {
    TempFolder folder;
    fs::path victim = folder.path() / "victim";
    spill(victim, "keep");
    fs::create_directory(folder.path() / "app");
    fs::create_symlink(victim, folder.path() / "app" / "file");
    // The link named file points at victim outside app; the write has to replace the link entry
    // itself and leave victim's bytes alone.
    PrivateFiles::write("new", folder.path() / "app" / "file");
    EXPECT_FALSE(fs::is_symlink(folder.path() / "app" / "file"));
    EXPECT_EQ(slurp(folder.path() / "app" / "file"), "new");
    EXPECT_EQ(slurp(victim), "keep");
}

TEST(PrivateFilesWrite, FailsAtTheRenameOverAFolderAndCleansUp) {
    TempFolder folder;
    // The target is a non-empty folder, so the final rename cannot replace it and fails with a
    // posix error, after which the folder and its content remain and the temporary file is gone.
    fs::create_directories(folder.path() / "target" / "inside");
    try {
        PrivateFiles::write("x", folder.path() / "target");
        ADD_FAILURE() << "write succeeded";
    } catch (const Error& e) {
        EXPECT_EQ(e.domain(), ErrorDomain::posix) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(folder.path() / "target" / "inside"));
    EXPECT_TRUE(privateLeftovers(folder.path()).empty());
}

// A failure at any step of the write leaves the old file as it was and no temporary file.
TEST(PrivateFilesWrite, InjectedFailureAtEachStepKeepsTheOldFile) {
    // Each step names the system call that fails; zeroWrite makes write report 0 bytes without
    // setting errno, and for it the error code EIO is expected.
    enum Step { open, write, zeroWrite, fsync, rename };
    struct Case { const char* name; Step step; int error; };
    const Case cases[] = {
        {"open", open, EACCES},
        {"write", write, ENOSPC},
        {"write of nothing", zeroWrite, 0},
        {"fsync", fsync, EIO},
        {"rename", rename, EXDEV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::path target = folder.path() / "notes.json";
        // The old file is written with the real calls before any replacement is installed.
        PrivateFiles::write("old contents", target);

        // calls gets one entry replaced while real stays untouched, so a replacement can still
        // forward to the real call.
        auto calls = PrivateFiles::testing::systemCalls();
        const auto real = PrivateFiles::testing::systemCalls();
        switch (c.step) {
        case open:
            calls.openat = [&](int, const char*, int, mode_t) { errno = c.error; return -1; };
            break;
        case write:
            // Part of the data goes out first, then the device fills up.
            calls.write = [&, first = true](int fd, const void* p, std::size_t n) mutable -> ssize_t {
                if (first) {
                    first = false;
                    return real.write(fd, p, std::min<std::size_t>(n, 3));
                }
                errno = c.error;
                return -1;
            };
            break;
        case zeroWrite:
            calls.write = [](int, const void*, std::size_t) -> ssize_t { return 0; };
            break;
        case fsync:
            calls.fsync = [&](int) { errno = c.error; return -1; };
            break;
        case rename:
            calls.renameat = [&](int, const char*, int, const char*) { errno = c.error; return -1; };
            break;
        }
        {
            // The replaced calls stay installed only until scoped is destroyed at the end of this
            // block.
            PrivateFiles::testing::ScopedSysCalls scoped(calls);
            try {
                PrivateFiles::write("new contents that never land", target);
                ADD_FAILURE() << "write succeeded";
            } catch (const Error& e) {
                EXPECT_EQ(e.domain(), ErrorDomain::posix) << e.what();
                EXPECT_EQ(e.code(), c.error ? c.error : EIO) << e.what();
            }
        }
        // The old contents, their 0600 mode and the absence of leftovers are checked after every
        // failing step.
        EXPECT_EQ(slurp(target), "old contents");
        EXPECT_EQ(modeOf(target), 0600);
        EXPECT_TRUE(privateLeftovers(folder.path()).empty());
    }
}

// After the rename the new file is in place: a folder that cannot be flushed then does not
// turn the write into a failure (the caller would keep stale data while the file is new).
TEST(PrivateFilesWrite, AFailedFolderFlushAfterTheRenameStillSucceeds) {
    TempFolder folder;
    const fs::path target = folder.path() / "settings.json";
    PrivateFiles::write("old", target);
    const auto real = PrivateFiles::testing::systemCalls();
    auto calls = real;
    int folderFlushes = 0;
    // Folder descriptors are told apart with fstat, so only the folder flush fails while the
    // file's own fsync still goes to the real call.
    calls.fsync = [&](int fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ++folderFlushes;
            errno = EIO;
            return -1;
        }
        return real.fsync(fd);
    };
    {
        PrivateFiles::testing::ScopedSysCalls scoped(calls);
        EXPECT_NO_THROW(PrivateFiles::write("new", target));
    }
    // Exactly one folder flush is expected for one write.
    EXPECT_EQ(folderFlushes, 1);
    EXPECT_EQ(slurp(target), "new");
    EXPECT_EQ(modeOf(target), 0600);
    EXPECT_TRUE(privateLeftovers(folder.path()).empty());
}

TEST(PrivateFilesWrite, RepeatsInterruptedAndShortWrites) {
    TempFolder folder;
    fs::path target = folder.path() / "f";
    const auto real = PrivateFiles::testing::systemCalls();
    auto calls = real;
    int callCount = 0;
    // Odd-numbered calls fail with EINTR and even ones write at most 2 bytes: abcdefg needs writes
    // of 2, 2, 2 and 1 bytes, each after one interrupted call, so 8 calls in all.
    calls.write = [&](int fd, const void* p, std::size_t n) -> ssize_t {
        if (++callCount % 2 == 1) {
            errno = EINTR;
            return -1;
        }
        return real.write(fd, p, std::min<std::size_t>(n, 2));
    };
    {
        PrivateFiles::testing::ScopedSysCalls scoped(calls);
        PrivateFiles::write("abcdefg", target);
    }
    EXPECT_EQ(slurp(target), "abcdefg");
    EXPECT_EQ(callCount, 8);
}

TEST(PrivateFilesWrite, ConcurrentWritersLeaveOneCompleteVersion) {
    TempFolder folder;
    fs::path target = folder.path() / "f";
    std::vector<std::string> versions;
    // The six versions differ in both letter and length, 40000 to 40005 bytes, so a mixed or
    // truncated file can never equal any of them; all are pushed before any thread starts, so the
    // references the threads hold stay valid.
    for (int i = 0; i < 6; ++i) versions.push_back(std::string(40000 + i, static_cast<char>('a' + i)));
    std::vector<std::thread> writers;
    for (const auto& v : versions)
        writers.emplace_back([&target, &v] {
            for (int k = 0; k < 10; ++k) PrivateFiles::write(v, target);
        });
    for (auto& t : writers) t.join();
    std::string final = slurp(target);
    // The final file must match one whole version byte for byte.
    EXPECT_NE(std::find(versions.begin(), versions.end(), final), versions.end());
    EXPECT_TRUE(privateLeftovers(folder.path()).empty());
}
