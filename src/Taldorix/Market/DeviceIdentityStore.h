#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Taldorix/Market/DeviceKey.h"
#include "Taldorix/Market/Enrollment.h"

namespace qv::market {

// The device key and its enrollment, in two owner-only files of the application folder.
// The first run of this version takes both over from the legacy keychain items, once.
class DeviceIdentityStore {
public:
    using LegacyRead = std::function<std::optional<std::string>(std::string_view account)>;

    static constexpr std::string_view keyFileName = "device-key-v2";
    static constexpr std::string_view enrollmentFileName = "enrollment-v2.json";
    static constexpr std::string_view legacyKeyAccount = "device-key-v1";
    static constexpr std::string_view legacyEnrollmentAccount = "enrollment-v1";

    struct Identity {
        DeviceKey key;
        std::optional<Enrollment> enrollment;
    };

    // `legacyRead` defaults to Keychain::readWithoutPrompt.
    explicit DeviceIdentityStore(std::filesystem::path directory, LegacyRead legacyRead = {});

    // The saved identity; a new key (or the legacy one) when there is no key file. Throws the
    // file error of PrivateFiles, or CryptoError when the key file holds no valid key (the
    // file is left as it is).
    Identity load() const;
    // Replaces the enrollment file. Throws the file error.
    void saveEnrollment(const Enrollment& enrollment) const;

    const std::filesystem::path& directory() const { return directory_; }

private:
    std::filesystem::path directory_;
    LegacyRead legacyRead_;
};

}  // namespace qv::market
