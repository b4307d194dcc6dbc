// What the history window shows, as tables: subtitle, shown price, which panel stands in the
// chart's place, the status line, the dollar line of tether and the day list.

#include <gtest/gtest.h>

#include "Taldorix/History/HistoryWindowModel.h"
#include "WidgetCore/Resources.h"

namespace qv {
namespace {

using Panel = HistoryWindowView::Panel;

// The catalog is read once; any id it lacks gives null, which stands for an unknown asset.
const Asset* catalogAsset(const std::string& id) {
    static const std::vector<Asset> catalog = Resources::catalog();
    for (const Asset& a : catalog)
        if (a.id == id) return &a;
    return nullptr;
}

// The input holds a pointer to `summary`, so the summary must outlive every use of the result.
HistoryWindowInput input(const HistorySummary& summary, Language language = Language::english,
                         const std::string& asset = "usd-irt") {
    HistoryWindowInput in;
    in.language = language;
    in.assetId = asset;
    in.asset = catalogAsset(asset);
    in.summary = &summary;
    return in;
}

TEST(HistoryWindowModel, RequestIdJoinsAssetSourcePeriodAndRefreshCount) {
    EXPECT_EQ(HistoryWindowModel::requestId("usd-irt", "vantiro", 7, 0), "usd-irt:vantiro:7:0");
    EXPECT_EQ(HistoryWindowModel::requestId("gold-18k", "tgju", 30, 3), "gold-18k:tgju:30:3");
}

// Four days with one unpriced give three valid samples; an unknown asset shows its id and has no
// unit.
TEST(HistoryWindowModel, SubtitleNamesTheAssetTheSourceAndTheSampleCount) {
    const HistorySummary three({{"2025-11-20", 1.0}, {"2025-11-21", std::nullopt}, {"2025-11-22", 3.0}, {"2025-11-23", 4.0}});
    struct Case {
        Language language;
        std::string asset, source, subtitle;
    };
    const Case cases[] = {
        {Language::english, "usd-irt", "vantiro", catalogAsset("usd-irt")->nameEN + " · QUILLAVEN · 3 valid samples"},
        {Language::persian, "usd-irt", "talair", catalogAsset("usd-irt")->title(Language::persian) + " · TALAIR · ۳ نمونه معتبر"},
        {Language::english, "no-such", "bonbast", "no-such · BONBAST · 3 valid samples"},
    };
    for (const auto& c : cases) {
        auto in = input(three, c.language, c.asset);
        in.source = c.source;
        EXPECT_EQ(HistoryWindowModel::describe(in).subtitle, c.subtitle);
    }
    auto missing = input(three, Language::english, "no-such");
    EXPECT_EQ(HistoryWindowModel::describe(missing).unit, "");
}

// A held priced day always shows the chart, even while loading or after a failure; without one,
// loading wins over an error, then an error shows the failure panel, else no data. Refresh is off
// while loading, export needs a priced day, and the spinner follows loading.
TEST(HistoryWindowModel, ThePanelIsTheChartWheneverAPricedDayIsHeldElseLoadingFailureOrNoData) {
    const HistorySummary priced({{"2025-11-20", 1.0}});
    const HistorySummary unpriced({{"2025-11-20", std::nullopt}});
    struct Case {
        const HistorySummary* summary;
        bool loading;
        std::string error;
        Panel panel;
        bool refreshEnabled, exportEnabled;
    };
    const Case cases[] = {
        {&priced, false, "", Panel::chart, true, true},
        {&priced, true, "", Panel::chart, false, true},
        {&priced, false, "HTTP 500 · /history", Panel::chart, true, true},
        {&unpriced, true, "", Panel::loading, false, false},
        {&unpriced, true, "HTTP 500 · /history", Panel::loading, false, false},
        {&unpriced, false, "Invalid device enrollment", Panel::failure, true, false},
        {&unpriced, false, "", Panel::noData, true, false},
    };
    for (const auto& c : cases) {
        auto in = input(*c.summary);
        in.loading = c.loading;
        in.error = c.error;
        const auto view = HistoryWindowModel::describe(in);
        EXPECT_EQ(view.panel, c.panel) << c.loading << c.error;
        EXPECT_EQ(view.refreshEnabled, c.refreshEnabled);
        EXPECT_EQ(view.exportEnabled, c.exportEnabled);
        EXPECT_EQ(view.spinner, c.loading);
        EXPECT_EQ(view.error, c.error);
    }
}

// The asset is null here, so prices get the plain grouped format. A hovered day without a price
// falls back to the last priced day, 2,000, not the unpriced 22nd; with no days at all a dash is
// shown.
TEST(HistoryWindowModel, ThePriceIsTheHoveredOneElseTheLastRecordedOne) {
    const HistorySummary summary({{"2025-11-20", 1000.0}, {"2025-11-21", 2000.0}, {"2025-11-22", std::nullopt}});
    struct Case {
        std::optional<HistoryDay> hovered;
        std::string price;
    };
    const Case cases[] = {
        {std::nullopt, "2,000"},
        {HistoryDay("2025-11-20", 1000.0), "1,000"},
        {HistoryDay("2025-11-22", std::nullopt), "2,000"},
    };
    for (const auto& c : cases) {
        auto in = input(summary);
        in.asset = nullptr;
        in.hovered = c.hovered;
        EXPECT_EQ(HistoryWindowModel::describe(in).price, c.price);
    }
    const HistorySummary none({});
    auto in = input(none);
    EXPECT_EQ(HistoryWindowModel::describe(in).price, "—");
}

// The status line is empty whenever there is an error or no time of a last answer.
TEST(HistoryWindowModel, TheStatusLineShowsTheFailureOrTheTimeOfTheLastAnswer) {
    const HistorySummary summary({{"2025-11-20", 1.0}});
    const Instant at = Instant::fromUnix(1764067800);  // 14:20 Tehran
    struct Case {
        Language language;
        std::string error;
        std::optional<Instant> lastUpdated;
        std::string status;
    };
    const Case cases[] = {
        {Language::english, "", at, "Updated 14:20:00"},
        {Language::persian, "", at, "آخرین بررسی ۱۴:۲۰:۰۰"},
        {Language::english, "HTTP 500 · /history", at, ""},
        {Language::english, "", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        auto in = input(summary, c.language);
        in.error = c.error;
        in.lastUpdated = c.lastUpdated;
        EXPECT_EQ(HistoryWindowModel::describe(in).status, c.status);
    }
}

// Only tether has a dollar line: a dash until a quote is given, then the quote's own text. The
// footnote says hourly for a one-day period and daily for longer ones.
TEST(HistoryWindowModel, TetherAloneHasADollarLineAndTheFootnoteFollowsThePeriod) {
    const HistorySummary summary({{"2025-11-20", 1.0}});
    auto other = input(summary);
    EXPECT_FALSE(HistoryWindowModel::describe(other).dollarLine);
    auto tether = input(summary, Language::english, "tether");
    EXPECT_EQ(HistoryWindowModel::describe(tether).dollarLine, "—");
    const Rate quote("tether", 1.02, "2025-11-25T10:00:00Z", false, std::nullopt, std::nullopt, 100000.0);
    tether.tether = &quote;
    EXPECT_EQ(HistoryWindowModel::describe(tether).dollarLine, quote.dollarText(Language::english));

    struct Case {
        int days;
        Language language;
        std::string footnote;
    };
    const Case cases[] = {{1, Language::english, "Last recorded rate for each hour"},
                          {7, Language::english, "Last recorded rate for each day"},
                          {30, Language::persian, "آخرین نرخ ثبت\u200cشده هر روز"}};
    for (const auto& c : cases) {
        auto in = input(summary, c.language);
        in.days = c.days;
        EXPECT_EQ(HistoryWindowModel::describe(in).footnote, c.footnote);
    }
}

// Rows run newest first and keep days without a price as a dash; with the Gregorian calendar the
// timestamped 22nd is labelled by its date alone.
TEST(HistoryWindowModel, TheDayListRunsNewestFirstWithDaysWithoutPriceToo) {
    const HistorySummary summary({{"2025-11-20", 1000.0}, {"2025-11-21", std::nullopt}, {"2025-11-22T10:50:00Z", 1500.0}});
    auto in = input(summary);
    in.asset = nullptr;
    in.calendar = "gregorian";
    auto rows = HistoryWindowModel::describe(in).rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "2025-11-22");
    EXPECT_EQ(rows[0].price, "1,500");
    EXPECT_EQ(rows[1].label, "2025-11-21");
    EXPECT_EQ(rows[1].price, "—");
    // A one-day period in Persian with the Jalali calendar labels the same newest row with a
    // converted date and a time, in Persian digits.
    in.days = 1;
    in.language = Language::persian;
    in.calendar = "jalali";
    rows = HistoryWindowModel::describe(in).rows;
    EXPECT_EQ(rows[0].label, "۱۴۰۴/۰۹/۰۱ · ۱۴:۲۰:۰۰");
    // A date that does not read is shown as it came.
    EXPECT_EQ(HistoryWindowModel::dayLabel(HistoryDay("yesterday", 1.0), in), "yesterday");
}

}  // namespace
}  // namespace qv
