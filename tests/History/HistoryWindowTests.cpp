// The history window on the offscreen platform: what it loads and when, what stays on screen
// while it loads again or fails, the hover, the export, and screenshots of every state in
// both languages and appearances for people to look at.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <fstream>

#include "History/HistorySupport.h"
#include "Market/TestSupport.h"
#include "Platform/Appearance.h"
#include "Store/StoreSupport.h"
#include "Support/Fill.h"
#include "Taldorix/History/HistoryChartView.h"
#include "Taldorix/History/HistoryDayList.h"
#include "Taldorix/History/HistoryWindow.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/SegmentedControl.h"
#include "Taldorix/Texts/HistoryTexts.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Iso8601.h"

namespace qv {
namespace {

using historytest::ScriptedLoader;
using historytest::waitFor;
using testsupport::shareOfColor;
using testsupport::StoreHarness;

// Screenshots from save() go under this folder, which the build supplies; save() creates it when
// it is first needed.
const std::filesystem::path kOutput = QUILLAVEN_HISTORY_OUTPUT;
constexpr Instant midnight = Instant::fromUnix(1764016200);  // 00:00 Tehran, 25 November 2025

// A day of hourly prices with a three-hour hole in the morning.
std::vector<HistoryDay> hourly() {
    // Stamps fall at 50 minutes past each hour (hour * 3600 + 3000 s), and hours 9 and 10 are
    // skipped, so 22 points remain. That is the row count the first test expects. Prices round to
    // the nearest 10: at hour 0 the formula gives exactly 1,020,000.
    std::vector<HistoryDay> days;
    for (int hour = 0; hour < 24; ++hour) {
        if (hour == 9 || hour == 10) continue;
        const double price = 1'020'000 + 9000 * std::sin(hour / 3.0) + 1500 * hour;
        days.emplace_back(iso8601::format(midnight + hour * 3600.0 + 3000, false), std::round(price / 10) * 10);
    }
    return days;
}

// A week of daily prices, rising.
std::vector<HistoryDay> weekly() {
    // Keys run from six days before midnight's day up to that day, each one an hour into its day.
    // Odd days add 9000, so the first three prices are 1,000,000, 1,015,000 and 1,012,000. All
    // seven carry a price.
    std::vector<HistoryDay> days;
    for (int i = 0; i < 7; ++i)
        days.emplace_back(IranianCalendar::key(midnight + (i - 6) * 86400.0 + 3600), 1'000'000 + 6000.0 * i + (i % 2) * 9000);
    return days;
}

// Thirty days, falling, one of them without a price.
std::vector<HistoryDay> monthly() {
    // Thirty daily keys ending on midnight's day. Index 14 loses its price, which leaves 29 priced
    // points; the screenshot test's hover index 27 is therefore the second to last of them.
    std::vector<HistoryDay> days;
    for (int i = 0; i < 30; ++i) {
        std::optional<double> price = 1'100'000 - 3500.0 * i + 12000 * std::sin(i / 2.0);
        if (i == 14) price.reset();
        days.emplace_back(IranianCalendar::key(midnight + (i - 29) * 86400.0 + 3600), price);
    }
    return days;
}

// Finishes with its vector without awaiting anything, so the fixture loaders answer as soon as the
// model awaits them.
QCoro::Task<std::vector<HistoryDay>> answer(std::vector<HistoryDay> days) { co_return days; }

// Answers every request at once with the fixture of its period.
HistoryLoader fixtureLoader(int* calls = nullptr) {
    // The period picks the fixture: 1 day gives hourly(), 30 gives monthly(), and any other count,
    // 7 included, gives weekly(). The optional counter lets a test see how many requests were
    // made.
    return [calls](market::MarketAPI*, std::string, std::string, int days, async::CancellationToken) {
        if (calls) ++*calls;
        return answer(days == 1 ? hourly() : days == 30 ? monthly() : weekly());
    };
}

// Defaults the calendar to "jalali"; every other preference keeps its default.
Preferences settings(Language language, const std::string& calendar = "jalali") {
    Preferences p;
    p.language = language;
    p.calendar = calendar;
    return p;
}

// Shows a 780×680 history window over a store harness, built with the given preferences, loader
// and appearance. The model's clock is fixed at midnight + 51000 s, which is 14 h 10 min, so the
// time in the status text is stable.
struct Screen {
    StoreHarness harness;
    std::unique_ptr<HistoryWindow> window;

    Screen(Preferences p, HistoryLoader loader, bool dark = false, std::string asset = "usd-irt",
           bool automatic = true) {
        // The appearance override is set before the store and window are made, so the window is
        // styled for it from the start.
        Appearance a;
        a.dark = dark;
        Appearance::setOverride(a);
        harness.make(p);
        // The model starts from an empty summary and only the loader fills it. Passing false for
        // automatic stops the window from loading on its own, as the reload test checks.
        window = std::make_unique<HistoryWindow>(
            harness.store(), asset,
            std::make_unique<HistoryModel>(HistorySummary({}), std::move(loader), [] { return midnight + 51000; }),
            automatic);
        window->resize(780, 680);
        window->show();
    }
    // The window is destroyed first, while the override still applies. Only then is the override
    // cleared, so later tests see the default appearance.
    ~Screen() {
        window.reset();
        Appearance::setOverride(std::nullopt);
    }
    // With a scripted loader the model stays loading until the test answers or fails the call.
    void settle() { waitFor([&] { return !window->model().loading(); }); }
    HistoryWindowView::Panel panel() const { return window->view().panel; }

    // Points the chart at its recorded point `i` (of the priced ones).
    void hover(std::size_t i) {
        // Pending events run first, so the chart has its current size and layout before a dot is
        // looked up.
        QApplication::processEvents();
        HistoryChartView& chart = *window->chart();
        const auto& layout = chart.layout();
        ASSERT_LT(i, layout.dots.size());
        // The dot is offset by the chart margin on both axes, as the other hoverAt calls in these
        // tests do.
        chart.hoverAt(layout.dots[i] + QPointF(HistoryChartView::margin, HistoryChartView::margin));
    }

    void save(const std::string& name) {
        std::filesystem::create_directories(kOutput);
        // Pending events are processed so the grab holds the latest paint; a failed save fails the
        // test.
        QApplication::processEvents();
        ASSERT_TRUE(window->grab().save(QString::fromStdString((kOutput / (name + ".png")).string())));
    }
};

TEST(HistoryWindow, OpensOnSevenDaysAndSwitchingToOneDayShowsLoadingThenTheHourlyChart) {
    ScriptedLoader script;
    Screen s(settings(Language::english), script.loader());
    // As soon as it is shown, the window asks for seven days of the default asset from the store's
    // source. It stays on the loading panel until the test answers.
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(script.calls[0]->days, 7);
    EXPECT_EQ(script.calls[0]->asset, "usd-irt");
    EXPECT_EQ(script.calls[0]->source, "vantiro");
    EXPECT_EQ(s.panel(), HistoryWindowView::Panel::loading);
    script.calls[0]->answerWith(weekly());
    s.settle();
    EXPECT_EQ(s.panel(), HistoryWindowView::Panel::chart);
    EXPECT_EQ(s.window->panels()->currentIndex(), 0);
    EXPECT_EQ(s.window->view().footnote, "Last recorded rate for each day");

    // Index 0 of the period control is one day, and changing it starts a second request at once.
    s.window->periodControl()->setCurrentIndex(0);
    EXPECT_EQ(s.window->days(), 1);
    ASSERT_EQ(script.calls.size(), 2u);
    EXPECT_EQ(script.calls[1]->days, 1);
    EXPECT_EQ(s.panel(), HistoryWindowView::Panel::loading);  // another request empties the chart
    script.calls[1]->answerWith(hourly());
    s.settle();
    EXPECT_EQ(s.panel(), HistoryWindowView::Panel::chart);
    EXPECT_EQ(s.window->view().footnote, "Last recorded rate for each hour");
    // 22 rows: the hourly fixture's 24 hours less the two skipped.
    EXPECT_EQ(s.window->dayList()->rows().size(), 22u);
}

TEST(HistoryWindow, RefreshKeepsTheChartShowsTheSmallSpinnerAndIsDisabledUntilTheLoadEnds) {
    ScriptedLoader script;
    Screen s(settings(Language::english), script.loader());
    script.calls.back()->answerWith(weekly());
    s.settle();
    // Refreshing while the weekly data is held starts a second request; by then the earlier one is
    // either settled or cancelled.
    s.window->refreshButton()->click();
    EXPECT_EQ(s.window->refreshCount(), 1);
    ASSERT_EQ(script.calls.size(), 2u);
    EXPECT_TRUE(script.calls[0]->token.isCancelled() || script.calls[0]->settled);
    EXPECT_EQ(s.panel(), HistoryWindowView::Panel::chart);
    EXPECT_TRUE(s.window->view().spinner);
    EXPECT_FALSE(s.window->refreshButton()->isEnabled());
    // A failed refresh enables the button again and shows the error text, while the held chart
    // stays.
    script.calls.back()->failWith("HTTP 503 · /history");
    s.settle();
    EXPECT_TRUE(s.window->refreshButton()->isEnabled());
    EXPECT_EQ(s.panel(), HistoryWindowView::Panel::chart);  // a failure never hides held data
    EXPECT_EQ(s.window->statusError()->text(), "HTTP 503 · /history");
    EXPECT_TRUE(s.window->statusError()->isVisible());
}

TEST(HistoryWindow, WithoutAMarketClientTheFailurePanelShowsAndTryAgainLoadsAtOnce) {
    // The default loader gets no market client here, so the load fails with the enrollment
    // message.
    Screen s(settings(Language::english), defaultHistoryLoader());
    s.settle();
    EXPECT_EQ(s.panel(), HistoryWindowView::Panel::failure);
    EXPECT_EQ(s.window->statusError()->text(), "Invalid device enrollment");
    EXPECT_FALSE(s.window->exportButton()->isEnabled());
    // Try again is the panel's one action: filled with the accent.
    EXPECT_GT(shareOfColor(*s.window->retryButton(), kit::accent(*s.window)), 0.5);
    // A retry must start exactly one new load: the generation rises by one, and without a client
    // the load fails again.
    const auto generation = s.window->model().generation();
    s.window->retryButton()->click();
    s.settle();
    EXPECT_EQ(s.window->model().generation(), generation + 1);
    EXPECT_EQ(s.panel(), HistoryWindowView::Panel::failure);
}

// The messages the program logs while a test runs.
struct LogCapture {
    // This is static because a Qt message handler is a plain function pointer. The lambda cannot
    // capture, so it reaches the live capture through this pointer, which holds one capture at a
    // time.
    static inline std::vector<std::string>* lines = nullptr;
    std::vector<std::string> captured;
    QtMessageHandler previous;
    LogCapture() {
        lines = &captured;
        // The previous handler is kept so the destructor can put it back; messages captured here
        // are not passed on to it.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (lines) lines->push_back(text.toStdString());
        });
    }
    ~LogCapture() {
        qInstallMessageHandler(previous);
        lines = nullptr;
    }
};

// An answer of the service that cannot be read shows the window's own failure in the reader's
// language, never the parser's words; the detail goes to the log.
TEST(HistoryWindow, AnUnreadableAnswerShowsTheWindowsFailureInTheInterfaceLanguageAndLogsTheDetail) {
    // Runs against the shared market simulator, which is reset first and again at the end so its
    // faults do not reach later tests.
    auto& sim = test::MarketSim::shared();
    sim.reset();
    testsupport::TempFolder home;
    auto api = std::make_shared<market::MarketAPI>(sim.options(home.path() / "Taldorix"));
    // Wraps the default loader so that it talks to this test's MarketAPI, whatever client the
    // window passes in.
    const HistoryLoader throughTheService = [api](market::MarketAPI*, std::string source, std::string asset, int days,
                                                  async::CancellationToken token) {
        return defaultHistoryLoader()(api.get(), std::move(source), std::move(asset), days, std::move(token));
    };
    // Five answers the window must not be able to read: an HTML body, days given as a string, a
    // day with a numeric date and a quoted price, a body without the data key, and a response the
    // simulator marks malformed.
    const json::Json rules[] = {
        {{"path", "/history"}, {"body", "<html>busy</html>"}},
        {{"path", "/history"}, {"body", R"({"data":{"days":"soon"}})"}},
        {{"path", "/history"}, {"body", R"({"data":{"days":[{"date":7,"price":"100"}]}})"}},
        {{"path", "/history"}, {"body", R"({"result":{"days":[]}})"}},
        {{"path", "/history"}, {"malformed", true}},
    };
    // Each language meets each rule, ten windows in all, each with a fresh log capture and only
    // that one rule active.
    for (Language language : {Language::english, Language::persian})
        for (const auto& rule : rules) {
            SCOPED_TRACE(std::string(language.code()) + " " + rule.dump());
            sim.setFaults({{"rules", json::Json::array({rule})}});
            LogCapture log;
            Screen s(settings(language), throughTheService);
            // The wait is up to 20 s, since these loads go through the simulated service rather
            // than a fixture.
            ASSERT_TRUE(waitFor([&] { return !s.window->model().loading(); }, 20000));
            EXPECT_EQ(s.panel(), HistoryWindowView::Panel::failure);
            const std::string shown = s.window->statusError()->text().toStdString();
            EXPECT_EQ(shown, Texts::text(language, Texts::History::failureTitle));
            // None of the parser's vocabulary may appear in the text shown to the reader.
            for (const char* word : {"JSON", "json", "member", "expected", "parse", "days"})
                EXPECT_EQ(shown.find(word), std::string::npos) << word;
            EXPECT_TRUE(std::any_of(log.captured.begin(), log.captured.end(), [](const std::string& line) {
                return line.find("/history") != std::string::npos && line.find("could not be read") != std::string::npos;
            })) << "the detail is logged";
            // Only the malformed case is saved as a screenshot, once for each language.
            if (rule.contains("malformed")) s.save(std::string("history-unreadable-answer-") + std::string(language.code()) + "-light");
        }
    sim.reset();
}

TEST(HistoryWindow, ReloadsAfterItsIntervalAndWhenTheStoresSourceChangesButNeverWithoutAutomaticRefresh) {
    int calls = 0;
    Screen s(settings(Language::english), fixtureLoader(&calls));
    // The automatic reloads are 40 ms apart.
    s.window->setReloadInterval(40);
    s.settle();
    // The first cycle sleeps five minutes; a new request starts one on the short interval.
    s.window->reload();
    // At least four calls are expected: the first load, the manual reload, and two or more timed
    // reloads on the 40 ms interval.
    EXPECT_TRUE(waitFor([&] { return calls >= 4; }));

    ScriptedLoader script;
    Screen other(settings(Language::english), script.loader());
    // Saving a new source in the store makes the window drop its running request and ask again
    // with "tgju".
    Preferences p = other.harness.store().preferences();
    p.source = "tgju";
    other.harness.store().save(p);
    ASSERT_EQ(script.calls.size(), 2u);
    EXPECT_TRUE(script.calls[0]->token.isCancelled());
    EXPECT_EQ(script.calls[1]->source, "tgju");
    // The running request's key joins the asset, source and day count with colons.
    EXPECT_EQ(other.window->runningRequest(), "usd-irt:tgju:7:0");

    // Closing the window stops its load.
    other.window->hide();
    EXPECT_TRUE(script.calls[1]->token.isCancelled());

    int never = 0;
    // With automatic set to false, neither reload() nor setDays() may call the loader, and with
    // nothing loaded the panel shows no data.
    Screen still(settings(Language::english), fixtureLoader(&never), false, "usd-irt", false);
    still.window->reload();
    still.window->setDays(30);
    // 30 ms gives any stray request time to start.
    QTest::qWait(30);
    EXPECT_EQ(never, 0);
    EXPECT_EQ(still.panel(), HistoryWindowView::Panel::noData);
}

TEST(HistoryWindow, HoverShowsThePointsPriceLeavingShowsTheLastAgainAndMovesDoNotLayOutAgain) {
    Screen s(settings(Language::english), fixtureLoader());
    s.settle();
    // The label text without a hover is kept, to compare against once the hover ends.
    const QString last = s.window->priceLabel()->text();
    s.hover(0);
    ASSERT_TRUE(s.window->chart()->hovered());
    EXPECT_EQ(s.window->chart()->hovered()->date, weekly().front().date);
    // The label must match what the model's describe() gives for the first weekly day as the
    // hovered point.
    EXPECT_EQ(s.window->priceLabel()->text().toStdString(),
              HistoryWindowModel::describe([&] {
                  HistoryWindowInput in;
                  in.language = Language::english;
                  in.summary = &s.window->model().summary();
                  in.hovered = weekly().front();
                  return in;
              }()).price);
    EXPECT_NE(s.window->priceLabel()->text(), last);

    // Hovering only moves the highlight, so seven hovers and a forced repaint must not lay the
    // chart out again.
    const int runs = s.window->chart()->layoutRuns();
    for (std::size_t i = 0; i < 7; ++i) s.hover(i);
    s.window->chart()->repaint();
    EXPECT_EQ(s.window->chart()->layoutRuns(), runs);

    // Below the plot (the time labels) clears the hover.
    const auto& layout = s.window->chart()->layout();
    // The y value is the plot's bottom plus the margin plus 8 px, a point just under the plot in
    // widget coordinates.
    s.window->chart()->hoverAt(QPointF(layout.plot.center().x() + HistoryChartView::margin,
                                       layout.plot.bottom() + HistoryChartView::margin + 8));
    EXPECT_FALSE(s.window->chart()->hovered());
    EXPECT_EQ(s.window->priceLabel()->text(), last);

    // A finished reload clears it too.
    s.hover(3);
    ASSERT_TRUE(s.window->chart()->hovered());
    s.window->reload();
    s.settle();
    EXPECT_FALSE(s.window->chart()->hovered());
}

TEST(HistoryWindow, ExportWritesTheHeldHistoryWhereTheUserChose) {
    testsupport::TempFolder folder;
    Screen s(settings(Language::english), fixtureLoader());
    s.settle();
    QString proposed;
    // The chooser is replaced so no dialog opens. It records the proposed name and answers at once
    // with a path in the temporary folder, so the file is written before click() returns.
    s.window->setChooser([&](const QString& name, std::function<void(std::optional<std::filesystem::path>)> chosen) {
        proposed = name;
        chosen(folder.path() / "week.csv");
    });
    s.window->exportButton()->click();
    EXPECT_EQ(proposed, "Quillaven-usd-irt.csv");
    std::ifstream in(folder.path() / "week.csv");
    std::string header;
    std::getline(in, header);
    // Only the header line is checked; the model's error stays empty after a successful write.
    EXPECT_EQ(header, "date,price");
    EXPECT_EQ(s.window->model().error(), "");
}

TEST(HistoryWindow, TetherShowsItsDollarLineAndPersianRunsRightToLeft) {
    // Persian preferences with the tether asset. The clock fixed by Screen gives the 14:10:00
    // looked for in the status.
    Screen s(settings(Language::persian), fixtureLoader(), false, "tether");
    s.settle();
    EXPECT_EQ(s.window->layoutDirection(), Qt::RightToLeft);
    // For tether the dollar line holds only a dash.
    EXPECT_EQ(s.window->view().dollarLine, "—");
    EXPECT_NE(s.window->view().subtitle.find("۷ نمونه معتبر"), std::string::npos);
    EXPECT_NE(s.window->view().status.find("آخرین بررسی ۱۴:۱۰:۰۰"), std::string::npos);
}

// Thirty days of hourly prices: the crowded line is drawn piece by piece, and looks the same.
TEST(HistoryWindowScreens, AThirtyDayChartOf720Points) {
    // 720 hourly prices ending one hour before midnight, mixing a slow wave with a fast one so
    // neighbouring points jump.
    Screen s(settings(Language::english), [](market::MarketAPI*, std::string, std::string, int,
                                             async::CancellationToken) {
        std::vector<HistoryDay> days;
        for (int i = 0; i < 720; ++i)
            days.emplace_back(iso8601::format(midnight + (i - 720) * 3600.0, false),
                              1'000'000 + 40000 * std::sin(i / 40.0) + 5000 * std::sin(i * 1.7));
        return answer(days);
    });
    s.window->setDays(30);
    s.settle();
    s.hover(700);
    const auto& layout = s.window->chart()->layout();
    // No price is missing, so the line is a single segment whose 720 points are joined by 719
    // lines.
    ASSERT_EQ(layout.segments.size(), 1u);
    EXPECT_EQ(layout.segments[0].lines.size(), 719);
    s.save("history-30d-720-points-en-light");
}

// Screenshots of every state, for people to look at.
TEST(HistoryWindowScreens, EveryStateInBothLanguagesAndAppearances) {
    for (Language language : {Language::english, Language::persian})
        for (bool dark : {false, true}) {
            const std::string suffix = std::string("-") + std::string(language.code()) + (dark ? "-dark" : "-light");
            for (int days : {1, 7, 30}) {
                Screen s(settings(language), fixtureLoader(), dark);
                s.window->setDays(days);
                s.settle();
                ASSERT_EQ(s.panel(), HistoryWindowView::Panel::chart);
                // A late point is hovered for each period: 20 of the 22 hourly, 1 of the 7 daily,
                // and 27 of the 29 priced monthly points.
                s.hover(days == 1 ? 20 : days == 7 ? 1 : 27);
                ASSERT_TRUE(s.window->chart()->hovered());
                s.save("history-" + std::to_string(days) + "d" + suffix);
                if (days == 30) {
                    const QImage image = s.window->grab().toImage();
                    EXPECT_FALSE(image.isNull());
                }
            }
            {
                // The test never answers this loader, which keeps the window on its loading panel
                // for the screenshot.
                ScriptedLoader never;
                Screen s(settings(language), never.loader(), dark);
                EXPECT_EQ(s.panel(), HistoryWindowView::Panel::loading);
                s.save("history-loading" + suffix);
            }
            {
                // With no market client the default loader fails, which gives the failure panel.
                Screen s(settings(language), defaultHistoryLoader(), dark);
                s.settle();
                EXPECT_EQ(s.panel(), HistoryWindowView::Panel::failure);
                s.save("history-failure" + suffix);
            }
            {
                Screen s(settings(language), [](market::MarketAPI*, std::string, std::string, int,
                                                 async::CancellationToken) {
                    // Two days, neither priced: the window shows no data and offers no export.
                    return answer({{"2025-11-24", std::nullopt}, {"2025-11-25", std::nullopt}});
                }, dark);
                s.settle();
                EXPECT_EQ(s.panel(), HistoryWindowView::Panel::noData);
                EXPECT_FALSE(s.window->exportButton()->isEnabled());
                s.save("history-nodata" + suffix);
            }
        }
}

}  // namespace
}  // namespace qv
