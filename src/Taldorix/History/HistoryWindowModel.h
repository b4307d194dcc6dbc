#pragma once

// Everything the history window shows, worked out from the settings, the catalog, the held
// history and the window's own state: texts, which panel stands in the chart's place, what
// is enabled. Plain values; the window only puts them on screen.

#include <optional>
#include <string>
#include <vector>

#include "WidgetCore/Asset.h"
#include "WidgetCore/HistorySummary.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"
#include "WidgetCore/Rate.h"

namespace qv {

struct HistoryWindowInput {
    Language language;
    std::string calendar = "both";
    std::string source = "vantiro";
    std::string assetId;
    const Asset* asset = nullptr;  // the catalog's entry, if any
    const HistorySummary* summary = nullptr;
    bool loading = false;
    std::string error;
    bool answerUnreadable = false;  // the error is an answer that could not be read
    std::optional<Instant> lastUpdated;
    int days = 7;
    std::optional<HistoryDay> hovered;
    const Rate* tether = nullptr;  // the store's tether quote, for the dollar line
    bool withRows = true;          // false: leave the day list out (it has not changed)
};

struct HistoryWindowView {
    enum class Panel { chart, loading, failure, noData };

    std::string title;
    std::string subtitle;
    std::string price;
    std::optional<std::string> dollarLine;  // only for tether
    std::string low, high, change;
    bool falling = false;  // the change colour
    Panel panel = Panel::noData;
    std::string footnote;
    bool refreshEnabled = true;
    bool exportEnabled = false;
    bool spinner = false;
    std::string error;   // the status line's failure, shown selectable
    std::string status;  // the time of the last answer, when there is no failure
    std::string unit;

    struct Row {
        std::string label;
        std::string price;
    };
    std::vector<Row> rows;  // newest first
};

namespace HistoryWindowModel {

inline constexpr int periods[3] = {1, 7, 30};
inline constexpr int defaultPeriod = 7;
inline constexpr int reloadSeconds = 300;

// "asset:source:days:refresh": a change of any of them loads again at once.
std::string requestId(const std::string& assetId, const std::string& source, int days, int refresh);

std::string periodTitle(int days, Language language);
// The price of a recorded point as the window shows it.
std::string quote(std::optional<double> price, const HistoryWindowInput& in);
// A day's label in the list: its history label, or the raw date text when it does not read.
std::string dayLabel(const HistoryDay& day, const HistoryWindowInput& in);

HistoryWindowView describe(const HistoryWindowInput& in);

}  // namespace HistoryWindowModel
}  // namespace qv
