/*
 * Tests DeviceIdentityStore on a temporary folder, reading legacy items through a lookup that
 * records each account it is asked for. Each load reads the key file, creating an owner-only key
 * on first use or migrating the legacy key when it is valid, then reads the saved enrollment if it
 * decodes with a token id. Bad key files fail without being rewritten, broken enrollments are
 * ignored and left on disk, and legacy items are only read. The Keychain tests check the query's
 * account and that an unreachable session bus makes an item absent.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include "Taldorix/Market/DeviceIdentityStore.h"
#include "Taldorix/Market/Keychain.h"
#include "TestSupport.h"
#include "WidgetCore/Errors.h"

using namespace qv::market;
using qv::testsupport::TempFolder;
namespace fs = std::filesystem;

namespace {

// 43 characters, so it passes as a token.
const std::string deviceID = "dev0123456789abcdefghijklmnopqrstuvwxyzABCD";

// The legacy keychain as a table, recording which accounts were asked for.
struct FakeKeychain {
    std::map<std::string, std::string> items;
    std::vector<std::string> asked;
    // Each read records the account before looking it up, so tests can check which legacy items
    // the store asked for and in what order.
    DeviceIdentityStore::LegacyRead reader() {
        return [this](std::string_view account) -> std::optional<std::string> {
            asked.emplace_back(account);
            auto it = items.find(std::string(account));
            if (it == items.end()) return std::nullopt;
            return it->second;
        };
    }
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

// lstat reads a symlink's own mode; 07777 keeps the permission, setuid, setgid and sticky bits.
unsigned mode(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Each test gets a fresh temporary folder, with the store's directory and its two files inside it.
class IdentityStore : public ::testing::Test {
protected:
    TempFolder temp;
    fs::path dir = temp.path() / "Taldorix";
    fs::path keyFile = dir / "device-key-v2";
    fs::path enrollmentFile = dir / "enrollment-v2.json";
    FakeKeychain keychain;
    // A new store for each call, so each load sees only what earlier loads left on disk and in the
    // fake keychain.
    DeviceIdentityStore store() { return DeviceIdentityStore(dir, keychain.reader()); }
};

}  // namespace

TEST_F(IdentityStore, FirstLoadCreatesAnOwnerOnlyKeyAndLaterLoadsReuseIt) {
    auto first = store().load();
    EXPECT_FALSE(first.enrollment);
    // The key file holds exactly the raw key bytes.
    EXPECT_EQ(readFile(keyFile), first.key.raw());
    EXPECT_EQ(mode(keyFile), 0600u);
    EXPECT_EQ(mode(dir), 0700u);
    EXPECT_FALSE(fs::exists(enrollmentFile));

    auto second = store().load();
    EXPECT_EQ(second.key, first.key);
    // The second load finds the key file and does not ask the keychain again.
    EXPECT_EQ(keychain.asked, std::vector<std::string>{"device-key-v1"});  // the keychain only once
}

TEST_F(IdentityStore, ReadsTheSavedEnrollmentAndIgnoresOneThatDoesNotDecode) {
    auto key = store().load().key;
    store().saveEnrollment(Enrollment{deviceID, 1900000000});
    EXPECT_EQ(readFile(enrollmentFile), R"({"device_id":")" + deviceID + R"(","expires_at":1900000000})");
    EXPECT_EQ(mode(enrollmentFile), 0600u);
    auto loaded = store().load();
    EXPECT_EQ(loaded.key, key);
    EXPECT_EQ(loaded.enrollment, (Enrollment{deviceID, 1900000000}));

    // Covers text that is not JSON, a grant without expiry, a non-object, a 70000-byte file, and
    // ids that decode but are not tokens.
    for (std::string broken : {std::string("not json"), std::string(R"({"device_id":"x"})"), std::string("[]"),
                               std::string(70000, ' '),
                               // decodes, but the id is no token: it must never reach a header
                               std::string(R"({"device_id":"abc\r\nX-Other: 1","expires_at":1900000000})"),
                               std::string(R"({"device_id":"short","expires_at":1900000000})")}) {
        writeFile(enrollmentFile, broken);
        auto again = store().load();
        EXPECT_EQ(again.key, key);
        EXPECT_FALSE(again.enrollment);
        EXPECT_EQ(readFile(enrollmentFile), broken);  // left as it was
    }
}

TEST_F(IdentityStore, AKeyFileThatHoldsNoKeyFailsAndStaysUntouched) {
    // A fixed 32-byte value that the store refuses like the other bad keys.
    static const char orderBytes[] = "\xff\xff\xff\xff\x00\x00\x00\x00\xff\xff\xff\xff\xff\xff\xff\xff"
                                     "\xbc\xe6\xfa\xad\xa7\x17\x9e\x84\xf3\xb9\xca\xc2\xfc\x63\x25\x51";
    const std::string order(orderBytes, 32);
    // Refused key files: 31 and 33 bytes, 32 zero bytes, the fixed value above, and 5000 bytes.
    for (std::string bad : {std::string(31, '\x07'), std::string(33, '\x07'), std::string(32, '\0'),
                            order, std::string(5000, '\x07')}) {
        // Each bad file is given mode 0644; the load must still fail and leave the bytes exactly
        // as written.
        writeFile(keyFile, bad);
        ::chmod(keyFile.c_str(), 0644);
        EXPECT_THROW(store().load(), CryptoError);
        EXPECT_EQ(readFile(keyFile), bad);
    }
    // A key file that exists, even a bad one, keeps the store from reading the legacy keychain at
    // all.
    EXPECT_TRUE(keychain.asked.empty());
}

TEST_F(IdentityStore, AKeyPathThatIsNotARegularFileFailsWithTheFileError) {
    // A directory sits at the key path.
    fs::create_directories(keyFile);
    try {
        store().load();
        FAIL();
    } catch (const qv::Error& error) {
        // The failure carries the cocoa domain and the read-no-permission code, not a crypto
        // error.
        EXPECT_TRUE(error.is(qv::ErrorDomain::cocoa, qv::fileCode::readNoPermission)) << error.what();
    }
    fs::remove(keyFile);
    writeFile(temp.path() / "elsewhere", std::string(32, '\x05'));
    // A symlink to a file of valid length is refused as well.
    fs::create_symlink(temp.path() / "elsewhere", keyFile);
    EXPECT_THROW(store().load(), qv::Error);
}

// Each case runs in its own folder with its own fake keychain. The legacy enrollment is read only
// after the legacy key was taken; an expired grant is still migrated, while a broken one or one
// whose id is no token is dropped.
TEST_F(IdentityStore, MigratesTheLegacyIdentityOnce) {
    const auto legacy = DeviceKey::generate();
    const std::string legacyEnrollment = R"({"device_id":")" + deviceID + R"(","expires_at":1000})";  // expired
    struct Case {
        const char* name;
        std::optional<std::string> key;
        std::optional<std::string> enrollment;
        bool takesKey;
        bool takesEnrollment;
        std::vector<std::string> asked;
    } cases[] = {
        {"key and enrollment", legacy.raw(), legacyEnrollment, true, true, {"device-key-v1", "enrollment-v1"}},
        {"key only", legacy.raw(), std::nullopt, true, false, {"device-key-v1", "enrollment-v1"}},
        {"key and a broken enrollment", legacy.raw(), std::string("{"), true, false, {"device-key-v1", "enrollment-v1"}},
        {"key and an enrollment whose id is no token", legacy.raw(),
         std::string(R"({"device_id":"a b","expires_at":1000})"), true, false, {"device-key-v1", "enrollment-v1"}},
        {"enrollment without key", std::nullopt, legacyEnrollment, false, false, {"device-key-v1"}},
        {"invalid key bytes", std::string(31, '\x01'), legacyEnrollment, false, false, {"device-key-v1"}},
    };
    for (const auto& c : cases) {
        TempFolder caseDir;
        FakeKeychain fake;
        if (c.key) fake.items["device-key-v1"] = *c.key;
        if (c.enrollment) fake.items["enrollment-v1"] = *c.enrollment;
        const fs::path folder = caseDir.path() / "Taldorix";
        auto identity = DeviceIdentityStore(folder, fake.reader()).load();
        // When the legacy key is not taken a new key is made, and either way the key file holds
        // the key the load returned.
        EXPECT_EQ(identity.key == legacy, c.takesKey) << c.name;
        EXPECT_EQ(readFile(folder / "device-key-v2"), identity.key.raw()) << c.name;
        EXPECT_EQ(identity.enrollment.has_value(), c.takesEnrollment) << c.name;
        EXPECT_EQ(fs::exists(folder / "enrollment-v2.json"), c.takesEnrollment) << c.name;
        if (c.takesEnrollment) {
            EXPECT_EQ(identity.enrollment, (Enrollment{deviceID, 1000})) << c.name;
        }
        // The store reads device-key-v1 first and asks for enrollment-v1 only when that key is
        // valid.
        EXPECT_EQ(fake.asked, c.asked) << c.name;
        // The legacy items are only read.
        EXPECT_EQ(fake.items.count("device-key-v1"), c.key ? 1u : 0u);
    }
}

TEST(Keychain, QueryNamesTheServiceAndAccount) {
    auto query = Keychain::query("device-key-v1");
    EXPECT_EQ(query.at("service"), "ir.taldorix.widget.macos");
    EXPECT_EQ(query.at("account"), "device-key-v1");
}

TEST(Keychain, WithoutASessionBusEveryItemIsAbsent) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Both variables are saved so they can be put back for the rest of the test binary.
    std::optional<std::string> savedBus = bus ? std::optional<std::string>(bus) : std::nullopt;
    std::optional<std::string> savedRuntime = runtime ? std::optional<std::string>(runtime) : std::nullopt;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir", 1);
    // With no bus address and a runtime directory that does not exist, the read reports the item
    // as absent rather than failing.
    EXPECT_FALSE(Keychain::readWithoutPrompt("device-key-v1"));
    // A bus address that leads nowhere is absent too, not an error.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-bus-socket", 1);
    EXPECT_FALSE(Keychain::readWithoutPrompt("device-key-v1"));
    if (savedBus) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus->c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (savedRuntime) ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
}
