// A walk over every window the coordinator opens, as the running program shows it on a real
// desktop: Settings on each of its six pages, the calendar, the note editor and the note's
// details, the converter and its chooser, the history and an article, each at its default and
// its minimum size, in Persian and English, light and dark. Every visible control must lie
// where a person can reach it and be at least as wide as its own minimum; a screenshot of each
// window, taken from the X server, goes to walk/ for people to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTest>

#include "Desktop/Desktop.h"
#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Store/StoreSupport.h"
#include "Support/Reach.h"
#include "Taldorix/Calendar/CalendarView.h"
#include "Taldorix/Calendar/NoteEditor.h"
#include "Taldorix/Converter/ConverterChooser.h"
#include "Taldorix/Converter/ConverterWindow.h"
#include "Taldorix/Launch/WindowFactories.h"
#include "Taldorix/Settings/SettingsView.h"
#include "Taldorix/Shell/CatalogueWindow.h"
#include "Taldorix/Shell/WindowCatalogue.h"
#include "Taldorix/Shell/WindowCoordinator.h"
#include "WidgetCore/CalendarNote.h"
#include "WidgetCore/CalendarNotes.h"

namespace qv {
namespace {

using test::Desktop;
using test::WindowId;

Desktop& desktop() { return *Desktop::current(); }

// Deferred deletes are delivered first, so windows closed with deleteLater are gone before qWait
// lets events and painting run for ms milliseconds.
void settle(int ms = 150) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(ms);
}

// The program's coordinator with the program's own window contents, on a test store.
struct Program {
    // The store harness is declared first so it outlives appStore and the coordinator; the
    // destructor resets those two explicitly, coordinator first.
    testsupport::StoreHarness store;
    CoordinatorLink link;
    std::unique_ptr<AppStore> appStore;
    std::unique_ptr<WindowCoordinator> coordinator;

    // Appearance and font language are global, so they are set before any window is built; the
    // accent is fixed so light and dark runs differ only in darkness.
    Program(Language language, bool dark) {
        Appearance look;
        look.dark = dark;
        look.accent = QColor("#3478F6");
        Appearance::setOverride(look);
        WidgetFont::setLanguage(language);
        Preferences p;
        p.language = language;
        p.assets = {"usd-irt", "eur-irt", "gold-18k", "bitcoin"};
        StoreEnvironment env = store.environment();
        // The store reaches the coordinator only through this hook, because the coordinator does
        // not exist yet; link.attach connects them once it does.
        env.configureWindows = link.configureHook();
        AppStore::Options options;
        options.preferences = std::make_shared<const Preferences>(p);
        appStore = std::make_unique<AppStore>(env, std::move(options));
        // The factories receive a lambda rather than the coordinator, since it is created on the
        // next line and is only looked up when a window is made.
        WindowContent content = windowFactories(*appStore, [this]() -> WindowCoordinator& { return *coordinator; });
        coordinator = std::make_unique<WindowCoordinator>(*appStore, *store.defaults, std::move(content));
        link.attach(coordinator.get());

        // Seeds the note with id "walk-note" in the run's language, so the note-details entry has
        // something to open.
        CalendarNotes notes = appStore->calendarNotes();
        CalendarNote n;
        n.id = "walk-note";
        n.date = "2025-03-21";
        n.title = language.isPersian() ? "دیدار با خانواده در تهران" : "Family visit in Tehran";
        n.notes = language.isPersian() ? "خرید شیرینی پیش از رفتن" : "Buy sweets on the way";
        notes.items.push_back(n);
        appStore->persistNotes(notes);
    }
    // The coordinator goes before the store it was built on; the global look is cleared and the
    // language set back to Persian for the next Program.
    ~Program() {
        coordinator.reset();
        appStore.reset();
        Appearance::setOverride(std::nullopt);
        WidgetFont::setLanguage(Language::persian);
    }
};

// One entry of the walk: opens its window and gives the top-level widget to look at; `sheet`
// windows keep their own size, the others are shown at both sizes of their kind.
struct Walked {
    std::string name;
    // Entries with a kind are walked at their spec's default and minimum sizes; sheets are looked
    // at only at the size they open with.
    std::optional<WindowKind> kind;  // none: a sheet of its own size
    // Returns the top-level widget to inspect, or nullptr when its window or content is missing.
    std::function<QWidget*(Program&)> open;
    // Undoes open, so the next entry starts with that window closed.
    std::function<void(Program&)> close;
};

template <typename Content>
Content* contentOf(CatalogueWindow* window) {
    // Gives nullptr both when the window is not open and when its content is of another type.
    return window ? dynamic_cast<Content*>(window->content()) : nullptr;
}

QWidget* settingsOn(Program& p, SettingsTab tab) {
    p.coordinator->settings();
    CatalogueWindow* window = p.coordinator->settingsWindow();
    if (auto* view = contentOf<SettingsView>(window)) view->selectTab(tab);
    return window;
}

std::vector<Walked> walk() {
    std::vector<Walked> out;
    // Builds a close function from a pointer to one of the coordinator's window accessors; it
    // closes that window only if it is open.
    const auto closeWindow = [](CatalogueWindow* (WindowCoordinator::*which)() const) {
        return [which](Program& p) {
            if (CatalogueWindow* w = ((*p.coordinator).*which)()) w->close();
        };
    };
    // One entry per settings tab, named by the tab's raw value.
    for (const SettingsTab tab : allSettingsTabs)
        out.push_back({"settings-" + std::string(rawValue(tab)), WindowKind::settings,
                       [tab](Program& p) { return settingsOn(p, tab); }, closeWindow(&WindowCoordinator::settingsWindow)});
    out.push_back({"calendar", WindowKind::calendar,
                   [](Program& p) {
                       p.coordinator->calendar(std::nullopt);
                       return static_cast<QWidget*>(p.coordinator->calendarWindow());
                   },
                   closeWindow(&WindowCoordinator::calendarWindow)});
    out.push_back({"note-editor", std::nullopt,
                   [](Program& p) -> QWidget* {
                       p.coordinator->calendar(std::nullopt);
                       auto* view = contentOf<CalendarView>(p.coordinator->calendarWindow());
                       if (!view) return nullptr;
                       // The editor exists only after newNote, so the calendar is opened first and
                       // a new note started.
                       view->newNote();
                       return view->editor();
                   },
                   [](Program& p) {
                       if (auto* view = contentOf<CalendarView>(p.coordinator->calendarWindow()))
                           if (NoteEditor* editor = view->editor()) editor->reject();
                       if (CatalogueWindow* w = p.coordinator->calendarWindow()) w->close();
                   }});
    out.push_back({"note-details", WindowKind::note,
                   [](Program& p) {
                       p.coordinator->note("walk-note");
                       return static_cast<QWidget*>(p.coordinator->noteWindow("walk-note"));
                   },
                   [](Program& p) {
                       if (CatalogueWindow* w = p.coordinator->noteWindow("walk-note")) w->close();
                   }});
    out.push_back({"converter", WindowKind::converter,
                   [](Program& p) {
                       p.coordinator->converter();
                       return static_cast<QWidget*>(p.coordinator->converterWindow());
                   },
                   closeWindow(&WindowCoordinator::converterWindow)});
    out.push_back({"converter-chooser", std::nullopt,
                   [](Program& p) -> QWidget* {
                       p.coordinator->converter();
                       auto* view = contentOf<ConverterWindow>(p.coordinator->converterWindow());
                       if (!view) return nullptr;
                       view->session().openChooser(true);
                       // The chooser is given time to appear before it is returned for inspection.
                       settle();
                       return view->chooser();
                   },
                   [](Program& p) {
                       if (auto* view = contentOf<ConverterWindow>(p.coordinator->converterWindow()))
                           view->session().closeChooser();
                       if (CatalogueWindow* w = p.coordinator->converterWindow()) w->close();
                   }});
    out.push_back({"history", WindowKind::history,
                   [](Program& p) {
                       p.coordinator->history("usd-irt");
                       return static_cast<QWidget*>(p.coordinator->historyWindow("usd-irt"));
                   },
                   [](Program& p) {
                       if (CatalogueWindow* w = p.coordinator->historyWindow("usd-irt")) w->close();
                   }});
    out.push_back({"article", WindowKind::news,
                   [](Program& p) {
                       const bool fa = p.appStore->preferences().language.isPersian();
                       // The article text follows the store's language, so Persian runs inspect a
                       // Persian layout.
                       p.coordinator->news(DesktopNews("42", fa ? "بازار طلا امروز تعطیل است" : "The gold market is closed today",
                                                       fa ? "به مناسبت تعطیلی رسمی، نرخ‌ها تا فردا تازه نمی‌شوند."
                                                          : "For the public holiday, prices stay as they are until tomorrow.",
                                                       false, std::nullopt));
                       return static_cast<QWidget*>(p.coordinator->newsWindow("42"));
                   },
                   [](Program& p) {
                       if (CatalogueWindow* w = p.coordinator->newsWindow("42")) w->close();
                   }});
    return out;
}

// Waits until the window manager shows the window at this size (as it placed it).
bool shownAt(QWidget& window, QSize size) {
    const WindowId id = static_cast<WindowId>(window.winId());
    return Desktop::waitUntil(
        [&] {
            const auto g = desktop().geometry(id);
            return desktop().isViewable(id) && g && g->width == size.width() && g->height == size.height() &&
                   window.size() == size;
        },
        10000);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    // Puts each fault on its own indented line under the failure message.
    for (const auto& line : lines) out += "\n  " + line;
    return out;
}

TEST(WindowsWalk, EveryWindowKeepsItsControlsWithinReachAtItsDefaultAndMinimumSize) {
    const std::filesystem::path folder(QUILLAVEN_WALK_SHOTS);
    std::filesystem::create_directories(folder);
    // Two languages times two looks gives four Programs, each built fresh and destroyed at the end
    // of its pass.
    for (const Language language : {Language::persian, Language::english}) {
        for (const bool dark : {false, true}) {
            Program program(language, dark);
            const std::string look = std::string(language.code()) + (dark ? "-dark" : "-light");
            for (const Walked& entry : walk()) {
                std::vector<std::pair<std::string, QSize>> sizes;
                if (entry.kind) {
                    const WindowSpec spec = windowSpec(*entry.kind);
                    sizes = {{"default", spec.size}, {"minimum", spec.minimum}};
                } else {
                    // An invalid QSize stands for "keep the size the window opened with".
                    sizes = {{"own", QSize()}};
                }
                // The window is opened once and resized through its sizes in order: default, then
                // minimum.
                QWidget* window = entry.open(program);
                ASSERT_NE(window, nullptr) << entry.name << " " << look;
                for (const auto& [sizeName, size] : sizes) {
                    const std::string where = entry.name + "-" + sizeName + "-" + look;
                    SCOPED_TRACE(where);
                    QSize target = size.isValid() ? size : window->size();
                    window->resize(target);
                    ASSERT_TRUE(shownAt(*window, target)) << "not shown at " << target.width() << "x" << target.height();
                    settle(250);
                    // Lists every visible control that lies out of reach or is narrower than its
                    // own minimum.
                    const auto faults = test::unreachableControls(*window);
                    EXPECT_TRUE(faults.empty()) << where << joined(faults);
                    const WindowId id = static_cast<WindowId>(window->winId());
                    // The screenshot is named by entry, size and look, for example
                    // settings-…-minimum-en-dark.png.
                    EXPECT_TRUE(desktop().screenshot(id, (folder / (where + ".png")).string())) << where;
                }
                entry.close(program);
                // Pending deletes finish before the next entry opens a window of the same kind.
                settle();
            }
        }
    }
}

}  // namespace
}  // namespace qv
