// Every page of the Settings window, offscreen over a real store: one edit on each, one Save,
// and the settings file read back; and the Appearance, widgets and update pages' own states.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/Appearance.h"
#include "SettingsSupport.h"
#include "Taldorix/Kit/SegmentedControl.h"
#include "Taldorix/Kit/Switch.h"
#include "Taldorix/Settings/AppearancePage.h"
#include "Taldorix/Settings/GeneralPage.h"
#include "Taldorix/Settings/InlineColor.h"
#include "Taldorix/Settings/LimitsPage.h"
#include "Taldorix/Settings/NotificationsPage.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Settings/UpdatesPage.h"
#include "Taldorix/Settings/WidgetsPage.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "Taldorix/Updater/Views/UpdateStrip.h"
#include "WidgetCore/Theme.h"

namespace qv {
namespace {

using settingstest::Recorded;

// Walks every page of the Settings window over a SettingsViewTest store with two rates. It clicks
// the page's controls or emits their signals, then checks the draft, the settings file and the
// recorded actions. go switches pages through the sidebar button and asserts that the view
// followed. Edits stay in the view's draft until save, which writes the file and calls the
// recorded close, or cancel, which writes nothing. Checks that the file does not exist show that
// no edit was written before save.
class SettingsTabsTest : public settingstest::SettingsViewTest {
protected:
    SettingsTabsTest() : SettingsViewTest({"usd-irt", "eur-irt"}) {}
    void go(SettingsTab tab) {
        view->tabButton(tab)->click();
        settingstest::settle();
        ASSERT_EQ(view->tab(), tab);
    }
};

TEST_F(SettingsTabsTest, EveryPageEditsTheCopyAndOneSaveWritesThemAll) {
    open(SettingsTab::widgets);
    auto& widgets = page<WidgetsPage>();
    // Index 0 of the rates size menu gives the small preview, 158 by 158 instead of 338 by 158.
    widgets.rateSize()->setCurrentIndex(0);
    settingstest::settle();
    EXPECT_EQ(widgets.ratesPreview()->size(), QSize(158, 158));

    go(SettingsTab::watchlist);
    page<GeneralPage>().source()->setCurrentIndex(1);
    go(SettingsTab::limits);
    // Switch controls are clicked through their inner toggle button.
    page<LimitsPage>().alertsSwitch()->toggle()->click();
    go(SettingsTab::alerts);
    page<NotificationsPage>().soundSwitch()->toggle()->click();
    go(SettingsTab::appearance);
    auto& appearance = page<AppearancePage>();
    // The last theme card, matching the last preset id in the saved file.
    appearance.themeCards().back()->click();
    settingstest::settle();
    InlineColor* accent = appearance.colorRow(2);
    accent->swatch()->click();
    // Quick colour 1 of the accent row, written as #7667DC in the saved accent.
    accent->quickButton(1)->click();
    // Pickers are driven by emitting chosen directly instead of through a menu.
    emit appearance.placementPicker()->chosen(1);
    go(SettingsTab::updates);
    auto& updates = page<UpdatesPage>();
    updates.loginBox()->click();
    emit updates.updatePicker()->chosen(1);
    settingstest::settle();
    // Nothing has reached the disk yet; every edit lives only in the draft.
    EXPECT_FALSE(settingstest::fileExists(h));

    // One save writes the edits from all six pages and closes the window once.
    view->save();
    EXPECT_EQ(recorded.closes, 1);
    const Preferences saved = settingstest::savedFile(h);
    EXPECT_EQ(saved.source, "bonbast");
    EXPECT_TRUE(saved.alerts);
    EXPECT_FALSE(saved.changeSound);
    EXPECT_EQ(saved.theme, Theme::presets().back().id);
    EXPECT_EQ(saved.accent, "#7667DC");
    EXPECT_FALSE(saved.desktop);
    EXPECT_TRUE(saved.topmost);
    EXPECT_FALSE(saved.startup);
    EXPECT_FALSE(saved.autoUpdate);
}

// Each typed text goes into the draft exactly as typed, even when invalid. Invalid text turns the
// field red and leaves the spectrum's state where it was, while #123456 moves the editor. Save is
// then refused while #12 is in the draft: the window stays open, no file is written and the error
// line explains.
TEST_F(SettingsTabsTest, HexFieldsShowBadTextInRedAndSaveRefusesIt) {
    open(SettingsTab::appearance);
    auto& appearance = page<AppearancePage>();
    InlineColor* row = appearance.colorRow(0);
    row->swatch()->click();
    settingstest::settle();
    ASSERT_TRUE(row->expanded());
    const settings::Hsb before = row->spectrum()->state();
    const QColor red(0xFF, 0x3B, 0x30);
    const struct {
        QString typed;
        bool valid;
    } cases[] = {{"#12", false}, {"zzzzzz", false}, {"#FFFFFF00", false}, {QString(10240, 'A'), false}, {"#123456", true}};
    for (const auto& c : cases) {
        row->hexField()->setText(c.typed);
        // setText does not emit textEdited, so the signal is emitted by hand as typing would.
        emit row->hexField()->textEdited(c.typed);
        settingstest::settle();
        EXPECT_EQ(QString::fromStdString(view->draft().draft().background), c.typed);
        // Only the first 12 characters go into the failure message, which keeps the
        // 10240-character case readable.
        EXPECT_EQ(row->hexField()->palette().color(QPalette::Text) == red, !c.valid) << c.typed.left(12).toStdString();
        if (!c.valid) {
            EXPECT_EQ(row->spectrum()->state(), before);  // the editor keeps its place
        }
    }
    EXPECT_EQ(settings::hexOf(row->spectrum()->state()), "#123456");

    row->hexField()->setText("#12");
    emit row->hexField()->textEdited("#12");
    view->save();
    EXPECT_EQ(recorded.closes, 0);
    EXPECT_FALSE(settingstest::fileExists(h));
    EXPECT_EQ(view->errorLine()->text(), "Use a six-digit color such as #7667DC.");
    // Reset empties the value and moves the editor to the theme's colour.
    row->resetButton()->click();
    settingstest::settle();
    EXPECT_EQ(view->draft().draft().background, "");
    const Palette palette(view->draft().draft(), false);
    // The editor shows the palette background computed from the draft's now empty value.
    EXPECT_EQ(settings::hexOf(row->spectrum()->state()), settings::hexOf(palette.background));
    view->save();
    EXPECT_EQ(recorded.closes, 1);
}

// Picking at the area's right edge and top gives full saturation and brightness, so with hue 0 the
// accent is #FF0000. Black has no hue, so after a pick below the area both the stored hue and the
// slider go back to 0. A theme then clears the custom accent.
TEST_F(SettingsTabsTest, TheSpectrumWritesAndSettlesWithoutEchoes) {
    open(SettingsTab::appearance);
    InlineColor* row = page<AppearancePage>().colorRow(2);
    row->swatch()->click();
    settingstest::settle();
    InlineSpectrum* spectrum = row->spectrum();
    const QSize area = spectrum->area()->size();
    spectrum->pick(QPointF(area.width(), 0));
    spectrum->hueSlider()->setValue(0);
    settingstest::settle();
    EXPECT_EQ(view->draft().draft().accent, "#FF0000");
    // Black: the hue falls back to 0 and the marker to the bottom left.
    spectrum->hueSlider()->setValue(500);
    // The point lies 30 pixels below the area, so brightness clamps to zero whatever the hue
    // slider says.
    spectrum->pick(QPointF(area.width() / 2.0, area.height() + 30));
    settingstest::settle();
    EXPECT_EQ(view->draft().draft().accent, "#000000");
    EXPECT_EQ(spectrum->state(), (settings::Hsb{0, 0, 0}));
    EXPECT_EQ(spectrum->hueSlider()->value(), 0);
    // A quick colour is written exactly as listed.
    row->quickButton(1)->click();
    settingstest::settle();
    EXPECT_EQ(view->draft().draft().accent, "#7667DC");
    // A theme clears the custom colours; the open editor follows the theme's accent.
    page<AppearancePage>().themeCards().front()->click();
    settingstest::settle();
    EXPECT_EQ(view->draft().draft().accent, "");
    EXPECT_EQ(settings::hexOf(spectrum->state()), settings::hexOf(Palette(view->draft().draft(), false).accent));
}

// Reset position calls the recorded action at once, with no save. Exactly one card is checked for
// a known theme, and none once the draft names a theme that matches no card.
TEST_F(SettingsTabsTest, ResetPositionActsAtOnceAndTheCardsMarkTheTheme) {
    open(SettingsTab::appearance);
    auto& appearance = page<AppearancePage>();
    appearance.resetButton()->click();
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"reset position"}));
    int checked = 0;
    for (QAbstractButton* card : appearance.themeCards()) checked += card->isChecked();
    EXPECT_EQ(checked, 1);
    // edit changes the draft directly, and the cards update after settle.
    view->draft().edit([](Preferences& p) { p.theme = "no-such-theme"; });
    settingstest::settle();
    checked = 0;
    for (QAbstractButton* card : appearance.themeCards()) checked += card->isChecked();
    EXPECT_EQ(checked, 0);
}

// With no widget extension the refresh button is hidden and the status line asks for the full app.
// Each preview takes a fixed size for its size choice, and the rates preview ignores the mouse.
TEST_F(SettingsTabsTest, WidgetsPageWithoutAnExtensionOffersNoRefresh) {
    open(SettingsTab::widgets);
    auto& widgets = page<WidgetsPage>();
    EXPECT_FALSE(widgets.refreshButton()->isVisibleTo(&widgets));
    EXPECT_EQ(widgets.status()->text(), "Install and launch the full Quillaven app to add desktop widgets.");
    EXPECT_EQ(widgets.ratesPreview()->size(), QSize(338, 158));
    EXPECT_EQ(widgets.calendarPreview()->size(), QSize(338, 354));
    // Index 0 of the calendar menu shrinks the calendar preview from 338 by 354 to 338 by 158.
    widgets.calendarSize()->setCurrentIndex(0);
    settingstest::settle();
    EXPECT_EQ(widgets.calendarPreview()->size(), QSize(338, 158));
    EXPECT_TRUE(widgets.ratesPreview()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// installFolder appends Applications and the app's folder name to the given home, which here holds
// non-Latin letters and a space. The path field stays left to right in either language.
TEST_F(SettingsTabsTest, UpdatesPageFollowsThePhaseAndOpensFolders) {
    open(SettingsTab::updates);
    auto& updates = page<UpdatesPage>();
    const std::filesystem::path home = "/home/مریم rezaei";
    EXPECT_EQ(UpdatesPage::installFolder(home), home / "Applications" / "Taldorix");
    EXPECT_EQ(updates.path()->layoutDirection(), Qt::LeftToRight);
    for (auto [phase, enabled] : {std::pair{UpdatePhase::checking, false}, std::pair{UpdatePhase::installing, false},
                                  std::pair{UpdatePhase::error, true}, std::pair{UpdatePhase::current, true}}) {
        // The page follows the updater's phase after settle. Checking is refused while a check or
        // an install is running and allowed after an error or when current.
        h.store().updater().setPhase(phase);
        settingstest::settle();
        EXPECT_EQ(updates.checkButton()->isEnabled(), enabled) << phaseName(phase);
    }
    updates.checkButton()->click();
    // The harness records a manual check request as the string "check manual".
    EXPECT_EQ(h.events.back(), "check manual");
    // Both folder buttons go through the recorded openUrl action, in click order, so the two calls
    // end with the install folder and with autostart.
    updates.folderButton()->click();
    updates.autostartButton()->click();
    ASSERT_EQ(recorded.calls.size(), 2u);
    EXPECT_TRUE(recorded.calls[0].ends_with("/Applications/Taldorix")) << recorded.calls[0];
    EXPECT_TRUE(recorded.calls[1].ends_with("/autostart")) << recorded.calls[1];
    // Nothing of this page is saved without Save.
    view->cancel();
    EXPECT_FALSE(settingstest::fileExists(h));
}

}  // namespace
}  // namespace qv
