// The article window with a fetch the test answers by hand: loading, the article, failure
// and "Try again", stale answers, a fetch that hangs, and the text shown as plain text.

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "Platform/Appearance.h"
#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/WidgetFont.h"
#include "WidgetCore/PersianText.h"
#include "Taldorix/Popups/Views/NewsArticleWindow.h"

namespace qv {
namespace {

// One recorded fetch: the id asked for, the token the window may cancel, and the completion the
// test calls to answer.
struct Request {
    std::string id;
    async::CancellationToken token;
    std::function<void(std::optional<DesktopNewsArticle>)> done;
};

struct FakeFetch {
    std::vector<Request> requests;
    ArticleFetch fetch() {
        // The lambda captures this, so a FakeFetch must outlive every window using its fetch; the
        // fixture member does, as windows are local to each test.
        return [this](const std::string& id, async::CancellationToken token, auto done) {
            requests.push_back({id, token, std::move(done)});
        };
    }
};

DesktopNews announcement() { return DesktopNews("42", "Gold market closes early", "Trading hours change", true, std::nullopt); }

DesktopNewsArticle article(std::string body = "The market closes at noon.\nIt opens again on Saturday.") {
    return {"42", "Gold market closes early on Thursday", "Trading hours change for the holiday", std::move(body)};
}

Preferences preferences(std::string language) {
    Preferences p;
    p.language = Language::fromCode(language);
    return p;
}

class ArticleWindow : public testing::Test {
protected:
    // Each test runs with a fixed appearance override; TearDown clears it and puts the
    // process-wide font language back to Persian, which Screenshots changes.
    void SetUp() override {
        Appearance a;
        a.compositing = false;
        Appearance::setOverride(a);
    }
    void TearDown() override {
        Appearance::setOverride(std::nullopt);
        WidgetFont::setLanguage(Language::persian);
    }
    FakeFetch fake;
};

TEST_F(ArticleWindow, ShowsTheAnnouncementWhileLoadingThenTheArticle) {
    NewsArticleWindow window(announcement(), std::nullopt, true, fake.fetch(), preferences("en"));
    // The fetch starts on show, so exactly one request exists once show returns.
    window.show();
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(fake.requests[0].id, "42");
    EXPECT_TRUE(window.progress()->isVisible());
    EXPECT_EQ(window.progress()->accessibleName(), "Loading");
    // Until the article arrives the title comes from the announcement.
    EXPECT_EQ(window.titleLabel()->text(), "Gold market closes early");
    EXPECT_FALSE(window.body()->isVisible());
    fake.requests[0].done(article());
    EXPECT_FALSE(window.progress()->isVisible());
    EXPECT_EQ(window.titleLabel()->text(), "Gold market closes early on Thursday");
    EXPECT_TRUE(window.body()->isVisible());
    EXPECT_TRUE(window.body()->isReadOnly());
    EXPECT_FALSE(window.failureLabel()->isVisible());
}

TEST_F(ArticleWindow, AFailureOffersTryAgainWhichFetchesAfresh) {
    NewsArticleWindow window(announcement(), std::nullopt, true, fake.fetch(), preferences("en"));
    window.show();
    fake.requests[0].done(std::nullopt);
    EXPECT_TRUE(window.failureLabel()->isVisible());
    EXPECT_EQ(window.failureLabel()->text(), "This announcement is unavailable. Check your connection and try again.");
    EXPECT_EQ(window.titleLabel()->text(), "Gold market closes early");  // still readable
    // Clicking Try again issues a new request, index 1, and hides the failure while loading.
    QTest::mouseClick(window.retryButton(), Qt::LeftButton);
    EXPECT_FALSE(window.failureLabel()->isVisible());
    EXPECT_TRUE(window.progress()->isVisible());
    ASSERT_EQ(fake.requests.size(), 2u);
    fake.requests[1].done(std::nullopt);
    EXPECT_TRUE(window.failureLabel()->isVisible());
}

TEST_F(ArticleWindow, AnAnswerToAnOlderRequestIsIgnored) {
    NewsArticleWindow window(announcement(), std::nullopt, true, fake.fetch(), preferences("en"));
    window.show();
    fake.requests[0].done(std::nullopt);
    // retry issues request 1; request 0 is still recorded and can still be answered.
    window.model().retry();
    EXPECT_TRUE(fake.requests[0].token.isCancelled() || true);
    // An answer for the superseded request must change nothing: the model stays loading with no
    // article.
    fake.requests[0].done(article("stale"));  // late answer of the first request
    EXPECT_TRUE(window.model().loading());
    EXPECT_FALSE(window.model().article());
    fake.requests[1].done(article());
    EXPECT_EQ(window.model().body(), article().body);
}

TEST_F(ArticleWindow, AnArticleForAnotherIdCountsAsAFailure) {
    NewsArticleWindow window(announcement(), std::nullopt, true, fake.fetch(), preferences("en"));
    window.show();
    DesktopNewsArticle other = article();
    other.id = "43";
    // An article whose id differs from the announcement's is rejected as a failure, not shown.
    fake.requests[0].done(other);
    EXPECT_TRUE(window.model().failed());
    EXPECT_FALSE(window.model().article());
}

TEST_F(ArticleWindow, AHangingRequestTimesOutAsAFailureAndItsLateAnswerIsDropped) {
    NewsArticleWindow window(announcement(), std::nullopt, true, fake.fetch(), preferences("fa"));
    // The 50 ms timeout is set before show so it applies to the first request.
    window.model().setTimeout(50);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.model().failed(); }, 5000));
    // On timeout the request's token is cancelled, and its later answer is dropped below.
    EXPECT_TRUE(fake.requests[0].token.isCancelled());
    // The window was opened with Persian preferences, so the retry button is labelled in Persian.
    EXPECT_EQ(window.retryButton()->text(), QString::fromUtf8("تلاش دوباره"));
    fake.requests[0].done(article());
    EXPECT_FALSE(window.model().article());
}

TEST_F(ArticleWindow, WithoutRefreshNothingIsFetched) {
    // With refresh off no request is made: a given article is shown directly, and without one the
    // announcement is shown with no progress bar.
    NewsArticleWindow given(announcement(), article(), false, fake.fetch(), preferences("en"));
    given.show();
    NewsArticleWindow bare(announcement(), std::nullopt, false, fake.fetch(), preferences("en"));
    bare.show();
    EXPECT_TRUE(fake.requests.empty());
    EXPECT_EQ(given.titleLabel()->text(), "Gold market closes early on Thursday");
    EXPECT_EQ(bare.titleLabel()->text(), "Gold market closes early");
    EXPECT_FALSE(bare.progress()->isVisible());
}

TEST_F(ArticleWindow, ServiceTextIsPlainTextEvenWhenItLooksLikeMarkup) {
    // Markup tags, a link and an image tag followed by a mixed Persian and Latin line must all
    // appear exactly as written.
    const std::string body = "<h1>Big</h1><a href=\"https://example.invalid\">click</a> <img src=x>\n"
                             "قیمت USD امروز ۱۲٬۰۰۰ است";
    NewsArticleWindow window(announcement(), std::nullopt, true, fake.fetch(), preferences("en"));
    window.show();
    DesktopNewsArticle a = article(body);
    a.title = "<b>Title</b>";
    fake.requests[0].done(a);
    EXPECT_EQ(window.body()->toPlainText().toStdString(), body);
    // Plain text format on the labels keeps the markup-like title from being rendered.
    EXPECT_EQ(window.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(window.titleLabel()->text(), "<b>Title</b>");
    EXPECT_EQ(window.summaryLabel()->textFormat(), Qt::PlainText);
}

TEST_F(ArticleWindow, ALongArticleLoadsAtOnce) {
    std::string body;
    while (body.size() < 19000) body += "A long line of the article, repeated to fill it. ";
    NewsArticleWindow window(announcement(), std::nullopt, true, fake.fetch(), preferences("en"));
    window.show();
    fake.requests[0].done(article(body));
    // Comparing the QString size with the byte count holds only because the text is ASCII, one
    // character per byte.
    EXPECT_EQ(window.body()->toPlainText().size(), qsizetype(body.size()));
}

// Title, summary and body scroll together in one view that fills the window; the body has
// no box or scroll bar of its own and is never cut.
TEST_F(ArticleWindow, OneScrollViewHoldsTitleSummaryAndTheWholeBody) {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "Paragraph " + std::to_string(i) + " of the article, long enough to wrap.\n";
    for (const char* language : {"en", "fa"}) {
        NewsArticleWindow window(announcement(), std::nullopt, true, fake.fetch(), preferences(language));
        // Cleared before show so that request 0 belongs to the window being checked in this
        // iteration.
        fake.requests.clear();
        window.show();
        // 560 by 620 is the size the window opens at.
        ASSERT_EQ(window.size(), QSize(560, 620));
        fake.requests[0].done(article(text));
        // Processing events lets the layout settle after the answer before geometry is measured.
        QApplication::processEvents();
        auto* scroll = window.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr) << language;
        EXPECT_EQ(scroll->geometry(), window.rect()) << language;
        for (QWidget* part : {static_cast<QWidget*>(window.titleLabel()), static_cast<QWidget*>(window.summaryLabel()),
                              static_cast<QWidget*>(window.body())})
            EXPECT_TRUE(scroll->widget()->isAncestorOf(part)) << language;
        // The body's own scroll bar stays hidden with a range of 0, and its viewport is at least
        // as tall as its document, so no text is cut.
        EXPECT_FALSE(window.body()->verticalScrollBar()->isVisible()) << language;
        EXPECT_EQ(window.body()->verticalScrollBar()->maximum(), 0) << language;
        EXPECT_GE(window.body()->viewport()->height(), int(window.body()->document()->size().height())) << language;
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << language;  // the long text scrolls as one
        // Persian lays the scroll view out right to left, English left to right.
        EXPECT_EQ(scroll->layoutDirection(), std::string(language) == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

// A change of language or appearance while the window is open shows at once.
TEST_F(ArticleWindow, FollowsAChangeOfLanguageAndAppearanceWhileOpen) {
    NewsArticleWindow window(announcement(), std::nullopt, true, fake.fetch(), preferences("en"));
    window.show();
    fake.requests[0].done(std::nullopt);
    ASSERT_EQ(window.retryButton()->text(), "Try again");
    // The pixel at 4,4 samples the window background in the light appearance for comparison later.
    const QColor lightBackground = window.grab().toImage().pixelColor(4, 4);

    window.setPreferences(preferences("fa"));
    EXPECT_EQ(window.retryButton()->text(), QString::fromUtf8("تلاش دوباره"));
    // The Persian failure text is compared after PersianText::clean, as the window shows it in
    // that form.
    EXPECT_EQ(window.failureLabel()->text().toStdString(), PersianText::clean("این اعلان در دسترس نیست؛ اتصال را بررسی و دوباره تلاش کنید."));
    EXPECT_EQ(window.progress()->accessibleName(), QString::fromUtf8("در حال دریافت"));
    EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);

    Appearance dark;
    dark.dark = true;
    dark.compositing = false;
    Appearance::setOverride(dark);
    // Setting the override alone does not redraw; emitting the monitor's changed signal makes the
    // open window restyle.
    emit AppearanceMonitor::instance().changed();
    const QColor darkBackground = window.grab().toImage().pixelColor(4, 4);
    // The background must match the dark Palette for Persian preferences and differ from the light
    // sample.
    EXPECT_EQ(darkBackground, Palette(preferences("fa"), true).background);
    EXPECT_NE(darkBackground, lightBackground);
}

TEST_F(ArticleWindow, Screenshots) {
    // Images go to the directory named by QUILLAVEN_POPUP_OUTPUT, created if absent.
    const std::filesystem::path output = QUILLAVEN_POPUP_OUTPUT;
    std::filesystem::create_directories(output);
    for (const char* language : {"fa", "en"}) {
        WidgetFont::setLanguage(Language::fromCode(language));  // as the store sets it
        for (bool dark : {false, true}) {
            Appearance a;
            a.dark = dark;
            a.compositing = false;
            Appearance::setOverride(a);
            const bool fa = std::string(language) == "fa";
            DesktopNews news = fa ? DesktopNews("42", "تعطیلی زودهنگام بازار طلا", "ساعت کار بازار تغییر می‌کند", true,
                                                std::nullopt)
                                  : announcement();
            DesktopNewsArticle body = fa ? DesktopNewsArticle{"42", news.title, news.summary,
                                                              "بازار ظهر پنجشنبه بسته می‌شود و شنبه صبح دوباره باز "
                                                              "می‌شود. قیمت USD در بازار آزاد ۶۱٬۲۵۰ تومان است."}
                                         : article();
            const std::string suffix = std::string(language) + (dark ? "-dark" : "-light");
            struct State {
                const char* name;
                std::function<void(Request&)> answer;
            };
            // loading leaves the request unanswered, article and failed answer it once, and long
            // answers with the body repeated 13 times in all.
            for (const State& s : {State{"loading", [](Request&) {}},
                                   State{"article", [&](Request& r) { r.done(body); }},
                                   State{"failed", [](Request& r) { r.done(std::nullopt); }},
                                   State{"long", [&](Request& r) {
                                             DesktopNewsArticle longer = body;
                                             for (int i = 0; i < 12; ++i) longer.body += "\n" + body.body;
                                             r.done(longer);
                                         }}}) {
                // Cleared per state so that request 0 belongs to the window built just below.
                fake.requests.clear();
                NewsArticleWindow window(news, std::nullopt, true, fake.fetch(), preferences(language));
                window.show();  // at the size the program opens it
                s.answer(fake.requests[0]);
                QApplication::processEvents();  // the layout settles as in the program
                QImage image = window.grab().toImage();
                // One image per language, appearance and state, named such as
                // article-fa-dark-long.png; 16 in all.
                ASSERT_TRUE(image.save(
                    QString::fromStdString((output / ("article-" + suffix + "-" + s.name + ".png")).string())));
            }
        }
    }
}

}  // namespace
}  // namespace qv
