/*
 * Drives the window coordinator with custom-scheme link strings and checks which windows, if any,
 * end up on screen. Each test builds a CoordinatorHarness, whose content factories record every
 * widget they build, and calls openWidgetURL. It then compares the visible CatalogueWindows, the
 * coordinator's window getters and the harness's build log. Rejected links must leave no visible
 * window, no built content and the store unchanged. Accepted links must open exactly one window
 * with one content build.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include "Shell/CoordinatorSupport.h"
#include "Taldorix/Shell/CatalogueWindow.h"
#include "WidgetCore/Dates.h"

namespace qv::testsupport {
namespace {

// Scans all top-level widgets and keeps only the visible CatalogueWindows, so hidden or unrelated
// top-level widgets never count as shown.
std::vector<CatalogueWindow*> shownWindows() {
    std::vector<CatalogueWindow*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<CatalogueWindow*>(w); window && window->isVisible()) windows.push_back(window);
    return windows;
}

// The history link for no-such-asset is refused here because the harness's asset list is only
// usd-irt and eur-irt. The long cases are 10240 characters each.
TEST(CoordinatorLinksTest, LinksFromAnySenderThatAreNotExactlyOursOpenNothing) {
    CoordinatorHarness h;
    h.addNote("n1", "Dentist");
    const std::string bad[] = {
        "QUILLAVEN://show",
        "quillaven://SHOW",
        "quillaven://History?id=usd-irt",
        "quillaven://settings",
        "file://show",
        "https://show",
        "quillaven://show?id=1",
        "quillaven://history?id=usd-irt&extra=1",
        "quillaven://note?id=other&id=n1",  // the first id names no note
        "quillaven://note?id=%FF%FE",
        "quillaven://note?id=n1%00",
        "quillaven://note?id=missing",
        "quillaven://note",
        "quillaven://history?id=no-such-asset",
        "quillaven://history",
        "quillaven://history?id=" + std::string(10 * 1024, 'a'),
        "quillaven://calendar?date=" + std::string(10 * 1024, '1'),
    };
    // Snapshots the store's visibility and note count before the loop, so the checks after it
    // prove that no refused link changed either.
    const bool visible = h.appStore->visible();
    const auto notes = h.appStore->calendarNotes().items.size();
    for (const auto& link : bad) {
        // Only the first 60 characters go into a failure message, which keeps the 10 KB links
        // readable.
        EXPECT_FALSE(h.coordinator->openWidgetURL(link)) << link.substr(0, 60);
        EXPECT_TRUE(shownWindows().empty()) << link.substr(0, 60);
    }
    EXPECT_TRUE(h.built.empty());
    EXPECT_EQ(h.coordinator->settingsWindow(), nullptr);
    EXPECT_EQ(h.coordinator->calendarWindow(), nullptr);
    EXPECT_EQ(h.coordinator->noteWindow("n1"), nullptr);
    EXPECT_EQ(h.coordinator->historyWindow("usd-irt"), nullptr);
    EXPECT_EQ(h.appStore->visible(), visible);
    EXPECT_EQ(h.appStore->calendarNotes().items.size(), notes);
}

// Windows are compared against the coordinator's own getters, so a link that opened the wrong kind
// of window fails the equality with shownWindows.
TEST(CoordinatorLinksTest, EachOfOurLinksOpensExactlyItsWindow) {
    struct Case {
        std::string link;
        std::function<CatalogueWindow*(WindowCoordinator&)> window;
    };
    const Case cases[] = {
        {"quillaven://show", [](WindowCoordinator& c) { return c.settingsWindow(); }},
        {"quillaven://calendar", [](WindowCoordinator& c) { return c.calendarWindow(); }},
        {"quillaven://calendar?date=2025-03-21", [](WindowCoordinator& c) { return c.calendarWindow(); }},
        {"quillaven://note?id=n1", [](WindowCoordinator& c) { return c.noteWindow("n1"); }},
        {"quillaven://note?id=%D9%BE", [](WindowCoordinator& c) { return c.noteWindow("پ"); }},
        {"quillaven://history?id=usd-irt", [](WindowCoordinator& c) { return c.historyWindow("usd-irt"); }},
        // Of two ids the first is looked up.
        {"quillaven://note?id=n1&id=other", [](WindowCoordinator& c) { return c.noteWindow("n1"); }},
        {"quillaven://history?id=usd-irt&id=aed-irt", [](WindowCoordinator& c) { return c.historyWindow("usd-irt"); }},
    };
    for (const auto& k : cases) {
        // A fresh harness per case keeps windows and build counts from earlier cases out of the
        // single-window and one-build checks.
        CoordinatorHarness h;
        h.addNote("n1", "Dentist");
        h.addNote("پ", "Persian id");
        EXPECT_TRUE(h.coordinator->openWidgetURL(k.link)) << k.link;
        CatalogueWindow* window = k.window(*h.coordinator);
        ASSERT_NE(window, nullptr) << k.link;
        // Exactly one visible window must exist, and it must be the one the getter returns.
        EXPECT_EQ(shownWindows(), std::vector<CatalogueWindow*>{window}) << k.link;
        EXPECT_EQ(h.built.size(), 1u) << k.link;
    }
}

// The first link builds the calendar for 2025-03-21 and records that day. The impossible day
// 2025-02-30 and the bare calendar link still return true, but only raise the existing window. Its
// content pointer and the one-entry day log stay the same.
TEST(CoordinatorLinksTest, ACalendarLinkWithABadDayRaisesTheCalendarAsItIs) {
    CoordinatorHarness h;
    ASSERT_TRUE(h.coordinator->openWidgetURL("quillaven://calendar?date=2025-03-21"));
    EXPECT_EQ(h.calendarDays.back(), *Dates::day("2025-03-21"));
    QWidget* content = h.coordinator->calendarWindow()->content();
    EXPECT_TRUE(h.coordinator->openWidgetURL("quillaven://calendar?date=2025-02-30"));
    EXPECT_TRUE(h.coordinator->openWidgetURL("quillaven://calendar"));
    EXPECT_EQ(h.coordinator->calendarWindow()->content(), content);
    EXPECT_EQ(h.calendarDays.size(), 1u);
}

}  // namespace
}  // namespace qv::testsupport
