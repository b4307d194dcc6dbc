// Screenshots of the Settings window for people to look at: the General, Notifications and
// Price limits pages, the Appearance page's live preview, and the two choosers, in Persian and
// English, light and dark. A few pixels are checked; the images are for eyes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "SettingsSupport.h"
#include "Taldorix/Settings/AssetChooserView.h"
#include "Taldorix/Settings/CityChooserView.h"
#include "Taldorix/Settings/InlineColor.h"
#include "Taldorix/Settings/SettingsPage.h"
#include "Taldorix/Kit/KitStyle.h"
#include "WidgetCore/PrayerTimes.h"
#include "WidgetCore/Resources.h"

namespace qv {
namespace {

// Renders each Settings page and both choosers in four looks, Persian and English in light and
// dark, and writes them as PNG files through the support helpers. Each shot starts from harness,
// which sets the process-wide look override, then makes a store with four rates, alerts on and one
// limit pair. It also feeds the store prices and switches the widget font's language. TearDown
// restores the font language and clears the override so later tests start from the defaults. Pages
// also checks one pixel and the layout direction, while Choosers adds a shot of each chooser after
// a search that finds nothing.
struct Look {
    Language language;
    bool dark;
    // Joins the language code with light or dark, so each look writes its own file names.
    std::string tag() const { return std::string(language.code()) + (dark ? "-dark" : "-light"); }
};

// Every pairing of the two languages with light and dark, four looks in all.
const Look looks[] = {{Language::persian, false}, {Language::persian, true}, {Language::english, false},
                      {Language::english, true}};

class SettingsShots : public testing::Test {
protected:
    // Restores the process-wide state that harness changes, so no later test inherits a look or a
    // font language.
    void TearDown() override {
        WidgetFont::setLanguage(Language::persian);
        Appearance::setOverride(std::nullopt);
    }

    // A store in the look's language with a few live quotes and one limit set.
    std::unique_ptr<testsupport::StoreHarness> harness(const Look& look) {
        Appearance appearance;
        appearance.dark = look.dark;
        appearance.accent = QColor("#3478F6");
        // The override stays in force until TearDown or another setOverride replaces it.
        Appearance::setOverride(appearance);
        auto h = std::make_unique<testsupport::StoreHarness>();
        Preferences p;
        p.language = look.language;
        p.assets = {"usd-irt", "eur-irt", "gold-18k", "tether"};
        p.alerts = true;
        // The one limit pair, 1200000 above and 950000 below, satisfies the rule that above
        // exceeds below.
        p.thresholds["usd-irt"] = {1200000, 950000};
        h->make(p);
        h->applyPrices({{"usd-irt", 1085000}, {"eur-irt", 1240000}, {"gold-18k", 98500000}, {"tether", 1079000}});
        WidgetFont::setLanguage(look.language);
        return h;
    }
};

TEST_F(SettingsShots, Pages) {
    const SettingsTab tabs[] = {SettingsTab::watchlist,  SettingsTab::alerts,  SettingsTab::limits,
                                SettingsTab::appearance, SettingsTab::widgets, SettingsTab::updates};
    for (const Look& look : looks) {
        for (SettingsTab tab : tabs) {
            // A new harness for each page, so no edit from one shot reaches the next.
            auto h = harness(look);
            settingstest::Recorded recorded;
            SettingsView view(h->store(), settingstest::recording(recorded), tab);
            settingstest::present(view, look.dark);
            // Captured right after presenting, before any row is expanded or the page resized. The
            // pixel check below therefore sees the page as first shown.
            const QImage image = settingstest::capture(view);
            settingstest::shoot(view, "settings-" + std::string(rawValue(tab)) + "-" + look.tag());
            // The whole page, beyond what the window shows without scrolling.
            if (tab == SettingsTab::appearance) {
                // findChild returns the first InlineColor under the page. It is expanded so the
                // full-page shot includes its editor.
                auto* row = view.page()->findChild<InlineColor*>();
                row->setExpanded(true);
                settingstest::settle();
            }
            // The page is given its size-hint height so all of it is laid out for the second shot.
            view.page()->resize(view.page()->width(), view.page()->sizeHint().height());
            settingstest::settle();
            settingstest::shoot(*view.page(), "page-" + std::string(rawValue(tab)) + "-" + look.tag());
            // The page background follows the palette of the copy and the look.
            const Palette palette(view.draft().draft(), look.dark);
            // Sampled at the horizontal centre, 4 pixels above the bottom of the double-size
            // image. It may differ from the palette background's lightness by up to 40.
            const QColor corner = image.pixelColor(image.width() / 2, image.height() - 4);
            EXPECT_LE(std::abs(corner.lightness() - palette.background.lightness()), 40) << look.tag();
            // kit::direction gives the direction expected for the look's language.
            EXPECT_EQ(view.layoutDirection(), kit::direction(look.language));
        }
    }
}

TEST_F(SettingsShots, Choosers) {
    for (const Look& look : looks) {
        auto h = harness(look);
        SettingsDraft draft;
        draft.reset(h->store().preferences());
        // The palette is built from the draft copied out of the store, the same source a Settings
        // window would use.
        const Palette palette(draft.draft(), look.dark);
        Appearance appearance;
        appearance.dark = look.dark;
        // Replaces the override from harness with one that has no accent set.
        Appearance::setOverride(appearance);

        AssetChooserView assets(h->store(), draft, Resources::catalog(), {});
        CityChooserView cities(draft, PrayerTimes::cities(), {});
        // Both choosers are top-level widgets here, so each gets the palette and a filled
        // background by hand before showing at its own fixed size.
        for (auto [view, size, name] : {std::tuple<QWidget*, QSize, std::string>{&assets, AssetChooserView::size, "rate-chooser"},
                                        {&cities, CityChooserView::size, "city-chooser"}}) {
            kit::applyPalette(*view, palette);
            view->setAutoFillBackground(true);
            view->resize(size);
            view->show();
            settingstest::settle();
            settingstest::shoot(*view, name + "-" + look.tag());
        }
        // The same text goes into both searches, and each chooser is then shot as its empty state.
        assets.search()->setText("zzzz");
        cities.search()->setText("zzzz");
        settingstest::settle();
        settingstest::shoot(assets, "rate-chooser-empty-" + look.tag());
        settingstest::shoot(cities, "city-chooser-empty-" + look.tag());
    }
}

}  // namespace
}  // namespace qv
