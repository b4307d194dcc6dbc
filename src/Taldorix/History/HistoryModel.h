#pragma once

// The price history one history window shows: loads the recorded prices of one asset, rate
// source and period, keeps them as a summary, and exports them as a CSV file. Refreshes may
// overlap; only the newest one publishes. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "Taldorix/Async/CancellationToken.h"
#include "WidgetCore/HistorySummary.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"

namespace qv {

namespace market {
class MarketAPI;
}

// Fetches the raw history of one request; throws the client's errors, or async::Cancelled
// once `token` is cancelled.
using HistoryLoader = std::function<QCoro::Task<std::vector<HistoryDay>>(
    market::MarketAPI* api, std::string source, std::string asset, int days, async::CancellationToken token)>;

// Through the market client; without one it fails with the client's identity error and
// sends nothing.
HistoryLoader defaultHistoryLoader();

// Asks where to save: hears the proposed file name and answers with the chosen path, or
// with nothing when the user cancelled. May answer later (a window-modal dialog).
using ChooseSavePath =
    std::function<void(const QString& proposedName, std::function<void(std::optional<std::filesystem::path>)> chosen)>;

class HistoryModel : public QObject {
    Q_OBJECT
public:
    explicit HistoryModel(HistorySummary summary = HistorySummary({}), HistoryLoader loader = defaultHistoryLoader(),
                          std::function<Instant()> clock = {}, QObject* parent = nullptr);
    ~HistoryModel() override;

    const HistorySummary& summary() const { return summary_; }
    bool loading() const { return loading_; }
    const std::string& error() const { return error_; }
    // The last refresh failed because the service's answer could not be read (not JSON, or not
    // the shape of a history): `error` then holds the client's neutral text, the detail went to
    // the log, and the window says in its own words that the history could not be loaded.
    bool answerUnreadable() const { return answerUnreadable_; }
    std::optional<Instant> lastUpdated() const { return lastUpdated_; }
    const std::string& request() const { return request_; }
    std::int64_t generation() const { return generation_; }

    // "source:asset:days".
    static std::string requestKey(const std::string& source, const std::string& asset, int days);
    // "Quillaven-<asset>.csv".
    static QString exportName(const std::string& asset);

    // Brings the summary up to date for the request; never throws. A different request
    // empties the summary at once; the same one keeps it on screen while it reloads.
    // Cancelling `token` (the window went away or asked for something else) publishes
    // nothing.
    QCoro::Task<void> refresh(market::MarketAPI* api, std::string source, std::string asset, int days,
                              async::CancellationToken token = {});

    // Offers the held history as a CSV file; the file is written when a path is chosen, in
    // the interface language's error text on failure.
    void exportCsv(const std::string& asset, const ChooseSavePath& choose, Language language);
    // Writes the held history's CSV to `path` in one step; false (and `error` set) on failure,
    // with any file already there left as it was.
    bool writeCsv(const std::filesystem::path& path, Language language);

signals:
    void summaryChanged();
    void loadingChanged();
    void errorChanged();
    void lastUpdatedChanged();

private:
    void setLoading(bool value);
    void setError(std::string value, bool answerUnreadable = false);

    HistorySummary summary_;
    bool loading_ = false;
    std::string error_;
    bool answerUnreadable_ = false;
    std::optional<Instant> lastUpdated_;
    std::string request_;
    std::int64_t generation_ = 0;
    HistoryLoader loader_;
    std::function<Instant()> clock_;
};

}  // namespace qv
