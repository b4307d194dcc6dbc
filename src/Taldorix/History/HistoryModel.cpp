/*
 * Loads and holds the price history of one request and exports it. refresh takes a new generation
 * number and empties the summary when the request key changes. It then marks itself loading,
 * awaits the loader and sorts what it throws into cancelled, unreadable or other failures. After
 * the wait it publishes only if the model still exists, nothing was cancelled and no newer refresh
 * has begun. exportCsv asks for a path and hands it to writeCsv, which writes the summary's CSV
 * and turns a failure into error text.
 */
#include "Taldorix/History/HistoryModel.h"

#include <QLoggingCategory>
#include <QPointer>
#include <system_error>

#include "Taldorix/History/ExportFile.h"
#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Texts/ErrorTexts.h"
#include "Taldorix/Texts/HistoryTexts.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/Json.h"

namespace qv {
namespace {

Q_LOGGING_CATEGORY(historyLog, "qv.history")

// The reader's words about an answer it could not read are for the log only; they may quote a
// little of the answer, so they are cut short.
void logUnreadable(const std::string& detail) {
    // A detail longer than 300 bytes keeps its first 300 and gains an ellipsis.
    constexpr std::size_t limit = 300;
    const std::string shown = detail.size() > limit ? detail.substr(0, limit) + "…" : detail;
    qCWarning(historyLog, "The answer of /history could not be read: %s", shown.c_str());
}

QCoro::Task<std::vector<HistoryDay>> loadFromMarket(market::MarketAPI* api, std::string source, std::string asset,
                                                    int days, async::CancellationToken token) {
    // Without a client it throws before any request is made.
    if (!api) throw market::ClientError::identity();
    auto answer = co_await api->history(std::move(source), std::move(asset), days, std::move(token));
    co_return std::move(answer.days);
}

}  // namespace

HistoryLoader defaultHistoryLoader() { return loadFromMarket; }

HistoryModel::HistoryModel(HistorySummary summary, HistoryLoader loader, std::function<Instant()> clock,
                           QObject* parent)
    : QObject(parent),
      summary_(std::move(summary)),
      loader_(loader ? std::move(loader) : defaultHistoryLoader()),
      clock_(clock ? std::move(clock) : [] { return now(); }) {}

// Refreshes still waiting see that the model is gone and publish nothing.
HistoryModel::~HistoryModel() = default;

std::string HistoryModel::requestKey(const std::string& source, const std::string& asset, int days) {
    // Source "a", asset "b" and 30 days give "a:b:30".
    return source + ":" + asset + ":" + std::to_string(days);
}

QString HistoryModel::exportName(const std::string& asset) {
    return QStringLiteral("Quillaven-") + QString::fromStdString(asset) + QStringLiteral(".csv");
}

void HistoryModel::setLoading(bool value) {
    // Each setter emits only when the value really changes.
    if (loading_ == value) return;
    loading_ = value;
    emit loadingChanged();
}

void HistoryModel::setError(std::string value, bool answerUnreadable) {
    if (error_ == value && answerUnreadable_ == answerUnreadable) return;
    error_ = std::move(value);
    answerUnreadable_ = answerUnreadable;
    emit errorChanged();
}

QCoro::Task<void> HistoryModel::refresh(market::MarketAPI* api, std::string source, std::string asset, int days,
                                        async::CancellationToken token) {
    // Any later refresh raises generation_ past mine, which marks this one as stale.
    const std::int64_t mine = ++generation_;
    const std::string key = requestKey(source, asset, days);
    // A new request empties the summary at once; the same key keeps the old one showing while it
    // reloads.
    if (key != request_) {
        request_ = key;
        summary_ = HistorySummary({});
        lastUpdated_.reset();
        emit summaryChanged();
        emit lastUpdatedChanged();
    }
    setLoading(true);
    setError({});

    // The model may be destroyed while this coroutine is suspended; the guard is checked after the
    // wait before any member is touched.
    QPointer<HistoryModel> self(this);
    std::optional<std::vector<HistoryDay>> list;
    std::string failure;
    bool cancelled = false, unreadable = false;
    try {
        list = co_await loader_(api, std::move(source), std::move(asset), days, token);
    } catch (const async::Cancelled&) {
        cancelled = true;
    } catch (const DecodeError& e) {
        // Unreadable answers go to the log only, and their error text becomes the neutral one set
        // below.
        unreadable = true;
        logUnreadable(e.what());
    } catch (const json::Json::exception& e) {
        unreadable = true;
        logUnreadable(e.what());
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
    }
    // Whenever no message was kept (success, an unreadable answer or an unknown throw), the
    // neutral server-response text stands in.
    if (failure.empty()) failure = Texts::neutral(Texts::Errors::serverResponse);
    if (!self) co_return;

    // If refreshes A and B overlap and A ends after B began, A finds generation_ moved on and
    // drops its result and error.
    const bool current = !token.isCancelled() && !cancelled && generation_ == mine;
    if (current && list) {
        summary_ = HistorySummary(*list);
        emit summaryChanged();
        lastUpdated_ = clock_();
        emit lastUpdatedChanged();
    } else if (current) {
        setError(std::move(failure), unreadable);
    }
    // Only the newest refresh ends loading, so an older one finishing first leaves a newer one's
    // loading state alone.
    if (generation_ == mine) setLoading(false);
}

void HistoryModel::exportCsv(const std::string& asset, const ChooseSavePath& choose, Language language) {
    if (!choose) return;
    QPointer<HistoryModel> self(this);
    // The answer may come later, so the model's survival is checked; no path means the user
    // cancelled and nothing is written.
    choose(exportName(asset), [self, language](std::optional<std::filesystem::path> path) {
        if (self && path) self->writeCsv(*path, language);
    });
}

bool HistoryModel::writeCsv(const std::filesystem::path& path, Language language) {
    try {
        writeExportFile(path, summary_.csv());
        return true;
    } catch (const std::system_error& e) {
        // A system error is reported by its code's message, together with the file's name.
        setError(Texts::format(language, Texts::History::exportFailed,
                               {e.code().message(), path.filename().string()}));
    } catch (const std::exception& e) {
        setError(Texts::format(language, Texts::History::exportFailed, {e.what(), path.filename().string()}));
    }
    // Reached only after a caught failure has set the error.
    return false;
}

}  // namespace qv
