// One opening of the converter on a store with a hand-driven clock: the first load, the 60 s
// reload, restarts when the pair or source changes, Refresh, the 15 s re-check of a quote's
// age, and closing while a load runs.

#include <gtest/gtest.h>

#include "Converter/ConverterSupport.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Converter/ConverterSession.h"
#include "WidgetCore/Resources.h"

namespace qv {
namespace {

using test::FakePrices;
using test::quote;

// sessionOn hands the store's clock to the session, so the session's timers fire only when
// advance() moves that clock.
struct SessionHarness {
    testsupport::StoreHarness store;
    FakePrices service;
    std::unique_ptr<ConverterSession> session;

    // storeSource sets the store's preference. The session may still start on another source, as a
    // test below shows.
    explicit SessionHarness(std::string storeSource = "vantiro") {
        auto options = test::sessionOn(store, service, Language::english, std::move(storeSource));
        session = std::make_unique<ConverterSession>(store.store(), std::move(options));
    }
    Instant now() const { return store.clock->now(); }
    // settle() runs the posted work after the clock moves, so fired timers and cancellations take
    // effect before the test checks.
    void advance(double seconds) {
        store.clock->advance(seconds);
        test::settle();
    }
};

// The store's same-source quote seeds the screen, so 95,000 shows while the load runs and Refresh
// is disabled. The answer of 96000 then replaces it and enables Refresh.
TEST(ConverterSession, OpensOnTheDollarAndShowsTheStoresQuoteBeforeTheAnswer) {
    SessionHarness h;
    h.store.applyPrices({{"usd-irt", 95000}});
    EXPECT_TRUE(h.service.requests.empty()) << "nothing loads before the window shows";
    h.session->start();
    ASSERT_EQ(h.service.requests.size(), 1u);
    EXPECT_EQ(h.service.requests[0]->ids, std::vector<std::string>{"usd-irt"});
    EXPECT_EQ(h.service.requests[0]->source, "vantiro");
    const ConverterScreen seeded = h.session->screen();
    EXPECT_TRUE(seeded.result.success);
    EXPECT_EQ(seeded.result.amount, "95,000");
    EXPECT_TRUE(seeded.loading);
    EXPECT_FALSE(seeded.refreshEnabled);
    h.service.answer(0, {quote("usd-irt", 96000, h.now())});
    EXPECT_EQ(h.session->screen().result.amount, "96,000");
    EXPECT_TRUE(h.session->screen().refreshEnabled);
}

// The store follows "tgju" while the session uses "vantiro", so nothing seeds and the result shows
// the loading text.
TEST(ConverterSession, StartsOnTheMakersSourceWhateverTheSettingsSay) {
    SessionHarness h("tgju");
    h.store.applyPrices({{"usd-irt", 95000}});
    h.session->start();
    EXPECT_EQ(h.session->state().source, "vantiro");
    EXPECT_EQ(h.session->screen().result.error, "Loading quotes for this pair…") << "the store follows another source";
}

// The reload delay counts from the end of each load. With the answer at t=30, nothing is sent at
// t=89 and the second request goes at t=90.
TEST(ConverterSession, ReloadsSixtySecondsAfterEachLoadEnds) {
    SessionHarness h;
    h.session->start();
    h.advance(30);  // the answer takes its time: the wait starts after it
    h.service.answer(0, {quote("usd-irt", 95000, h.now())});
    h.advance(59);
    EXPECT_EQ(h.service.requests.size(), 1u);
    h.advance(1);
    ASSERT_EQ(h.service.requests.size(), 2u);
    // After a failure the timer restarts too. The third request comes 60 s later, and its start
    // clears refreshFailed.
    h.service.fail(1);
    EXPECT_TRUE(h.session->screen().result.refreshFailed);
    EXPECT_EQ(h.session->screen().result.amount, "95,000") << "the last received quote still converts";
    h.advance(60);
    EXPECT_EQ(h.service.requests.size(), 3u);
    EXPECT_FALSE(h.session->screen().result.refreshFailed) << "the line goes when the next load starts";
}

// A swap turns usd-irt→irt into irt→usd-irt and cancels the running request. Choosing gold-ounce
// on the "to" side then needs gold-ounce and usd-irt.
TEST(ConverterSession, APairOrSourceChangeAbandonsTheRunningLoadAndStartsAnother) {
    SessionHarness h;
    h.session->start();
    h.session->swap();
    test::settle();
    ASSERT_EQ(h.service.requests.size(), 2u);
    EXPECT_TRUE(h.service.requests[0]->settled) << "the first request was cancelled";
    EXPECT_EQ(h.service.requests[1]->ids, std::vector<std::string>{"usd-irt"});
    h.session->openChooser(false);
    h.session->choose("gold-ounce");
    test::settle();
    ASSERT_EQ(h.service.requests.size(), 3u);
    EXPECT_EQ(h.service.requests[2]->ids, (std::vector<std::string>{"gold-ounce", "usd-irt"}));
    h.session->setSource("bonbast");
    test::settle();
    ASSERT_EQ(h.service.requests.size(), 4u);
    EXPECT_EQ(h.service.requests[3]->source, "bonbast");
    // 1 irt buys 1 / (2000 × 95000) = 1/190,000,000 ≈ 5.3e-9 ounce, which shows as 0.00000001.
    h.service.answer(3, {quote("gold-ounce", 2000, h.now()), quote("usd-irt", 95000, h.now())});
    EXPECT_EQ(h.session->screen().result.amount, "0.00000001");
    EXPECT_EQ(h.session->state().from, "irt");
    EXPECT_FALSE(h.session->model().failed()) << "abandoned loads raise nothing";
}

// Refresh during the first load is ignored: the refresh count stays 0 and no request is added.
// Once the load ends, Refresh sends a new request and clears copied.
TEST(ConverterSession, RefreshReloadsAtOnceButNotWhileALoadRuns) {
    SessionHarness h;
    h.session->start();
    h.session->refresh();
    EXPECT_EQ(h.session->state().refresh, 0);
    EXPECT_EQ(h.service.requests.size(), 1u);
    h.service.answer(0, {quote("usd-irt", 95000, h.now())});
    h.session->copyResult();
    EXPECT_TRUE(h.session->state().copied);
    h.session->refresh();
    test::settle();
    EXPECT_EQ(h.service.requests.size(), 2u);
    EXPECT_FALSE(h.session->state().copied);
}

// The quote is 400 s old. At 415 s it is not yet stale; at 430 s it is, so the limit lies between.
// Each 15 s re-check emits changed once.
TEST(ConverterSession, AQuoteAgingPastItsLimitIsFlaggedWithinFifteenSeconds) {
    SessionHarness h;
    h.session->start();
    h.service.answer(0, {quote("usd-irt", 95000, h.now() + (-400))});
    int redraws = 0;
    QObject::connect(h.session.get(), &ConverterSession::changed, [&] { ++redraws; });
    EXPECT_FALSE(h.session->screen().result.stale);
    h.advance(15);
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(h.session->screen().result.stale);
    h.advance(15);
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(h.session->screen().result.stale);
    EXPECT_EQ(h.session->screen().result.quoteTime->rfind("Older quote · ", 0), 0u);
    EXPECT_EQ(h.service.requests.size(), 1u) << "no reload was needed";
}

TEST(ConverterSession, ClosingWhileALoadRunsCancelsItAndStopsTheTimers) {
    SessionHarness h;
    const std::size_t timers = h.store.clock->activeTimers();
    h.session->start();
    EXPECT_GT(h.store.clock->activeTimers(), timers);
    // A copy of the shared pointer keeps the request alive after the session is destroyed.
    auto request = h.service.requests[0];
    h.session.reset();
    test::settle();
    EXPECT_TRUE(request->settled);
    // Destroying the session cancels its request and removes every timer it added, so advancing
    // 120 s sends nothing.
    EXPECT_EQ(h.store.clock->activeTimers(), timers);
    h.advance(120);
    EXPECT_EQ(h.service.requests.size(), 1u);
}

}  // namespace
}  // namespace qv
