// Screenshots of the widget for people to look at (build/tests/Widget/widget/*.png), with a
// few pixels checked: both layouts in both languages and appearances, a card mid-pulse, a
// stale card, the footer busy with a download, the Settings preview and the live face as it
// changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "Platform/Appearance.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Widget/RateCardPainter.h"
#include "Taldorix/Widget/RateCardView.h"
#include "Taldorix/Widget/WidgetPainter.h"
#include "Taldorix/Widget/WidgetView.h"

namespace qv {
namespace {

using testsupport::StoreHarness;

// The folder for the saved PNGs, set by the build; save creates it on demand.
const std::filesystem::path kOutput = QUILLAVEN_WIDGET_OUTPUT;

void save(const QImage& image, const std::string& name) {
    std::filesystem::create_directories(kOutput);
    // Fails the test if the image cannot be written.
    ASSERT_TRUE(image.save(QString::fromStdString((kOutput / (name + ".png")).string())));
}

// A canvas at device pixel ratio 2, so painting uses logical units while pixels are doubled: a
// 100x50 size gives a 200x100 image.
QImage blank(QSizeF size) {
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    return image;
}

QImage face(const WidgetModel& model) {
    QImage image = blank(model.size);
    QPainter painter(&image);
    paintWidgetFace(painter, model);
    return image;
}

// Reads the pixel under a logical point by doubling the point to match blank's ratio, so it suits
// only images made by blank.
QColor at(const QImage& image, QPointF point) { return image.pixelColor((point * 2).toPoint()); }

// Compares red, green and blue only, ignoring alpha, each within the tolerance.
bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Each test starts in a light appearance and clears the override afterwards, so one test's
// appearance does not reach the next.
class WidgetImages : public testing::Test {
protected:
    void SetUp() override { appearance(false); }
    void TearDown() override { Appearance::setOverride(std::nullopt); }

    // Overrides the system appearance so the painting does not depend on the machine's own theme.
    static void appearance(bool dark, bool reduceMotion = false) {
        Appearance a;
        a.dark = dark;
        a.reduceMotion = reduceMotion;
        Appearance::setOverride(a);
    }

    // Six assets with a trail of a few minutes each; bitcoin's last quote is stale.
    AppStore& market(const std::string& language, bool compact) {
        // Preferences for the given language and layout, with six assets in a fixed order; the
        // tests' cards[5] is bitcoin.
        Preferences p;
        p.language = Language::fromCode(language);
        p.compact = compact;
        p.assets = {"usd-irt", "eur-irt", "gold-18k", "coin-emami", "tether", "bitcoin"};
        // The harness makes the store; the returned reference points into it.
        auto& store = h.make(p);
        // Six snapshots 45 seconds apart build the trail. Each snapshot offsets prices by its
        // step, scaled up for the assets with larger prices.
        const double steps[] = {0, 120, -80, 260, 140, 310};
        for (double step : steps) {
            const Instant now = h.clock->now();
            std::vector<Rate> quotes{testsupport::quoteAt("usd-irt", 61250 + step, now),
                                     testsupport::quoteAt("eur-irt", 70400 - step, now),
                                     testsupport::quoteAt("gold-18k", 6825000 + 40 * step, now),
                                     testsupport::quoteAt("coin-emami", 68900000 + 300 * step, now),
                                     testsupport::quoteAt("tether", 1.0, now, 61500 + step),
                                     testsupport::quoteAt("bitcoin", 97350 + step, now)};
            // One change percent per quote, in the same order; coin-emami's 0 gives it a flat
            // trend.
            const double changes[] = {1.24, -0.86, 0.42, 0, 2.1, -3.4};
            for (std::size_t i = 0; i < quotes.size(); ++i) quotes[i].changePercent = changes[i];
            store.apply(testsupport::frameOf(quotes), store.preferences());
            // Moves the harness clock on, so each snapshot lands at a later time.
            h.advance(45);
        }
        // Connects the store, then a minute later applies one stale bitcoin quote, so the last
        // card shows Delayed.
        store.setConnected(true);
        h.advance(60);
        std::vector<Rate> stale{testsupport::quoteAt("bitcoin", 97500, h.clock->now())};
        stale.front().isStale = true;
        store.apply(testsupport::frameOf(stale), store.preferences());
        h.advance(40);  // past the highlights
        // Ticks at the new time, so the store has settled the faded highlights before a view reads
        // it.
        store.tick(h.clock->now());
        return store;
    }

    StoreHarness h;
};

// Two languages, two layouts and two appearances give eight images.
TEST_F(WidgetImages, BothLayoutsInBothLanguagesAndAppearances) {
    for (const char* language : {"fa", "en"})
        for (bool compact : {false, true})
            for (bool dark : {false, true}) {
                const std::string name = std::string("widget-") + (compact ? "compact-" : "standard-") + language +
                                         (dark ? "-dark" : "-light");
                SCOPED_TRACE(name);
                // The appearance is set before market, so the store and the view start from it.
                appearance(dark);
                AppStore& store = market(language, compact);
                WidgetView view(store, {});
                const WidgetModel& m = view.model();
                ASSERT_EQ(m.cards.size(), 6u);
                const QImage image = face(m);
                save(image, name);
                // The background inside the corner, a card's fill near its top middle.
                EXPECT_TRUE(near(at(image, {m.size.width() / 2, 4}), m.background)) << name;
                const QRectF first = m.cardFrames[0];
                EXPECT_TRUE(near(at(image, {first.center().x(), first.top() + 3}), m.cards[0].cardColor, 14)) << name;
                // The first card sits on the reading side.
                EXPECT_EQ(first.center().x() > m.size.width() / 2, std::string(language) == "fa" && !compact);
                // The live widget as it shows on screen draws the same face.
                view.resize(view.sizeHint());
                const QImage grabbed = view.grab().toImage();
                // At ratio 2, a 300x200 model would grab as 600x400.
                EXPECT_EQ(grabbed.size(), m.size.toSize() * grabbed.devicePixelRatio());
            }
}

// Applies a new dollar price, samples 20 frames 40 ms apart, and keeps the face at the largest
// scale seen.
TEST_F(WidgetImages, AMovingCardMidPulseAndAStaleCard) {
    AppStore& store = market("en", false);
    WidgetView view(store, {});
    h.applyPrices({{"usd-irt", 62000}});
    // The first card's pulse starts after its short delay and peaks halfway through.
    double peak = 1;
    QImage best;
    for (int i = 0; i < 20; ++i) {
        h.advance(0.04);
        store.tick(h.clock->now());
        // refresh rebuilds the view's model from the store after the tick.
        view.refresh();
        const RateCardModel& card = view.model().cards[0];
        if (card.scale > peak) {
            peak = card.scale;
            best = face(view.model());
        }
    }
    // A peak above 1.02 shows that the pulse actually ran within the 0.8 s sampled.
    ASSERT_GT(peak, 1.02);
    save(best, "widget-moving-mid-pulse");
    const RateCardModel& moving = view.model().cards[0];
    EXPECT_EQ(moving.direction, 1);
    // Eight logical pixels of margin give the pulsing card room, and it is drawn offset by 4.
    QImage card = blank(moving.size + QSizeF(8, 8));
    {
        QPainter painter(&card);
        paintRateCard(painter, moving, {4, 4});
    }
    save(card, "card-moving-en");

    // cards[5] is bitcoin, the asset that market gives a stale quote.
    const RateCardModel& stale = view.model().cards[5];
    EXPECT_TRUE(stale.stale);
    EXPECT_EQ(stale.chip, "Delayed");
    QImage staleImage = blank(stale.size);
    {
        QPainter painter(&staleImage);
        paintRateCard(painter, stale);
    }
    save(staleImage, "card-stale-en");
}

// The Persian compact layout must place the marker; its centre pixel is checked against the marker
// colour with a loose tolerance of 30.
TEST_F(WidgetImages, AStaleCompactCardCarriesItsMarker) {
    AppStore& store = market("fa", true);
    WidgetView view(store, {});
    const RateCardModel& stale = view.model().cards[5];
    ASSERT_TRUE(stale.staleMarker);
    QImage image = blank(stale.size);
    {
        QPainter painter(&image);
        paintRateCard(painter, stale);
    }
    save(image, "card-stale-compact-fa");
    EXPECT_TRUE(near(at(image, stale.staleMarker->center()), stale.staleMarkerColor, 30));
}

TEST_F(WidgetImages, TheFooterBusyWithADownload) {
    AppStore& store = market("en", false);
    // Sets the updater to downloading, so the view's footer starts busy.
    h.updater->setPhase(UpdatePhase::downloading);
    WidgetView view(store, {});
    WidgetModel m = view.model();
    // Replaces the view's footer with one at 42% progress, so the bar's fill ends at a known
    // point.
    m.footer = WidgetFooterModel::make(
        [&] {
            WidgetFooterInput in(m.cards.empty() ? Preferences() : store.preferences(), Palette(store.preferences(), false));
            in.storeLanguage = Language::english;
            in.update = {UpdatePhase::downloading, 42};
            in.now = store.now();
            return in;
        }(),
        m.footerFrame.size());
    ASSERT_TRUE(m.footer.busy);
    const QImage image = face(m);
    save(image, "widget-footer-downloading-en");
    // The bar is filled with the accent up to 42 % of its width.
    const QRectF bar = m.footer.barFrame.translated(m.footerFrame.topLeft());
    // 20% of the width lies inside the 42% fill and 80% lies outside it, so one sample must match
    // the accent and the other must not.
    EXPECT_TRUE(near(at(image, {bar.left() + bar.width() * 0.2, bar.center().y()}), m.footer.accent, 40));
    EXPECT_FALSE(near(at(image, {bar.left() + bar.width() * 0.8, bar.center().y()}), m.footer.accent, 40));
}

TEST_F(WidgetImages, TheSettingsPreview) {
    for (const char* language : {"fa", "en"}) {
        AppStore& store = market(language, false);
        Preferences draft = store.preferences();
        // The draft, not the saved preferences, selects a midnight theme with glass, and the view
        // shows it as a preview.
        draft.theme = "midnight";
        draft.glassWidget = true;
        WidgetView view(store, {}, draft);
        const WidgetModel& m = view.model();
        // A preview shows its tools fully opaque.
        EXPECT_EQ(m.toolOpacity, 1);
        const QImage image = face(m);
        save(image, std::string("widget-preview-") + language);
        EXPECT_LT(at(image, {m.size.width() / 2, 4}).alpha(), 255);  // glass
    }
}

// The live face repaints in parts (a moving card repaints only the face under it): every
// part shows what the painter draws for the model, as the model changes.
TEST_F(WidgetImages, TheLiveFaceShowsWhatThePainterDrawsAsItChanges) {
    // Shows the view and processes events, so it has been laid out and painted once before the
    // steps.
    AppStore& store = market("en", false);
    WidgetView view(store, {});
    view.show();
    QApplication::processEvents();
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps run in order and each builds on the last: hover, then disconnect while hovered,
    // then leave, then go dark.
    const Step steps[] = {
        {"at rest", [] {}},
        {"hovered", [&] {
             // Synthetic enter and leave events are sent straight to the view rather than moving a
             // pointer.
             QEvent enter(QEvent::Enter);
             QApplication::sendEvent(&view, &enter);
         }},
        {"disconnected", [&] { store.setConnected(false); }},
        {"left", [&] {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(&view, &leave);
         }},
        {"dark", [&] { appearance(true); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        view.refresh();
        // Processing events lets the repaints that refresh asks for happen before rendering.
        QApplication::processEvents();
        const WidgetModel& m = view.model();
        // The expected image is at ratio 1, the same pixels that render writes into a plain
        // QImage.
        QImage expected(m.size.toSize(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            paintWidgetFace(painter, m);
        }
        // The whole face, one card's frame (as a moving card repaints it) and the toolbar alone.
        const QRect card = view.card(m.cards[1].id)->geometry();
        // The toolbar region joins the header's frame and the first tool's frame, rounded out to
        // whole pixels.
        const QRect toolbar = m.header.frame.united(m.tools[0].frame).toAlignedRect();
        for (const QRegion& region : {QRegion(view.rect()), QRegion(card), QRegion(toolbar)}) {
            QImage shown(expected.size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::transparent);
            // Rendering a region at its own top-left offset puts its pixels at the same
            // coordinates they have in the expected image.
            view.render(&shown, region.boundingRect().topLeft(), region);
            int worst = 0;
            // Only pixels inside the region are compared; the rest of shown stays transparent.
            for (const QRect& r : region)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x) {
                        const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
                        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    }
            // The cards lie over the face as images of their own: a few levels of rounding.
            EXPECT_LE(worst, 8) << region.boundingRect().x() << "," << region.boundingRect().y();
            // Only the whole-face renders are saved, one PNG per step named after it, with dashes
            // for spaces.
            if (region == QRegion(view.rect()))
                save(shown, "widget-live-" + QString::fromUtf8(step.name).replace(' ', '-').toStdString());
        }
    }
}

}  // namespace
}  // namespace qv
