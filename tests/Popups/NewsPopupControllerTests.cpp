// The news popup on a fake desktop: one card at a time at the popup corner, attempts a
// second apart, held back by the prayer banner, never over a full-screen window; and the
// shown-ids file, written once an announcement was seen, which replaces a damaged one.

#include <gtest/gtest.h>

#include <fstream>

#include <QString>
#include <QtGlobal>

#include <sys/stat.h>

#include "Platform/Clock.h"
#include "Support/Fakes/FakeClock.h"
#include "Popups/PopupFakes.h"
#include "Taldorix/Popups/NewsPopupController.h"
#include "WidgetCore/Json.h"
#include "Support/TempFolder.h"

namespace qv::testsupport {
namespace {

// Every test drives the controller with a FakeClock, a FakeDesktop and a chime counter; news is
// declared last so the folder, clock and counter it uses already exist when it is built.
class NewsPopup : public ::testing::Test {
protected:
    NewsPopup() { news.setDesktop(desktop.make()); }

    // Titles and summaries derive from each id, so 11 becomes Title 11 and Summary 11.
    void ingest(std::vector<std::string> ids, bool hasBody = false) {
        std::vector<DesktopNews> items;
        for (const auto& id : ids) items.emplace_back(id, "Title " + id, "Summary " + id, hasBody, std::nullopt);
        news.ingest(items, clock.now());
    }
    // offset is measured from start, not from the last tick: tickAt(5) means five seconds after
    // the fixture was built.
    void tickAt(double offset, bool prayer = false) {
        clock.set(start + offset);
        news.tick(clock.now(), preferences, prayer);
    }
    std::shared_ptr<NewsCard> card() { return FakePanel<NewsPanel, NewsCard>::lastCard(); }

    TempFolder folder;
    FakeClock clock;
    Instant start = clock.now();
    Preferences preferences;
    FakeDesktop desktop;
    int chimes = 0;
    NewsPopupController news{folder.path() / "news-seen.json", [this] { return clock.now(); }, [this] { ++chimes; }};
};

TEST_F(NewsPopup, ShowsAtThePopupCornerAsLargeAsAThreeRowPriceCard) {
    struct Case {
        std::string id, position;
        bool compact;
        double y;
    };
    // The expected frames put the card 16 from the right edge, at y 46 when on top and at 800 - 16
    // - 216 = 568 when at the bottom.
    for (const Case& c : {Case{"1", "top-right", false, 46}, Case{"2", "bottom-right", true, 800 - 16 - 216}}) {
        preferences.popupPosition = c.position;
        preferences.compact = c.compact;
        // Dismissing first keeps the previous case's card from holding the new one back.
        news.dismiss();
        ingest({c.id});
        // Advances two seconds past the current time, whatever the earlier cases left it at.
        tickAt(clock.now() - start + 2);
        const double w = PricePopup::size(3, c.compact).width;
        ASSERT_TRUE(desktop.news->frame) << c.position;
        EXPECT_EQ(*desktop.news->frame, (CardBounds{1280 - 16 - w, c.y, w, 216})) << c.position;
        EXPECT_TRUE(desktop.news->front);
        EXPECT_EQ(desktop.news->opacity, 1);
    }
}

TEST_F(NewsPopup, TwoAnnouncementsFollowEachOtherEachWithItsChime) {
    ingest({"11", "12"});
    tickAt(0);
    EXPECT_EQ(card()->news.id, "11");
    // At 5.2 s the first card is fading out; by 5.36 it is gone and by 5.4 the second is in front.
    tickAt(5.2);
    EXPECT_GT(desktop.news->opacity, 0);
    EXPECT_LT(desktop.news->opacity, 1);
    tickAt(5.36);
    EXPECT_FALSE(desktop.news->front);
    tickAt(5.4);
    EXPECT_TRUE(desktop.news->front);
    EXPECT_EQ(card()->news.id, "12");
    EXPECT_EQ(chimes, 2);
}

TEST_F(NewsPopup, ThePrayerBannerHoldsACardBackAndItReturnsInFullWithoutASecondChime) {
    ingest({"11"});
    tickAt(0);
    tickAt(3, true);  // the banner shows
    // While the banner shows, the card leaves the front but stays current, ready to return.
    EXPECT_FALSE(desktop.news->front);
    EXPECT_FALSE(news.shown());
    ASSERT_TRUE(news.current());
    tickAt(8.7, true);
    tickAt(9);  // the banner has gone
    EXPECT_TRUE(desktop.news->front);
    EXPECT_EQ(card()->news.id, "11");
    tickAt(13.9);
    // The card came back at 9 s, so at 13.9 it is still fully opaque: its time restarted rather
    // than continuing from 0.
    EXPECT_EQ(desktop.news->opacity, 1);  // a full 5 s again
    EXPECT_EQ(chimes, 1);
}

TEST_F(NewsPopup, AHeldBackAnnouncementThatExpiresMeanwhileIsDropped) {
    // The announcement expires 10 s after start.
    news.ingest({DesktopNews("21", "Title", "Summary", false, std::int64_t(start.unix() + 10))}, clock.now());
    tickAt(0);
    tickAt(1, true);
    // At 12 s, when the banner is gone, the expiry has passed, so the held-back card is dropped
    // rather than shown.
    tickAt(12);
    EXPECT_FALSE(news.current());
    EXPECT_FALSE(desktop.news->front);
}

TEST_F(NewsPopup, WaitsInTheQueueWhileAFullScreenWindowIsInFrontAndTriesOnceASecond) {
    int probes = 0;
    auto d = desktop.make();
    d->frontmostIsFullscreen = [&](const PopupScreen&) {
        ++probes;
        return desktop.fullscreen;
    };
    news.setDesktop(d);
    desktop.fullscreen = true;
    ingest({"11"});
    // Ticks every 0.04 s up to 2.9 s, yet the full-screen check may run only once a second.
    for (double t = 0; t < 2.9; t += 0.04) tickAt(t);
    EXPECT_EQ(probes, 3);  // at 0, 1 and 2 s
    EXPECT_TRUE(news.queue().hasPending());
    EXPECT_EQ(chimes, 0);
    desktop.fullscreen = false;
    tickAt(3);
    EXPECT_TRUE(desktop.news->front);
    // A full-screen window appearing after the card is shown does not remove it.
    desktop.fullscreen = true;  // a card on screen stays
    tickAt(4);
    EXPECT_TRUE(desktop.news->front);
}

TEST_F(NewsPopup, AnEmptyQueueDoesNotEvenLookForAScreen) {
    int lookups = 0;
    auto d = desktop.make();
    d->popupScreen = [&]() -> std::optional<PopupScreen> {
        ++lookups;
        return leftScreen();
    };
    news.setDesktop(d);
    // With nothing queued, neither tick may ask for the popup screen.
    tickAt(0);
    tickAt(2);
    EXPECT_EQ(lookups, 0);
}

TEST_F(NewsPopup, ALanguageChangeRedrawsTheOpenCardWithoutRestartingIt) {
    ingest({"11"});
    tickAt(0);
    // contents counts how often the card's contents were drawn.
    EXPECT_EQ(desktop.news->contents, 1);
    tickAt(1);
    EXPECT_EQ(desktop.news->contents, 1);
    preferences.language = Language::english;
    tickAt(2);
    EXPECT_EQ(desktop.news->contents, 2);
    EXPECT_EQ(card()->preferences.language, Language::english);
    // The redraw at 2 s did not restart the card: it still starts fading after 5 s counted from 0.
    tickAt(5.1);
    EXPECT_LT(desktop.news->opacity, 1);
}

TEST_F(NewsPopup, CloseAndContinueEndTheCardAndContinueOpensTheArticle) {
    ingest({"11", "12"}, true);
    tickAt(0);
    // Continue opens the article for 11 and ends the card at once.
    card()->onContinue();
    EXPECT_EQ(desktop.articles, std::vector<std::string>{"11"});
    EXPECT_FALSE(desktop.news->front);
    tickAt(1);
    card()->onClose();
    EXPECT_FALSE(news.current());
    // Both ids were shown already, so ingesting them again queues nothing.
    ingest({"11", "12"}, true);  // both shown already: nothing comes back
    tickAt(3);
    EXPECT_FALSE(news.shown());
}

// The shown-ids file.

TEST_F(NewsPopup, ARestartDoesNotShowWhatWasShownBefore) {
    ingest({"11"});
    tickAt(0);
    tickAt(5);
    // A second controller on the same file stands for a restart; restore loads the ids saved by
    // the first.
    NewsPopupController again(folder.path() / "news-seen.json", [this] { return clock.now(); }, [] {});
    again.restore();
    again.ingest({DesktopNews("11", "T", "S", false, std::nullopt)}, clock.now());
    EXPECT_FALSE(again.queue().hasPending());
}

// Whether an announcement had the chance to be read decides whether it is remembered: a
// card cut short before its time (the program quit) shows again after a restart.
TEST(NewsSeenFile, AnAnnouncementIsRememberedOnlyOnceItWasSeen) {
    using Card = FakePanel<NewsPanel, NewsCard>;
    struct Case {
        const char* name;
        // Each end runs one second after the card showed; tickAfter(4) therefore reaches its full
        // five seconds, while tickAfter(3.9) leaves it on screen.
        std::function<void(NewsPopupController&, FakeClock&)> end;  // one second after it showed
        bool remembered;
    };
    const auto tickAfter = [](double seconds) {
        return [seconds](NewsPopupController& news, FakeClock& clock) {
            clock.set(clock.now() + seconds);
            news.tick(clock.now(), Preferences(), false);
        };
    };
    const Case cases[] = {
        {"shown for its full time", tickAfter(4), true},
        {"closed by the user", [](auto&, auto&) { Card::lastCard()->onClose(); }, true},
        {"its article opened", [](auto&, auto&) { Card::lastCard()->onContinue(); }, true},
        {"still on screen", tickAfter(3.9), false},
        {"cut short by a shutdown", [](NewsPopupController& news, FakeClock&) { news.dismiss(); }, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const auto file = folder.path() / "news-seen.json";
        FakeClock clock;
        FakeDesktop desktop;
        NewsPopupController news(file, [&] { return clock.now(); }, [] {});
        news.setDesktop(desktop.make());
        news.ingest({DesktopNews("11", "T", "S", true, std::nullopt)}, clock.now());
        news.tick(clock.now(), Preferences(), false);
        ASSERT_TRUE(news.shown()) << c.name;
        clock.set(clock.now() + 1);
        news.tick(clock.now(), Preferences(), false);
        // One second in, the card is still within its time, so nothing is saved yet.
        EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
        c.end(news, clock);
        if (c.remembered) {
            EXPECT_EQ(json::parse(slurp(file)), json::parse(R"({"seen":["11"]})")) << c.name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
        }
        // A new controller reads the file back: only an announcement that was not remembered is
        // queued again.
        NewsPopupController again(file, [&] { return clock.now(); }, [] {});
        again.restore();
        again.ingest({DesktopNews("11", "T", "S", true, std::nullopt)}, clock.now());
        EXPECT_EQ(again.queue().hasPending(), !c.remembered) << c.name;
    }
}

namespace {
// Qt's message handler is a plain function, so a global pointer carries the log; it is set only
// while a case runs.
std::vector<std::string>* capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (capturedLog) capturedLog->push_back(text.toStdString());
}
}  // namespace

// A file that cannot be read is ignored at start; the next seen announcement replaces it,
// so the user's history is whole again from then on. A link is replaced, never written
// through; what cannot be replaced is logged with the real reason.
TEST(NewsSeenFile, AnUnreadableFileIsIgnoredAndReplacedByTheNextSeenAnnouncement) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        bool replaced;
        const char* reason;  // in the log line when it is not replaced
    };
    // Valid JSON followed by 70000 spaces, so only its size sets it apart from a good file.
    const std::string big(70000, ' ');
    const Case cases[] = {
        {"damaged", [](auto& p) { std::ofstream(p) << R"({"seen": [1, )"; }, true, ""},
        {"not a queue", [](auto& p) { std::ofstream(p) << R"({"seen": "11"})"; }, true, ""},
        {"too large", [&](auto& p) { std::ofstream(p) << R"({"seen": ["11"]})" << big; }, true, ""},
        {"a link", [](auto& p) {
             std::ofstream(p.string() + ".target") << R"({"seen": ["9"]})";
             std::filesystem::create_symlink(p.string() + ".target", p);
         }, true, ""},
        {"a folder", [](auto& p) { std::filesystem::create_directory(p); }, false, "Is a directory"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const auto file = folder.path() / "news-seen.json";
        c.make(file);
        std::vector<std::string> log;
        capturedLog = &log;
        // The previous handler is kept so it can be put back once the controller's messages are
        // captured.
        const auto previous = qInstallMessageHandler(captureLog);
        FakeClock clock;
        NewsPopupController news(file, [&] { return clock.now(); }, [] {});
        news.restore();
        // Every case starts with nothing seen, including the link whose target holds a valid list,
        // so the link is not followed.
        EXPECT_TRUE(news.queue().seen().empty()) << c.name;
        news.ingest({DesktopNews("11", "T", "S", false, std::nullopt)}, clock.now());
        news.tick(clock.now(), Preferences(), false);
        EXPECT_TRUE(news.shown()) << c.name;  // shown all the same
        clock.set(clock.now() + 5);
        news.tick(clock.now(), Preferences(), false);
        // Restored before any assertion so a failing check cannot leave the handler installed.
        qInstallMessageHandler(previous);
        capturedLog = nullptr;
        EXPECT_EQ(news.queue().seen(), std::vector<std::string>{"11"}) << c.name;
        std::string saveLine;
        for (const auto& line : log)
            if (line.find("could not be saved") != std::string::npos) saveLine = line;
        if (c.replaced) {
            // symlink_status inspects the path itself, so a link still in place would fail this
            // check.
            ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) << c.name;
            EXPECT_EQ(json::parse(slurp(file)), json::parse(R"({"seen":["11"]})")) << c.name;
            EXPECT_EQ(saveLine, "") << c.name;
        } else {
            EXPECT_NE(saveLine.find(c.reason), std::string::npos) << c.name << ": " << saveLine;
            // A folder in place of the file must be reported with the real reason, not with a
            // generic permission error.
            EXPECT_EQ(saveLine.find("Permission denied"), std::string::npos) << c.name << ": " << saveLine;
        }
        if (std::string(c.name) == "a link") {
            // The link was replaced, not written through: its target keeps its earlier list.
            EXPECT_EQ(slurp(file.string() + ".target"), R"({"seen": ["9"]})");
        }
    }
}

TEST(NewsSeenFile, AMissingFileIsWrittenOwnerOnly) {
    TempFolder folder;
    const auto file = folder.path() / "news-seen.json";
    FakeClock clock;
    NewsPopupController news(file, [&] { return clock.now(); }, [] {});
    news.restore();
    news.ingest({DesktopNews("11", "T", "S", false, std::nullopt)}, clock.now());
    news.tick(clock.now(), Preferences(), false);
    clock.set(clock.now() + 5);
    news.tick(clock.now(), Preferences(), false);
    EXPECT_EQ(json::parse(slurp(file)), json::parse(R"({"seen":["11"]})"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Only the permission bits are compared: read and write for the owner and nothing for anyone
    // else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace qv::testsupport
