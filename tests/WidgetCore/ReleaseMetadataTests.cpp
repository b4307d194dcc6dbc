/*
 * Checks ReleaseMetadata, the manifest of a macOS release: base builds the https releases URL for
 * a host, valid(host) accepts only the exact manifest shape, and the JSON form needs every key
 * with its type. goodManifest is valid as published, and each case changes one field to sit just
 * inside or just outside one rule.
 */
#include <gtest/gtest.h>

#include <functional>

#include "WidgetCore/Json.h"
#include "WidgetCore/ReleaseMetadata.h"

using namespace qv;

namespace {

constexpr std::string_view host = "market.example.test";

// sha256 is 60 a characters plus 0f9e, 64 lower-case hex digits, and the empty teamID is accepted
// as it stands.
ReleaseMetadata goodManifest() {
    ReleaseMetadata m;
    m.version = "2.4.0";
    m.url = ReleaseMetadata::base(host) + "/2.4.0/Taldorix-macOS.zip";
    m.sha256 = std::string(60, 'a') + "0f9e";
    m.size = 1024;
    m.minimumMacOS = "13.0";
    m.bundleID = "ir.taldorix.widget.macos";
    m.teamID = "";
    return m;
}

}  // namespace

TEST(ReleaseMetadata, BaseIsOnTheMarketHost) {
    EXPECT_EQ(ReleaseMetadata::base("127.0.0.1:8443"), "https://127.0.0.1:8443/api/v1/desktop/macos/releases");
}

TEST(ReleaseMetadata, ValidityOnBothSidesOfEveryRule) {
    using Edit = std::function<void(ReleaseMetadata&)>;
    struct Case { const char* name; Edit edit; bool valid; };
    const std::string urlHead = ReleaseMetadata::base(host) + "/";
    // The url must be base(host), the version and Taldorix-macOS.zip exactly, in that case, over
    // https and with no query, and the version needs three parts with no leading zero; size is
    // valid from 1024 to 134217728 inclusive, and a team ID is empty or 10 upper-case letters and
    // digits.
    const Case cases[] = {
        {"as published", [](ReleaseMetadata&) {}, true},
        {"two-part version", [&](ReleaseMetadata& m) { m.version = "2.4"; m.url = urlHead + "2.4/Taldorix-macOS.zip"; }, false},
        {"leading zero", [&](ReleaseMetadata& m) { m.version = "02.4.0"; m.url = urlHead + "02.4.0/Taldorix-macOS.zip"; }, false},
        {"url of another version", [&](ReleaseMetadata& m) { m.url = urlHead + "2.4.1/Taldorix-macOS.zip"; }, false},
        {"url on another host", [](ReleaseMetadata& m) { m.url = ReleaseMetadata::base("evil.test") + "/2.4.0/Taldorix-macOS.zip"; }, false},
        {"url in other case", [&](ReleaseMetadata& m) { m.url = urlHead + "2.4.0/taldorix-macos.zip"; }, false},
        {"url with a query", [&](ReleaseMetadata& m) { m.url = urlHead + "2.4.0/Taldorix-macOS.zip?x=1"; }, false},
        {"plain http", [](ReleaseMetadata& m) { m.url.replace(0, 5, "http"); }, false},
        {"other bundle", [](ReleaseMetadata& m) { m.bundleID = "ir.taldorix.widget"; }, false},
        {"minimum 14.0", [](ReleaseMetadata& m) { m.minimumMacOS = "14.0"; }, false},
        {"size 1023", [](ReleaseMetadata& m) { m.size = 1023; }, false},
        {"size 134217728", [](ReleaseMetadata& m) { m.size = 134217728; }, true},
        {"size 134217729", [](ReleaseMetadata& m) { m.size = 134217729; }, false},
        {"size negative", [](ReleaseMetadata& m) { m.size = -1; }, false},
        {"sha256 upper case", [](ReleaseMetadata& m) { m.sha256[3] = 'A'; }, false},
        {"sha256 of 63", [](ReleaseMetadata& m) { m.sha256.pop_back(); }, false},
        {"sha256 of 65", [](ReleaseMetadata& m) { m.sha256 += "a"; }, false},
        {"sha256 not hex", [](ReleaseMetadata& m) { m.sha256[0] = 'g'; }, false},
        {"team of 10", [](ReleaseMetadata& m) { m.teamID = "AB12CD34EF"; }, true},
        {"team of 9", [](ReleaseMetadata& m) { m.teamID = "AB12CD34E"; }, false},
        {"team of 11", [](ReleaseMetadata& m) { m.teamID = "AB12CD34EFG"; }, false},
        {"team in lower case", [](ReleaseMetadata& m) { m.teamID = "ab12CD34EF"; }, false},
    };
    for (const auto& c : cases) {
        ReleaseMetadata m = goodManifest();
        c.edit(m);
        EXPECT_EQ(m.valid(host), c.valid) << c.name;
    }
}

TEST(ReleaseMetadata, JsonRequiresEveryKey) {
    const ReleaseMetadata m = goodManifest();
    const std::string text = json::dump(m.toJson());
    // The first 12 characters show that version is written first.
    EXPECT_EQ(text.substr(0, 12), R"({"version":")");
    EXPECT_EQ(ReleaseMetadata::fromJson(json::parse(text)), m);

    for (const char* key : {"version", "url", "sha256", "size", "minimum_macos", "bundle_id", "team_id"}) {
        json::Json missing = json::parse(text);
        missing.erase(key);
        EXPECT_THROW(ReleaseMetadata::fromJson(missing), DecodeError) << key;
        json::Json wrong = json::parse(text);
        // size gets a string and every other key the number 1, so each receives a type it must
        // refuse.
        wrong[key] = key == std::string("size") ? json::Json("1024") : json::Json(1);
        EXPECT_THROW(ReleaseMetadata::fromJson(wrong), DecodeError) << key;
    }
    json::Json whole = json::parse(text);
    // A whole-valued 1024.0 is still refused as not an integer, while an unknown extra key is
    // ignored.
    whole["size"] = 1024.0;
    EXPECT_THROW(ReleaseMetadata::fromJson(whole), DecodeError);
    whole = json::parse(text);
    whole["extra"] = true;
    EXPECT_EQ(ReleaseMetadata::fromJson(whole), m);
}
