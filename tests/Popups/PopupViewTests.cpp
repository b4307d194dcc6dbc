// The cards' looks as tables, a few pixels, and screenshots for people to look at
// (build/tests/Popups/popups/*.png): each popup and the article window in Persian and
// English, light and dark.

#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include "Platform/Appearance.h"
#include "Support/Fakes/FakeClock.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Popups/Views/NewsArticleWindow.h"
#include "Taldorix/Popups/Views/NewsPopupView.h"
#include "Taldorix/Popups/Views/PopupWindow.h"
#include "Taldorix/Popups/Views/PrayerPopupView.h"
#include "Taldorix/Popups/Views/PricePopupView.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/Resources.h"

namespace qv {
namespace {

// Screenshots go under this compile-time path, one PNG per name.
const std::filesystem::path kOutput = QUILLAVEN_POPUP_OUTPUT;

// Renders at device pixel ratio 2 into an image twice the widget's logical size, on a transparent
// fill so pixels outside the card stay clear; ASSERT_TRUE here returns only from save, and the
// calling test goes on.
void save(QWidget& widget, const std::string& name) {
    std::filesystem::create_directories(kOutput);
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    ASSERT_TRUE(image.save(QString::fromStdString((kOutput / (name + ".png")).string())));
}

// Compositing is always off, and the override is process-wide until TearDown resets it to nullopt.
void appearance(bool dark, bool reduceMotion = false) {
    Appearance a;
    a.dark = dark;
    a.reduceMotion = reduceMotion;
    a.compositing = false;
    Appearance::setOverride(a);
}

class PopupViews : public testing::Test {
protected:
    void SetUp() override { appearance(false); }
    // Tests switch WidgetFont's language globally, so it is put back to Persian after each one.
    void TearDown() override {
        Appearance::setOverride(std::nullopt);
        WidgetFont::setLanguage(Language::persian);
    }

    // Six quotes, each with an id, a price, a direction sign and an earlier price: row 0 rises and
    // row 1 falls, and the last id is not in the catalogue. Recording at clock.now() starts the
    // move, and the card's time lambda captures this, so later clock.advance calls drive the look.
    PriceCard priceCard(std::string language, bool animated = true) {
        Preferences p;
        p.language = Language::fromCode(language);
        p.popupAnimation = animated;
        PricePopup popup;
        popup.animated = animated;
        std::vector<PopupQuote> quotes = {{"usd-irt", 61250, 1, 60900},   {"eur-irt", 66400, -1, 66900},
                                          {"gold-18k", 4350000, 1, 4300000}, {"btc-usd", 97210.5, -1, 98000},
                                          {"coin-emami", 52800000, 1, 52100000}, {"no-such-asset", 12.5, 1, 12}};
        popup.record(quotes, clock.now());
        return PriceCard{popup.quotes(), p, popup, [this] { return clock.now(); }, {}};
    }

    FakeClock clock;
};

// One rising row traced over time: at 0.1 s it is still plain, at 0.7 s it is counting up in the
// positive tint but not yet bold, and at 2.0 s it has settled bold.
TEST_F(PopupViews, PriceRowsCountUpWithTheArrowOfTheMoveThenSettleBold) {
    PriceCard card = priceCard("en");
    const Palette palette(card.preferences, false);
    struct Case {
        double at;
        bool bold;
        int tinted;  // +1 positive, -1 negative, 0 foreground
    };
    for (const Case& c : {Case{0.1, false, 0}, Case{0.7, false, 1}, Case{2.0, true, 1}}) {
        const PricePopupLook look = pricePopupLook(card, palette, false, clock.now() + c.at);
        const PriceRowLook& usd = look.rows[0];
        EXPECT_EQ(usd.bold, c.bold) << c.at;
        EXPECT_EQ(usd.tint, c.tinted > 0 ? palette.positive : palette.foreground) << c.at;
        EXPECT_TRUE(usd.arrowUp);
        EXPECT_FALSE(look.rows[1].arrowUp);
        // While counting, the drawn price is an intermediate value and differs from the accessible
        // one; by 2.0 s they match, and 1.25 only has to lie between 0.7 and 2.0.
        if (c.at < 1.25) EXPECT_NE(usd.price, usd.accessiblePrice) << c.at;
        else EXPECT_EQ(usd.price, usd.accessiblePrice) << c.at;
    }
    EXPECT_EQ(pricePopupLook(card, palette, false, clock.now()).title, "Price update");
}

TEST_F(PopupViews, PriceRowsAreStaticUnderReducedMotionOrWithoutTheAnimation) {
    for (const bool reduce : {true, false}) {
        // With reduce true the card is animated but reduced motion is passed to the look; with
        // reduce false neither is set and the animation is off. Either way, 0.5 s in, which would
        // be mid count-up, the rows must already be final.
        PriceCard card = priceCard("fa", reduce);  // reduced motion, or the animation off
        const Palette palette(card.preferences, false);
        const PricePopupLook look = pricePopupLook(card, palette, reduce, clock.now() + 0.5);
        for (const auto& row : look.rows) {
            EXPECT_TRUE(row.bold);
            EXPECT_EQ(row.price, row.accessiblePrice);
            EXPECT_EQ(row.scale, 1);
        }
        EXPECT_EQ(look.rows[0].tint, palette.positive);
        EXPECT_EQ(look.rows[1].tint, palette.negative);
        EXPECT_FALSE(pricePopupAnimating(card, reduce, clock.now()));
    }
}

TEST_F(PopupViews, APriceRowOfAnUnknownAssetShowsItsIdWithoutAUnitAndColoursCanBeOff) {
    PriceCard card = priceCard("fa", false);
    // With movement colours off every row takes the foreground tint, though the quotes rise and
    // fall.
    card.preferences.movementColors = false;
    const Palette palette(card.preferences, false);
    const PricePopupLook look = pricePopupLook(card, palette, false, clock.now());
    EXPECT_EQ(look.rows[5].name, "no-such-asset");
    EXPECT_TRUE(look.rows[5].unit.isEmpty());
    for (const auto& row : look.rows) EXPECT_EQ(row.tint, palette.foreground);
    EXPECT_TRUE(look.rightToLeft);
    EXPECT_EQ(look.title, QString::fromStdString(PersianText::clean("تغییر نرخ")));
    EXPECT_EQ(look.tooltip, QString::fromStdString(PersianText::clean("تغییرات در یک نگاه")));
}

// At record time the row is moving; after 1 s it is still counting, and after 2 s the count-up and
// bounce are done and the timer stops. qWait gives the view's timer time to fire and read the
// advanced clock.
TEST_F(PopupViews, ThePriceCardsTimerRunsOnlyWhileARowMoves) {
    PricePopupView view(priceCard("en"));
    view.resize(280, 6 * 52 + 60);
    EXPECT_TRUE(view.animating());
    clock.advance(1.0);
    QTest::qWait(60);
    EXPECT_TRUE(view.animating());
    clock.advance(1.0);  // counted and bounced
    QTest::qWait(60);
    EXPECT_FALSE(view.animating());
    PricePopupView still(priceCard("en", false));
    EXPECT_FALSE(still.animating());
}

// Records the regions the view repaints on screen.
class PaintRegions : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// Reference image: the whole card painted in one pass at the same size and pixel ratio as the
// screen image.
QImage drawnDirectly(const PricePopupView& view) {
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paintCardDirectly(painter);
    return image;
}

// For each language, the test keeps an image of what the screen would show. The card is rendered
// once, then on each frame only the repainted region is erased and rendered again in place. After
// every frame that image must equal a full direct paint, and the header must never be repainted.
TEST_F(PopupViews, FrameAfterFrameTheCardRepaintsOnlyWhatMovedAndLooksAsIfDrawnFromScratch) {
    for (const char* language : {"fa", "en"}) {
        SCOPED_TRACE(language);
        WidgetFont::setLanguage(Language::fromCode(language));
        const Instant start = clock.now();
        const PriceCard card = priceCard(language);
        PricePopupView view(card);
        view.resize(int(PricePopup::size(6, false).width), 6 * 52 + 60);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        PaintRegions regions;
        view.installEventFilter(&regions);
        // What the screen shows: the whole card once, then each frame's repainted rows over it.
        QImage screen(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        screen.setDevicePixelRatio(2);
        screen.fill(Qt::transparent);
        view.render(&screen, QPoint(), QRegion(), QWidget::DrawChildren);
        // The header strip runs from the top down to 8 px above the first row.
        const QRect header(0, 0, view.width(), int(view.rowRect(0).top()) - 8);
        // Frames 1/30 s apart through the count-up (from 0.25 s), the bounce and beyond. The
        // table names frames that must repaint and frames that must not.
        struct Point {
            int frame;
            bool repainted;
        };
        // Frames are 1/30 s apart: frame 7 is 0.233 s, before the count-up starts at 0.25 s, and
        // frame 8 at 0.267 s is the first repaint. Frame 55 at 1.833 s is the last repaint, and
        // from frame 56 at 1.867 s the card is still.
        const std::vector<Point> points{{1, false}, {7, false}, {8, true},   {30, true},
                                        {43, true}, {55, true}, {56, false}, {75, false}};
        std::size_t next = 0;
        for (int frame = 1; frame <= 75; ++frame) {
            SCOPED_TRACE(frame);
            // Set from start rather than advanced, so the frame times do not drift.
            clock.set(start + frame / 30.0);
            regions.painted = QRegion();
            view.frame();
            // Delivers the paint events the frame scheduled, so the filter sees them before the
            // check.
            QApplication::processEvents();
            EXPECT_FALSE(regions.painted.intersects(header));
            if (!regions.painted.isEmpty()) {
                QPainter clear(&screen);
                // Clear mode erases the old pixels, so transparent parts of the new render are not
                // blended over stale ones.
                clear.setCompositionMode(QPainter::CompositionMode_Clear);
                for (const QRect& r : regions.painted) clear.fillRect(r, Qt::transparent);
                clear.end();
                // The region is rendered at its own bounding top-left, so its pixels land where
                // the screen would show them.
                view.render(&screen, regions.painted.boundingRect().topLeft(), regions.painted, QWidget::DrawChildren);
            }
            const QImage direct = drawnDirectly(view);
            // ASSERT ends the test at the first differing frame, since every later frame builds on
            // this image.
            ASSERT_TRUE(screen == direct);
            // Only the listed frames get the repaint check and the comparison with a second view.
            if (next == points.size() || points[next].frame != frame) continue;
            EXPECT_EQ(!regions.painted.isEmpty(), points[next++].repainted);
            // The next card of the same rows shares the still layer, and draws the same.
            PricePopupView again(card);
            again.resize(view.size());
            QImage cached(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
            cached.setDevicePixelRatio(2);
            cached.fill(Qt::transparent);
            QPainter painter(&cached);
            again.paintCard(painter);
            painter.end();
            EXPECT_TRUE(cached == direct);
        }
        EXPECT_FALSE(view.animating());
        // Put back so the next language's card records its quotes at the same start time.
        clock.set(start);
    }
}

TEST_F(PopupViews, APriceRowClickGoesToItsAction) {
    PriceCard card = priceCard("en", false);
    std::vector<std::string> clicked;
    card.onQuote = [&](const std::string& id) { clicked.push_back(id); };
    PricePopupView view(card);
    view.resize(280, 6 * 52 + 60);
    // Animation is off, so the rows are static; row 2 is the third quote, and a click at its
    // centre must report that id alone.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.rowRect(2).center().toPoint());
    EXPECT_EQ(clicked, std::vector<std::string>{"gold-18k"});
}

// Linear search of the catalogue, which throws when an id is absent, so a case with a wrong id
// fails instead of comparing against an empty unit.
const Asset& catalogAsset(const std::string& id) {
    for (const Asset& a : Resources::catalog())
        if (a.id == id) return a;
    throw std::runtime_error("no asset " + id);
}

// Tether's row carries its toman price, as its widget card does: its unit is the card's
// unit, never the dollar of its catalogue entry.
TEST_F(PopupViews, APriceRowShowsTheUnitOfItsCardValue) {
    struct Case {
        const char* language;
        const char* id;
        double price;
        std::string unit;
    };
    // The first two cases expect the toman unit written out in each language, and the other two
    // expect the catalogue's short unit in the case's language.
    const Case cases[] = {
        {"en", "tether", 94429, "toman"},
        {"fa", "tether", 94068, PersianText::clean("تومان")},
        {"en", "usd-irt", 61250, catalogAsset("usd-irt").shortUnit(Language::english)},
        {"fa", "bitcoin", 97210.5, catalogAsset("bitcoin").shortUnit(Language::persian)},
    };
    for (const Case& c : cases) {
        WidgetFont::setLanguage(Language::fromCode(c.language));
        Preferences p;
        p.language = Language::fromCode(c.language);
        p.popupAnimation = false;
        PricePopup popup;
        popup.animated = false;
        // The case's quote is row 0 and rises by 100, and a second fixed quote gives the card two
        // rows.
        popup.record({{c.id, c.price, 1, c.price - 100}, {"usd-irt", 61250, 1, 60900}}, clock.now());
        const PriceCard card{popup.quotes(), p, popup, [this] { return clock.now(); }, {}};
        const Palette palette(p, false);
        const PricePopupLook look = pricePopupLook(card, palette, false, clock.now());
        EXPECT_EQ(look.rows[0].unit.toStdString(), c.unit) << c.language << " " << c.id;
        // The unit must also reach the accessible name, not only the drawn row.
        EXPECT_TRUE(look.accessibleName.contains(QString::fromStdString(c.unit))) << c.language << " " << c.id;
        // Screenshots are taken only for the first id's cases, light and dark, with the card two
        // rows high.
        if (std::string(c.id) == "tether") {
            for (bool dark : {false, true}) {
                appearance(dark);
                PricePopupView view(card);
                view.resize(int(PricePopup::size(2, false).width), 2 * 52 + 60);
                save(view, std::string("price-tether-") + c.language + (dark ? "-dark" : "-light"));
            }
        }
    }
}

TEST_F(PopupViews, PriceCardScreenshots) {
    for (const char* language : {"fa", "en"}) {
        WidgetFont::setLanguage(Language::fromCode(language));  // as the store sets it
        for (bool dark : {false, true}) {
            appearance(dark);
            PricePopupView view(priceCard(language));
            view.resize(int(PricePopup::size(6, false).width), 6 * 52 + 60);
            // The view was built before this advance, so at 0.75 s it is mid count-up, and 2 s
            // more settles it. Setting the clock back 2.75 s gives the next card the same start
            // time.
            clock.advance(0.75);  // counting up
            const std::string name = std::string("price-") + language + (dark ? "-dark" : "-light");
            save(view, name + "-counting");
            clock.advance(2);
            save(view, name);
            clock.set(clock.now() - 2.75);
        }
    }
}

// The id is fixed, and hasBody decides whether a full text exists; the callbacks are left empty.
NewsCard newsCard(std::string language, bool hasBody, std::string title = "Gold market closes early on Thursday",
                  std::string summary = "Trading hours change for the holiday: the market closes at noon and "
                                        "opens again on Saturday morning.") {
    Preferences p;
    p.language = Language::fromCode(language);
    return NewsCard{DesktopNews("42", std::move(title), std::move(summary), hasBody, std::nullopt), p, {}, {}};
}

// Only a card with a body gets a continue button, and each button click reaches its own callback
// exactly once.
TEST_F(PopupViews, TheNewsCardHasContinueOnlyWithAFullText) {
    int closed = 0, continued = 0;
    NewsCard card = newsCard("en", true);
    card.onClose = [&] { ++closed; };
    card.onContinue = [&] { ++continued; };
    NewsPopupView view(card);
    view.resize(280, 216);
    ASSERT_TRUE(view.continueButton());
    EXPECT_EQ(view.continueButton()->accessibleName(), "Continue; read the full news");
    EXPECT_EQ(view.closeButton()->accessibleName(), "Close notification");
    view.continueButton()->click();
    view.closeButton()->click();
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(closed, 1);
    NewsPopupView none(newsCard("fa", false));
    EXPECT_EQ(none.continueButton(), nullptr);
    EXPECT_EQ(none.look().header, QString::fromStdString(PersianText::clean("خبر Quillaven")));
}

TEST_F(PopupViews, TheNewsCardPlacesTheCloseButtonByTheLanguage) {
    NewsPopupView fa(newsCard("fa", true));
    fa.resize(280, 216);
    NewsPopupView en(newsCard("en", true));
    en.resize(280, 216);
    // Showing the views makes Qt lay out their buttons. The right-to-left card puts close left of
    // the 140 px middle of its 280 px width, and the English card puts it right of it.
    fa.show();
    en.show();
    EXPECT_LT(fa.closeButton()->geometry().center().x(), 140);
    EXPECT_GT(en.closeButton()->geometry().center().x(), 140);
}

TEST_F(PopupViews, AnnouncementTextIsShownLiterallyAndBounded) {
    struct Case {
        const char* name;
        std::string text;
        QString shown;
    };
    const Case cases[] = {
        {"markup", "<b>bold</b> <a href='x'>link</a>", "<b>bold</b> <a href='x'>link</a>"},
        {"controls", std::string("a\x01" "b\nc", 5), QString::fromUtf8("a\uFFFDb c")},
        {"mixed directions", "قیمت USD امروز", QString::fromUtf8("قیمت USD امروز")},
    };
    for (const Case& c : cases) {
        const NewsPopupLook look = newsPopupLook(newsCard("en", true, c.text, c.text));
        EXPECT_EQ(look.title, c.shown) << c.name;
        EXPECT_EQ(look.summary, c.shown) << c.name;
    }
    // 100000-character texts must come back no longer than their limits plus one character.
    const NewsPopupLook big = newsPopupLook(newsCard("en", true, std::string(100000, 'x'), std::string(100000, 'y')));
    EXPECT_LE(big.title.size(), qsizetype(DesktopNews::titleLimit) + 1);
    EXPECT_LE(big.summary.size(), qsizetype(DesktopNews::summaryLimit) + 1);
    // A card with such texts draws at once.
    NewsPopupView view(newsCard("en", true, std::string(100000, 'W'), "<script>alert(1)</script>\x02"));
    view.resize(280, 216);
    save(view, "news-bad-input");
}

TEST_F(PopupViews, NewsAndPrayerScreenshots) {
    for (const char* language : {"fa", "en"}) {
        WidgetFont::setLanguage(Language::fromCode(language));  // as the store sets it
        for (bool dark : {false, true}) {
            appearance(dark);
            const std::string suffix = std::string(language) + (dark ? "-dark" : "-light");
            NewsCard card = std::string(language) == "fa"
                                ? newsCard("fa", true, "تعطیلی زودهنگام بازار طلا در روز پنجشنبه",
                                           "ساعت کار بازار برای تعطیلی تغییر می‌کند: بازار ظهر بسته و شنبه صبح "
                                           "دوباره باز می‌شود.")
                                : newsCard("en", true);
            NewsPopupView news(card);
            // The news and prayer cards borrow the price popup's width for three rows and one row.
            news.resize(int(PricePopup::size(3, false).width), 216);
            save(news, "news-" + suffix);

            Preferences p;
            p.language = Language::fromCode(language);
            PrayerPopupView prayer(PrayerCard{PrayerMoment{"maghrib", Instant::fromUnix(1'700'000'000)}, p});
            prayer.resize(int(PricePopup::size(1, false).width), 112);
            save(prayer, "prayer-" + suffix);
        }
    }
}

TEST_F(PopupViews, PrayerTitlesFollowTheLanguage) {
    struct Case {
        std::string name, language;
        QString title;
    };
    const Case cases[] = {
        {"fajr", "fa", QString::fromUtf8("اذان صبح")},       {"dhuhr", "fa", QString::fromUtf8("اذان ظهر")},
        {"maghrib", "fa", QString::fromUtf8("اذان مغرب")},   {"isha", "fa", QString::fromUtf8("اذان ")},
        {"fajr", "en", "Fajr prayer"},                         {"maghrib", "en", "Maghrib prayer"},
        {"late night", "en", "Late Night prayer"},
    };
    for (const Case& c : cases) {
        Preferences p;
        p.language = Language::fromCode(c.language);
        // The city id is unknown, yet the look must still name a city.
        p.prayerCity = "no-such-city";
        const PrayerPopupLook look = prayerPopupLook(PrayerCard{PrayerMoment{c.name, Instant::fromUnix(1'700'000'000)}, p});
        // The expected title goes through PersianText::clean as the look's does, so both sides are
        // compared in the same form.
        EXPECT_EQ(look.title, QString::fromStdString(PersianText::clean(c.title.toStdString()))) << c.name;
        EXPECT_FALSE(look.city.isEmpty()) << "the default city stands in";
    }
}

// SetUp turned compositing off, so the window does not fade. Opacity 0 keeps it hidden even after
// orderFront, any positive opacity shows it at full window opacity, and 0 hides it again. It must
// never take focus when shown.
TEST_F(PopupViews, WithoutACompositorThePanelSkipsTheFade) {
    PopupWindow window("Quillaven news");
    EXPECT_FALSE(window.fades());
    window.setCardFrame({100, 100, 280, 216});
    window.setCardOpacity(0);
    window.orderFront();
    EXPECT_FALSE(window.isVisible());
    window.setCardOpacity(0.4);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowOpacity(), 1.0);  // never half transparent
    window.setCardOpacity(0);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

}  // namespace
}  // namespace qv
