/*
 * Builds the fixed data the native widget tests lay out: one moment, price quotes, reminders and a
 * full snapshot around that moment. Nothing depends on the clock or randomness, so tests can write
 * expected texts, counts and positions as constants.
 */
#include "FaceFixtures.h"

#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Iso8601.h"

namespace qv::test {

Instant faceDate() { return Instant::fromUnix(1764067800); }  // 2025-11-25T10:50:00Z

Rate quote(const std::string& id, double price, Instant observed, bool stale) {
    Rate r;
    r.id = id;
    r.price = price;
    r.observedAt = iso8601::format(observed);
    r.isStale = stale;
    // Only tether gets a toman price, the same figure as the usd-irt quote.
    if (id == "tether") r.tomanPrice = 112850;
    return r;
}

WidgetReminder reminder(const std::string& id, Instant day, int hour, int minute, const std::string& title) {
    WidgetReminder r;
    r.id = id;
    // The day is stored as a calendar key, so any instant in that day gives the same date; the
    // time comes from hour and minute alone.
    r.date = IranianCalendar::key(day);
    r.title = title;
    // Teal is the default colour name, which the calendar tests expect for reminders without one.
    r.color = "teal";
    r.hour = hour;
    r.minute = minute;
    return r;
}

WidgetSnapshot faceSnapshot(const std::string& language, std::size_t reminders) {
    WidgetSnapshot s;
    const Instant now = faceDate();
    // Updated 20 seconds before faceDate; every quote below is observed 60 seconds before it.
    s.updatedAt = now - 20;
    s.preferences.language = Language::fromCode(language);
    s.preferences.assets = {"usd-irt", "eur-irt", "gold-18k", "coin-emami", "tether", "bitcoin"};
    const std::pair<const char*, double> prices[] = {{"usd-irt", 112850},  {"eur-irt", 130420.5},
                                                     {"gold-18k", 10893000}, {"coin-emami", 108250000},
                                                     {"tether", 1.0002},    {"bitcoin", 87412.37}};
    for (const auto& [id, price] : prices) {
        s.rates[id] = quote(id, price, now - 60, std::string(id) == "bitcoin");
        std::vector<WidgetSample> trail;
        for (int i = 0; i < 30; ++i)
            trail.push_back({now - 60 * (30 - i), price * (1 + 0.002 * ((i * 7) % 5) - 0.001 * (i % 3))});
        s.trails[id] = trail;
    }
    const std::string titles[] = {"تماس با بانک ملت", "Pay the rent", "جلسهٔ هماهنگی پروژه با تیم طراحی و <b>توسعه</b> در دفتر مرکزی",
                                  "Dentist", "خرید سکه", "Renew passport", "یادداشت هفتم"};
    for (std::size_t i = 0; i < reminders; ++i) {
        // Reminder i falls at 9 + i hours and 5i minutes on faceDate's day; titles and colours
        // each cycle every seven, the sixth colour empty and the seventh a name outside the known
        // set.
        WidgetReminder r = reminder("note-" + std::to_string(i + 1), now, 9 + int(i), 5 * int(i), titles[i % 7]);
        const char* colours[] = {"teal", "blue", "gold", "rose", "violet", "", "mauve"};
        r.color = colours[i % 7];
        r.silent = i == 0;
        r.completed = i == 1;
        s.reminders.push_back(r);
    }
    // A few reminders on other days of the month show as dots in the grid.
    for (int d : {-3, -3, -3, -3, 2, 9}) s.reminders.push_back(reminder("other" + std::to_string(d), now + d * 86400.0, 8, 0));
    return s;
}

}  // namespace qv::test
