// The article window against the local market service: the article of an announcement the
// service lists, a failure when the service answers with an error, and "Try again".

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTextEdit>

#include "Market/TestSupport.h"
#include "Platform/Appearance.h"
#include "Taldorix/Popups/Views/NewsArticleWindow.h"

namespace qv {
namespace {

TEST(ArticleFromMarketSim, ShowsTheServicesArticleAndAFailureTheUserCanRetry) {
    // The simulator is shared by the whole process, so it is reset to clear faults and state left
    // by other tests.
    auto& sim = test::MarketSim::shared();
    sim.reset();
    testsupport::TempFolder home;
    auto api = std::make_unique<market::MarketAPI>(sim.options(home.path() / "Taldorix"));
    const auto listed = test::run(api->announcements());
    std::optional<DesktopNews> item;
    // The last announcement that has a body and is still valid now wins, as each match overwrites
    // item.
    for (const auto& news : listed.items)
        if (news.hasBody && news.valid(now())) item = news;
    ASSERT_TRUE(item);
    // The expected article comes straight from the API, so the window is checked against what the
    // service really serves.
    const DesktopNewsArticle expected = test::run(api->announcement(item->id));

    NewsArticleWindow window(*item, std::nullopt, true, marketArticleFetch([&] { return api.get(); }), Preferences());
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.model().loading(); }, 20000));
    EXPECT_FALSE(window.model().failed());
    EXPECT_EQ(window.body()->toPlainText().toStdString(), expected.body);
    EXPECT_EQ(window.titleLabel()->text().toStdString(), expected.title);

    json::Json faults;
    // One 500 answer on the announcement path, used up after a single request: the first retry
    // fails and the next one succeeds.
    faults["rules"] = json::Json::array({{{"path", "/announcement"}, {"status", 500}, {"times", 1}}});
    sim.setFaults(faults);
    window.model().retry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.model().loading(); }, 20000));
    EXPECT_TRUE(window.model().failed());
    EXPECT_TRUE(window.failureLabel()->isVisible());
    // A failed retry keeps the article already shown rather than clearing it.
    EXPECT_EQ(window.body()->toPlainText().toStdString(), expected.body);  // the earlier article stays

    window.model().retry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.model().loading(); }, 20000));
    EXPECT_FALSE(window.model().failed());
}

TEST(ArticleFromMarketSim, WithoutAMarketClientTheFetchFails) {
    // A provider that yields no client makes the fetch fail at once, so right after show the model
    // is failed and no longer loading, with no wait needed.
    NewsArticleWindow window(DesktopNews("7", "Title", "Summary", true, std::nullopt), std::nullopt, true,
                             marketArticleFetch([] { return nullptr; }), Preferences());
    window.show();
    EXPECT_TRUE(window.model().failed());
    EXPECT_FALSE(window.model().loading());
}

}  // namespace
}  // namespace qv
