/*
 * Builds a complete coordinator stack for tests: a test store harness, an AppStore on top of it
 * and a WindowCoordinator. Optionally it swaps in content factories that record what they build.
 * The store's configure-windows hook comes from a CoordinatorLink before the AppStore exists, and
 * the link is attached to the coordinator only once that coordinator is constructed. Tests read
 * the built, calendarDays and widgetActions fields to see which factories ran and with what
 * arguments.
 */
#pragma once

// A coordinator on a test store, with content factories that count what they build.

#include <QPointer>
#include <QWidget>

#include <memory>

#include "Store/StoreSupport.h"
#include "Taldorix/Calendar/DesktopCalendarView.h"
#include "Taldorix/Shell/DesktopPanel.h"
#include "Taldorix/Shell/WindowCoordinator.h"
#include "WidgetCore/CalendarNote.h"
#include "WidgetCore/CalendarNotes.h"

namespace qv::testsupport {

class CoordinatorHarness {
public:
    // `defaults`: the user defaults to use (a file, to survive a restart); none: in memory.
    // `realCalendar`: the desktop calendar panel shows its real face.
    explicit CoordinatorHarness(Preferences p = {}, std::shared_ptr<UserDefaults> defaults = nullptr,
                                bool fakeContent = true, bool realCalendar = false) {
        // Overrides any asset list in the passed preferences, so every harness knows exactly
        // usd-irt and eur-irt. Tests rely on this for history windows and the refused
        // no-such-asset link.
        p.assets = {"usd-irt", "eur-irt"};
        if (defaults) store.defaults = std::move(defaults);
        StoreEnvironment env = store.environment();
        env.configureWindows = link.configureHook();
        AppStore::Options options;
        options.preferences = std::make_shared<const Preferences>(p);
        appStore = std::make_unique<AppStore>(env, std::move(options));
        WindowContent c = fakeContent ? content() : WindowContent{};
        // The lambda dereferences coordinator only when called, which is after coordinator is
        // assigned below. Here it is still null.
        if (realCalendar) c.calendarWidget = [this] { return makeDesktopCalendarView(*appStore, *coordinator); };
        coordinator = std::make_unique<WindowCoordinator>(*appStore, *store.defaults, std::move(c));
        link.attach(coordinator.get());
    }
    // Destroys the coordinator before the AppStore it holds a reference to, and both before the
    // recorded widgets and actions are destroyed.
    ~CoordinatorHarness() {
        coordinator.reset();
        appStore.reset();
    }

    WindowContent content() {
        WindowContent c;
        // Each built widget is named after its kind and logged in built as a QPointer. An entry
        // becomes null once its widget is deleted, but it still counts toward built.size(), so the
        // size is the number of factory calls.
        const auto made = [this](const std::string& what) {
            auto w = std::make_unique<QWidget>();
            w->setObjectName(QString::fromStdString(what));
            built.push_back(w.get());
            return w;
        };
        c.settings = [made] { return made("settings"); };
        c.calendar = [this, made](Instant day) {
            calendarDays.push_back(day);
            return made("calendar");
        };
        c.converter = [made] { return made("converter"); };
        c.history = [made](const std::string& id) { return made("history " + id); };
        c.note = [made](const std::string& id) { return made("note " + id); };
        c.news = [made](const DesktopNews& n) { return made("news " + n.id); };
        // A plain face with a drag strip along its top.
        c.widget = [this](const WidgetActions& actions) {
            widgetActions = actions;
            auto face = std::make_unique<QWidget>();
            auto* handle = new PanelDragHandle(face.get());
            handle->setGeometry(0, 0, 2000, 28);
            return face;
        };
        return c;
    }

    // Appends to a copy of the current notes and persists the whole list. A failed persist ends
    // only this function, through ASSERT_TRUE, and marks the test failed.
    void addNote(const std::string& id, const std::string& title) {
        CalendarNotes notes = appStore->calendarNotes();
        CalendarNote n;
        n.id = id;
        n.date = "2025-03-21";
        n.title = title;
        notes.items.push_back(n);
        ASSERT_TRUE(appStore->persistNotes(notes));
    }

    void save(Preferences p) { appStore->save(p); }

    StoreHarness store;
    CoordinatorLink link;
    std::unique_ptr<AppStore> appStore;
    std::unique_ptr<WindowCoordinator> coordinator;
    std::vector<QPointer<QWidget>> built;
    std::vector<Instant> calendarDays;
    WidgetActions widgetActions;
};

}  // namespace qv::testsupport
