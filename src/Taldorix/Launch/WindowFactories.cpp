/*
 * Builds the coordinator's WindowContent, one factory per window kind, each a lambda that makes
 * its window on demand. The store is captured by reference and must outlive the content; the
 * coordinator is reached through the accessor only when a factory runs, never while wiring.
 */
#include "Taldorix/Launch/WindowFactories.h"

#include "Taldorix/Calendar/CalendarView.h"
#include "Taldorix/Calendar/DesktopCalendarView.h"
#include "Taldorix/Calendar/NoteDetailsView.h"
#include "Taldorix/Converter/ConverterWindow.h"
#include "Taldorix/History/HistoryWindow.h"
#include "Taldorix/Popups/Views/NewsArticleWindow.h"
#include "Taldorix/Popups/Views/QtPopupDesktop.h"
#include "Taldorix/Settings/SettingsView.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Widget/WidgetView.h"

namespace qv {

// One line per window kind; a kind left empty shows the coordinator's stand-in.
WindowContent windowFactories(AppStore& store, CoordinatorAccess coordinator, RegistrationAccess registration) {
    WindowContent c;
    c.settings = [&store, coordinator, registration] {
        // An empty registration accessor passes nullptr to Settings.
        return makeSettingsWindow(store, coordinator(), registration ? registration() : nullptr);
    };
    c.widget = [&store](const WidgetActions& actions) { return std::make_unique<WidgetView>(store, actions); };
    c.calendarWidget = [&store, coordinator] { return makeDesktopCalendarView(store, coordinator()); };
    c.calendar = [&store, coordinator](Instant day) {
        // The calendar's two callbacks open the calendar widget and a note by id through the
        // coordinator.
        return makeCalendarWindow(store, day, {[coordinator] { coordinator().showCalendarWidget(); },
                                               [coordinator](const std::string& id) { coordinator().note(id); }});
    };
    c.converter = [&store] { return makeConverterWindow(store); };
    c.history = [&store](const std::string& id) { return makeHistoryWindow(store, id); };
    c.note = [&store, coordinator](const std::string& id) {
        // The note window's callback reopens the calendar with std::nullopt as the day.
        return makeNoteDetailsWindow(store, id, [coordinator] { coordinator().calendar(std::nullopt); });
    };
    c.news = [&store](const DesktopNews& news) { return std::unique_ptr<QWidget>(makeArticleWindow(store, news)); };
    return c;
}

}  // namespace qv
