#pragma once

// The converter's quotes for one rate source, and the loads that bring them up to date.
// Loads may overlap (a new pair, source or refresh starts one while another waits for the
// service); a generation counter lets only the newest one publish. A failed refresh keeps
// the quotes already held and raises `failed`.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "Taldorix/Async/CancellationToken.h"
#include "Taldorix/Market/MarketAnswers.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/Rate.h"

namespace qv {

class AppStore;

// Asks the market service for the current quotes of `ids` from `source`.
using PricesRequest = std::function<QCoro::Task<market::Prices>(std::string source, std::vector<std::string> ids,
                                                                 async::CancellationToken token)>;

// What one load reads of the store, taken when the load starts.
struct ConverterStoreView {
    std::string source;                 // the rate source the store follows
    std::map<std::string, Rate> rates;  // its live quotes
    PricesRequest prices;               // empty: the store has no market client
    std::vector<Asset> catalog;         // which assets are crypto (priced in dollars)

    // The store as it is now; the request goes through its market client of this moment.
    static ConverterStoreView of(const AppStore& store, std::vector<Asset> catalog);
};

class ConverterModel : public QObject {
    Q_OBJECT
public:
    ConverterModel(std::map<std::string, Rate> rates, std::string source, QObject* parent = nullptr);

    const std::map<std::string, Rate>& rates() const { return rates_; }
    bool loading() const { return loading_; }
    bool failed() const { return failed_; }
    const std::string& source() const { return source_; }
    std::int64_t generation() const { return generation_; }

    // Brings the quotes up to date for converting `from` to `to` with quotes of `source`.
    // Never throws. Cancelling `token` abandons the load: nothing of its answer is applied
    // and no failure is raised. Safe to await while the model is destroyed.
    QCoro::Task<void> load(std::string from, std::string to, std::string source, ConverterStoreView store,
                           async::CancellationToken token = {});

    // The quotes of an answer for `needed`, or none when the answer names an id that was not
    // asked for, or one id twice.
    static std::optional<std::map<std::string, Rate>> accept(const std::vector<std::string>& needed,
                                                             const std::vector<Rate>& items);

signals:
    // `rates`, `loading` or `failed` changed.
    void changed();

private:
    std::map<std::string, Rate> rates_;
    bool loading_ = false;
    bool failed_ = false;
    std::string source_;
    std::int64_t generation_ = 0;
};

}  // namespace qv
