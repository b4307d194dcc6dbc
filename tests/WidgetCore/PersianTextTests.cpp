#include <gtest/gtest.h>

#include "WidgetCore/PersianText.h"
#include "WidgetCore/PriceText.h"

using namespace qv;

TEST(PersianText, DigitsChangeOnlyPlainAsciiDigits) {
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"12:05", "۱۲:۰۵"},
        {"0123456789", "۰۱۲۳۴۵۶۷۸۹"},
        {"۱۲:۰۵", "۱۲:۰۵"},                        // already Persian
        {"٤٥", "٤٥"},                              // Arabic-Indic digits pass unchanged
        {"a1b", "a۱b"},
        {"1\u0301", "1\u0301"},                    // a digit with a combining mark is another character
        {"1\uFE0F\u20E3 2", "1\uFE0F\u20E3 ۲"},    // keycap one
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PersianText::digits(c.text), c.expected) << c.text;
        EXPECT_EQ(PriceText::digits(c.text, Language::persian), c.expected) << c.text;
        EXPECT_EQ(PriceText::digits(c.text, Language::english), c.text) << c.text;
    }
}

TEST(PersianText, CleanFoldsBothHehFormsAndNothingElse) {
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"نقرهٔ", "نقره"},
        {"خانۀ ما", "خانه ما"},
        {"نامهٔ خانۀ", "نامه خانه"},
        {"ه هـ ة ہ", "ه هـ ة ہ"},                  // plain heh and the other heh-like letters stay
        {"\u06D5\u0654", "ه"},                      // the decomposed spelling of "ۀ"
        {"نامهٔ\u200Cها", "نامه\u200Cها"},          // the non-joiner after the letter is kept
        {"\u0647\u0654\u064E", "\u0647\u0654\u064E"},  // with a further mark it is another character
        {"Quillaven ۱۲", "Quillaven ۱۲"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PersianText::clean(c.text), c.expected) << c.text;
}

TEST(PersianText, MatchesEveryQueryWordInTheJoinedFields) {
    const std::vector<std::string> dollar{"US Dollar", "دلار آمریکا", "usd-irt"};
    struct Case { const char* query; bool expected; };
    const Case cases[] = {
        {"", true},
        {"   \t", true},
        {"dollar us", true},
        {"DOLLAR", true},
        {"  us   dollar ", true},
        {"دلار", true},
        {"آمریکا", true},
        {"امریکا", true},       // alef with madda folds to alef
        {"usd-", true},
        {"dollarus", false},    // the fields keep their spaces
        {"dollar euro", false},
        {"ar دل", true},
        {"dollarد", false},     // no word spans two fields
    };
    for (const auto& c : cases) EXPECT_EQ(PersianText::matches(c.query, dollar), c.expected) << c.query;

    // Arabic yeh and kaf, joiners and tatweel fold away on both sides.
    const std::vector<std::string> persian{"بیت‌کوین", "کاردانو", "یوان چین"};
    for (const char* query : {"بيتكوين", "بیتکوین", "بیت‌کوین", "كاردانو", "کـاردانو", "يوان"})
        EXPECT_TRUE(PersianText::matches(query, persian)) << query;
    EXPECT_TRUE(PersianText::matches("بیتکوین", {"بيت\u200Cكوين"}));
    EXPECT_FALSE(PersianText::matches("دلار", persian));
    EXPECT_FALSE(PersianText::matches("x", {}));
    EXPECT_TRUE(PersianText::matches("", {}));
}

TEST(PersianText, MatchesCompareWholeCharactersUnderCanonicalEquivalence) {
    EXPECT_TRUE(PersianText::matches("caf\u00E9", {"Cafe\u0301 Nord"}));   // composed query, decomposed field
    EXPECT_TRUE(PersianText::matches("CAFE\u0301", {"caf\u00E9"}));
    EXPECT_FALSE(PersianText::matches("cafe", {"caf\u00E9"}));              // e is not é
    EXPECT_FALSE(PersianText::matches("cafe", {"cafe\u0301"}));
}
