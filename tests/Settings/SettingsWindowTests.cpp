// The Settings window over a real store on a temporary folder: each page's load → edit → save
// round trip read back from the settings file, refusals that keep the window and the copy,
// Cancel, Escape and Return, and the immediate actions.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "Platform/Appearance.h"
#include "SettingsSupport.h"
#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/Kit/Popover.h"
#include "Taldorix/Kit/SegmentedControl.h"
#include "Taldorix/Kit/Switch.h"
#include "Taldorix/Settings/AssetChooserView.h"
#include "Taldorix/Settings/ChooserRow.h"
#include "Taldorix/Settings/CityChooserView.h"
#include "Taldorix/Settings/GeneralPage.h"
#include "Taldorix/Settings/LimitsPage.h"
#include "Taldorix/Settings/NotificationsPage.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Settings/WatchlistList.h"
#include "Taldorix/Settings/WidgetPreview.h"
#include "WidgetCore/MacDesign.h"

namespace qv {
namespace {

using settingstest::Recorded;
using Ids = std::vector<std::string>;

// Drives the Settings window over a SettingsViewTest store with three rates, using widget clicks,
// key presses, emitted signals and drag events. type commits a field the way leaving it does: it
// sets the text, marks it modified and emits editingFinished. Each test then saves, cancels or
// presses a key and compares the draft, the store's preferences, the settings file and the
// recorded actions. Refused saves are checked to keep the window open, leave the draft as edited
// and write no file.
class SettingsWindowTest : public settingstest::SettingsViewTest {
protected:
    SettingsWindowTest() : SettingsViewTest({"usd-irt", "eur-irt", "gold-18k"}) {}
    // Typed and committed, as when the user leaves the field.
    void type(QLineEdit* field, const QString& text) {
        field->setText(text);
        // setText clears the modified flag, so it is set again as typing would.
        field->setModified(true);
        // setText never emits editingFinished, so it is emitted by hand.
        emit field->editingFinished();
        settingstest::settle();
    }
};

// Opening copies the store's preferences into the draft unchanged. The preview column and the
// error line start hidden on this page.
TEST_F(SettingsWindowTest, OpensOnTheWidgetsPageWithTheSavedSettings) {
    SettingsView& v = open(SettingsTab::widgets);
    EXPECT_EQ(v.tab(), SettingsTab::widgets);
    EXPECT_EQ(v.draft().draft(), h.store().preferences());
    EXPECT_TRUE(v.tabButton(SettingsTab::widgets)->isChecked());
    EXPECT_EQ(v.tabButton(SettingsTab::watchlist)->text(), "General");
    EXPECT_FALSE(v.previewColumn()->isVisible());
    EXPECT_FALSE(v.errorLine()->isVisible());
    EXPECT_EQ(v.saveButton()->text(), "Save changes");
}

// Edits change the draft and the window's language at once but reach the store and the file only
// at save. After save, the store's preferences equal what the file holds.
TEST_F(SettingsWindowTest, GeneralEditsReachTheFileOnlyAtSave) {
    open(SettingsTab::watchlist);
    auto& general = page<GeneralPage>();
    EXPECT_EQ(general.counter()->text(), "3 / 6");
    general.source()->setCurrentIndex(3);
    // Move the third rate up, then remove the first.
    general.list()->row("gold-18k")->upButton()->click();
    settingstest::settle();
    EXPECT_EQ(view->draft().draft().assets, (Ids{"usd-irt", "gold-18k", "eur-irt"}));
    general.list()->row("usd-irt")->removeButton()->click();
    settingstest::settle();
    // Add one through the chooser.
    general.addButton()->click();
    settingstest::settle();
    ASSERT_NE(general.chooser(), nullptr);
    // The popover's content is cast to the chooser, and a failed cast stops the test.
    auto* chooser = dynamic_cast<AssetChooserView*>(general.chooser()->content());
    ASSERT_NE(chooser, nullptr);
    chooser->row("aed-irt")->click();
    settingstest::settle();
    EXPECT_EQ(general.counter()->text(), "3 / 6");
    general.languagePicker()->picker()->setCurrentIndex(0);
    // activated fires only on a user's choice, not on setCurrentIndex, so it is emitted by hand.
    emit general.languagePicker()->picker()->activated(0);
    general.datePicker()->picker()->setCurrentIndex(1);
    emit general.datePicker()->picker()->activated(1);
    settingstest::settle();
    // The window follows the copy's language at once; nothing is written yet.
    EXPECT_EQ(view->saveButton()->text(), "ذخیره تنظیمات");
    EXPECT_EQ(view->layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(settingstest::fileExists(h));
    // The store still holds its starting source until save.
    EXPECT_EQ(h.store().preferences().source, "vantiro");

    view->save();
    EXPECT_EQ(recorded.closes, 1);
    const Preferences saved = settingstest::savedFile(h);
    EXPECT_EQ(saved.source, "tgju");
    EXPECT_EQ(saved.assets, (Ids{"gold-18k", "eur-irt", "aed-irt"}));
    EXPECT_EQ(saved.language, Language::persian);
    EXPECT_EQ(saved.calendar, "jalali");
    EXPECT_EQ(h.store().preferences(), saved);
}

// Three picks bring the rates to six. Unselected rows are then disabled, while selected ones stay
// enabled so they can be unticked, and the page's add button is disabled as well. Closing the
// chooser keeps all six in the draft and clears the picker flag in the view state.
TEST_F(SettingsWindowTest, ChooserKeepsOneToSixRates) {
    open(SettingsTab::watchlist);
    auto& general = page<GeneralPage>();
    general.openChooser();
    settingstest::settle();
    auto* chooser = dynamic_cast<AssetChooserView*>(general.chooser()->content());
    ASSERT_NE(chooser, nullptr);
    for (const char* id : {"aed-irt", "gbp-irt", "try-irt"}) chooser->row(id)->click();
    settingstest::settle();
    EXPECT_EQ(chooser->counter()->text(), "6 / 6");
    EXPECT_FALSE(chooser->row("chf-irt")->isEnabled());
    EXPECT_TRUE(chooser->row("usd-irt")->isEnabled());
    EXPECT_EQ(chooser->row("usd-irt")->symbol(), "checkmark.circle.fill");
    EXPECT_FALSE(general.addButton()->isEnabled());
    // A search without a match shows the empty state and no rows.
    chooser->search()->setText("no such rate at all");
    settingstest::settle();
    EXPECT_TRUE(chooser->rows().empty());
    EXPECT_TRUE(chooser->emptyState()->isVisibleTo(chooser));
    chooser->search()->setText("dollar");
    settingstest::settle();
    EXPECT_FALSE(chooser->rows().empty());
    // Close keeps what was chosen in the copy.
    chooser->closeButton()->click();
    settingstest::settle();
    EXPECT_EQ(general.chooser(), nullptr);
    EXPECT_FALSE(view->draft().view().assetPicker);
    EXPECT_EQ(view->draft().draft().assets.size(), 6u);
}

// The calendar switch calls the recorded action directly and is not part of the draft, so Cancel
// leaves no file.
TEST_F(SettingsWindowTest, CalendarSwitchActsAtOnceAndIsNotSaved) {
    open(SettingsTab::watchlist);
    auto& general = page<GeneralPage>();
    EXPECT_EQ(general.calendarSwitch()->toggle()->objectName(), "calendar-widget-visibility");
    general.calendarSwitch()->toggle()->click();
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"show calendar"}));
    view->cancel();
    EXPECT_FALSE(settingstest::fileExists(h));
}

TEST_F(SettingsWindowTest, DropsFromAnotherProgramAreRefused) {
    open(SettingsTab::watchlist);
    auto& general = page<GeneralPage>();
    WatchlistRow* target = general.list()->row("gold-18k");
    QMimeData mime;
    mime.setData(watchlistMimeType, "usd-irt");
    // No drag started on the list and no source in this program.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so isAccepted can be read straight after.
    QApplication::sendEvent(target, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Even while a row's drag is under way, a drag without a source in this program is refused,
    // so it can never be dropped.
    view->draft().view().drop.start("usd-irt");
    QDragEnterEvent again(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &again);
    settingstest::settle();
    EXPECT_FALSE(again.isAccepted());
    EXPECT_FALSE(target->highlighted());
    EXPECT_EQ(view->draft().draft().assets, (Ids{"usd-irt", "eur-irt", "gold-18k"}));
}

// Turning the popup off disables its position and animation controls. Colours choice 3 saves 120
// seconds with colours on, and duration choice 2 saves as extended. Picking the single search
// result closes the chooser and sets the city, and Return then saves.
TEST_F(SettingsWindowTest, NotificationEditsRoundTrip) {
    open(SettingsTab::alerts);
    auto& alerts = page<NotificationsPage>();
    alerts.popupSwitch()->toggle()->click();
    settingstest::settle();
    EXPECT_FALSE(alerts.positionPicker()->isEnabled());
    EXPECT_FALSE(alerts.animationSwitch()->isEnabled());
    emit alerts.colorsPicker()->chosen(3);
    emit alerts.durationPicker()->chosen(2);
    settingstest::settle();
    EXPECT_EQ(alerts.colorsPicker()->picker()->currentText(), "On - 120 seconds");
    EXPECT_EQ(alerts.times().size(), 3);
    alerts.openChooser();
    settingstest::settle();
    auto* chooser = dynamic_cast<CityChooserView*>(alerts.chooser()->content());
    ASSERT_NE(chooser, nullptr);
    chooser->search()->setText("zzzz");
    settingstest::settle();
    EXPECT_TRUE(chooser->rows().empty());
    EXPECT_TRUE(chooser->emptyText()->isVisibleTo(chooser));
    chooser->search()->setText("mashhad");
    settingstest::settle();
    ASSERT_EQ(chooser->rows().size(), 1u);
    chooser->rows().front()->click();
    settingstest::settle();
    EXPECT_EQ(alerts.chooser(), nullptr);
    EXPECT_TRUE(alerts.cityButton()->text().startsWith("Mashhad"));
    alerts.previewButton()->click();  // immediate, the copy is untouched

    // Return acts as Save and calls the recorded close.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(recorded.closes, 1);
    const Preferences saved = settingstest::savedFile(h);
    EXPECT_FALSE(saved.pricePopup);
    EXPECT_TRUE(saved.movementColors);
    EXPECT_EQ(saved.movementSeconds, 120);
    EXPECT_EQ(saved.popupTiming, PopupDuration::extended);
    EXPECT_EQ(saved.prayerCity, "124665");
}

// Committed text that parses replaces the limit and is shown regrouped in Latin digits, so Persian
// digits come back as 1,500,000. Text that does not parse, and empty text, keeps the old value and
// restores its text. Save also takes a typed but uncommitted value from a field marked modified.
TEST_F(SettingsWindowTest, LimitsTakeNumbersAndKeepTheOldValueForText) {
    open(SettingsTab::limits);
    auto& limits = page<LimitsPage>();
    // Limit groups stay disabled until alerts are switched on.
    EXPECT_FALSE(limits.group("usd-irt")->isEnabled());
    limits.alertsSwitch()->toggle()->click();
    settingstest::settle();
    ASSERT_TRUE(limits.group("usd-irt")->isEnabled());
    QLineEdit* above = limits.field("usd-irt", true);
    const struct {
        QString typed;
        double kept;
        QString shown;
    } cases[] = {
        {"2,000,000", 2000000, "2,000,000"}, {"abc", 2000000, "2,000,000"}, {"1e309", 2000000, "2,000,000"},
        {"۱۵۰۰۰۰۰", 1500000, "1,500,000"},  {"", 1500000, "1,500,000"},
    };
    for (const auto& c : cases) {
        type(above, c.typed);
        EXPECT_EQ(settings::limit(view->draft().draft(), "usd-irt", true), c.kept) << c.typed.toStdString();
        EXPECT_EQ(above->text(), c.shown) << c.typed.toStdString();
    }
    // Typed, not yet committed: Save takes it.
    limits.field("eur-irt", false)->setText("50000");
    limits.field("eur-irt", false)->setModified(true);
    view->save();
    EXPECT_EQ(recorded.closes, 1);
    const Preferences saved = settingstest::savedFile(h);
    EXPECT_TRUE(saved.alerts);
    EXPECT_EQ(saved.thresholds.at("usd-irt").above, 1500000);
    EXPECT_EQ(saved.thresholds.at("eur-irt").below, 50000);
}

// -1 passes parseLimit, so it reaches the draft, but it fails the rule at save. The window stays,
// no file is written and the error shows. After a correction, save closes the window and clears
// the store's settings error.
TEST_F(SettingsWindowTest, RefusedLimitsKeepTheWindowTheCopyAndTheFile) {
    open(SettingsTab::limits);
    auto& limits = page<LimitsPage>();
    limits.alertsSwitch()->toggle()->click();
    settingstest::settle();
    type(limits.field("usd-irt", true), "-1");
    view->save();
    EXPECT_EQ(recorded.closes, 0);
    EXPECT_FALSE(settingstest::fileExists(h));
    EXPECT_TRUE(view->errorLine()->isVisible());
    EXPECT_EQ(view->errorLine()->text(), "Above must exceed below; use nonnegative values.");
    EXPECT_EQ(settings::limit(view->draft().draft(), "usd-irt", true), -1);
    // Corrected, the next save goes through and clears the message.
    type(limits.field("usd-irt", true), "100");
    view->save();
    EXPECT_EQ(recorded.closes, 1);
    EXPECT_EQ(h.store().settingsError(), "");
    EXPECT_EQ(settingstest::savedFile(h).thresholds.at("usd-irt").above, 100);
}

// eur-irt's pair, 100 above and 200 below, is invalid. After eur-irt is deselected the pair is out
// of sight, and the save error adds a line naming the rate by its catalog title. Selecting it
// again and removing it with its row's button drops the pair, after which save succeeds.
TEST_F(SettingsWindowTest, AnInvalidLimitOnADeselectedRateSaysWhereItIs) {
    open(SettingsTab::limits);
    auto& limits = page<LimitsPage>();
    limits.alertsSwitch()->toggle()->click();
    settingstest::settle();
    type(limits.field("eur-irt", true), "100");
    type(limits.field("eur-irt", false), "200");
    // Deselected in the chooser: its limits stay in the copy, out of sight.
    view->selectTab(SettingsTab::watchlist);
    settingstest::settle();
    auto& general = page<GeneralPage>();
    general.openChooser();
    settingstest::settle();
    // Clicking a selected row in the chooser deselects it.
    dynamic_cast<AssetChooserView*>(general.chooser()->content())->row("eur-irt")->click();
    general.chooser()->close();
    settingstest::settle();
    view->save();
    EXPECT_EQ(recorded.closes, 0);
    EXPECT_FALSE(settingstest::fileExists(h));
    const QString message = view->errorLine()->text();
    EXPECT_TRUE(message.startsWith("Above must exceed below; use nonnegative values.\n")) << message.toStdString();
    EXPECT_TRUE(message.contains("\"Euro\" is no longer among your selected rates")) << message.toStdString();
    // Removing it with its row's button drops the limits; then Save goes through.
    general.openChooser();
    settingstest::settle();
    dynamic_cast<AssetChooserView*>(general.chooser()->content())->row("eur-irt")->click();
    general.chooser()->close();
    settingstest::settle();
    general.list()->row("eur-irt")->removeButton()->click();
    settingstest::settle();
    view->save();
    EXPECT_EQ(recorded.closes, 1);
    EXPECT_EQ(settingstest::savedFile(h).thresholds.count("eur-irt"), 0u);
}

// Each pass opens a new view in place of the last. Escape and the Cancel button both reset the
// draft to the store's preferences, call close and write nothing, so the two passes give two
// closes.
TEST_F(SettingsWindowTest, EscapeAndCancelDropTheCopy) {
    for (bool escape : {true, false}) {
        open(SettingsTab::alerts);
        auto& alerts = page<NotificationsPage>();
        alerts.soundSwitch()->toggle()->click();
        settingstest::settle();
        // Sound starts on, so one click turns it off in the draft only.
        EXPECT_FALSE(view->draft().draft().changeSound);
        if (escape) QTest::keyClick(view.get(), Qt::Key_Escape);
        else view->cancelButton()->click();
        EXPECT_EQ(view->draft().draft(), h.store().preferences());
        EXPECT_TRUE(h.store().preferences().changeSound);
        EXPECT_FALSE(settingstest::fileExists(h));
    }
    EXPECT_EQ(recorded.closes, 2);
}

// The preview column shows only on the Appearance page. The preview is 350 wide, and its height
// follows the widget's natural proportions for the rate count and compact flag. After the edit
// adds a fourth rate and turns compact on, the proportions of the four-rate compact size apply.
TEST_F(SettingsWindowTest, PreviewShowsOnlyOnAppearanceAtThreeHundredFiftyWide) {
    SettingsView& v = open(SettingsTab::appearance);
    EXPECT_TRUE(v.previewColumn()->isVisible());
    const WidgetSize natural = MacDesign::size(3, false);
    EXPECT_EQ(v.preview()->width(), 350);
    EXPECT_NEAR(v.preview()->height(), 350 * natural.height / natural.width, 1);
    v.draft().edit([](Preferences& p) {
        p.assets.push_back("aed-irt");
        p.compact = true;
    });
    settingstest::settle();
    const WidgetSize compact = MacDesign::size(4, true);
    EXPECT_NEAR(v.preview()->height(), 350 * compact.height / compact.width, 1);
    v.selectTab(SettingsTab::limits);
    settingstest::settle();
    EXPECT_FALSE(v.previewColumn()->isVisible());
}

}  // namespace
}  // namespace qv
