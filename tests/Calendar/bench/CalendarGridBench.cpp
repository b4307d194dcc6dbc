// The calendar window's month grid: one repaint of the weekday row and the 42 day tiles with
// 100 notes in the month (today's shadow, marks, both day numbers), at pixel ratios 1 and 2,
// in Persian and English; the target is under 4 ms per repaint. Also what a change of the
// notes costs before the repaint (working out the 42 tiles), and showing a day of a thousand
// notes in the notes panel.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "Platform/WidgetFont.h"
#include "Taldorix/Calendar/CalendarGrid.h"
#include "Taldorix/Calendar/NoteRowList.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

Instant jalali(int year, int month, int day, int hour = 10) {
    return *IranianCalendar::persian().instant({year, month, day}, hour);
}

CalendarNotes hundredNotes() {
    CalendarNotes notes;
    for (int i = 0; i < 100; ++i) {
        CalendarNote n("n" + std::to_string(i), IranianCalendar::key(jalali(1403, 7, 1 + (i * 7) % 30)), "Note");
        n.color = std::string(CalendarNote::colors[std::size_t(i % 6)]);
        notes.items.push_back(n);
    }
    return notes;
}

const Palette palette(Preferences(), false, QColor("#0A84FF"));

CalendarGridContent content(Language language, const CalendarNotes& notes) {
    WidgetFont::setLanguage(language);
    return CalendarGridContent::of({jalali(1403, 7, 1), jalali(1403, 7, 20), jalali(1403, 7, 17), palette, language}, notes);
}

// The grid as the window lays it out at its default size: 551 wide, tiles 53.33 high.
void repaintGrid(benchmark::State& state) {
    const Language language = state.range(0) ? Language::persian : Language::english;
    const CalendarGridContent c = content(language, hundredNotes());
    const QSizeF size(551, CalendarGrid::weekdayHeight + 6 * (CalendarGrid::rowGap + 53.33));
    const int ratio = int(state.range(1));
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        CalendarGrid::paint(painter, size, 53.33, c);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::string(language.code()) + (ratio == 2 ? " 2x" : " 1x"));
}
BENCHMARK(repaintGrid)->ArgsProduct({{1, 0}, {1, 2}})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void workOutTiles(benchmark::State& state) {
    const CalendarNotes notes = hundredNotes();
    for (auto _ : state) {
        auto tiles = dayTiles({jalali(1403, 7, 1), jalali(1403, 7, 20), jalali(1403, 7, 17), palette, Language::persian}, notes);
        benchmark::DoNotOptimize(tiles.data());
    }
}
BENCHMARK(workOutTiles)->Unit(benchmark::kMillisecond);

// A day of a thousand notes chosen: its rows handed to the list, laid out and the visible
// ones painted, as when the day is selected.
void showThousandRows(benchmark::State& state) {
    WidgetFont::setLanguage(Language::english);
    std::vector<NoteRow> rows;
    for (int i = 0; i < 1000; ++i) {
        CalendarNote n("n" + std::to_string(i), "2024-10-08", "Note number " + std::to_string(i) + " of a very busy day");
        n.hour = i % 24;
        n.link = i % 3 ? "" : "https://example.com";
        rows.push_back(noteRow(n, palette, Language::english, false));
    }
    NoteRowList list;
    list.resize(280, 480);
    list.show();
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    bool flip = false;
    for (auto _ : state) {
        // Alternate two contents so every round is a real change.
        rows.front().title = (flip = !flip) ? QStringLiteral("first") : QStringLiteral("second");
        list.setRows(rows, Language::english);
        list.doItemsLayout();
        list.render(&image);
    }
}
BENCHMARK(showThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
