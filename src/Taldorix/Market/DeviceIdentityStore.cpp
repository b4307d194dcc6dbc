#include "Taldorix/Market/DeviceIdentityStore.h"

#include "Taldorix/Market/Crypto.h"
#include "Taldorix/Market/Keychain.h"
#include "Taldorix/Texts/ErrorTexts.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::market {
namespace {

// Bounds of the reads: far above what either file legitimately holds.
constexpr std::size_t keyFileLimit = 4096;
constexpr std::size_t enrollmentFileLimit = 65536;

std::optional<Enrollment> decodeEnrollment(const std::string& bytes) {
    try {
        Enrollment enrollment = Enrollment::fromJson(json::parse(bytes));
        // The service grants only token ids; anything else is no grant, and would go into a
        // request header as it stands.
        if (!isToken(enrollment.deviceID)) return std::nullopt;
        return enrollment;
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

std::optional<DeviceKey> legacyKey(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    try {
        return DeviceKey::fromRaw(*bytes);
    } catch (const CryptoError&) {
        return std::nullopt;
    }
}

}  // namespace

DeviceIdentityStore::DeviceIdentityStore(std::filesystem::path directory, LegacyRead legacyRead)
    : directory_(std::move(directory)), legacyRead_(legacyRead ? std::move(legacyRead) : LegacyRead(Keychain::readWithoutPrompt)) {}

DeviceIdentityStore::Identity DeviceIdentityStore::load() const {
    const auto keyFile = directory_ / keyFileName;
    const auto enrollmentFile = directory_ / enrollmentFileName;

    std::optional<std::string> keyBytes;
    try {
        keyBytes = PrivateFiles::read(keyFile, keyFileLimit);
    } catch (const Error& error) {
        // Too large to be a key: the same verdict as any other wrong length.
        if (error.is(ErrorDomain::cocoa, fileCode::readCorruptFile)) throw CryptoError(Texts::neutral(Texts::Errors::keyWrongSize));
        throw;
    }

    if (keyBytes) {
        DeviceKey key = [&] {
            try {
                auto made = DeviceKey::fromRaw(*keyBytes);
                crypto::wipe(*keyBytes);
                return made;
            } catch (...) {
                crypto::wipe(*keyBytes);
                throw;
            }
        }();
        std::optional<Enrollment> enrollment;
        std::optional<std::string> enrollmentBytes;
        try {
            enrollmentBytes = PrivateFiles::read(enrollmentFile, enrollmentFileLimit);
        } catch (const Error& error) {
            // An oversized file cannot hold an enrollment; like any undecodable content it
            // is ignored and stays until the next enrollment replaces it.
            if (!error.is(ErrorDomain::cocoa, fileCode::readCorruptFile)) throw;
        }
        if (enrollmentBytes) enrollment = decodeEnrollment(*enrollmentBytes);
        return {key, enrollment};
    }

    // First run of this version: take over the legacy identity, once.
    auto legacyBytes = legacyRead_(legacyKeyAccount);
    std::optional<DeviceKey> legacy = legacyKey(legacyBytes);
    if (legacyBytes) crypto::wipe(*legacyBytes);
    DeviceKey key = legacy ? *legacy : DeviceKey::generate();

    std::string raw = key.raw();
    try {
        PrivateFiles::write(raw, keyFile);
    } catch (...) {
        crypto::wipe(raw);
        throw;
    }
    crypto::wipe(raw);

    std::optional<Enrollment> enrollment;
    if (legacy) {
        if (auto bytes = legacyRead_(legacyEnrollmentAccount)) {
            enrollment = decodeEnrollment(*bytes);
            if (enrollment) saveEnrollment(*enrollment);
        }
    }
    return {key, enrollment};
}

void DeviceIdentityStore::saveEnrollment(const Enrollment& enrollment) const {
    PrivateFiles::write(enrollment.encode(), directory_ / enrollmentFileName);
}

}  // namespace qv::market
