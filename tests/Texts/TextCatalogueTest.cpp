/*
 * Checks the text catalogue from a test's side. Every key of every area must have both a Persian
 * and an English row that pass the row rules, and the cleaned Persian must not be empty. Lookup
 * picks the language and cleans Persian. Formatting puts arguments into numbered placeholders,
 * writing numbers in the language's digits and text arguments as they are. Error texts are the
 * same in every language and keep ASCII digits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Taldorix/Texts/CalendarTexts.h"
#include "Taldorix/Texts/CalendarWindowTexts.h"
#include "Taldorix/Texts/ConverterTexts.h"
#include "Taldorix/Texts/DesktopCalendarTexts.h"
#include "Taldorix/Texts/ErrorTexts.h"
#include "Taldorix/Texts/HistoryTexts.h"
#include "Taldorix/Texts/KitTexts.h"
#include "Taldorix/Texts/PopupsTexts.h"
#include "Taldorix/Texts/SettingsTexts.h"
#include "Taldorix/Texts/ShellTexts.h"
#include "Taldorix/Texts/StoreTexts.h"
#include "Taldorix/Texts/RegistrationTexts.h"
#include "Taldorix/Texts/UpdaterTexts.h"
#include "Taldorix/Texts/WidgetTexts.h"
#include "Taldorix/Texts/WindowsTexts.h"
#include "WidgetCore/PersianText.h"

namespace qv::Texts {
namespace {

// Every area of the catalogue; a new area is added here.
template <typename Key>
void checkArea(const char* area, std::vector<std::string>& problems) {
    // The loop reaches every key only if the enum's values run from zero with no gaps and count
    // comes one past the last key.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Key::count); ++i) {
        const Entry e = entry(static_cast<Key>(i));
        const char* problem = nullptr;
        // rowProblem is true when the row breaks a rule, and it hands back the reason through the
        // pointer. The entry is reported as area, key number and reason, e.g. "Store #3: …".
        if (rowProblem(e.persian, e.english, &problem))
            problems.push_back(std::string(area) + " #" + std::to_string(i) + ": " + problem);
        // The cleaned form is what people see; it must not lose the text.
        if (text(Language::persian, e).empty()) problems.push_back(std::string(area) + " #" + std::to_string(i));
    }
}

// Problems from all areas are gathered and printed together, so one run lists every bad row
// instead of stopping at the first one.
TEST(TextCatalogue, EveryKeyOfEveryAreaHasBothLanguagesAndCleanPersian) {
    std::vector<std::string> problems;
    checkArea<Kit>("Kit", problems);
    checkArea<Store>("Store", problems);
    checkArea<Shell>("Shell", problems);
    checkArea<Widget>("Widget", problems);
    checkArea<Popups>("Popups", problems);
    checkArea<Calendar>("Calendar", problems);
    checkArea<CalendarWindow>("CalendarWindow", problems);
    checkArea<Converter>("Converter", problems);
    checkArea<History>("History", problems);
    checkArea<Settings>("Settings", problems);
    checkArea<Updater>("Updater", problems);
    checkArea<Registration>("Registration", problems);
    checkArea<Windows>("Windows", problems);
    checkArea<DesktopCalendar>("DesktopCalendar", problems);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// Every error key must have a non-empty neutral text. In neutralFormat a text argument containing
// "{0}" is put in literally and not filled a second time.
TEST(TextCatalogue, NeutralTextsAreFilledAndFormatLikeTheOthers) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Errors::count); ++i)
        EXPECT_FALSE(neutral(static_cast<Errors>(i)).empty()) << i;
    EXPECT_EQ(neutral(Errors::serverResponse), "Invalid server response");
    // Integers stay ASCII: these texts are the same in every language.
    EXPECT_EQ(neutralFormat(Errors::connectionClosedBecause, {1008, "bad {0} frame"}),
              "The connection was closed (code 1008: bad {0} frame).");
}

// A row fails when either side is empty, when the Persian side has Arabic letter forms or
// Arabic-Indic digits, or when the two sides use different placeholder numbers. The order of the
// placeholders may differ.
TEST(TextCatalogue, RowChecksCatchMissingLanguagesArabicVariantsAndPlaceholderMismatch) {
    struct Case {
        std::string_view persian, english;
        bool problem;
    };
    const Case cases[] = {
        {"یادآوری", "Reminder", false},
        {"کیک ۱۲", "Cake 12", false},                 // Persian yeh, keheh and digits
        {"يادآوری", "Reminder", true},                // Arabic yeh
        {"كيك", "Cake", true},                        // Arabic kaf
        {"اعلان ٣", "Notification 3", true},          // Arabic-Indic digit
        {"", "Reminder", true},
        {"یادآوری", "", true},
        {"یادآوری · {0}", "Reminder · {0}", false},
        {"یادآوری · {0}", "Reminder", true},
        {"{1} از {0}", "{0} of {1}", false},           // order may differ
        {"{0}", "{1}", true},
    };
    // A null reason pointer is accepted; only the true/false result is compared.
    for (const auto& c : cases) EXPECT_EQ(rowProblem(c.persian, c.english, nullptr), c.problem) << c.persian;
}

// Persian lookup returns the PersianText::clean form of the row, which here drops the mark after
// the first word. English and unknown codes return the English row as it is.
TEST(TextCatalogue, LookupFollowsTheLanguageAndCleansPersian) {
    const Entry version{"نسخهٔ جدید", "New version"};
    EXPECT_EQ(text(Language::persian, version), PersianText::clean("نسخهٔ جدید"));
    EXPECT_EQ(text(Language::persian, version), "نسخه جدید");
    EXPECT_EQ(text(Language::english, version), "New version");
    // A language code the catalogue does not know falls back to English.
    EXPECT_EQ(text(Language::fromCode("de"), version), "New version");
    // qtext gives the same looked-up text as a QString built from its UTF-8 bytes.
    EXPECT_EQ(qtext(Language::persian, Store::connectionUnavailable), QString::fromUtf8("اتصال برقرار نشد"));
    EXPECT_EQ(text(Language::english, Store::connectionUnavailable), "Connection unavailable");
}

// Placeholders are matched by their number and not by their position. Integers are written in
// Persian digits for Persian.
TEST(TextCatalogue, FormatFillsPlaceholdersWithLocalisedNumbersAndLiteralText) {
    const Entry counter{"اعلان {0} از {1}", "Notification {0} of {1}"};
    EXPECT_EQ(format(Language::persian, counter, {2, 10}), "اعلان ۲ از ۱۰");
    EXPECT_EQ(format(Language::english, counter, {2, 10}), "Notification 2 of 10");
    // Text arguments go in as they are: their digits, braces and markup are the caller's.
    EXPECT_EQ(format(Language::persian, counter, {"12", "<b>{0}</b>"}), "اعلان 12 از <b>{0}</b>");
    // A missing argument leaves its placeholder, so a fault shows instead of vanishing.
    EXPECT_EQ(format(Language::english, counter, {7}), "Notification 7 of {1}");
    // The placeholder {1} takes the second argument wherever it stands, so the Persian row reads
    // "b · a".
    const Entry swapped{"{1} · {0}", "{0} · {1}"};
    EXPECT_EQ(format(Language::persian, swapped, {"a", "b"}), "b · a");
    // A catalogue entry with one placeholder, filled with a text that has its own digits and a
    // slash.
    EXPECT_EQ(format(Language::english, Store::reconnecting, {"HTTP 503 · /api"}), "Reconnecting · HTTP 503 · /api");
    // A lone "{" with no number is left as it is, and the unused argument is dropped.
    EXPECT_EQ(format(Language::english, Entry{"{", "{"}, {1}), "{");
    // With -42, the minus sign stays as it is and only the digits change: "-۴۲".
    EXPECT_EQ(format(Language::persian, Entry{"{0}", "{0}"}, {-42}), "-۴۲");
}

// digits rewrites only the ASCII digits 0–9 and keeps separators such as "/".
TEST(TextCatalogue, DigitsFollowTheLanguage) {
    EXPECT_EQ(digits(Language::persian, "1405/01/02"), "۱۴۰۵/۰۱/۰۲");
    EXPECT_EQ(digits(Language::english, "1405/01/02"), "1405/01/02");
}

}  // namespace
}  // namespace qv::Texts
