// Quote loading over a service that answers when the test says: which quotes a pair needs,
// seeding from the store's live quotes, whole-answer checks, failures, overlapping loads and
// cancellation.

#include <gtest/gtest.h>

#include "Converter/ConverterSupport.h"
#include "Market/TestSupport.h"
#include "WidgetCore/Resources.h"

namespace qv {
namespace {

using test::FakePrices;
using test::quote;
using Rates = std::map<std::string, Rate>;

// Each case builds a fresh harness, so the service's request indices start at 0. The model starts
// with no quotes and its source is "vantiro".
struct Harness {
    FakePrices service;
    ConverterModel model{{}, "vantiro"};

    // The default source "tgju" differs from the "vantiro" loads, so by default the store seeds
    // nothing. Passing client=false leaves view.prices unset, which is the no-market-client path
    // tested below.
    ConverterStoreView store(std::string source = "tgju", Rates live = {}, bool client = true) {
        ConverterStoreView view;
        view.source = std::move(source);
        view.rates = std::move(live);
        view.catalog = Resources::catalog();
        if (client) view.prices = service.request();
        return view;
    }
    // The outcome's `done` turns true when the load's task ends, whether it ended by answer,
    // failure or cancellation. Tests can then check completion without awaiting.
    std::shared_ptr<test::Outcome<void>> start(const std::string& from, const std::string& to,
                                               const std::string& source, ConverterStoreView view,
                                               async::CancellationToken token = {}) {
        auto outcome = std::make_shared<test::Outcome<void>>();
        test::collect(model.load(from, to, source, std::move(view), std::move(token)), outcome);
        return outcome;
    }
};

// Flattens quotes into prices in the map's key order. A rate with no price becomes -1, so an
// absent price never equals a real quote.
std::vector<double> prices(const Rates& rates) {
    std::vector<double> out;
    for (const auto& [id, rate] : rates) out.push_back(rate.price.value_or(-1));
    return out;
}

// Each expected id list is in alphabetical order, so the comparison pins the order as well as the
// set. Pairs such as gold-ounce→irt and aed-irt→bitcoin also need usd-irt. Pairs between irt and
// irr, and same-currency pairs, need nothing.
TEST(ConverterModel, AsksForExactlyTheQuotesOfThePair) {
    struct Case {
        std::string from, to;
        std::vector<std::string> asked;  // empty: no request at all
    };
    const std::vector<Case> cases{
        {"usd-irt", "irt", {"usd-irt"}},
        {"gold-ounce", "irt", {"gold-ounce", "usd-irt"}},
        {"bitcoin", "usd-irt", {"bitcoin"}},
        {"aed-irt", "bitcoin", {"aed-irt", "bitcoin", "usd-irt"}},
        {"irr", "eur-irt", {"eur-irt"}},
        {"irt", "irr", {}},
        {"eur-irt", "eur-irt", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " → " + c.to);
        Harness h;
        auto done = h.start(c.from, c.to, "vantiro", h.store());
        // A pair that needs no quote must finish during load() itself. It must send no request and
        // leave neither loading nor failed set.
        if (c.asked.empty()) {
            EXPECT_TRUE(h.service.requests.empty());
            EXPECT_TRUE(done->done);
            EXPECT_FALSE(h.model.loading());
            EXPECT_FALSE(h.model.failed());
            continue;
        }
        ASSERT_EQ(h.service.requests.size(), 1u);
        EXPECT_EQ(h.service.requests[0]->ids, c.asked);
        EXPECT_EQ(h.service.requests[0]->source, "vantiro");
        EXPECT_TRUE(h.model.loading());
        // An empty answer is still a successful end, so loading clears and the outcome completes.
        h.service.answer(0, {});
        EXPECT_TRUE(done->done);
        EXPECT_FALSE(h.model.loading());
    }
}

// Seeding happens only when the store's source equals the load's source. A quote the model already
// holds beats the store's quote. Store quotes the pair does not need (eur-irt for usd-irt→irt) are
// not copied.
TEST(ConverterModel, SeedsOnlyFromAStoreOnTheSameSourceAndKeepsQuotesItHolds) {
    struct Case {
        const char* name;
        std::string storeSource;
        Rates live;
        Rates held;  // in the model before the load (of "vantiro")
        Rates expected;  // right after the load started
    };
    const Rates live{{"usd-irt", quote("usd-irt", 900)}, {"eur-irt", quote("eur-irt", 1000)}};
    const std::vector<Case> cases{
        {"same source", "vantiro", live, {}, {{"usd-irt", quote("usd-irt", 900)}}},
        {"another source", "tgju", live, {}, {}},
        {"held quote kept", "vantiro", live, {{"usd-irt", quote("usd-irt", 850)}}, {{"usd-irt", quote("usd-irt", 850)}}},
        {"not followed by the store", "vantiro", {{"eur-irt", quote("eur-irt", 1000)}}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrices service;
        // The model's source equals the load's source, so the held quotes are not emptied by a
        // source change.
        ConverterModel model(c.held, "vantiro");
        ConverterStoreView view;
        view.source = c.storeSource;
        view.rates = c.live;
        view.catalog = Resources::catalog();
        view.prices = service.request();
        auto done = std::make_shared<test::Outcome<void>>();
        test::collect(model.load("usd-irt", "irt", "vantiro", view), done);
        // This is checked before any answer, so it shows the seed alone.
        EXPECT_EQ(model.rates(), c.expected);
        // Whatever was seeded or held, the answer replaces the usd-irt quote, leaving exactly one
        // price of 950.
        service.answer(0, {quote("usd-irt", 950)});
        EXPECT_EQ(prices(model.rates()), std::vector<double>{950});
    }
}

// The load of gold-ounce→irt asks for gold-ounce and usd-irt. Among the held quotes, eur-irt is
// outside the pair and survives every accepted answer. An accepted answer also drops a requested
// id it omits. A repeated or unrequested id rejects the whole answer, leaving the held map
// untouched and failed set.
TEST(ConverterModel, ChecksTheWholeAnswerBeforeApplyingAny) {
    struct Case {
        const char* name;
        std::optional<std::vector<Rate>> answer;  // none: the request fails
        Rates expected;
        bool failed;
    };
    const Rates held{{"usd-irt", quote("usd-irt", 100)}, {"eur-irt", quote("eur-irt", 120)}};
    // A negative price passes this check; describe() later shows a nonpositive price as
    // unavailable.
    const std::vector<Case> cases{
        {"both quotes", std::vector<Rate>{quote("gold-ounce", 2000), quote("usd-irt", 101)},
         {{"eur-irt", quote("eur-irt", 120)}, {"gold-ounce", quote("gold-ounce", 2000)}, {"usd-irt", quote("usd-irt", 101)}},
         false},
        {"no items: the pair's quotes go", std::vector<Rate>{}, {{"eur-irt", quote("eur-irt", 120)}}, false},
        {"one missing", std::vector<Rate>{quote("gold-ounce", 2000)},
         {{"eur-irt", quote("eur-irt", 120)}, {"gold-ounce", quote("gold-ounce", 2000)}}, false},
        {"repeated id", std::vector<Rate>{quote("usd-irt", 101), quote("usd-irt", 102)}, held, true},
        {"unrequested id", std::vector<Rate>{quote("usd-irt", 101), quote("eur-irt", 5)}, held, true},
        {"negative price is kept for the window to refuse", std::vector<Rate>{quote("gold-ounce", -3)},
         {{"eur-irt", quote("eur-irt", 120)}, {"gold-ounce", quote("gold-ounce", -3)}}, false},
        {"service error", std::nullopt, held, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrices service;
        // The view's source "vantiro" differs from the load's "tgju" and it has no live rates, so
        // nothing seeds.
        ConverterModel model(held, "tgju");
        ConverterStoreView view;
        view.source = "vantiro";
        view.catalog = Resources::catalog();
        view.prices = service.request();
        auto done = std::make_shared<test::Outcome<void>>();
        test::collect(model.load("gold-ounce", "irt", "tgju", view), done);
        if (c.answer) service.answer(0, *c.answer);
        else service.fail(0);
        EXPECT_TRUE(done->done);
        EXPECT_EQ(model.rates(), c.expected);
        EXPECT_EQ(model.failed(), c.failed);
        EXPECT_FALSE(model.loading());
    }
}

// With no prices client, the load ends at once as failed with no request sent. The 900 quote
// seeded from the same-source store stays.
TEST(ConverterModel, WithoutAMarketClientFailsAtOnceAndKeepsSeededQuotes) {
    Harness h;
    auto done = h.start("usd-irt", "irt", "vantiro", h.store("vantiro", {{"usd-irt", quote("usd-irt", 900)}}, false));
    EXPECT_TRUE(done->done);
    EXPECT_TRUE(h.model.failed());
    EXPECT_FALSE(h.model.loading());
    EXPECT_EQ(prices(h.model.rates()), std::vector<double>{900});
}

// After a "vantiro" quote lands, starting a "bonbast" load empties the rates at once, before any
// answer. The model's source and the new request both follow the new source.
TEST(ConverterModel, ChangingTheSourceEmptiesTheQuotesBeforeAnyAnswer) {
    Harness h;
    h.start("usd-irt", "irt", "vantiro", h.store());
    h.service.answer(0, {quote("usd-irt", 900)});
    ASSERT_EQ(h.model.rates().size(), 1u);
    h.start("usd-irt", "irt", "bonbast", h.store());
    EXPECT_TRUE(h.model.rates().empty());
    EXPECT_EQ(h.model.source(), "bonbast");
    EXPECT_EQ(h.service.requests[1]->source, "bonbast");
}

// In all four orders only the newer load's 222 lands, and neither failed nor loading remains.
// generation() counts the two loads started.
TEST(ConverterModel, OnlyTheNewestOfOverlappingLoadsPublishes) {
    struct Case {
        const char* name;
        bool olderFails;      // the older one ends in an error instead of an answer
        bool olderFirst;      // the older one ends before the newer
    };
    for (const Case c : {Case{"older answers last", false, false}, Case{"older answers first", false, true},
                         Case{"older fails last", true, false}, Case{"older fails first", true, true}}) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto older = h.start("usd-irt", "irt", "vantiro", h.store());
        auto newer = h.start("usd-irt", "irt", "vantiro", h.store());
        const auto endOlder = [&] {
            if (c.olderFails) h.service.fail(0);
            else h.service.answer(0, {quote("usd-irt", 111)});
        };
        // An older load ending first must leave no trace: loading stays true for the newer load,
        // failed stays false and no quote is applied.
        if (c.olderFirst) {
            endOlder();
            EXPECT_TRUE(h.model.loading()) << "the newer load is still running";
            EXPECT_FALSE(h.model.failed());
            EXPECT_TRUE(h.model.rates().empty());
        }
        h.service.answer(1, {quote("usd-irt", 222)});
        // An older load ending after the newer one must neither overwrite 222 nor set failed.
        if (!c.olderFirst) endOlder();
        EXPECT_TRUE(older->done && newer->done);
        EXPECT_EQ(prices(h.model.rates()), std::vector<double>{222});
        EXPECT_FALSE(h.model.loading());
        EXPECT_FALSE(h.model.failed());
        EXPECT_EQ(h.model.generation(), 2);
    }
}

// The first load leaves 900. FakePrices ends a cancelled request from a zero-delay timer, so the
// test spins the event loop (limit 5000) until the second load reports done.
TEST(ConverterModel, ACancelledLoadRaisesNoFailureAndAppliesNothing) {
    Harness h;
    h.start("usd-irt", "irt", "vantiro", h.store());
    h.service.answer(0, {quote("usd-irt", 900)});
    async::CancellationToken token;
    auto done = h.start("usd-irt", "irt", "vantiro", h.store(), token);
    token.cancel();
    ASSERT_TRUE(test::spinUntil([&] { return done->done; }, 5000));
    EXPECT_FALSE(h.model.failed());
    EXPECT_FALSE(h.model.loading());
    EXPECT_EQ(prices(h.model.rates()), std::vector<double>{900});
}

TEST(ConverterModel, AFailedRefreshKeepsEarlierQuotesUntilTheNextLoadStarts) {
    Harness h;
    h.start("usd-irt", "irt", "vantiro", h.store());
    h.service.answer(0, {quote("usd-irt", 900)});
    h.start("usd-irt", "irt", "vantiro", h.store());
    // A failed refresh sets failed but keeps the quotes from the earlier answer.
    h.service.fail(1, std::make_exception_ptr(market::TransportError(5, "timed out")));
    EXPECT_TRUE(h.model.failed());
    EXPECT_EQ(prices(h.model.rates()), std::vector<double>{900});
    h.start("usd-irt", "irt", "vantiro", h.store());
    EXPECT_FALSE(h.model.failed()) << "a new load clears the flag when it starts";
    EXPECT_TRUE(h.model.loading());
}

// The model is destroyed while its request is pending. The answer that follows must still complete
// the load's task with no error.
TEST(ConverterModel, AnAnswerAfterTheModelIsGoneTouchesNothing) {
    FakePrices service;
    auto model = std::make_unique<ConverterModel>(Rates{}, "vantiro");
    ConverterStoreView view;
    view.catalog = Resources::catalog();
    view.prices = service.request();
    auto done = std::make_shared<test::Outcome<void>>();
    test::collect(model->load("usd-irt", "irt", "vantiro", view), done);
    // view.source is left unset here, so nothing depends on seeding.
    model.reset();
    service.answer(0, {quote("usd-irt", 900)});
    EXPECT_TRUE(done->done);
    EXPECT_FALSE(done->error);
}

}  // namespace
}  // namespace qv
