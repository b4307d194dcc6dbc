#include <gtest/gtest.h>

#include "WidgetCore/Asset.h"
#include "WidgetCore/Json.h"

using namespace qv;

namespace {
Asset sample() {
    return Asset{"coin-emami", "سکه امامی", "Emami Coin", "تومان برای هر سکه", "toman per coin", "coin"};
}
}  // namespace

TEST(Asset, JsonFormIsStrictAndOrdered) {
    Asset a = sample();
    EXPECT_EQ(json::dump(a.toJson()),
              R"({"id":"coin-emami","name":"سکه امامی","category":"coin","name_en":"Emami Coin","unit":"تومان برای هر سکه","unit_en":"toman per coin"})");
    EXPECT_EQ(Asset::fromJson(json::parse(json::dump(a.toJson()))), a);

    auto list = json::parse(R"([{"id":"a","name":"n","name_en":"N","unit":"u","unit_en":"U","category":"c"},
                                {"id":"b","name":"n","name_en":"N","unit":"u","category":"c"}])");
    EXPECT_THROW(Asset::listFromJson(list), DecodeError);  // one entry lacks unit_en: all fail
    EXPECT_TRUE(Asset::listFromJson(json::parse("[]")).empty());
    auto nullUnit = json::parse(R"({"id":"a","name":"n","name_en":"N","unit":null,"unit_en":"U","category":"c"})");
    EXPECT_THROW(Asset::fromJson(nullUnit), DecodeError);
}

TEST(Asset, TitleFoldsHehVariantsOnlyForPersian) {
    Asset a = sample();
    a.name = "نقرهٔ ۀ";
    EXPECT_EQ(a.title(Language::persian), "نقره ه");
    EXPECT_EQ(a.title(Language::english), "Emami Coin");
    EXPECT_EQ(a.title(Language::fromCode("FA")), "Emami Coin");
}

TEST(Asset, ShortUnit) {
    struct Case { const char* unit; const char* unitEN; Language lang; const char* expected; };
    const Case cases[] = {
        {"", "toman per coin", Language::english, "toman"},
        {"", "USD/ounce", Language::english, "USD"},
        {"", "  toman\t ", Language::english, "toman"},
        {"", "\u00A0toman\u2009\u3000", Language::english, "toman"},
        {"", "toman\n", Language::english, "toman\n"},
        {"\u202Fتومان\u00A0/ هر گرم", "", Language::persian, "تومان"},
        {"", "toman per gram / 18k", Language::english, "toman"},
        {"تومان برای هر گرم", "", Language::persian, "تومان"},
        {"دلار/اونس", "", Language::persian, "دلار"},
        {"", "", Language::english, ""},
    };
    for (const auto& c : cases) {
        Asset a = sample();
        a.unit = c.unit;
        a.unitEN = c.unitEN;
        EXPECT_EQ(a.shortUnit(c.lang), c.expected) << c.unit << c.unitEN;
    }
}
