/*
 * Keeps the converter's quotes for one rate source and refreshes them with a coroutine. The
 * coroutine seeds from the store's live quotes, asks the market service for the needed ids,
 * validates the answer with accept and publishes through changed. Each load takes a fresh
 * generation number and changes loading or failed only while it is still the newest.
 */
#include "Taldorix/Converter/ConverterModel.h"

#include <algorithm>

#include <QPointer>

#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/CurrencyConverter.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/Preferences.h"

namespace qv {

ConverterStoreView ConverterStoreView::of(const AppStore& store, std::vector<Asset> catalog) {
    ConverterStoreView view;
    view.source = store.preferences().source;
    view.rates = store.market().rates;
    view.catalog = std::move(catalog);
    // The lambda captures the client pointer as it is now, not the store; without a client, prices
    // stays empty and load reports failure.
    if (market::MarketAPI* api = store.api()) {
        view.prices = [api](std::string source, std::vector<std::string> ids, async::CancellationToken token) {
            return api->prices(std::move(source), std::move(ids), std::move(token));
        };
    }
    return view;
}

ConverterModel::ConverterModel(std::map<std::string, Rate> rates, std::string source, QObject* parent)
    : QObject(parent), rates_(std::move(rates)), source_(std::move(source)) {}

std::optional<std::map<std::string, Rate>> ConverterModel::accept(const std::vector<std::string>& needed,
                                                                  const std::vector<Rate>& items) {
    std::map<std::string, Rate> received;
    for (const Rate& item : items) {
        // An id that was not asked for, or one seen twice, rejects the whole answer: needed {a, b}
        // with items {a, a} or {a, c} gives none, while items {a} gives {a}.
        if (std::find(needed.begin(), needed.end(), item.id) == needed.end()) return std::nullopt;
        if (!received.emplace(item.id, item).second) return std::nullopt;
    }
    return received;
}

QCoro::Task<void> ConverterModel::load(std::string from, std::string to, std::string source,
                                       ConverterStoreView store, async::CancellationToken token) {
    QPointer<ConverterModel> self(this);
    const std::int64_t mine = ++generation_;
    // A new source makes every held quote wrong, so they are dropped before seeding.
    if (source != source_) {
        rates_.clear();
        source_ = source;
    }
    const std::vector<std::string> needed = CurrencyConverter::requiredQuotes(from, to, store.catalog);
    // The store's live quotes stand in until the answer arrives, when they are of this source;
    // quotes already held are newer or as new.
    if (store.source == source) {
        for (const auto& id : needed) {
            if (rates_.count(id)) continue;
            if (auto live = store.rates.find(id); live != store.rates.end()) rates_[id] = live->second;
        }
    }
    failed_ = false;
    if (needed.empty()) {
        loading_ = false;
        emit changed();
        co_return;
    }
    if (!store.prices) {
        loading_ = false;
        failed_ = true;
        emit changed();
        co_return;
    }
    loading_ = true;
    emit changed();

    std::optional<market::Prices> answer;
    try {
        answer = co_await store.prices(source, needed, token);
    } catch (...) {
        answer.reset();
    }
    // QPointer becomes null if the model was destroyed during the await, and nothing may touch
    // members after that.
    if (!self) co_return;  // the window went away while the request ran

    const bool cancelled = token.isCancelled();
    bool failure = cancelled || !answer;
    if (!failure) {
        if (generation_ != mine) co_return;  // a newer load owns the state now
        if (auto received = accept(needed, answer->items)) {
            for (const auto& id : needed) {
                if (auto quote = received->find(id); quote != received->end()) rates_[id] = quote->second;
                else rates_.erase(id);
            }
        } else {
            failure = true;
        }
    }
    if (generation_ != mine) co_return;
    // Cancellation never sets failed, and failed_ was cleared when this load started, so a
    // cancelled newest load ends with failed false.
    if (failure && !cancelled) failed_ = true;
    loading_ = false;
    emit changed();
}

}  // namespace qv
