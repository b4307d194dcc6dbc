#pragma once

// A market service for the converter that answers when the test says so: each request waits
// until the test answers it (quotes or an error), or until its token is cancelled.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTimer>

#include "Taldorix/Async/CancellationToken.h"
#include "Taldorix/Converter/ConverterModel.h"
#include "Taldorix/Converter/ConverterSession.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/Resources.h"
#include "Taldorix/Market/MarketErrors.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Rate.h"

namespace qv::test {

// A quote of `id` observed at `at`.
inline Rate quote(const std::string& id, double price, Instant at = Instant::fromUnix(1'700'000'000)) {
    return Rate(id, price, iso8601::format(at, true), false, std::nullopt, std::nullopt, std::nullopt);
}

class FakePrices {
public:
    struct Request {
        std::string source;
        std::vector<std::string> ids;
        std::optional<std::vector<Rate>> answer;
        std::exception_ptr error;
        bool settled = false;
        std::coroutine_handle<> waiter;
        async::CancellationToken::Registration cancel;

        void settle() {
            if (settled) return;
            settled = true;
            if (auto h = std::exchange(waiter, nullptr)) h.resume();
        }
    };

    std::vector<std::shared_ptr<Request>> requests;

    FakePrices() = default;
    FakePrices(const FakePrices&) = delete;
    FakePrices& operator=(const FakePrices&) = delete;
    // A request the test left unanswered ends as cancelled with the service, so no waiting
    // coroutine outlives the test.
    ~FakePrices() {
        const auto pending = requests;  // a resumed load may ask again
        for (const auto& r : pending) {
            if (r->settled) continue;
            r->error = std::make_exception_ptr(async::Cancelled());
            r->settle();
        }
    }

    PricesRequest request() {
        return [this](std::string source, std::vector<std::string> ids, async::CancellationToken token) {
            auto r = std::make_shared<Request>();
            r->source = std::move(source);
            r->ids = std::move(ids);
            std::weak_ptr<Request> weak = r;
            // A cancelled request ends from the event loop, as a network reply would.
            r->cancel = token.onCancel([weak] {
                QTimer::singleShot(0, [weak] {
                    if (auto live = weak.lock()) {
                        live->error = std::make_exception_ptr(async::Cancelled());
                        live->settle();
                    }
                });
            });
            requests.push_back(r);
            return run(r);
        };
    }

    void answer(std::size_t index, std::vector<Rate> items) {
        requests.at(index)->answer = std::move(items);
        requests.at(index)->settle();
    }
    void fail(std::size_t index, std::exception_ptr error = std::make_exception_ptr(market::APIError(429, "/prices", 0))) {
        requests.at(index)->error = std::move(error);
        requests.at(index)->settle();
    }
    bool pending(std::size_t index) const { return index < requests.size() && !requests[index]->settled; }

private:
    // Holds no owning pointer: the request outlives the wait.
    class Gate {
    public:
        explicit Gate(Request* r) : r_(r) {}
        bool await_ready() const { return r_->settled; }
        void await_suspend(std::coroutine_handle<> h) { r_->waiter = h; }
        void await_resume() const {}

    private:
        Request* r_;
    };

    static QCoro::Task<market::Prices> run(std::shared_ptr<Request> r) {
        co_await Gate(r.get());
        if (r->error) std::rethrow_exception(r->error);
        market::Prices prices;
        prices.items = *r->answer;
        co_return prices;
    }
};

// Makes the store (English unless said, Gregorian dates, the given source) and returns the
// options of a converter session on it: the bundled catalog, `service`, the store's clock.
template <typename StoreHarness>
ConverterSession::Options sessionOn(StoreHarness& store, FakePrices& service, Language language = Language::english,
                                    std::string source = "vantiro") {
    Preferences p;
    p.source = std::move(source);
    p.language = language;
    p.calendar = "gregorian";
    store.make(p);
    ConverterSession::Options options;
    options.catalog = Resources::catalog();
    options.prices = service.request();
    options.clock = store.clock;
    return options;
}

// Lets posted work (cancellations, wake-ups) run.
inline void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace qv::test
