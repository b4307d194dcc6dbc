/*
 * Checks how an enrollment grant is decoded from and encoded to JSON, the token pattern for ids
 * and challenges, and the user-facing texts of the market errors.
 */
#include <gmock/gmock.h>

#include "Taldorix/Market/Enrollment.h"
#include "Taldorix/Market/MarketErrors.h"
#include "WidgetCore/Json.h"

using namespace qv::market;

TEST(Enrollment, DecodesStrictlyAndEncodesInKeyOrder) {
    // 43 characters, the token length isToken accepts.
    const std::string id(43, 'A');
    struct Case {
        std::string json;
        bool ok;
        std::int64_t expires;
    } cases[] = {
        {R"({"device_id":")" + id + R"(","expires_at":1700000000})", true, 1700000000},
        {R"({"expires_at":1700000000.0,"device_id":")" + id + R"(","extra":1})", true, 1700000000},
        {R"({"device_id":")" + id + R"("})", false, 0},
        {R"({"device_id":")" + id + R"(","expires_at":"1700000000"})", false, 0},
        {R"({"device_id":")" + id + R"(","expires_at":1.5})", false, 0},
        {R"({"device_id":")" + id + R"(","expires_at":1e19})", false, 0},
        {R"({"device_id":7,"expires_at":1})", false, 0},
        {R"([])", false, 0},
    };
    // Accepted: expires_at as an integer or as a double without fraction, with extra keys ignored.
    // Refused: a missing or string expiry, a fraction, 1e19 (beyond the int64 range), a non-string
    // id and a non-object.
    for (const auto& c : cases) {
        if (c.ok) {
            auto e = Enrollment::fromJson(qv::json::parse(c.json));
            EXPECT_EQ(e.expiresAt, c.expires) << c.json;
            EXPECT_EQ(e.deviceID, id);
        } else {
            EXPECT_THROW(Enrollment::fromJson(qv::json::parse(c.json)), qv::DecodeError) << c.json;
        }
    }
    // Keys come out as device_id then expires_at, the expiry as a plain integer.
    EXPECT_EQ((Enrollment{id, 42}.encode()), R"({"device_id":")" + id + R"(","expires_at":42})");
}

TEST(Enrollment, TokenPatternIsExactly43UrlSafeCharacters) {
    EXPECT_TRUE(isToken(std::string(43, 'a')));
    EXPECT_TRUE(isToken("abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123-_9"));
    // é takes two bytes in UTF-8, so 41 + 2 makes 43 bytes, yet it is refused: only letters,
    // digits, - and _ count.
    for (std::string bad : {std::string(42, 'a'), std::string(44, 'a'), std::string(42, 'a') + "+",
                            std::string(42, 'a') + "/", std::string(42, 'a') + "=", std::string(42, 'a') + " ",
                            std::string(41, 'a') + "é", std::string()})
        EXPECT_FALSE(isToken(bad)) << bad;
}

TEST(MarketErrors, DescriptionsAreTheUserFacingTexts) {
    EXPECT_EQ(APIError(429, "/enroll", 5).description(), "HTTP 429 \u00B7 /enroll");
    EXPECT_EQ(APIError(503, "/prices", 0).description(), "HTTP 503 \u00B7 /prices");
    // retryAfter stays within 0 to 3600 seconds: 7200 gives 3600 and -3 gives 0.
    EXPECT_EQ(APIError(503, "/prices", 7200).retryAfter(), 3600);
    EXPECT_EQ(APIError(503, "/prices", -3).retryAfter(), 0);
    struct Case {
        ClientError error;
        const char* text;
    } cases[] = {
        {ClientError::keychain(-25300), "Keychain \u00B7 -25300"},
        {ClientError(ClientError::Kind::endpoint), "Invalid service address"},
        {ClientError(ClientError::Kind::identity), "Invalid device enrollment"},
        {ClientError(ClientError::Kind::response), "Invalid server response"},
        {ClientError(ClientError::Kind::signing), "Update signature or integrity check failed"},
        {ClientError(ClientError::Kind::archive), "Invalid update archive"},
        {ClientError(ClientError::Kind::install), "Application installation failed"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.description(), c.text);
}
