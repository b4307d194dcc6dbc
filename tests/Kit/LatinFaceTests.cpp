// The Persian faces draw ASCII digits as Persian ones. Texts that must keep their ASCII
// digits (the Gregorian day numbers of the calendar among them) take the Latin face.

#include <gtest/gtest.h>

#include "KitShots.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Calendar/CalendarGrid.h"
#include "Taldorix/Calendar/CalendarWindowModel.h"
#include "Taldorix/Kit/KitStyle.h"
#include "WidgetCore/CalendarNotes.h"

namespace qv {
namespace {

// Texts without Persian letters count as Latin. That includes the empty string, paths, hex colours
// and version digits. The cases containing Persian letters are not Latin.
TEST(KitLatinFace, TextsWithoutPersianLettersAreLatin) {
    struct Case {
        const char* text;
        bool latin;
    } const cases[] = {
        {"Quillaven 0.1.0", true}, {"/home/user/Applications/v2", true}, {"#7667DC", true}, {"X11 / XWayland", true},
        {"", true},                {"نسخهٔ ۱", false},                 {"Quillaven (پیشنهادی)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::isLatin(QString::fromUtf8(c.text)), c.latin) << c.text;
}

TEST(KitLatinFace, KeepsSizeAndWeightAndTheCalendarsGregorianDaysUseIt) {
    test::useLanguage(Language::persian);
    const QFont persian = kit::font(12, true);
    // latinFont keeps the 12-point bold setting of its source and swaps only the family, to the
    // registered bold Latin one.
    const QFont latin = kit::latinFont(persian);
    EXPECT_EQ(latin.family().toStdString(), WidgetFont::registeredFamily(WidgetFont::Slot::latin, true));
    EXPECT_DOUBLE_EQ(latin.pointSizeF(), 12);
    EXPECT_TRUE(latin.bold());

    // One fixed instant used for all three day fields keeps the grid content identical on every
    // run.
    const Instant day = Instant::fromUnix(1'700'000'000);
    const DayTileInputs inputs{day, day, day, test::palette(false), Language::persian};
    const CalendarGridContent content = CalendarGridContent::of(inputs, CalendarNotes{});
    // The Gregorian day numbers use the regular Latin family, while the Jalali numbers keep a
    // different family.
    EXPECT_EQ(content.gregorianFont.family().toStdString(), WidgetFont::registeredFamily(WidgetFont::Slot::latin, false));
    EXPECT_NE(content.numberFont.family(), content.gregorianFont.family()) << "the Jalali numbers stay Persian";
}

}  // namespace
}  // namespace qv
