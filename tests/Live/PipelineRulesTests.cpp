/*
 * Checks the live pipeline's static retry and catalog rules without running a pipeline. The waits
 * helper replays a run of failures through failureDelay, sleepSeconds and nextBackoff, in the
 * order each attempt uses them, so every case lists the whole seconds slept. The catalog test
 * checks how mergeCatalog folds an update into the current list.
 */
#include <gmock/gmock.h>

#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Store/LivePipeline.h"
#include "WidgetCore/Asset.h"

using qv::Asset;
using qv::LivePipeline;
using qv::market::APIError;
using qv::market::ClientError;

namespace {

// The waits of a run of failed attempts, each failing with the given error (or none).
std::vector<int> waits(const std::vector<std::exception_ptr>& failures) {
    std::vector<int> slept;
    double backoff = LivePipeline::firstBackoff;
    for (const auto& failure : failures) {
        const double delay = LivePipeline::failureDelay(backoff, failure);
        slept.push_back(LivePipeline::sleepSeconds(delay));
        // The next back-off grows from the delay actually used, clamped to one second through
        // longestWait, so a long service wait carries into later plain failures: after a 120 s
        // Retry-After, the plain ones still wait 120.
        backoff = LivePipeline::nextBackoff(std::clamp(delay, 1.0, LivePipeline::longestWait));
    }
    return slept;
}

// A 429 refusal carrying the given Retry-After seconds; plain() fails with no wait of its own.
std::exception_ptr limited(double retryAfter) { return std::make_exception_ptr(APIError(429, "/ws-ticket", retryAfter)); }
std::exception_ptr plain() { return std::make_exception_ptr(ClientError::response()); }

Asset asset(const std::string& id, const std::string& nameEN) { return Asset{id, "نام", nameEN, "تومان", "toman", "currency"}; }

}  // namespace

TEST(PipelineRules, BackOffDoublesToAMinuteAndKeepsLongerServiceWaits) {
    struct Case {
        const char* name;
        std::vector<std::exception_ptr> failures;
        std::vector<int> expected;
    } cases[] = {
        {"plain failures", std::vector<std::exception_ptr>(9, plain()), {1, 2, 4, 8, 16, 32, 60, 60, 60}},
        {"retry-after 120 is kept", {limited(120), plain(), plain()}, {120, 120, 120}},
        {"retry-after 0 waits the back-off", {plain(), limited(0), plain()}, {1, 2, 4}},
        {"retry-after shorter than the back-off", {plain(), plain(), limited(3)}, {1, 2, 4}},
        {"fractions are cut", {limited(2.9), plain()}, {2, 5}},
        {"a wait is never under a second", {limited(0.2)}, {1}},
        {"the longest wait", {limited(3600), plain()}, {3600, 3600}},
    };
    // Worked case: limited(2.9) is longer than the first back-off, so 2.9 is used and cut to 2;
    // the back-off then doubles 2.9 to 5.8, which the plain failure sleeps as 5.
    for (const auto& c : cases) EXPECT_EQ(waits(c.failures), c.expected) << c.name;
}

TEST(PipelineRules, SleepsAreClampedAndWhole) {
    EXPECT_EQ(LivePipeline::sleepSeconds(0), 1);
    EXPECT_EQ(LivePipeline::sleepSeconds(-5), 1);
    EXPECT_EQ(LivePipeline::sleepSeconds(59.99), 59);
    EXPECT_EQ(LivePipeline::sleepSeconds(7200), 3600);
    EXPECT_EQ(LivePipeline::sleepSeconds(std::numeric_limits<double>::quiet_NaN()), 1);
}

TEST(PipelineRules, CatalogMergeReplacesInPlaceAppendsAndRefusesOddSizes) {
    const std::vector<Asset> current = {asset("usd-irt", "Dollar"), asset("eur-irt", "Euro"), asset("aed-irt", "Dirham")};

    // Known ids replace their entries where they stand, whatever the update's order; unknown ids
    // are appended in update order.
    auto merged = LivePipeline::mergeCatalog(current, {asset("eur-irt", "Euro (new)"), asset("zzz-1", "New one"),
                                                       asset("usd-irt", "US Dollar")});
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].nameEN, "US Dollar");
    EXPECT_EQ(merged[1].nameEN, "Euro (new)");
    EXPECT_EQ(merged[2].nameEN, "Dirham");
    EXPECT_EQ(merged[3].id, "zzz-1");

    EXPECT_EQ(LivePipeline::mergeCatalog(current, {}), current);
    // An update of 101 assets is refused whole and the current list comes back unchanged; 100 are
    // taken, giving 3 + 100 = 103.
    std::vector<Asset> tooMany;
    for (int i = 0; i < 101; ++i) tooMany.push_back(asset("x-" + std::to_string(i), "X"));
    EXPECT_EQ(LivePipeline::mergeCatalog(current, tooMany), current);
    tooMany.pop_back();
    EXPECT_EQ(LivePipeline::mergeCatalog(current, tooMany).size(), 103u);
}
