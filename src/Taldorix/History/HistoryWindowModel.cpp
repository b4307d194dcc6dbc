/*
 * Turns a HistoryWindowInput into a HistoryWindowView of ready texts and flags without touching
 * any widget. The window builds a fresh input for every render, and the chart's price labels go
 * through the same quote helper.
 */
#include "Taldorix/History/HistoryWindowModel.h"

#include "Taldorix/History/HistoryChart.h"
#include "Taldorix/Texts/HistoryTexts.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/PriceText.h"
#include "WidgetCore/SourceBrand.h"

namespace qv::HistoryWindowModel {

// ("asset", "src", 7, 2) gives "asset:src:7:2".
std::string requestId(const std::string& assetId, const std::string& source, int days, int refresh) {
    return assetId + ":" + source + ":" + std::to_string(days) + ":" + std::to_string(refresh);
}

std::string periodTitle(int days, Language language) {
    using Texts::History;
    // Any value other than 1 or 30 gets the 7-day title.
    return Texts::text(language, days == 1 ? History::period1 : days == 30 ? History::period30 : History::period7);
}

std::string quote(std::optional<double> price, const HistoryWindowInput& in) {
    return PriceText::quote(price, in.asset, in.source, in.language);
}

std::string dayLabel(const HistoryDay& day, const HistoryWindowInput& in) {
    const auto date = day.timestamp();
    // Falls back to the raw date text when the day has no timestamp.
    return date ? HistoryChart::historyLabel(*date, in.days, in.language, in.calendar) : day.date;
}

HistoryWindowView describe(const HistoryWindowInput& in) {
    using Texts::History;
    // A null summary reads as an empty one. With zero samples, the panel becomes loading, failure
    // or no data.
    static const HistorySummary empty({});
    const HistorySummary& summary = in.summary ? *in.summary : empty;
    const Language language = in.language;
    HistoryWindowView view;

    view.title = Texts::text(language, History::title);
    const std::string name = in.asset ? in.asset->title(language) : in.assetId;
    view.subtitle = name + " · " + SourceBrand::display(in.source) + " · " +
                    PriceText::digits(std::to_string(summary.samples), language) + " " +
                    Texts::text(language, History::subtitleEnd);

    std::optional<double> shown;
    if (in.hovered && in.hovered->price) shown = in.hovered->price;
    else
        for (auto it = summary.days.rbegin(); it != summary.days.rend() && !shown; ++it) shown = it->price;
    view.price = quote(shown, in);
    // Only the tether asset gets a dollar line, "—" without a tether rate. For other assets it
    // stays empty.
    if (in.assetId == "tether") view.dollarLine = in.tether ? in.tether->dollarText(language) : "—";

    view.low = quote(summary.low, in);
    view.high = quote(summary.high, in);
    view.change = PriceText::percent(summary.change, language);
    view.falling = HistoryChart::falling(summary);

    using Panel = HistoryWindowView::Panel;
    // Data wins: a failed refresh that still holds samples keeps the chart and shows the error
    // only on the status line.
    view.panel = summary.samples > 0 ? Panel::chart
                 : in.loading        ? Panel::loading
                 : !in.error.empty() ? Panel::failure
                                     : Panel::noData;
    view.footnote = Texts::text(language, in.days == 1 ? History::footnoteHourly : History::footnoteDaily);
    view.refreshEnabled = !in.loading;
    view.exportEnabled = summary.samples > 0;

    view.spinner = in.loading;
    // A parser's words mean nothing to the reader: an unreadable answer is a failed load.
    view.error = in.answerUnreadable ? Texts::text(language, History::failureTitle) : in.error;
    // The update time shows only when no error is set and an answer has come.
    if (in.error.empty() && in.lastUpdated)
        view.status = Texts::text(language, History::updatedPrefix) + Dates::display(*in.lastUpdated, language, "both", true);
    view.unit = PriceText::cardUnit(in.asset, language);

    // Without withRows, the rows stay empty and the caller keeps its previous ones.
    if (!in.withRows) return view;
    view.rows.reserve(summary.days.size());
    // Walking backward lists the newest day first.
    for (auto it = summary.days.rbegin(); it != summary.days.rend(); ++it)
        view.rows.push_back({dayLabel(*it, in), quote(it->price, in)});
    return view;
}

}  // namespace qv::HistoryWindowModel
