/*
 * Checks DeepLink::parse against accepted and refused raw link strings. Accepted links must give a
 * target and an optional decoded value. Refused ones give no link and a non-empty reason. Scheme
 * and host match case-sensitively, and only one known query name per target is allowed.
 */
#include <gtest/gtest.h>

#include "Taldorix/Shell/DeepLink.h"

namespace qv {
namespace {

using Target = DeepLink::Target;

TEST(DeepLinkTest, OwnLinksParseToTheirTarget) {
    struct Case {
        std::string raw;
        Target target;
        std::optional<std::string> value;
    };
    // An empty value such as id= parses as no value, and a plus sign stays literal rather than
    // becoming a space.
    const Case cases[] = {
        {"quillaven://show", Target::show, std::nullopt},
        {"quillaven://show/", Target::show, std::nullopt},
        {"quillaven://calendar", Target::calendar, std::nullopt},
        {"quillaven://calendar?date=2025-03-21", Target::calendar, "2025-03-21"},
        {"quillaven://calendar?date=2025-02-30", Target::calendar, "2025-02-30"},  // the day check comes later
        {"quillaven://note?id=abc-123", Target::note, "abc-123"},
        {"quillaven://note?id=%D9%BE", Target::note, "پ"},
        {"quillaven://note?id=a+b", Target::note, "a+b"},
        {"quillaven://history?id=usd-irt", Target::history, "usd-irt"},
        {"quillaven://history?id=", Target::history, std::nullopt},
        {"quillaven://history", Target::history, std::nullopt},
        // Of several items with one name the first wins.
        {"quillaven://history?id=usd-irt&id=aed-irt", Target::history, "usd-irt"},
        {"quillaven://note?id=a&id=b", Target::note, "a"},
        {"quillaven://note?id=a&id=a", Target::note, "a"},
        {"quillaven://calendar?date=2025-03-21&date=2025-01-01", Target::calendar, "2025-03-21"},
        {"quillaven://history?id=&id=usd-irt", Target::history, std::nullopt},  // the first has no value
    };
    for (const auto& c : cases) {
        const auto parsed = DeepLink::parse(c.raw);
        // ASSERT stops the loop at the first unparsed link and prints the refusal reason next to
        // it.
        ASSERT_TRUE(parsed.link) << c.raw << ": " << parsed.refusal;
        EXPECT_EQ(parsed.link->target, c.target) << c.raw;
        EXPECT_EQ(parsed.link->value, c.value) << c.raw;
    }
}

TEST(DeepLinkTest, AnythingElseIsRefusedWithAReason) {
    const std::string tooLong = "quillaven://note?id=" + std::string(10 * 1024, 'a');
    // Every query item is checked even though only the first value is used. For that reason
    // id=usd-irt&id=%FF is refused, while the same link with a valid second id is accepted above.
    const std::string cases[] = {
        "",
        "QUILLAVEN://show",
        "Quillaven://show",
        "quillaven://SHOW",
        "quillaven://Show",
        "file://show",
        "quillaven:show",
        "quillaven:/show",
        "quillaven://",
        "quillaven://settings",
        "quillaven://show.evil",
        "quillaven://user@show",
        "quillaven://show:80",
        "quillaven://show/extra",
        "quillaven://show#frag",
        "quillaven://show?id=1",
        "quillaven://calendar?date=2025-03-21&x=1",
        "quillaven://calendar?id=1",
        "quillaven://note?id=a&x=b",
        "quillaven://history?id=usd-irt&id=%FF",
        "quillaven://history?id=usd-irt&",
        "quillaven://note?id=%FF%FE",
        "quillaven://note?id=%C3",
        "quillaven://note?id=%0A",
        "quillaven://note?id=%zz",
        "quillaven://note?id=%4",
        "quillaven://note?ID=a",
        " quillaven://show",
        tooLong,
    };
    for (const auto& raw : cases) {
        const auto parsed = DeepLink::parse(raw);
        EXPECT_FALSE(parsed.link) << raw.substr(0, 80);
        EXPECT_FALSE(parsed.refusal.empty()) << raw.substr(0, 80);
        // Only the tooLong case contains a run of a characters, so this check catches a reason
        // that echoes the raw input.
        EXPECT_EQ(parsed.refusal.find("aaaa"), std::string::npos);  // never the link's own text
    }
}

}  // namespace
}  // namespace qv
